/*
 * Tests games that are driven by their options instead of a player: opening a neighborhood at the
 * start, taking one picture and ending the loop, with a scripted view, run time or UI click on the
 * way. The neighborhood's build is replaced by a small made one, so nothing depends on real lots.
 * Some tests call run() and look at the output, the log and the renderer afterwards; others step
 * the game frame by frame and move the scripted clock themselves. Options are set before the game
 * is made.
 */
#include "../menu/menu_fixture.h"
#include "../neighborhood_ui/neighborhood_screen_fixture.h"
#include "support/captured_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>

#include <future>

namespace app::gametest {
namespace {

// A picture run of a neighborhood whose build the test makes: two lot boxes and a beacon part.
class ScriptedPictureTest : public MenuTest {
protected:
    // With a single neighborhood in the list, 0 is the only index that can be opened. A test that
    // wants no picture clears the path again.
    ScriptedPictureTest() {
        addHoods(1);
        options.picturePath = install / "hood.png";
    }

    // The builder is swapped after the game is made and before anything starts a build. It
    // captures nothing, so a build under way doesn't depend on the fixture.
    Game& madeWithBuilder() {
        makeGame();
        GameTestAccess::hoodBuilder(*game) = [](const Game::BuildInputs&) {
            Game::Built built;
            built.beacons.blocks.resize(1);
            built.beacons.parts = {{.instance = 0}};
            return built;
        };
        return *game;
    }
};

TEST_F(ScriptedPictureTest, playOpensTheNeighborhoodBeforeTheFirstFrameOnlyWhenItIsInTheList) {
    // 0 is in the list and 5 is past its end, for which no build may start and no step be logged.
    for (const int play : {0, 5}) {
        options.playNeighborhood = play;
        options.picturePath.clear();
        Game& made = madeWithBuilder();
        testing::internal::CaptureStdout();
        GameTestAccess::startFromOptions(made);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(GameTestAccess::hoodBuild(made).valid(), play == 0) << play;
        EXPECT_EQ(wrn::test::hasLogLine(out, "step", "opening neighborhood N001"), play == 0) << out;
        // A started build is waited for before the game goes, so the next round begins with none
        // under way. A future without a state must not be waited on, hence the check.
        if (GameTestAccess::hoodBuild(made).valid()) GameTestAccess::hoodBuild(made).wait();
        game.reset();
    }
}

TEST_F(ScriptedPictureTest, thePictureWaitsForTheNeighborhoodAndEndsTheLoop) {
    options.playNeighborhood = 0;
    options.view = ScriptedView{0.5f, 0.9f, 40};
    Game& made = madeWithBuilder();
    // Any value but 0 would do: the check below then shows that the game set the time itself.
    renderer.time = 7;
    testing::internal::CaptureStdout();
    // Nothing here stops the loop from outside, so run() returns only if taking the picture ends
    // it.
    made.run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", "wrote " + options.picturePath.string())) << out;
    EXPECT_FALSE(GameTestAccess::running(made));
    EXPECT_TRUE(GameTestAccess::hoodShown(made));
    EXPECT_EQ(std::count(log.begin(), log.end(), "drawToFile"), 1);
    // The count covers the whole run, including any frames spent waiting for the build.
    EXPECT_EQ(std::count(log.begin(), log.end(), "draw"), 0) << "the picture takes the draw's place";
    EXPECT_EQ(renderer.time, 0) << "taken at the renderer's time 0";
    ASSERT_FALSE(renderer.places.empty());
    EXPECT_EQ(renderer.places.back(), 0u) << "the beacons placed for the picture";
    const Orbit& orbit = GameTestAccess::orbit(made);
    EXPECT_EQ(orbit.yaw, 0.5f);
    EXPECT_EQ(orbit.yawGoal, 0.5f);
    EXPECT_EQ(orbit.pitch, 0.9f);
    EXPECT_EQ(orbit.distance, 40);
    ASSERT_FALSE(renderer.cameras.empty());
    const wrn::render::Camera drawn = orbit.camera();
    EXPECT_EQ(renderer.cameras.back().eye, drawn.eye);
    EXPECT_EQ(renderer.picturePath, options.picturePath);
}

TEST_F(ScriptedPictureTest, aPendingRefreshAndARunDelayThePicture) {
    options.playNeighborhood = 0;
    options.runSeconds = 2;
    Game& made = madeWithBuilder();
    GameTestAccess::startFromOptions(made);
    // run() isn't called here, so the flag is set by hand; the last check needs it true beforehand
    // to see the picture clear it.
    GameTestAccess::setRunning(made);
    // With the build finished, a single frame is enough to show the neighborhood.
    GameTestAccess::hoodBuild(made).wait();
    GameTestAccess::frame(made); // shown; the run's clock starts
    ASSERT_TRUE(GameTestAccess::hoodShown(made));
    // The clock counts nanoseconds. 1.9 s falls short of the 2 s asked for; the 1 s added later
    // makes 2.9 s, so from then on only the refresh holds the picture back.
    scripted.now += 1'900'000'000;
    GameTestAccess::frame(made);
    EXPECT_EQ(std::count(log.begin(), log.end(), "drawToFile"), 0) << "under 2 s since the first call";
    // The promise is never fulfilled, so its future stays pending. It has to live through the next
    // frame, as destroying it would make the future ready.
    std::promise<Game::Built> refreshing;
    GameTestAccess::hoodRefresh(made) = refreshing.get_future();
    scripted.now += 1'000'000'000;
    GameTestAccess::frame(made);
    EXPECT_EQ(std::count(log.begin(), log.end(), "drawToFile"), 0) << "a refresh is pending";
    // An empty future means no refresh. The clock stands still here, so the picture comes from
    // this change alone.
    GameTestAccess::hoodRefresh(made) = {};
    GameTestAccess::frame(made);
    EXPECT_EQ(std::count(log.begin(), log.end(), "drawToFile"), 1);
    EXPECT_FALSE(GameTestAccess::running(made));
}

// With the neighborhood's screen: a scripted UI click on the bar's lots button opens the lots bin, and the sprites
// handed over just before the picture show it.
TEST_F(ScriptedPictureTest, aUiClickInTheNeighborhoodIsPressedAndReleasedOnceBeforeThePicture) {
    writeUi(wrn::test::sampleUiEntries());
    namespace hood_ui = wrn::test::hood_ui;
    options.playNeighborhood = 0;
    // The lots button stands at (60, 50) in the bar along the bottom of the 1280 x 800 window.
    const wrn::ui::Point lotsButton{65, 800 - hood_ui::kBarHeight + 55};
    // The point lies 5 pixels inside the button's corner on both axes: 60 + 5 and 50 + 5.
    options.uiClicks = {{lotsButton.x, lotsButton.y, 0}};
    Game& made = madeWithBuilder();
    testing::internal::CaptureStdout();
    made.run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", fmt::format("clicked 0x{:08x}", hood_ui::kLotsButton))) << out;
    // Only the prefix is counted, so a click on another control would be caught too.
    EXPECT_EQ(wrn::test::occurrences(out, "clicked 0x"), 1u) << "once: " << out;
    NeighborhoodUi& hoodUi = GameTestAccess::hoodUi(made);
    EXPECT_EQ(hoodUi.bin, NeighborhoodUi::Bin::lots);
    const NeighborhoodUiProbe probe{hoodUi};
    wrn::ui::Screen& shown = screen();
    EXPECT_TRUE(shown.visible(probe.lotsBin()));

    // The size is unsigned, so size() - 2 would wrap round on a shorter log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "showSprites");
    EXPECT_EQ(log.back(), "drawToFile");
    const auto binX = static_cast<float>(shown.x(probe.lotsBin()));
    const auto binY = static_cast<float>(shown.y(probe.lotsBin()));
    EXPECT_TRUE(std::any_of(renderer.lastSprites.begin(), renderer.lastSprites.end(),
                            [&](const wrn::render::Sprite& sprite) { return sprite.x0 == binX && sprite.y0 == binY; }))
        << "the open bin is in the picture's sprites";
}

} // namespace
} // namespace app::gametest
