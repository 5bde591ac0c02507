/*
 * Checks the pure functions a look is built from, with no controller involved. A direction becomes
 * pitch and yaw, the angles are clamped to what the head can do, and rotations are converted,
 * blended and measured. The last test covers the speed profile that decides how fast a turn goes
 * in one step. Angles are in radians, forward is +z, and a positive yaw turns toward +x.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "sim/looks/look_controller.h"

namespace wrn::sim {
namespace {

constexpr float kPi = 3.14159265f;

// A unit quaternion holds the sine and cosine of half the angle, hence the 0.5.
Quaternion aboutY(float angle) { return Quaternion{0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)}; }

// Compares component by component, so a quaternion and its negation count as different here
// although they are the same rotation. The slerp checks therefore pin the sign of the result too.
void expectNear(const Quaternion& q, const Quaternion& expected, const char* what) {
    EXPECT_NEAR(q.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(q.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(q.z, expected.z, 1e-5f) << what;
    EXPECT_NEAR(q.w, expected.w, 1e-5f) << what;
}

TEST(LookGeometry, LookAnglesPointAlongTheDirection) {
    struct Case {
        std::array<float, 3> direction;
        float pitch, yaw;
    };
    // Positive pitch looks down: the direction (0, -1, 1) gives +45 degrees. Yaw covers the full
    // circle, so (-1, 0, -1), behind and to the left, gives -135 degrees. Straight up leaves yaw
    // at 0, and a zero direction gives all zeros instead of NaN.
    const std::vector<Case> cases{
        {{0.0f, 0.0f, 1.0f}, 0.0f, 0.0f},           {{1.0f, 0.0f, 0.0f}, 0.0f, kPi / 2},
        {{0.0f, -1.0f, 1.0f}, kPi / 4, 0.0f},       {{0.0f, 1.0f, 0.0f}, -kPi / 2, 0.0f},
        {{-1.0f, 0.0f, -1.0f}, 0.0f, -3 * kPi / 4}, {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const LookAngles angles = lookAngles(c.direction);
        EXPECT_NEAR(angles.pitch, c.pitch, 1e-6f) << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
        EXPECT_NEAR(angles.yaw, c.yaw, 1e-6f) << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
        EXPECT_EQ(angles.roll, 0.0f);
        // The rotation of those angles turns forward onto the direction.
        const std::array<float, 3> forward = rotated(rotationOf(angles), {0.0f, 0.0f, 1.0f});
        const float length = std::hypot(c.direction[0], c.direction[1], c.direction[2]);
        // The length test sits in the loop condition so that the zero direction, which cannot be
        // normalised, skips the comparison.
        for (std::size_t i = 0; length > 0.0f && i < 3; ++i)
            EXPECT_NEAR(forward[i], c.direction[i] / length, 1e-5f) << i;
    }
}

TEST(LookGeometry, ClampLookHoldsTheHeadInsideItsLimits) {
    struct Case {
        const char* what;
        LookAngles in, out;
        bool changed;
    };
    // The limits are uneven in pitch, 51 degrees up and 36 down, and even in yaw (70) and roll
    // (40). A value exactly on a limit counts as inside, so clampLook returns false for it;
    // callers can take true to mean that the angles were altered in place.
    const std::vector<Case> cases{
        {"inside", {0.1f, -0.5f, 0.2f}, {0.1f, -0.5f, 0.2f}, false},
        {"on every limit", {0.62831855f, 1.2217305f, -0.6981317f}, {0.62831855f, 1.2217305f, -0.6981317f}, false},
        {"looking up too far", {-1.0f, 0.0f, 0.0f}, {-0.8901179f, 0.0f, 0.0f}, true},
        {"looking down too far", {0.7f, 0.0f, 0.0f}, {0.62831855f, 0.0f, 0.0f}, true},
        {"turned too far", {0.0f, -1.3f, 0.0f}, {0.0f, -1.2217305f, 0.0f}, true},
        {"tilted too far", {0.0f, 0.0f, 0.8f}, {0.0f, 0.0f, 0.6981317f}, true},
    };
    for (const Case& c : cases) {
        LookAngles angles = c.in;
        EXPECT_EQ(clampLook(angles), c.changed) << c.what;
        EXPECT_FLOAT_EQ(angles.pitch, c.out.pitch) << c.what;
        EXPECT_FLOAT_EQ(angles.yaw, c.out.yaw) << c.what;
        EXPECT_FLOAT_EQ(angles.roll, c.out.roll) << c.what;
    }
}

TEST(LookGeometry, SlerpedTakesTheShorterArc) {
    expectNear(slerped(Quaternion{}, aboutY(kPi / 2), 0.5f), aboutY(kPi / 4), "halfway");
    expectNear(slerped(Quaternion{}, aboutY(kPi / 2), 0.0f), Quaternion{}, "start");
    expectNear(slerped(Quaternion{}, aboutY(kPi / 2), 1.0f), aboutY(kPi / 2), "end");
    const Quaternion far = aboutY(kPi / 2);
    // The negated quaternion has a negative dot product with the start. Blending toward it
    // directly would go the long way round, so one side has to be flipped first.
    expectNear(slerped(Quaternion{}, Quaternion{-far.x, -far.y, -far.z, -far.w}, 0.5f), aboutY(kPi / 4),
               "the negated goal is the same rotation");

    // Nearly equal rotations mix linearly and come back normalised.
    const Quaternion near = aboutY(0.01f);
    const Quaternion mixed = slerped(Quaternion{}, near, 0.5f);
    // The start is the identity, so halfway is half of near's y, and half of 1 plus half of near's
    // w.
    const Quaternion linear{0.0f, 0.5f * near.y, 0.0f, 0.5f + 0.5f * near.w};
    const float length = std::hypot(linear.y, linear.w);
    expectNear(mixed, Quaternion{0.0f, linear.y / length, 0.0f, linear.w / length}, "linear");

    const Quaternion nothing{0.0f, 0.0f, 0.0f, 0.0f};
    // At 0 the blend is the zero quaternion itself, which cannot be normalised, so the start is
    // handed back unchanged.
    expectNear(slerped(nothing, Quaternion{}, 0.0f), nothing, "a zero-length result gives from");
}

// All three triples lie well within the head's limits, away from a pitch of 90 degrees, where
// different angles can describe one rotation.
TEST(LookGeometry, AnglesOfARotationComeBackFromTheirRotation) {
    for (const LookAngles& angles : std::vector<LookAngles>{{0.3f, -0.7f, 0.2f}, {-0.5f, 1.0f, -0.4f}, {}}) {
        const LookAngles back = anglesOf(rotationOf(angles));
        EXPECT_NEAR(back.pitch, angles.pitch, 1e-5f);
        EXPECT_NEAR(back.yaw, angles.yaw, 1e-5f);
        EXPECT_NEAR(back.roll, angles.roll, 1e-5f);
    }
    EXPECT_NEAR(angleBetween(Quaternion{}, aboutY(0.6f)), 0.6f, 1e-5f);
    // Asks for exactly zero: rounding can push the dot product of equal rotations above 1, where
    // an arc cosine returns NaN.
    EXPECT_EQ(angleBetween(aboutY(0.6f), aboutY(0.6f)), 0.0f);
}

// Top speed 2 rad/s, a ramp of 100 ms over 0.1 rad, braking inside 0.05 rad: slope 0.014 rad/s per ms.
TEST(LookGeometry, RampStepSpeedsUpCruisesAndBrakes) {
    struct Case {
        const char* what;
        float dt, angle, startAngle, speed;
        float speedAfter, average;
    };
    // The speed after a step follows from the angles, not from the speed passed in. Halfway up,
    // 0.05 of the 0.1 rad is done: 0.6 + 0.5 * 1.4 = 1.3, plus 10 ms * 0.014 = 1.44. Braking at
    // 0.02 of 0.05 rad gives 0.6 + 0.4 * 1.4 = 1.16, minus 0.14 = 1.02. From 0.06 rad, 5 ms of
    // cruising reach the braking zone and 15 ms of braking leave 2 - 0.21 = 1.79.
    const std::vector<Case> cases{
        {"speeding up", 10.0f, 0.5f, 0.5f, 0.6f, 0.74f, 0.67f},
        {"speeding up, then cruising", 150.0f, 0.5f, 0.5f, 0.6f, 2.0f, 1.65f},
        {"halfway up the ramp", 10.0f, 0.45f, 0.5f, 1.3f, 1.44f, 1.37f},
        {"cruising", 20.0f, 0.5f, 1.0f, 2.0f, 2.0f, 2.0f},
        {"cruising, then braking", 20.0f, 0.06f, 1.0f, 2.0f, 1.79f, 1.895f},
        {"braking", 10.0f, 0.02f, 1.0f, 1.0f, 1.02f, 1.01f},
        {"braking to the least speed", 100.0f, 0.001f, 1.0f, 0.8f, 0.6f, 0.7f},
    };
    // The least speed is 0.3 of the top speed, 0.6 here, so the slope is (2.0 - 0.6) / 100 =
    // 0.014. Braking never goes below it; otherwise a turn could stall just short of its goal.
    const Ramp ramp{2.0f, 100.0f, 0.1f, 0.05f};
    for (const Case& c : cases) {
        const RampStep step = rampStep(ramp, c.dt, c.angle, c.startAngle, c.speed);
        EXPECT_NEAR(step.speed, c.speedAfter, 1e-5f) << c.what;
        EXPECT_NEAR(step.average, c.average, 1e-5f) << c.what;
    }
}

} // namespace
} // namespace wrn::sim
