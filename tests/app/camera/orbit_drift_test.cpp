/*
 * Checks how applyDrift carries one drift step into an Orbit. A step may begin a leg, give a yaw
 * offset and give a target. The old offset is folded into the stored yaws before a new one
 * replaces it, and a target passes through the constraint before it becomes the goal.
 */
#include "app/camera/orbit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app {
namespace {

using Step = wrn::scene::HoodDrift::Step;

constexpr float kTurn = 6.28318531f;

Orbit turnedOrbit() {
    Orbit orbit;
    orbit.goal = Orbit::Point{1, 2, 3};
    orbit.yaw = 6.0f;
    orbit.olderYaw = 1.0f;
    orbit.yawGoal = 6.2f;
    orbit.snapshot.yaw = 5.5f;
    orbit.hasSnapshot = true;
    orbit.yawOffset = 0.5f;
    return orbit;
}

TEST(OrbitDrift, aLegThatBeganFoldsTheOffsetIntoEveryYawWrapped) {
    Orbit orbit = turnedOrbit();
    applyDrift(orbit, Step{.legBegan = true});
    // 6.0 + 0.5 passes a full turn and wraps to about 0.217. As the offset is then 0, yaw and
    // offset together still face the same way, so a new leg starts without a jump.
    EXPECT_FLOAT_EQ(orbit.yaw, 6.5f - kTurn);
    EXPECT_FLOAT_EQ(orbit.olderYaw, 1.5f);
    EXPECT_FLOAT_EQ(orbit.snapshot.yaw, 6.0f);
    EXPECT_FLOAT_EQ(orbit.yawGoal, 6.7f - kTurn);
    EXPECT_EQ(orbit.yawOffset, 0);
    EXPECT_EQ(orbit.goal, (Orbit::Point{1, 2, 3}));

    // Without a snapshot its yaw stays as it is.
    Orbit fresh = turnedOrbit();
    fresh.hasSnapshot = false;
    applyDrift(fresh, Step{.legBegan = true});
    EXPECT_EQ(fresh.snapshot.yaw, 5.5f);
}

TEST(OrbitDrift, aYawOffsetReplacesTheDrawnOneAfterTheFold) {
    Orbit orbit = turnedOrbit();
    applyDrift(orbit, Step{.yawOffset = 0.25f});
    EXPECT_EQ(orbit.yawOffset, 0.25f);
    EXPECT_EQ(orbit.yaw, 6.0f) << "no fold without a leg's start";

    applyDrift(orbit, Step{.legBegan = true, .yawOffset = 0.125f});
    // The 0.25 from the call above is folded in, not the new 0.125, which would give 6.125.
    EXPECT_FLOAT_EQ(orbit.yaw, 6.25f);
    EXPECT_EQ(orbit.yawOffset, 0.125f);
}

TEST(OrbitDrift, aTargetGoesThroughTheConstraintIntoTheGoal) {
    Orbit orbit = turnedOrbit();
    applyDrift(orbit, Step{.target = Orbit::Point{4, 5, 6}});
    EXPECT_EQ(orbit.goal, (Orbit::Point{4, 5, 6}));

    orbit.constraint = [](Orbit::Point& point) {
        point[0] = std::fmin(point[0], 2.0f);
        point[2] = 0;
    };
    applyDrift(orbit, Step{.target = Orbit::Point{7, 8, 9}});
    EXPECT_EQ(orbit.goal, (Orbit::Point{2, 8, 0}));
    EXPECT_EQ(orbit.focus, (Orbit::Point{})) << "the focus eases there in the fixed steps";

    Orbit direct = turnedOrbit();
    // Without a goal the orbit is in direct mode, where a target has no effect.
    direct.goal.reset();
    applyDrift(direct, Step{.target = Orbit::Point{7, 8, 9}});
    EXPECT_FALSE(direct.goal);
    EXPECT_EQ(direct.focus, (Orbit::Point{}));
}

} // namespace
} // namespace app
