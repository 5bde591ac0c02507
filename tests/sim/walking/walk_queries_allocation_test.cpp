/*
 * Plans a walk from long-named clips, asks the plan and its poses about it in steps of 10 ms while
 * allocation requests are counted, and expects a count of 0. Building the plan and the first fill
 * of the pose vector come before the watch starts, and the checks come after it stops.
 */
#include "sim/walking/sweep_contact.h"
#include "sim/walking/walk_queries.h"

#include "support/allocation_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::sim {
namespace {

// Names too long for a string's own storage, so that a copied clip would allocate.
LocoClip clip(const std::string& name, float distance, float speed, float foot) {
    LocoClip made;
    // Even the shortest name, made from "go", has 23 characters, more than the 15 that libstdc++
    // and the 22 that libc++ keep inside the string.
    made.name = "a-female-" + name + "-alt0-normal";
    made.distance = distance;
    made.speed = speed;
    made.foot = foot;
    return made;
}

TEST(WalkQueriesAllocation, aWalkInProgressIsAskedWithoutAllocating) {
    WalkPlanInput input;
    input.distance = 6.0f;
    input.start = LocoPair{clip("goShort", 0.3f, 0.001f, 0.5f), clip("go", 0.5f, 0.001f, 0.5f), false};
    input.stop = LocoPair{clip("stopShort", 0.3f, 0.001f, 0.5f), clip("stop", 0.5f, 0.001f, 0.5f), false};
    input.styles = {LoopStyle{LocoPair{clip("walkShort", 0.5f, 0.002f, 0), clip("walk", 0.7f, 0.002f, 0), false}, 1},
                    LoopStyle{LocoPair{clip("sexyShort", 0.4f, 0.002f, 0), clip("sexy", 0.8f, 0.002f, 0), false}, 1}};
    input.loopSpeed = input.topSpeed = 0.002f;
    input.startStopSpeed = 0.001f;
    const WalkPlan plan = planWalk(input);
    const float total = walkMs(plan);
    ASSERT_GT(total, 0.0f);
    std::vector<WalkPose> poses;
    // This call grows the vector at a crowded spot, so that the loop below can refill it without
    // asking for new storage.
    walkPoses(plan, 0.45f, poses, true); // the start and both loop styles overlap here
    ASSERT_GE(poses.size(), 4u);

    namespace watch = wrn::test::allocation;
    watch::start();
    float sum = 0.0f;
    for (float t = 0.0f; t < total; t += 10.0f) {
        const float d = walkedAt(plan, t);
        walkPoses(plan, d, poses, t > total / 2);
        sum += d + speedAt(plan, t) + walkWeight(plan, t) + static_cast<float>(poses.size());
        sum += loopAt(plan.segments[1], d).phase;
        sum += sweepContact({d, 0, 1, 0}, {d + 0.02f, 0, 1, 0}, {3, 0.1f, 0, 0}, {3, 0.1f, 0, 0}).value_or(0.0f);
    }
    sum += walkFadeOutMs(plan) + walkTopSpeed(plan);
    watch::stop();
    EXPECT_EQ(watch::requests.load(), 0u);
    EXPECT_GT(sum, 0.0f);
}

} // namespace
} // namespace wrn::sim
