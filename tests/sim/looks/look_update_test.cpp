/*
 * Runs whole looks through update, frame by frame, and checks the order of the reported states
 * along with the pose the head ends up in. begin and stop only leave work behind; the next update
 * takes up the pending request, turns the head, and hands the changes to the caller's vector. One
 * update can carry a request through several states, so a test often sees two or three changes at
 * once. States appear as plain numbers here: a normal run goes 9901, 9902, 9903, 9905, while one
 * cut short goes through 9904 or straight to 9906.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sim/looks/look_controller.h"

namespace wrn::sim {
namespace {

using Changes = std::vector<LookController::Change>;

Quaternion aboutY(float angle) { return Quaternion{0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)}; }

// The head at the origin facing +z; the target 5 away in the given direction of the head's frame.
LookPose poseToward(float yawDegrees, float distance = 5.0f) {
    const float yaw = yawDegrees * 0.017453292f;
    LookPose pose;
    pose.target = {distance * std::sin(yaw), 0.0f, distance * std::cos(yaw)};
    return pose;
}

// Both speeds are 2 rad/s, which the fade and ramp figures in the tests below build on.
LookRequest lookRequest(std::uint32_t id, double start, float duration) {
    LookRequest request;
    request.id = id;
    request.startTime = start;
    request.turnSpeed = 2.0f;
    request.returnSpeed = 2.0f;
    request.duration = duration;
    return request;
}

std::vector<std::int32_t> statesOf(const Changes& changes) {
    std::vector<std::int32_t> states;
    for (const LookController::Change& change : changes)
        states.push_back(change.state);
    return states;
}

// Updates every 16 ms from `from` until `until`, collecting the changes; the largest yaw the head showed too.
struct Frames {
    Changes changes;
    float widestYaw = 0.0f;
};
Frames frames(LookController& look, const LookPose& pose, double from, double until) {
    Frames run;
    // The end is included only if a 16 ms step lands on it: from 1000 until 1600 the last frame is
    // at 1592.
    for (double now = from; now <= until; now += 16.0) {
        look.update(now, pose, run.changes);
        run.widestYaw = std::max(run.widestYaw, std::abs(look.yaw));
    }
    return run;
}

TEST(LookUpdate, AStraightLookTurnsHoldsForItsDurationAndEnds) {
    LookController look;
    look.begin(lookRequest(1, 1000.0, 100.0f));
    Changes out;
    // The target lies straight ahead, so there is nothing to turn and the look passes from turning
    // to holding within its first update.
    look.update(1000.0, poseToward(0.0f), out);
    ASSERT_EQ(statesOf(out), (std::vector<std::int32_t>{9901, 9902}));
    EXPECT_EQ(out[0].id, 1u);
    EXPECT_EQ(out[0].percent, 0);
    EXPECT_EQ(out[0].remaining, 100);
    EXPECT_EQ(out[1].remaining, 100);
    EXPECT_TRUE(look.captured);
    EXPECT_FLOAT_EQ(look.remainingTime, 100.0f);
    EXPECT_NEAR(look.lookPoint[2], 5.0f, 1e-5f);

    out.clear();
    look.update(1050.0, poseToward(0.0f), out);
    EXPECT_TRUE(out.empty());
    // Holding counts the request's own duration down in place: 100 ms less the 50 that have
    // passed.
    EXPECT_FLOAT_EQ(look.current->duration, 50.0f);

    look.update(1100.0, poseToward(0.0f), out);
    // The head is already neutral, so the return starts and ends in one update, with both changes
    // carrying the same time. The 50 in the sum below is the duration left over from the update at
    // 1050.
    ASSERT_EQ(statesOf(out), (std::vector<std::int32_t>{9903, 9905}));
    EXPECT_DOUBLE_EQ(out[0].time, 1100.0);
    EXPECT_EQ(out[0].percent, 67); // 100 ms of 150
    EXPECT_EQ(out[0].remaining, 0);
    EXPECT_EQ(out[1].percent, 100);
    EXPECT_EQ(look.currentLook(), nullptr);

    out.clear();
    look.update(1116.0, poseToward(0.0f), out);
    EXPECT_TRUE(out.empty());
    // Right after the end only currentLook is checked to be null; by the following update the slot
    // itself has been emptied too.
    EXPECT_FALSE(look.current);
    EXPECT_FALSE(look.captured); // the next look captures the neutral head afresh
}

TEST(LookUpdate, ATargetOutsideTheLimitsStopsTheHeadAtSeventyDegrees) {
    struct Case {
        bool keep;
        std::vector<std::int32_t> states;
    };
    // The target is at 80 degrees and the head stops at 70. Without keepOutsideLimits the look
    // never reaches holding but turns back early; with it, the head holds at the limit. The 5000
    // ms duration outlasts the two seconds watched, so no return shows up in the second case.
    for (const Case& c : std::vector<Case>{{false, {9901, 9904, 9906}}, {true, {9901, 9902}}}) {
        LookController look;
        LookRequest request = lookRequest(1, 1000.0, 5000.0f);
        request.keepOutsideLimits = c.keep;
        look.begin(request);
        const Frames run = frames(look, poseToward(80.0f), 1000.0, 3000.0);
        EXPECT_EQ(statesOf(run.changes), c.states) << c.keep;
        // Without keeping, the same update that arrives turns back a little.
        EXPECT_GT(run.widestYaw, 1.2f) << c.keep;
        EXPECT_LE(run.widestYaw, 1.2217305f) << c.keep;
        if (c.keep) {
            EXPECT_NEAR(look.yaw, 1.2217305f, 1e-5f);
        }
    }
}

TEST(LookUpdate, ATurnFadesInAndTheReturnFadesOut) {
    LookController look;
    look.begin(lookRequest(1, 1000.0, 200.0f));
    Changes out;
    look.update(1000.0, poseToward(30.0f), out);
    // This reference points into the controller's own slot, so it may be read only before the
    // frames further down, which end the look and empty that slot.
    const LookRequest& running = *look.current;
    ASSERT_TRUE(running.envelopeActive);
    EXPECT_FLOAT_EQ(running.envelope.from, 0.001f); // a fresh capture starts faint
    EXPECT_FLOAT_EQ(running.envelope.to, 1.0f);
    EXPECT_NEAR(running.envelope.fade, 0.5235988f / 2.0f * 500.0f, 0.5f); // 30 degrees at 2 rad/s, halved
    EXPECT_NEAR(look.turnScale, 1.0f, 1e-4f);
    EXPECT_NEAR(look.rampTime, 0.5235988f * 0.25f / 0.002f, 0.01f);

    const Frames run = frames(look, poseToward(30.0f), 1016.0, 4000.0);
    EXPECT_EQ(statesOf(run.changes), (std::vector<std::int32_t>{9902, 9903, 9905}));
    EXPECT_FALSE(look.current);
}

TEST(LookUpdate, TheFirstStepScalesShortTurnsAndClampsTheRampTime) {
    struct Case {
        float yawDegrees, turnSpeed;
        float scale, rampTime;
    };
    // The scale is the angle over 30 degrees, kept between 0.3 and 1: 17.1887 / 30 = 0.573, while
    // 3 / 30 is raised to 0.3. The ramp lasts a quarter of the time the turn takes at the scaled
    // speed: 0.3 rad * 0.25 / (0.573 * 0.002) = 65.45 ms, kept between 25 and 300.
    const std::vector<Case> cases{
        {90.0f, 1.0f, 1.0f, 300.0f}, // 70 degrees (clamped) at 1 rad/s: 305 ms, held to 300
        {3.0f, 10.0f, 0.3f, 25.0f},  // a short, fast turn: 4.4 ms, held to 25
        {17.1887f, 2.0f, 0.573f, 65.45f},
    };
    for (const Case& c : cases) {
        LookController look;
        LookRequest request = lookRequest(1, 1000.0, 500.0f);
        request.turnSpeed = c.turnSpeed;
        look.begin(request);
        Changes out;
        look.update(1000.0, poseToward(c.yawDegrees), out);
        EXPECT_NEAR(look.turnScale, c.scale, 1e-3f) << c.yawDegrees;
        EXPECT_NEAR(look.returnScale, c.scale, 1e-3f) << c.yawDegrees;
        EXPECT_NEAR(look.rampTime, c.rampTime, 0.05f) << c.yawDegrees;
        // The ramp's angle is half of what the scaled speed covers in the ramp time: 0.573 * 0.002
        // * 65.45 / 2 is about 0.0375 rad.
        EXPECT_NEAR(look.rampAngle, look.turnScale * c.turnSpeed * 0.001f * look.rampTime * 0.5f, 1e-6f)
            << c.yawDegrees;
    }
}

TEST(LookUpdate, ATargetAtTheEyeTurnsTheHeadBackFast) {
    LookController look;
    look.begin(lookRequest(1, 1000.0, 500.0f));
    LookPose pose = poseToward(0.0f, 0.1f);
    // With the animated head turned aside there is a distance to fade back over. With a neutral
    // head the request would be over within this same update.
    pose.animatedRotation = aboutY(0.6981317f); // the animation has the head 40 degrees aside
    Changes out;
    look.update(1000.0, pose, out);
    EXPECT_EQ(statesOf(out), (std::vector<std::int32_t>{9901, 9904}));
    // The request asked for 2 rad/s, but a target this close overrides that with 200 degrees a
    // second.
    EXPECT_FLOAT_EQ(look.current->returnSpeed, 3.4906585f);
    ASSERT_TRUE(look.current->envelopeActive);
    EXPECT_NEAR(look.current->envelope.fade, 200.0f, 0.01f); // 40 degrees at 200 a second
    EXPECT_FLOAT_EQ(look.current->envelope.from, 1.0f);
    EXPECT_FLOAT_EQ(look.current->envelope.to, 0.001f);
    const Frames run = frames(look, pose, 1016.0, 1400.0);
    EXPECT_EQ(statesOf(run.changes), (std::vector<std::int32_t>{9906}));
}

TEST(LookUpdate, AForeverLookHoldsUntilItIsStopped) {
    LookController look;
    // The zero duration has no effect, because forever decides how long the look holds.
    LookRequest request = lookRequest(1, 1000.0, 0.0f);
    request.forever = true;
    look.begin(request);
    Frames run = frames(look, poseToward(0.0f), 1000.0, 60000.0);
    ASSERT_EQ(statesOf(run.changes), (std::vector<std::int32_t>{9901, 9902}));
    for (const LookController::Change& change : run.changes) {
        EXPECT_EQ(change.percent, 0);
        EXPECT_EQ(change.remaining, -1);
    }
    // Compares bits because EXPECT_FLOAT_EQ accepts values up to four steps apart. This value lies
    // two steps below 2147483648, the unknown time, and would pass for it.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(look.remainingTime), 0x4EFFFFFEu);

    look.stop(60100.0, 2.0f);
    // stop put its change in the controller's own list; this first update passes it on and then
    // carries the return to its end.
    run = frames(look, poseToward(0.0f), 60100.0, 61000.0);
    EXPECT_EQ(statesOf(run.changes), (std::vector<std::int32_t>{9904, 9906}));
    EXPECT_EQ(run.changes[0].remaining, 0);
}

TEST(LookUpdate, AStopBeforeTheFirstUpdateCancelsAtOnce) {
    LookController look;
    look.begin(lookRequest(1, 1000.0, 500.0f));
    // A negative speed is refused for a pending look too, so the request stays in place for the
    // second stop.
    look.stop(1000.0, -1.0f); // refused
    EXPECT_TRUE(look.changes.empty());
    look.stop(1000.0, 2.0f);
    Changes out;
    look.update(1016.0, poseToward(10.0f), out);
    EXPECT_EQ(statesOf(out), (std::vector<std::int32_t>{9906}));
    EXPECT_FALSE(look.current);
    EXPECT_FALSE(look.next);
    // The look never ran, so no head pose was captured.
    EXPECT_FALSE(look.captured);
}

// The replaced request is not even reported as cancelled, since no update ever saw it.
TEST(LookUpdate, OnlyTheLastBeginBeforeAnUpdateIsTaken) {
    LookController look;
    look.begin(lookRequest(1, 1000.0, 500.0f));
    look.begin(lookRequest(2, 1000.0, 500.0f));
    Changes out;
    look.update(1000.0, poseToward(10.0f), out);
    ASSERT_FALSE(out.empty());
    for (const LookController::Change& change : out)
        EXPECT_EQ(change.id, 2u);
}

TEST(LookUpdate, ATakeOverCancelsTheRunningLookAndCarriesItsWeight) {
    LookController look;
    look.begin(lookRequest(1, 1000.0, 5000.0f));
    Changes out;
    frames(look, poseToward(30.0f), 1000.0, 1600.0);
    ASSERT_EQ(look.current->state, 9902);
    // Has to be read before the next update, which replaces the running request, and for the same
    // time as that update, because the weight changes with time.
    const float shown = look.current->weightAt(1616.0);

    look.begin(lookRequest(2, 1616.0, 500.0f));
    look.update(1616.0, poseToward(-30.0f), out);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0].id, 1u);
    EXPECT_EQ(out[0].state, 9906);
    EXPECT_EQ(out[1].id, 2u);
    EXPECT_EQ(out[1].state, 9901);
    EXPECT_EQ(out[1].percent, 0);
    ASSERT_TRUE(look.current->envelopeActive);
    // The new fade starts at the weight last in effect, so the change of looks causes no jump. The
    // old look is reported as ended before the new one reports its start.
    EXPECT_FLOAT_EQ(look.current->envelope.from, shown);

    // A take-over that ends in the same update leaves the time it needs unknown.
    look.begin(lookRequest(3, 1632.0, 500.0f));
    out.clear();
    look.update(1632.0, poseToward(0.0f, 0.1f), out);
    EXPECT_EQ(statesOf(out), (std::vector<std::int32_t>{9906, 9901, 9904}));
}

TEST(LookUpdate, ARequestOverWithinItsFirstUpdateKeepsTheUnknownTime) {
    LookController look;
    look.begin(lookRequest(1, 1000.0, 500.0f));
    Changes out;
    look.update(1000.0, poseToward(0.0f, 0.1f), out); // at the eye, the head already neutral
    EXPECT_EQ(statesOf(out), (std::vector<std::int32_t>{9901, 9904, 9906}));
    // 2147483648 is a power of two and exact as a float, so plain equality works. A request that
    // ends in its first update never gets a real estimate in its place.
    EXPECT_EQ(look.remainingTime, 2147483648.0f);
}

TEST(LookUpdate, LookAndUpPointsFollowTheHeadFrame) {
    // The head turned 90 degrees about y in the world: its forward is +x.
    LookPose pose;
    pose.headRotation = aboutY(1.5707963f);
    pose.joint = {1.0f, 2.0f, 3.0f};
    pose.eyeOffset = {0.0f, 0.1f, 0.2f}; // the eye lands at (1.2, 2.1, 3)
    pose.target = {5.2f, 2.1f, 3.0f};    // 4 straight ahead of it
    LookController look;
    look.begin(lookRequest(1, 1000.0, 500.0f));
    Changes out;
    look.update(1000.0, pose, out);
    const std::array<float, 3> lookPoint{5.2f, 2.1f, 3.0f};
    // The up point lies one unit above the eye: (1.2, 2.1, 3) becomes (1.2, 3.1, 3).
    const std::array<float, 3> upPoint{1.2f, 3.1f, 3.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(look.lookPoint[i], lookPoint[i], 1e-5f) << i;
        EXPECT_NEAR(look.upPoint[i], upPoint[i], 1e-5f) << i;
    }

    // 30 degrees to the head's right: once held, the look point is the target itself.
    pose.target = {1.2f + 3.4641016f, 2.1f, 3.0f - 2.0f};
    LookController aside;
    aside.begin(lookRequest(1, 1000.0, 500.0f));
    frames(aside, pose, 1000.0, 1500.0);
    ASSERT_EQ(aside.current->state, 9902);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(aside.lookPoint[i], pose.target[i], 1e-4f) << i;
}

} // namespace
} // namespace wrn::sim
