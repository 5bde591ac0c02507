/*
 * Checks that a shown neighborhood's camera drifts when left alone, and what holds it still.
 * drifting() makes a build result with a camera and a drift, shown() hands it to a new game, and
 * halfASecond() steps the orbit so that the drift can act on the camera's goal and yaw offset.
 */
#include "../menu/menu_fixture.h"
#include "formats/effects/effects.h"
#include "support/drift_effects.h"
#include "support/effects_writer.h"

#include <gtest/gtest.h>

#include <optional>

namespace app::gametest {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;

// A shown neighborhood whose camera has a goal and a drift that begins its leg as soon as it starts.
class HoodDriftTest : public MenuTest {
protected:
    static Game::Built drifting() {
        wrn::test::DriftEffects effects;
        auto& items = effects.file.sequences[0].items;
        // Without its first two items the sequence starts with its leg, so half a second is enough
        // to see movement.
        items.erase(items.begin(), items.begin() + 2);
        Game::Built built;
        // Goal and focus start at the same point, so a goal found elsewhere later was moved by the
        // drift.
        built.camera.goal = Orbit::Point{10, 20, 0};
        built.camera.focus = Orbit::Point{10, 20, 0};
        // The effects are written out and parsed again, so the drift is loaded from parsed data.
        // The fixed seed of 3 keeps its choices the same from run to run.
        built.drift = wrn::scene::HoodDrift::load(
            wrn::effects::parse(wrn::test::writeEffectsFile(effects.file, {.names = effects.names})), 3);
        return built;
    }
    // Makes the game from `options`, so a case must change those before calling this. What is
    // printed while showing is captured and dropped.
    Game& shown() {
        makeGame();
        Game::Built built = drifting();
        EXPECT_TRUE(built.drift);
        testing::internal::CaptureStdout();
        GameTestAccess::showNeighborhood(*game, std::move(built));
        testing::internal::GetCapturedStdout();
        return *game;
    }
    // Half a second of the orbit's fixed steps.
    void halfASecond() {
        // 30 steps of 1/60 second, called directly, with no input event in between that could stop
        // the drift.
        for (int frame = 0; frame < 30; ++frame)
            GameTestAccess::stepHoodOrbit(*game, 1 / 60.0f);
    }
    Orbit& orbit() { return GameTestAccess::orbit(*game); }
};

TEST_F(HoodDriftTest, TheShownNeighborhoodsDriftMovesTheCameraOnceItIsLeftAlone) {
    shown();
    ASSERT_TRUE(GameTestAccess::drift(*game));
    halfASecond();
    EXPECT_TRUE(GameTestAccess::drift(*game)->running);
    ASSERT_TRUE(orbit().goal);
    EXPECT_NE(*orbit().goal, (Orbit::Point{10, 20, 0})) << "the target wanders";
    // The wandering stays level: x and y may change, the height doesn't.
    EXPECT_EQ((*orbit().goal)[2], 0);
    EXPECT_NE(orbit().yawOffset, 0) << "the yaw follows its curve";
}

TEST_F(HoodDriftTest, TheCameraTouchedStopsTheDrift) {
    shown();
    halfASecond();
    // Shows that the drift was under way, as the check after the event would also pass for one
    // that hadn't begun.
    ASSERT_TRUE(GameTestAccess::drift(*game)->running);
    // The event carries its kind and no more, which is enough to stop the drift and set its idle
    // time back to 0.
    Event wheel;
    wheel.kind = EventKind::Wheel;
    game->handleEvent(wheel);
    EXPECT_FALSE(GameTestAccess::drift(*game)->running);
    EXPECT_EQ(GameTestAccess::drift(*game)->idleTime, 0);
}

TEST_F(HoodDriftTest, AScriptedPictureKeepsTheCameraWhereItWasSet) {
    // Set before shown(), which makes the game with these options. The same half second that
    // starts the drift in the first case must leave it idle here.
    options.picturePath = "picture.png";
    shown();
    halfASecond();
    EXPECT_FALSE(GameTestAccess::drift(*game)->running);
    EXPECT_EQ(orbit().yawOffset, 0);
}

} // namespace
} // namespace app::gametest
