#include "app/camera/camera_height.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Part;
using wrn::scene::Scene;
using wrn::scene::Transform;

constexpr float kPi = std::numbers::pi_v<float>;

// The instances of the surfaces scene, by index.
enum Surface : std::size_t { terrain, upperFloor, roof, wall, highFloor };

// A flat rectangle from (x0, y0) to (x1, y1) at height z in the lot, as two triangles.
wrn::scene::Mesh rectangle(float x0, float y0, float x1, float y1, float z) {
    wrn::scene::Primitive primitive;
    primitive.positions = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    wrn::scene::Mesh mesh;
    mesh.primitives.push_back(std::move(primitive));
    return mesh;
}

void add(Scene& scene, const Transform& lot, wrn::scene::Mesh mesh, const char* name, Part part, int level = 0) {
    wrn::scene::Instance instance;
    instance.mesh = static_cast<int>(scene.meshes.size());
    instance.name = name;
    instance.part = part;
    instance.level = level;
    instance.transform = lot;
    scene.meshes.push_back(std::move(mesh));
    scene.instances.push_back(std::move(instance));
}

// Flat terrain at 0 over a lot of 20 x 20, a storey-2 floor at 3 over x 2..6, a roof at 6 over x 8..10, a wall up
// to 4 over all of it and a floor at 250 over x 12..14, placed in the world by `lot`. Inside the lot the ground's
// own height answers 7 for storey 1, -1 for any other.
Scene surfacesScene(const Transform& lot) {
    Scene scene;
    add(scene, lot, rectangle(0, 0, 20, 20, 0), "terrain", Part::kScenery);
    add(scene, lot, rectangle(2, 0, 6, 20, 3), "floor", Part::kFloor, 2);
    add(scene, lot, rectangle(8, 0, 10, 20, 6), "roof", Part::kRoof, 2);
    add(scene, lot, rectangle(0, 0, 20, 20, 4), "wall", Part::kWall, 1);
    add(scene, lot, rectangle(12, 0, 14, 20, 250), "floor", Part::kFloor, 3);
    scene.lotSize = {24, 24};
    scene.heightAt = [](int level, float, float) { return level == 1 ? 7.0f : -1.0f; };
    return scene;
}

// A lot turned a quarter and moved up by 2, so that lot and world points differ.
const Transform kTurnedLot = Transform::at(100, 50, 2, kPi / 2);

TEST(CameraHeight, theSurfaceBelowIsTheHighestShownFloorRoofOrGroundUnder200) {
    Scene scene = surfacesScene(kTurnedLot);
    CameraHeight height;
    std::vector<unsigned char> shown(scene.instances.size(), 1);
    const struct {
        const char* name;
        float x, y;
        std::optional<float> expected;
        bool upperFloorShown = true;
    } rows[] = {
        {"over the storey-2 floor", 4, 5, 3.0f},
        {"over the terrain only", 1, 5, 0.0f},
        {"over the roof", 9, 5, 6.0f},
        {"the floor at 250 is no ground", 13, 5, 0.0f},
        {"the storey-2 floor hidden", 4, 5, 0.0f, false},
        {"and shown again", 4, 5, 3.0f},
        {"outside the grid and the lot", -3, 5, std::nullopt},
        {"past the lot's far corner", 30, 30, std::nullopt},
        {"inside the lot, no triangle: the ground at storey 1", 22, 5, 7.0f},
    };
    for (const auto& row : rows) {
        shown[upperFloor] = row.upperFloorShown ? 1 : 0;
        const std::optional<float> found = height.surfaceBelow(scene, shown, kTurnedLot, row.x, row.y);
        ASSERT_EQ(found.has_value(), row.expected.has_value()) << row.name;
        if (found) {
            EXPECT_NEAR(*found, *row.expected, 1e-4f) << row.name;
        }
    }
    EXPECT_EQ(height.triangles().size(), 8u) << "terrain, floors and roof; no wall";

    std::vector<unsigned char> fewer(upperFloor); // flags only for the instances before the floor
    EXPECT_NEAR(*height.surfaceBelow(scene, fewer, kTurnedLot, 4, 5), 3, 1e-4f) << "no flag: shown";
}

TEST(CameraHeight, heightAtProbesTheFourCornersInTurnAndKeepsOnlyThoseNotBelowThePoint) {
    Scene scene;
    scene.lotSize = {50, 50};
    std::vector<std::array<float, 2>> asked;
    scene.heightAt = [&asked](int, float x, float y) {
        asked.push_back({x, y});
        return 0.0f;
    };
    CameraHeight height;
    CameraHeight::Probes probes{};
    for (int k = 0; k < 4; ++k)
        height.heightAt(scene, {}, Transform{}, -1, 10, 20, probes);
    // Each call asks the point itself, then its corner.
    ASSERT_EQ(asked.size(), 8u);
    const std::array<float, 2> corners[] = {{9, 19}, {11, 19}, {11, 21}, {9, 21}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(asked[2 * k + 1], corners[k]) << "call " << k;

    const Scene surfaces = surfacesScene(kTurnedLot);
    const struct {
        const char* name;
        float x;
        std::uint32_t counter;
        float weight;
        CameraHeight::Probes before;
        CameraHeight::Probes probes;
        float expected;
    } rows[] = {
        // The corner (x - 1, y - 1) lies on the terrain, below the floor the point stands on.
        {"a lower corner stores nothing", 2.5f, 0, 0.5f, {1, 1, 1, 1}, {-200, 1, 1, 1}, 3},
        {"a corner on the floor is kept", 2.5f, 1, 0.5f, {-200, -200, -200, -200}, {-200, 3, -200, -200}, 3},
        {"a weighted probe lifts the terrain", 1.5f, 1, 0.5f, {-200, -200, -200, -200}, {-200, 3, -200, -200}, 1.5f},
        {"every probe weighs in", 1.5f, 1, 0.5f, {10, -200, -200, 4}, {10, 3, -200, 4}, 5},
        {"clamped to 200", 1.5f, 1, 100, {-200, -200, -200, -200}, {-200, 3, -200, -200}, 200},
    };
    for (const auto& row : rows) {
        CameraHeight lifted;
        lifted.probeCounter = row.counter;
        lifted.probeWeight = row.weight;
        CameraHeight::Probes at = row.before;
        EXPECT_NEAR(lifted.heightAt(surfaces, {}, kTurnedLot, -1, row.x, 5, at), row.expected, 1e-4f) << row.name;
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(at[k], row.probes[k], 1e-4f) << row.name << ", probe " << k;
        EXPECT_EQ(lifted.probeCounter, row.counter + 1) << row.name;
    }
}

TEST(CameraHeight, withoutASurfaceOrProbesTheHeightIsTheLowest) {
    const Scene scene = surfacesScene(kTurnedLot);
    CameraHeight height;
    CameraHeight::Probes probes{-200, -200, -200, -200};
    EXPECT_EQ(height.heightAt(scene, {}, kTurnedLot, 0, -30, -30, probes), -200);
    probes = {-200, -200, 40, -200}; // the call probes into the second
    EXPECT_EQ(height.heightAt(scene, {}, kTurnedLot, 0, -30, -30, probes), 20) << "at most the weighted probes";
}

TEST(CameraHeight, roofsNearThePointLiftItFullyNearAndLessFurtherAway) {
    const Scene scene = surfacesScene(kTurnedLot);
    const struct {
        const char* name;
        int storey;
        int roofStorey;
        int cellX;
        float expected;
    } rows[] = {
        {"one cell away", 2, 2, 16, 10},
        {"four cells away counts half", 2, 2, 19, 5},
        {"six cells away doesn't count", 2, 2, 21, 0},
        {"a roof of a lower storey", 2, 0, 16, 10},
        {"a roof of a higher storey doesn't", 1, 2, 16, 0},
        {"no roofs for a storey below 0", -1, 0, 16, 0},
    };
    for (const auto& row : rows) {
        CameraHeight height;
        height.roofAt = [&row](int storey, int x, int y) -> std::optional<float> {
            if (storey == row.roofStorey && x == row.cellX && y == 5) return 10.0f;
            return std::nullopt;
        };
        CameraHeight::Probes probes{-200, -200, -200, -200};
        // On the terrain at 0, with only terrain under its corners.
        EXPECT_NEAR(height.heightAt(scene, {}, kTurnedLot, row.storey, 15.5f, 5.5f, probes), row.expected, 1e-5f)
            << row.name;
    }
}

// A scene of one triangle with its corners at lot (x0, y0), (x1, y0), (x0, y1), at height 1.
Scene oneTriangle(float x0, float y0, float x1, float y1) {
    Scene scene;
    wrn::scene::Primitive primitive;
    primitive.positions = {x0, y0, 1, x1, y0, 1, x0, y1, 1};
    primitive.indices = {0, 1, 2};
    wrn::scene::Mesh mesh;
    mesh.primitives.push_back(std::move(primitive));
    add(scene, Transform{}, std::move(mesh), "terrain", Part::kScenery);
    scene.lotSize = {10, 10};
    scene.heightAt = [](int, float, float) { return 7.0f; };
    return scene;
}

TEST(CameraHeight, aGridTooWideOrOfTooManyCellsStaysEmptyAndEveryQueryFallsBack) {
    const struct {
        const char* name;
        float x1, y1;
        bool filled;
    } rows[] = {
        {"4096 wide", 4096, 1, true},
        {"wider than 4096", 4096.5f, 1, false},
        {"1024 x 1024 cells", 1023.5f, 1023.5f, true},
        {"1025 x 1024 cells", 1024.5f, 1023.5f, false},
    };
    for (const auto& row : rows) {
        const Scene scene = oneTriangle(0, 0, row.x1, row.y1);
        CameraHeight height;
        const std::optional<float> inLot = height.surfaceBelow(scene, {}, Transform{}, 0.2f, 0.2f);
        ASSERT_TRUE(inLot) << row.name;
        EXPECT_NEAR(*inLot, row.filled ? 1 : 7, 1e-5f) << row.name;
        EXPECT_EQ(height.gridSize()[0] > 0, row.filled) << row.name;
        EXPECT_FALSE(height.surfaceBelow(scene, {}, Transform{}, -1, 0.2f)) << row.name;
    }
}

TEST(CameraHeight, unusableGeometryGivesNoTriangles) {
    Scene scene = surfacesScene(Transform{});
    scene.instances[terrain].mesh = 99;                         // no such mesh
    scene.meshes[1].primitives[0].indices = {0, 1, 9, 0, 2};    // a vertex that isn't there, a left-over pair
    scene.meshes[2].primitives[0].positions[3] = std::nanf(""); // the roof's second vertex isn't a number
    CameraHeight height;
    height.collectSurfaces(scene, Transform{});
    EXPECT_EQ(height.triangles().size(), 3u) << "one of the roof's, both of the high floor's";
}

// The orbit of a camera with two zoom levels (40 farthest, 10 nearest) at a fixed pitch of 30 degrees.
Orbit orbitOver(float goalX, float goalY, float zoomGoal, float yaw, float nearClip, const Transform& lot) {
    Orbit orbit;
    wrn::camera::Config config;
    config.zoomLevels = {
        {.distance = 40, .fov = 50, .nearClip = nearClip, .farClip = 1000, .pitch0 = 30, .pitch1 = 30},
        {.distance = 10, .fov = 50, .nearClip = nearClip, .farClip = 1000, .pitch0 = 30, .pitch1 = 30}};
    orbit.config = config;
    orbit.minDistance = 10;
    orbit.maxDistance = 40;
    std::array<float, 3> goal{goalX, goalY, 0};
    lot.apply(goal.data(), true);
    orbit.goal = goal;
    orbit.focus = {goal[0] + 1, goal[1] - 2, goal[2] + 5};
    orbit.zoomGoal = zoomGoal;
    orbit.distance = 25;
    orbit.yaw = 1;
    orbit.yawGoal = yaw;
    orbit.pitch = 0.2f;
    orbit.pitchMix = 0.4f;
    orbit.pitchMixGoal = 0.6f;
    orbit.hasSnapshot = true;
    orbit.snapshot = {.focus = {1, 2, 3}, .yaw = 0.5f, .pitch = 0.3f, .distance = 20};
    orbit.stepFraction = 0.5f;
    return orbit;
}

TEST(CameraHeight, applyLiftsTheGoalMoreTheNearerTheZoomAndAboveTheNearPlanesSurface) {
    const Transform lot = Transform::at(100, 50, 2, 0);
    const Scene scene = surfacesScene(lot);
    const struct {
        const char* name;
        float goalX;
        float zoomGoal;
        float yaw;
        float nearClip;
        float height; // in the lot
    } rows[] = {
        {"farthest: the goal stays at 0 over a floor", 4, 40, 0, 1, 0},
        {"nearest: the goal takes the floor's height", 4, 10, 0, 1, 3},
        {"half way: half of it", 4, 25, 0, 1, 1.5f},
        // The eye stands 34.6 to the west; 33 of the 40 to the goal is over the roof at x 8.9.
        {"farthest, the near plane over the roof", 15, 40, kPi, 33, 6},
    };
    for (const auto& row : rows) {
        Orbit orbit = orbitOver(row.goalX, 10, row.zoomGoal, row.yaw, row.nearClip, lot);
        const Orbit before = orbit;
        CameraHeight height;
        height.apply(orbit, scene, {}, lot, 1);
        ASSERT_TRUE(orbit.goal) << row.name;
        EXPECT_NEAR((*orbit.goal)[2], row.height + 2, 1e-4f) << row.name;
        EXPECT_EQ((*orbit.goal)[0], (*before.goal)[0]) << row.name;
        EXPECT_EQ((*orbit.goal)[1], (*before.goal)[1]) << row.name;
        // The camera at the goals is worked out in the orbit itself and everything of it put back.
        EXPECT_EQ(orbit.focus, before.focus) << row.name;
        EXPECT_EQ(orbit.pitchMix, before.pitchMix) << row.name;
        EXPECT_EQ(orbit.distance, before.distance) << row.name;
        EXPECT_EQ(orbit.yaw, before.yaw) << row.name;
        EXPECT_EQ(orbit.pitch, before.pitch) << row.name;
        EXPECT_EQ(orbit.hasSnapshot, before.hasSnapshot) << row.name;
        EXPECT_EQ(orbit.camera().eye, before.camera().eye) << row.name;
    }
}

TEST(CameraHeight, applyNeedsAGoalAndZoomLevels) {
    const Scene scene = surfacesScene(Transform{});
    CameraHeight height;
    Orbit orbit = orbitOver(4, 10, 10, 0, 1, Transform{});
    orbit.goal.reset();
    height.apply(orbit, scene, {}, Transform{}, 1);
    EXPECT_FALSE(orbit.goal);
    EXPECT_EQ(height.probeCounter, 0u) << "nothing asked";
    orbit = orbitOver(4, 10, 10, 0, 1, Transform{});
    orbit.config->zoomLevels.clear();
    height.apply(orbit, scene, {}, Transform{}, 1);
    EXPECT_EQ((*orbit.goal)[2], 0);
}

TEST(CameraHeight, theFreeCamerasGroundIsTheWorldHeightOfTheSurfaceUnderAWorldPoint) {
    const Scene scene = surfacesScene(kTurnedLot);
    CameraHeight height;
    // Lot (4, 5) is world (95, 54) in the turned lot.
    std::array<float, 3> world{4, 5, 0};
    kTurnedLot.apply(world.data(), true);
    CameraHeight::Probes probes{-200, -200, -200, -200};
    unsigned counter = 0;
    EXPECT_NEAR(height.groundBelow(scene, {}, kTurnedLot, world[0], world[1], probes, counter, 0.5f, 0.5f), 5, 1e-4f);
    EXPECT_EQ(counter, 1u);
    EXPECT_NEAR(probes[0], 3, 1e-4f) << "the corner kept whatever it found";
    EXPECT_EQ(height.probeCounter, 0u) << "the caller's counter, not the orbit's";

    // Off the floor's edge, the corners on the floor lift the terrain by their weight.
    world = {1.8f, 5, 0};
    kTurnedLot.apply(world.data(), true);
    probes = {-200, -200, -200, -200};
    counter = 1;
    EXPECT_NEAR(height.groundBelow(scene, {}, kTurnedLot, world[0], world[1], probes, counter, 0.5f, 0.5f), 2 + 1.5f,
                1e-4f);
    EXPECT_NEAR(probes[1], 3, 1e-4f);
    counter = 0;
    EXPECT_NEAR(height.groundBelow(scene, {}, kTurnedLot, world[0], world[1], probes, counter, 0.5f, 0.5f), 2 + 1.5f,
                1e-4f)
        << "a probe on the terrain stores 0 and the other still counts";
    EXPECT_NEAR(probes[0], 0, 1e-4f);

    probes = {-200, -200, -200, -200};
    EXPECT_NEAR(height.groundBelow(scene, {}, kTurnedLot, -500, -500, probes, counter, 0.5f, 0.5f), 2 - 200, 1e-4f)
        << "nothing under it: the lowest";
}

// The lot's scene is one member that each shown lot is moved into; a reset forgets what it collected.
TEST(CameraHeight, aResetCollectsTheNextLotMovedIntoTheSameScene) {
    Scene scene = surfacesScene(kTurnedLot);
    CameraHeight height;
    height.probeRadius = 3;
    height.targetProbes = {1, 2, 3, 4};
    EXPECT_NEAR(*height.surfaceBelow(scene, {}, kTurnedLot, 4, 5), 3, 1e-4f);

    Scene next = surfacesScene(kTurnedLot);
    next.meshes[upperFloor] = rectangle(2, 0, 6, 20, 5);
    scene = std::move(next);
    EXPECT_NEAR(*height.surfaceBelow(scene, {}, kTurnedLot, 4, 5), 3, 1e-4f) << "the same scene: kept";
    height.reset();
    EXPECT_NEAR(*height.surfaceBelow(scene, {}, kTurnedLot, 4, 5), 5, 1e-4f) << "collected again";
    EXPECT_EQ(height.probeRadius, 1);
    EXPECT_EQ(height.targetProbes, (CameraHeight::Probes{-200, -200, -200, -200}));
}

} // namespace
} // namespace app
