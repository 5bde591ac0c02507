/*
 * Checks the starting orbit that a neighborhood gets from the game's camera text, its size and an
 * optional saved view. Cases write a camera text into a made-up install, and cameraFor() then
 * passes fixed stats to neighborhoodCamera() and returns the orbit it filled. The expectations
 * cover the choice of zoom level, the limits on distance and target, and a start that has nothing
 * left to ease towards.
 */
#include "app/neighborhood/neighborhood_camera.h"

#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace app {
namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180;
// The orbit works in units of 10 to a tile, so these come to 300 x 200 units, with the middle at
// (150, 100).
constexpr float kWidth = 30; // tiles
constexpr float kDepth = 20;

// Four zoom levels at distances 400, 200, 100 and 50, with `zoom` as the starting level, counted
// from 0. `more` is added as further lines of the same camera.
std::string cameraText(int zoom, const std::string& more = "") {
    return "camera Neighborhood hood\n"
           "zoom " +
           std::to_string(zoom) +
           " (400 200 100 50) (40 40 40 40) (1 1 1 1) (5000 5000 5000 5000) (30 40 50 60) (50 60 70 80)\n"
           "setparam defaultMinChange 0.5\n" +
           more;
}

// The camera text has to be written before cameraFor() or failure(), as each call reads the
// install anew.
class NeighborhoodCamera : public testing::Test {
protected:
    void writeCameras(const std::string& text) { install.ship("The Zora 2", "Cameras/cameras.txt", text); }

    // The orbit as the neighborhood task makes it, set for a neighborhood of 30 x 20 tiles.
    Orbit cameraFor(const std::optional<wrn::nhood::SavedView>& saved = std::nullopt) {
        wrn::scene::NeighborhoodSceneStats stats;
        stats.terrainSize = {std::uint32_t(kWidth), std::uint32_t(kDepth)};
        stats.cameraTargetHeight = 12;
        stats.savedCamera = saved;
        Orbit orbit;
        neighborhoodCamera(orbit, install.install(), stats);
        return orbit;
    }

    // Catches runtime errors and returns their text, or an empty string when a camera was made.
    // Other exceptions go through to the test runner.
    std::string failure() {
        try {
            cameraFor();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }

    wrn::test::SyntheticInstall install;
};

// A pack without a camera text and a Neighborhood camera without a zoom line end the same way. The
// Lot camera in the second text has zoom levels, but it must not stand in.
TEST_F(NeighborhoodCamera, aMissingCameraOrOneWithoutZoomLevelsIsAnError) {
    install.addPack("The Zora 2");
    EXPECT_EQ(failure(), "the game's Neighborhood camera was not found");
    writeCameras("camera Lot lot\nzoom 1 (10 5) (40 40)\ncamera Neighborhood hood\nsetparam a 1\n");
    EXPECT_EQ(failure(), "the game's Neighborhood camera was not found");
}

TEST_F(NeighborhoodCamera, withoutASavedViewItLooksAtTheMiddleFromTheStartingLevel) {
    struct Case {
        int zoom;
        float distance;
    };
    // Starting levels outside 0 to 3 go to the nearest one: 7 becomes 3, at distance 50, and -1
    // becomes 0, at distance 400. Level 2 gives 100.
    for (const Case c : {Case{7, 50}, Case{-1, 400}, Case{2, 100}}) {
        SCOPED_TRACE(c.zoom);
        writeCameras(cameraText(c.zoom));
        const Orbit orbit = cameraFor();
        EXPECT_EQ(orbit.minDistance, 50);
        EXPECT_EQ(orbit.maxDistance, 400);
        EXPECT_EQ(orbit.distance, c.distance);
        // Half of 10 units a tile in both directions, so (150, 100), at the height of 12 given in
        // the stats.
        EXPECT_EQ(orbit.focus, (Orbit::Point{kWidth * 5, kDepth * 5, 12}));
        EXPECT_EQ(orbit.yaw, Orbit::kStartYaw);
        ASSERT_TRUE(orbit.config.has_value());
        EXPECT_EQ(orbit.config->name, "Neighborhood");
        // The rig gives the pitch in degrees for the starting distance, while the orbit holds
        // radians.
        EXPECT_FLOAT_EQ(orbit.pitch, wrn::camera::pitchAt(*orbit.config, c.distance, 0) * kDegreesToRadians);
        EXPECT_EQ(orbit.defaultMinChange, 0.5f); // the rig's easing
    }
}

TEST_F(NeighborhoodCamera, aSavedViewGivesTheTargetTurnAndDistanceWithinTheLevels) {
    writeCameras(cameraText(1));
    Orbit orbit = cameraFor(wrn::nhood::SavedView{.distance = 120, .yaw = 1.25f, .x = 7, .y = 8, .z = 9});
    EXPECT_EQ(orbit.focus, (Orbit::Point{7, 8, 9}));
    EXPECT_EQ(orbit.yaw, 1.25f);
    EXPECT_EQ(orbit.yawGoal, 1.25f);
    EXPECT_EQ(orbit.distance, 120);
    // This camera text has no constrain line, so the orbit gets no function to limit its target.
    EXPECT_FALSE(orbit.constraint);
    // Saved distances are held between the nearest and farthest levels: 900 becomes 400, and 10
    // becomes 50.
    orbit = cameraFor(wrn::nhood::SavedView{.distance = 900});
    EXPECT_EQ(orbit.distance, 400);
    orbit = cameraFor(wrn::nhood::SavedView{.distance = 10});
    EXPECT_EQ(orbit.distance, 50);
}

// The goals equal the current values from the outset, so a step with no key held has nothing to
// ease. A goal left unset or different would make the view drift on the first frame.
TEST_F(NeighborhoodCamera, theCameraStartsWhereItIsWithoutEasingIn) {
    writeCameras(cameraText(1));
    Orbit orbit = cameraFor(wrn::nhood::SavedView{.distance = 120, .yaw = 1.25f, .x = 7, .y = 8, .z = 9});
    ASSERT_TRUE(orbit.goal.has_value());
    EXPECT_EQ(*orbit.goal, orbit.focus);
    EXPECT_EQ(orbit.zoomGoal, 120);
    const Orbit before = orbit;
    orbitGameStep(orbit, 8, 640, 480, [](wrn::platform::Key) { return false; });
    EXPECT_EQ(orbit.focus, before.focus);
    EXPECT_EQ(orbit.distance, before.distance);
    EXPECT_FLOAT_EQ(orbit.yaw, before.yaw);
    EXPECT_FLOAT_EQ(orbit.pitch, before.pitch);
}

TEST_F(NeighborhoodCamera, theConstraintKeepsTheTargetWithinTheInsetNeighborhood) {
    writeCameras(cameraText(1, "constrain 0.5 0.25 0.5 0\n"));
    // In units: 300 x 200.
    const float width = kWidth * 10, depth = kDepth * 10;
    // The insets are fractions of the size. Half from either side leaves x a single value, 150,
    // whatever was saved; y may run from a quarter of the depth, 50, up to the full 200. The saved
    // y of -5 is therefore lifted to 50.
    for (const float x : {0.0f, 150.0f, 10000.0f}) {
        SCOPED_TRACE(x);
        Orbit orbit = cameraFor(wrn::nhood::SavedView{.distance = 120, .x = x, .y = -5, .z = 3});
        ASSERT_TRUE(orbit.constraint);
        EXPECT_EQ(orbit.focus, (Orbit::Point{width / 2, depth / 4, 3}));
        EXPECT_EQ(*orbit.goal, orbit.focus);
        // Far beyond both sides, to reach the upper limits. The height of 7 passes through
        // unchanged.
        Orbit::Point far{1e6f, 1e6f, 7};
        orbit.constraint(far);
        EXPECT_EQ(far, (Orbit::Point{width / 2, depth, 7}));
    }
}

} // namespace
} // namespace app
