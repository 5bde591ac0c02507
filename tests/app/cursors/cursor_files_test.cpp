/*
 * Loads cursors from a made-up install and checks which files are picked and which warnings are
 * given. The maker from MadeCursors notes the size and hot spot of each request before it creates
 * or refuses the cursor. The tests give files different hot spots, so the noted requests tell
 * which file was read, and in which order. A warning is given once per site for the whole process,
 * so tests that load anew for each case call forgetWarnedSites first.
 */
#include "app/cursors/cursors.h"

#include "app/cursors/cursor_install.h"

#include "diag/log.h"
#include "support/captured_warnings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Without a display every cursor is refused: these check which files are read and what is said of them.
namespace app {
namespace {

using Asked = std::array<std::uint32_t, 4>;
using test::CursorInstall;
using test::MadeCursors;

TEST(CursorFiles, eachMissingFileAndTheDragArrowAreSaidOnceHoweverOftenTheyAreLoaded) {
    CursorInstall files;
    MadeCursors made;
    const std::string log = wrn::test::warned([&] {
        // Two loads in one process: the second finds the same files missing but must add no
        // warning.
        files.load(made.maker());
        files.load(made.maker());
    });
    for (const Cursors::Name& name : Cursors::kNames)
        EXPECT_EQ(wrn::test::occurrences(log, "cursors: " + std::string(name.stem) + " was not found ("), 1u)
            << name.stem;
    EXPECT_EQ(wrn::test::occurrences(log, "cursors: the drag arrow's picture was not found"), 1u);
    EXPECT_TRUE(made.asked.empty());
}

TEST(CursorFiles, theFirstFileThatExistsEndsTheSearchReadableOrNot) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::uint16_t>> stills; // name, hot spot
        std::string animated;                                      // "good", "bad" or none
        std::vector<std::string> broken;                           // still cursors that don't decode
        std::vector<Asked> asked;
        std::string warning;
    };
    // The search goes arrow_8.ani, arrow_8.cur, arrow.cur and stops at the first that exists. In
    // the first case the hot spot 1 in the request shows that arrow_8.cur was read and not
    // arrow.cur, whose hot spot is 5. Where nothing is asked for, the file found didn't decode and
    // no other was tried.
    const std::vector<Case> cases{
        {"the _8 still cursor before the plain one",
         {{"arrow_8.cur", 1}, {"arrow.cur", 5}},
         "",
         {},
         {{8, 8, 1, 1}},
         "cursors: arrow_8.cur can't be read"},
        {"the plain still cursor alone",
         {{"arrow.cur", 5}},
         "",
         {},
         {{8, 8, 5, 5}},
         "cursors: arrow.cur can't be read"},
        {"an animated cursor before both",
         {{"arrow_8.cur", 1}, {"arrow.cur", 5}},
         "good",
         {},
         {{8, 8, 3, 4}},
         "cursors: arrow_8.ani can't be read"},
        {"an unreadable animated cursor tries no still one",
         {{"arrow.cur", 5}},
         "bad",
         {},
         {},
         "cursors: arrow_8.ani can't be read"},
        {"an _8 still cursor that doesn't decode hides the plain one",
         {{"arrow.cur", 5}},
         "",
         {"arrow_8.cur"},
         {},
         "cursors: arrow_8.cur can't be read"},
    };
    for (const Case& c : cases) {
        wrn::diag::forgetWarnedSites();
        CursorInstall files;
        for (const auto& [name, hot] : c.stills)
            files.putStill(name, hot);
        if (c.animated == "good") files.put("arrow_8.ani", wrn::test::ani({}));
        if (c.animated == "bad") files.put("arrow_8.ani", {'R', 'I', 'F', 'F', 0, 0});
        for (const std::string& name : c.broken)
            files.put(name, {0, 0, 2, 0, 1, 0});
        MadeCursors made;
        // Refusing each request gives the same warnings whether or not the machine has a display.
        made.refuse = true;
        std::unique_ptr<Cursors> cursors;
        const std::string log = wrn::test::warned([&] { cursors = files.load(made.maker()); });
        EXPECT_EQ(made.asked, c.asked) << c.what;
        EXPECT_EQ(wrn::test::occurrences(log, c.warning + " ("), 1u) << c.what << "\n" << log;
        // The shorter text matches a warning about any of the arrow's files, so a count of one
        // also rules out a complaint about a second file.
        EXPECT_EQ(wrn::test::occurrences(log, "cursors: arrow"), 1u) << c.what << ": one warning for the id";
        EXPECT_FALSE(cursors->shapes.contains(0x01)) << c.what;
    }
}

TEST(CursorFiles, theNewestPackThatHoldsAFileGivesIt) {
    CursorInstall files;
    files.putStill("arrow.cur", 1);
    // The arrow is in both packs and must come from EP1 with hot spot 7. The hourglass is only in
    // the base pack and livenothing only in EP1, so the choice is made file by file, not pack by
    // pack.
    files.putStill("arrow.cur", 7, "EP1");
    files.putStill("hourglass.cur", 2);
    files.putStill("livenothing.cur", 3, "EP1");
    MadeCursors made;
    made.refuse = true;
    files.load(made.maker());
    EXPECT_EQ(made.asked, (std::vector<Asked>{{8, 8, 7, 7}, {8, 8, 2, 2}, {8, 8, 3, 3}}));
}

TEST(CursorFiles, theDragArrowsMaskIsTheGreenOfAThirtyTwoSquarePicture) {
    struct Case {
        std::uint16_t width, height;
        bool shown;
    };
    // One side too short is refused in either direction, and so is a larger square: the picture
    // isn't scaled to fit.
    for (const Case c : {Case{32, 32, true}, Case{31, 32, false}, Case{32, 31, false}, Case{64, 64, false}}) {
        wrn::diag::forgetWarnedSites();
        CursorInstall files;
        files.putDragArrow(c.width, c.height);
        MadeCursors made;
        std::unique_ptr<Cursors> cursors;
        const std::string log = wrn::test::warned([&] { cursors = files.load(made.maker()); });
        EXPECT_EQ(wrn::test::occurrences(log, "cursors: the drag arrow's picture was not found"), c.shown ? 0u : 1u)
            << c.width << " x " << c.height;
        if (!c.shown) {
            EXPECT_TRUE(cursors->dragMask.empty());
            cursors->showDragArrow(0.5f);
            EXPECT_TRUE(made.asked.empty()) << "an arrow without its picture is never made";
            continue;
        }
        ASSERT_EQ(cursors->dragMask.size(), 1024u);
        // putDragArrow fills red with i % 7, green with i % 251 and blue with i % 5. Pixel 300 is
        // thus 6, 49 and 0, and only green gives the expected 49. As 251 is no multiple of the
        // width 32, a flipped or shifted picture would fail too.
        for (std::size_t i = 0; i < 1024; ++i)
            ASSERT_EQ(cursors->dragMask[i], i % 251) << i;
    }
}

} // namespace
} // namespace app
