/*
 * Shows cursors on a real display and compares what Cursors believes is shown with what SDL
 * reports. Loading fills shapes by id; show notes the wanted id and puts its first frame on
 * screen, and animate moves an animated one on by the clock. The busy state covers the wanted
 * cursor without forgetting it. The drag arrow is made on demand from the mask and stands outside
 * the ids. The fixture opens the platform before each test and has to drop the cursors before
 * closing it.
 */
#include "app/cursors/cursors.h"

#include "app/cursors/cursor_install.h"

#include "platform/lifecycle.h"
#include "support/captured_warnings.h"
#include "support/sample_install.h"
#include "support/sample_ui.h"
#include "support/temp_folder.h"
#include "support/x_display.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace app {
namespace {

using test::CursorInstall;
using test::MadeCursors;

// Keys into shapes. The files that go with them here have the stems arrow, zoramove and
// zorasplace.
constexpr int kArrow = 0x01;
constexpr int kMove = 0x19;
constexpr int kPlace = 0x1A;

// Three frames shown in the order 2, 0, 1 for 3, 1 and 2 sixtieths of a second.
std::vector<std::uint8_t> threeFrames() {
    wrn::test::AniSpec spec;
    spec.frames = 3;
    spec.steps = 3;
    spec.sequence = {2, 0, 1};
    spec.rates = {3, 1, 2};
    return wrn::test::ani(spec);
}

class CursorsOnScreen : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test's body, so without a display the tests fail here
        // with the reason and not later at some cursor.
        ASSERT_EQ(wrn::test::displayProblem(), "");
        ASSERT_TRUE(wrn::platform::init()) << wrn::platform::lastError();
    }
    void TearDown() override {
        // The cursors own SDL objects, which have to be destroyed while SDL is still running.
        cursors.reset();
        wrn::platform::quit();
    }

    // The hourglass, the move and place cursors still, the arrow animated, and the drag arrow.
    void loadGameCursors() {
        files.putStill("hourglass.cur", 2);
        files.putStill("zoramove.cur", 3);
        files.putStill("zorasplace_8.cur", 4);
        files.put("arrow_8.ani", threeFrames());
        files.putDragArrow(32, 32);
        cursors = files.load(made.maker());
        // Checked here because the helpers below use at(), which throws for an id that didn't
        // load.
        ASSERT_TRUE(cursors->shapes.contains(kArrow) && cursors->shapes.contains(Cursors::kBusy) &&
                    cursors->shapes.contains(kMove) && cursors->shapes.contains(kPlace));
    }
    // The pointers from still and frame are borrowed from shapes and hold only while cursors
    // lives.
    const wrn::platform::Cursor* still(int id) { return cursors->shapes.at(id).frames.at(0).get(); }
    const wrn::platform::Cursor* frame(std::size_t k) { return cursors->shapes.at(kArrow).frames.at(k).get(); }

    CursorInstall files;
    // The maker keeps a pointer to this object and is called again for each new drag arrow, so it
    // has to outlive cursors.
    MadeCursors made;
    std::unique_ptr<Cursors> cursors;
};

TEST_F(CursorsOnScreen, eachIdTakesItsFirstFileAndAnIdWithoutOneShowsTheDefaultCursor) {
    files.putStill("zoramove_8.cur", 1);
    files.putStill("zoramove.cur", 5);
    files.put("arrow_8.ani", threeFrames());
    files.putStill("arrow.cur", 6);
    // Four bytes are too few for an animation, but the file exists, so the good hourglass.cur
    // below is never tried and the id stays without a shape.
    files.put("hourglass_8.ani", {'R', 'I', 'F', 'F'});
    files.putStill("hourglass.cur", 7);
    std::string log = wrn::test::warned([&] { cursors = files.load(made.maker()); });

    ASSERT_TRUE(cursors->shapes.contains(kMove));
    EXPECT_EQ(cursors->shapes.at(kMove).frames.size(), 1u);
    EXPECT_TRUE(cursors->shapes.at(kMove).steps.empty());
    ASSERT_TRUE(cursors->shapes.contains(kArrow));
    const Cursors::Shape& arrow = cursors->shapes.at(kArrow);
    EXPECT_EQ(arrow.frames.size(), 3u);
    ASSERT_EQ(arrow.steps.size(), 3u);
    EXPECT_EQ((std::array{arrow.steps[0].frame, arrow.steps[1].frame, arrow.steps[2].frame}),
              (std::array<std::uint32_t, 3>{2, 0, 1}));
    EXPECT_EQ((std::array{arrow.steps[0].jiffies, arrow.steps[1].jiffies, arrow.steps[2].jiffies}),
              (std::array<std::uint32_t, 3>{3, 1, 2}));
    // The move cursor's _8 file and the arrow's three frames; no plain file of either, nor the hourglass's.
    using Asked = std::array<std::uint32_t, 4>;
    // The arrow's frames come first, three requests with one shared hot spot, then the move cursor
    // with 1 from its _8 file. The 5, 6 and 7 of the plain files don't appear.
    EXPECT_EQ(made.asked, (std::vector<Asked>{{8, 8, 3, 4}, {8, 8, 3, 4}, {8, 8, 3, 4}, {8, 8, 1, 1}}));
    EXPECT_FALSE(cursors->shapes.contains(Cursors::kBusy));
    EXPECT_EQ(wrn::test::occurrences(log, "cursors: hourglass_8.ani can't be read ("), 1u) << log;
    EXPECT_EQ(wrn::test::occurrences(log, "cursors: liveperson was not found ("), 1u);
    EXPECT_EQ(wrn::test::occurrences(log, "cursors: arrow"), 0u);
    EXPECT_EQ(wrn::test::occurrences(log, "cursors: zoramove"), 0u);

    cursors->show(kMove);
    EXPECT_EQ(cursors->shownCursor, cursors->shapes.at(kMove).frames[0].get());
    EXPECT_EQ(SDL_GetCursor(), cursors->shownCursor);
    log = wrn::test::warned([&] {
        // Ends on the hourglass, which has no shape here. The null in shownCursor stands for the
        // default cursor, and a real one is shown in between so that it has to be taken down
        // again.
        for (const int id : {Cursors::kBusy, 0x2C, kMove, Cursors::kBusy})
            cursors->show(id);
    });
    EXPECT_EQ(cursors->shownCursor, nullptr);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    EXPECT_EQ(log, "") << "what loading said isn't said again";
}

TEST_F(CursorsOnScreen, anAnimatedCursorStepsByItsCountsAndWrapsAndShowingItAgainDoesntRestartIt) {
    // A fatal assertion inside a helper only returns from the helper; this wrapper makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(loadGameCursors());
    cursors->show(kArrow);
    EXPECT_EQ(cursors->shownCursor, frame(2)) << "the first step's frame";
    // The times are clock readings, not steps. Counts of 3, 1 and 2 sixtieths put frame 2 on
    // screen up to 0.05 s, frame 0 up to about 0.067 and frame 1 up to 0.1, where the round starts
    // over. So 0.055 gives frame 0 and 0.105 gives frame 2 again.
    const std::vector<std::pair<double, std::size_t>> times{{0, 2},    {0.04, 2}, {0.055, 0},
                                                            {0.07, 1}, {0.09, 1}, {0.105, 2}};
    for (const auto& [seconds, expected] : times) {
        cursors->animate(seconds);
        EXPECT_EQ(cursors->shownCursor, frame(expected)) << seconds;
        EXPECT_EQ(SDL_GetCursor(), frame(expected)) << seconds;
    }
    // 0.16 is 0.06 into the second round, within frame 0's short turn. At 0.17 frame 1 is due if
    // the clock ran on, but frame 2 if show had restarted it.
    cursors->animate(0.16);
    EXPECT_EQ(cursors->shownCursor, frame(0));
    cursors->show(kArrow);
    cursors->animate(0.17);
    EXPECT_EQ(cursors->shownCursor, frame(1)) << "showing the cursor on screen again kept its step";
    // Unlike show, display starts from the first step even when the id is already on screen. At
    // 0.18 the old round would be at 0.08 and show frame 1.
    cursors->display(kArrow);
    EXPECT_EQ(cursors->shownCursor, frame(2));
    cursors->animate(0.18);
    EXPECT_EQ(cursors->shownCursor, frame(2)) << "displaying it started it again";

    cursors->show(kMove);
    cursors->animate(0.5);
    EXPECT_EQ(cursors->shownCursor, still(kMove)) << "a still cursor stays";
}

TEST_F(CursorsOnScreen, theBusyHourglassHoldsUntilItIsClearedThenTheWantedCursorShows) {
    ASSERT_NO_FATAL_FAILURE(loadGameCursors());
    cursors->show(kPlace);
    cursors->setBusy(true);
    EXPECT_EQ(cursors->shownCursor, still(Cursors::kBusy));
    // While busy, show only notes the wanted id; nothing changes on screen.
    cursors->show(kMove);
    EXPECT_EQ(cursors->shownCursor, still(Cursors::kBusy));
    EXPECT_EQ(cursors->wanted, kMove);
    cursors->showDragArrow(0.5f);
    EXPECT_EQ(cursors->shownCursor, still(Cursors::kBusy)) << "no drag arrow while busy";
    // Busy is a flag, not a count: set twice, it is still cleared by the single call below.
    cursors->setBusy(true);
    EXPECT_EQ(cursors->current, Cursors::kBusy);
    cursors->setBusy(false);
    // The cursor that returns is the last one asked for while busy, not the place cursor that was
    // up before.
    EXPECT_EQ(cursors->shownCursor, still(kMove));
    EXPECT_EQ(cursors->current, kMove);
    EXPECT_EQ(SDL_GetCursor(), still(kMove));
}

TEST_F(CursorsOnScreen, theDragArrowIsMadeForANewAngleOrAfterAnotherCursorAndARefusedOneChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(loadGameCursors());
    // Loading has already made requests, so the drag arrow's are counted from here.
    const std::size_t loaded = made.asked.size();
    cursors->show(kMove);
    cursors->showDragArrow(0.5f);
    // The same angle with the arrow still on screen makes no new cursor.
    cursors->showDragArrow(0.5f);
    ASSERT_EQ(made.asked.size(), loaded + 1);
    // The hot spot is the middle of the 32 by 32 picture, so the arrow turns about the pointer's
    // position.
    EXPECT_EQ(made.asked.back(), (std::array<std::uint32_t, 4>{32, 32, 16, 16}));
    const wrn::platform::Cursor* first = cursors->dragCursor.get();
    EXPECT_EQ(cursors->shownCursor, first);
    EXPECT_EQ(SDL_GetCursor(), first);
    // The drag arrow has no id. With -1 here, showing the move cursor next isn't mistaken for
    // showing what is already up.
    EXPECT_EQ(cursors->current, -1);

    cursors->show(kMove);
    EXPECT_EQ(cursors->shownCursor, still(kMove)) << "the wanted cursor comes back";
    // The angle hasn't changed, but another cursor was shown in between, so the arrow is made
    // afresh.
    cursors->showDragArrow(0.5f);
    EXPECT_EQ(made.asked.size(), loaded + 2);
    cursors->showDragArrow(1.5f);
    EXPECT_EQ(made.asked.size(), loaded + 3);
    EXPECT_EQ(cursors->dragAngle, 1.5f);

    const wrn::platform::Cursor* kept = cursors->dragCursor.get();
    cursors->show(kPlace);
    made.refuse = true;
    cursors->showDragArrow(2.5f);
    // The request is counted because the maker notes it before refusing. The cursor on screen, the
    // old arrow and its angle of 1.5 all stay, so the angle kept is still the one the kept arrow
    // was made for.
    EXPECT_EQ(made.asked.size(), loaded + 4);
    EXPECT_EQ(cursors->shownCursor, still(kPlace));
    EXPECT_EQ(SDL_GetCursor(), still(kPlace));
    EXPECT_EQ(cursors->dragCursor.get(), kept);
    EXPECT_EQ(cursors->dragAngle, 1.5f);
    EXPECT_EQ(cursors->current, kPlace);
}

TEST_F(CursorsOnScreen, theSampleInstallsCursorsAndDragArrowAllLoad) {
    wrn::test::TempFolder folder;
    const wrn::test::SampleInstall sample(folder.path());
    wrn::test::writeSampleUi(sample.install());
    wrn::content::UiData ui(sample.install());
    // Built without a maker argument, so this goes through the default one instead of the noting
    // one.
    const std::string log = wrn::test::warned([&] { cursors = std::make_unique<Cursors>(sample.install(), ui); });
    // The bare prefix matches each warning about cursors, so a single missing or unreadable file
    // in the sample fails here.
    EXPECT_EQ(wrn::test::occurrences(log, "cursors: "), 0u) << log;
    // As many shapes as names: no id was left to the default cursor.
    EXPECT_EQ(cursors->shapes.size(), Cursors::kNames.size());
    EXPECT_EQ(cursors->shapes.at(kArrow).frames.size(), 3u);
    EXPECT_EQ(cursors->dragMask.size(), 1024u);
    cursors->showDragArrow(1.0f);
    EXPECT_NE(cursors->dragCursor, nullptr);
    EXPECT_EQ(SDL_GetCursor(), cursors->dragCursor.get());
}

} // namespace
} // namespace app
