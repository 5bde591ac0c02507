/*
 * Tests the small calculations behind a lot's frame: keeping a point near the lot, finding the
 * Zora in the camera's view, and the time between two frames. They work on plain values, without a
 * game or a renderer. The points for keepNearLot are written in the lot's own axes and taken to
 * the world and back by inWorld and inLot, since the lot is turned and moved.
 */
#include "app/lot/lot_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace app {
namespace {

using Point = std::array<float, 3>;

// A 40 x 30 lot turned a quarter and moved to (100, 50, 7).
const wrn::scene::Transform kTurned = wrn::scene::Transform::at(100, 50, 7, std::numbers::pi_v<float> / 2);

Point inLot(Point world) {
    kTurned.rigidInverse().apply(world.data(), true);
    return world;
}
Point inWorld(Point lot) {
    kTurned.apply(lot.data(), true);
    return lot;
}

// With a 40 x 30 lot and margin 2, x stays within 2 to 38 and y within 2 to 28, so (55, 41)
// becomes (38, 28). Margin 25 crosses the bounds, 25 to 15 and 25 to 5; the upper one is applied
// last, which gives (15, 5) from either side.
TEST(KeepNearLot, clampsInTheLotsOwnFrameAndKeepsTheHeight) {
    const struct {
        const char* what;
        float margin;
        Point lot;      // where the point is, in lot space
        Point expected; // where it is kept, in lot space
    } rows[] = {
        {"past the far corner", 2, {55, 41, 3}, {38, 28, 3}},
        {"before the near corner", 2, {-5, -1, 9}, {2, 2, 9}},
        {"inside", 2, {10, 12, -4}, {10, 12, -4}},
        {"a margin wider than half the lot: the upper bound last", 25, {1, 29, 0}, {15, 5, 0}},
        {"the same from the other side", 25, {39, 1, 0}, {15, 5, 0}},
    };
    for (const auto& row : rows) {
        const LotConstraint constraint = keepNearLot({40, 30}, kTurned, row.margin);
        Point point = inWorld(row.lot);
        const float height = point[2];
        constraint(point);
        EXPECT_FLOAT_EQ(point[2], height) << row.what;
        const Point kept = inLot(point);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(kept[axis], row.expected[axis], 1e-3f) << row.what << " axis " << axis;
    }
}

// The result is an empty constraint, which tests as false; a caller has to check that before
// calling it.
TEST(KeepNearLot, aLotWithoutSizeIsNotConstrained) {
    EXPECT_FALSE(keepNearLot({0, 30}, kTurned, 1));
    EXPECT_FALSE(keepNearLot({40, 0}, kTurned, 1));
    EXPECT_FALSE(keepNearLot({-1, -1}, {}, 0));
}

wrn::scene::Actor zoraAt(int id, float x, float y, float z) {
    wrn::scene::Actor actor;
    actor.id = id;
    actor.world = wrn::scene::Transform::at(x, y, z, 0);
    return actor;
}

TEST(ZoraOnScreen, marksTheZoraInViewInActorOrder) {
    // Looking along y with a field of 90 degrees, the view is as wide to each side as it is deep:
    // at depth 10, x = -9 is in and x = 11 is out. Actor 7 stands behind the eye.
    wrn::render::Camera camera;
    camera.eye = {0, 0, 0};
    camera.target = {0, 1, 0};
    camera.fovX = std::numbers::pi_v<float> / 2;
    wrn::scene::Scene scene;
    scene.actors = {zoraAt(5, 0, 10, 0),  zoraAt(6, 11, 10, 0), zoraAt(7, 0, -10, 0),
                    zoraAt(8, -9, 10, 0), zoraAt(9, 0, 10, 7),  zoraAt(3, 0, 10, -5.5f)};
    // The 42 must be gone afterwards: the list is replaced, not added to.
    std::vector<std::int16_t> ids{42};
    zoraOnScreen(scene, camera, 1600, 1000, ids);
    // At depth 10 a 16 : 10 view reaches 6.25 up and down: (0, 10, 7) is looked for at 7.8, above it.
    EXPECT_EQ(ids, (std::vector<std::int16_t>{5, 8, 3}));

    zoraOnScreen(scene, camera, 0, 0, ids);
    EXPECT_TRUE(ids.empty());
    zoraOnScreen(scene, camera, 1600, 0, ids);
    EXPECT_TRUE(ids.empty());
}

TEST(ZoraOnScreen, withoutAHorizontalFieldTheVerticalOneAndTheAspectGiveIt) {
    wrn::render::Camera camera;
    camera.target = {0, 1, 0};
    camera.fovX = 0;
    camera.fovY = 2 * std::atan(0.5f); // half height 0.5 per unit of depth
    wrn::scene::Scene scene;
    scene.actors = {zoraAt(1, 9.9f, 10, 0), zoraAt(2, 10.1f, 10, 0)};
    std::vector<std::int16_t> ids;
    // The aspect of 2 doubles the half height of 0.5. At depth 10 the view reaches 10 to each
    // side, so 9.9 is in and 10.1 is out.
    zoraOnScreen(scene, camera, 200, 100, ids); // half width 1.0 per unit of depth
    EXPECT_EQ(ids, std::vector<std::int16_t>{1});
}

// Times are in nanoseconds, the later one first: a difference of 16,000,000 gives 16 ms, and two
// seconds are cut to 100 ms.
TEST(FrameMilliseconds, isTheFramesTimeCappedAtATenthOfASecond) {
    EXPECT_DOUBLE_EQ(frameMilliseconds(1'016'000'000, 1'000'000'000), 16.0);
    EXPECT_DOUBLE_EQ(frameMilliseconds(3'000'000'000, 1'000'000'000), 100.0);
    EXPECT_DOUBLE_EQ(frameMilliseconds(5, 5), 0.0);
}

} // namespace
} // namespace app
