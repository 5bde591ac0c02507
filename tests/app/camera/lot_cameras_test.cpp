/*
 * Switches a hand-built game between its live, build and ceiling lot cameras and reads the result
 * off the one Orbit they share. The fixture writes a cameras file for the build and ceiling kinds
 * and sets the live camera straight onto the orbit. Switching puts the current kind's values aside
 * and loads the next kind's, from the file at first use and from what was put aside later. The
 * tests change the orbit between switches as zooming would, then check what comes back.
 */
#include "../tools/hand_game.h"

#include "app/lot/lot_frame.h"
#include "formats/scene/camera.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace app::handtest {
namespace {

// The game's lot cameras: the build camera from 60 to 20 with its pivot above the floor and a margin to the lot's
// edge, the ceiling camera from 50 to 10 with neither.
constexpr const char* kLotCameras = "camera Build sample\n"
                                    "zoom 1 (60 40 20) (50 40 30) (1 1 1) (900 900 900) (60 45 30) (70 55 40)\n"
                                    "setparam PivotHeightAboveFloor 2.5\n"
                                    "setparam ConstraintWidth 3\n"
                                    "camera Ceiling sample\n"
                                    "zoom 1 (50 10) (50 40) (1 1) (900 900) (70 50) (80 60)\n";
// Not part of the cameras file. Its distances run from 300 down to 15, the limits the fixture
// gives the orbit.
constexpr const char* kLiveCamera = "camera Live sample\n"
                                    "zoom 1 (300 60 15) (50 40 30) (1 1 1) (900 900 900) (60 45 30) (70 55 40)\n";
// pitchAt answers in degrees and the orbit holds radians.
constexpr float kDegrees = std::numbers::pi_v<float> / 180;

// The live values, such as a mix of 0.15 and a height offset of 1, differ from what the other
// kinds load, so a value that was not restored shows up.
class LotCameras : public HandGame {
protected:
    // The file has to be in place before a kind is first used, as that is where its camera comes
    // from.
    LotCameras() {
        camerasFile = install.addRes("The Zora 2") / "UserData" / "Cameras" / "lot.txt";
        wrn::test::writeFile(camerasFile, kLotCameras);
        Orbit& live = orbit();
        live.config = wrn::camera::parse(kLiveCamera).at(0);
        live.minDistance = 15;
        live.maxDistance = 300;
        live.distance = 30;
        live.zoomGoal = 30;
        live.pitchMix = 0.15f;
        live.pitchMixGoal = 0.15f;
        live.heightOffset = 1;
    }
    // The same object serves whichever kind is current, so what a test writes here belongs to that
    // kind and is kept for it at the next switch.
    Orbit& orbit() { return GameTestAccess::orbit(*game); }
    Game::LotCamera current() { return GameTestAccess::lotCamera(*game); }

    std::filesystem::path camerasFile;
};

TEST_F(LotCameras, aKindFirstUsedTakesTheGamesCameraAtItsFarthestWithItsLimitsPivotAndConstraint) {
    game->toggleLotCamera(Game::buildCamera);
    ASSERT_EQ(current(), Game::buildCamera);
    EXPECT_EQ(GameTestAccess::toggledLotCamera(*game), Game::buildCamera);
    ASSERT_TRUE(orbit().config);
    EXPECT_EQ(orbit().config->name, "Build");
    EXPECT_FLOAT_EQ(orbit().maxDistance, 60);
    EXPECT_FLOAT_EQ(orbit().minDistance, 20);
    EXPECT_FLOAT_EQ(orbit().distance, 60);
    EXPECT_FLOAT_EQ(orbit().zoomGoal, 60);
    EXPECT_FLOAT_EQ(orbit().heightOffset, 2.5f);
    EXPECT_FLOAT_EQ(orbit().pitchMix, 0);
    EXPECT_FLOAT_EQ(orbit().pitch, wrn::camera::pitchAt(*orbit().config, 60, 0) * kDegrees);
    ASSERT_TRUE(orbit().constraint);
    // Constraints are functions and cannot be compared directly, so the expected one is built with
    // the configured width of 3 and both are given the same point far outside the lot.
    const LotConstraint expected = keepNearLot(scene().lotSize, wrn::scene::Transform{}, 3);
    ASSERT_TRUE(expected);
    std::array<float, 3> far{-500, -500, 0};
    std::array<float, 3> kept = far;
    orbit().constraint(far);
    expected(kept);
    EXPECT_EQ(far, kept) << "kept 3 within the lot's edge";

    // Choosing another kind goes straight to it, without passing through the live camera.
    game->toggleLotCamera(Game::ceilingCamera);
    ASSERT_EQ(current(), Game::ceilingCamera);
    EXPECT_EQ(orbit().config->name, "Ceiling");
    EXPECT_FLOAT_EQ(orbit().maxDistance, 50);
    EXPECT_FLOAT_EQ(orbit().minDistance, 10);
    // The build camera's 2.5 must not linger on the shared orbit.
    EXPECT_FLOAT_EQ(orbit().heightOffset, 0) << "no pivot height";
}

TEST_F(LotCameras, eachKindComesBackAtItsOwnDistanceAndTheBuildCameraEasesOutToItsFarthestEachTime) {
    game->toggleLotCamera(Game::buildCamera);
    // Distance and goal differ on purpose: coming back restores the 40 reached, while the goal of
    // 35 is dropped in favour of 60.
    orbit().distance = 40;
    orbit().zoomGoal = 35;
    game->toggleLotCamera(Game::ceilingCamera);
    orbit().distance = 25;
    orbit().zoomGoal = 25;
    game->toggleLotCamera(Game::buildCamera);
    EXPECT_FLOAT_EQ(orbit().distance, 40);
    EXPECT_FLOAT_EQ(orbit().zoomGoal, 60) << "eased out to the farthest again";
    // The pitch is worked out again for the restored distance of 40, not left at the ceiling
    // camera's.
    EXPECT_FLOAT_EQ(orbit().pitch, wrn::camera::pitchAt(*orbit().config, 40, 0) * kDegrees);

    game->toggleLotCamera(Game::buildCamera);
    EXPECT_EQ(current(), Game::liveCamera) << "toggling the current kind goes back to the live camera";
    EXPECT_EQ(GameTestAccess::toggledLotCamera(*game), Game::liveCamera);
    EXPECT_EQ(orbit().config->name, "Live");
    EXPECT_FLOAT_EQ(orbit().distance, 30);
    EXPECT_FLOAT_EQ(orbit().zoomGoal, 30);
    EXPECT_FLOAT_EQ(orbit().pitchMix, 0.15f);
    EXPECT_FLOAT_EQ(orbit().heightOffset, 1);
    EXPECT_FLOAT_EQ(orbit().maxDistance, 300);

    // On its second use the ceiling camera starts from the 25 it was left at, not from its
    // farthest, 50.
    game->toggleLotCamera(Game::ceilingCamera);
    EXPECT_FLOAT_EQ(orbit().distance, 25);
    EXPECT_FLOAT_EQ(orbit().zoomGoal, 25) << "only the build camera eases out";
}

TEST_F(LotCameras, aSavedDistanceOutsideTheLimitsIsClamped) {
    game->toggleLotCamera(Game::buildCamera);
    // Sets 500 while the build camera is current. The next toggle puts it aside on the way to the
    // live camera, and the one after brings it back, cut to the greatest distance of 60.
    orbit().distance = 500;
    game->toggleLotCamera(Game::buildCamera);
    game->toggleLotCamera(Game::buildCamera);
    EXPECT_FLOAT_EQ(orbit().distance, 60);
}

TEST_F(LotCameras, withoutAConfigurationOrALotNothingChanges) {
    // Each row takes away one thing a switch needs and leaves the other two in place.
    const struct {
        const char* name;
        bool orbitConfig;
        bool gameCameras;
        bool shown;
    } rows[] = {
        {"the orbit has no configuration", false, true, true},
        {"the game has no such camera", true, false, true},
        {"no lot shown", true, true, false},
    };
    for (const auto& row : rows) {
        if (!row.orbitConfig) orbit().config.reset();
        if (!row.gameCameras) std::filesystem::remove(camerasFile);
        GameTestAccess::lotShown(*game) = row.shown;
        const float distance = orbit().distance;
        const float maximum = orbit().maxDistance;
        game->toggleLotCamera(Game::buildCamera);
        // Setting a kind directly is refused under the same conditions as toggling it.
        game->setLotCamera(Game::ceilingCamera);
        EXPECT_EQ(current(), Game::liveCamera) << row.name;
        EXPECT_EQ(GameTestAccess::toggledLotCamera(*game), Game::liveCamera) << row.name;
        EXPECT_FLOAT_EQ(orbit().distance, distance) << row.name;
        EXPECT_FLOAT_EQ(orbit().maxDistance, maximum) << row.name;
        // Puts back what the row took away, so that the next row fails for its own reason alone.
        if (!row.orbitConfig) orbit().config = wrn::camera::parse(kLiveCamera).at(0);
        if (!row.gameCameras) wrn::test::writeFile(camerasFile, kLotCameras);
        GameTestAccess::lotShown(*game) = true;
    }
}

// Action 26 toggles the build camera and 27 the ceiling camera. The first 27 replaces the build
// camera, and the second finds its own kind current and returns to the live one.
TEST_F(LotCameras, theLotsCameraActionsToggleTheKinds) {
    GameTestAccess::lotAction(*game, 26);
    EXPECT_EQ(current(), Game::buildCamera);
    GameTestAccess::lotAction(*game, 27);
    EXPECT_EQ(current(), Game::ceilingCamera);
    GameTestAccess::lotAction(*game, 27);
    EXPECT_EQ(current(), Game::liveCamera);
}

} // namespace
} // namespace app::handtest
