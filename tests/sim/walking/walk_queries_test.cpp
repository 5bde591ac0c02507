/*
 * Checks what a walk plan answers against worked numbers: time, distance, speed and fade weight
 * from its speed pieces, poses and loop phase from its segments, and the decisions to stop early,
 * chain walks or call one short. Small builders make partial plans, so a plan made for one
 * question may lack the speeds or segments another needs. The larger tests run tables of rows,
 * whose names the scoped trace adds to a failure message. Distances are in tiles and times in
 * milliseconds. stopSoon edits its plan in place, so its test keeps the row's plan to compare
 * with.
 */
#include "sim/walking/walk_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kEps = 1e-5f;

// The segments stay empty, so such a plan serves the time, speed and fade queries but has no poses
// to give.
WalkPlan profile(float distance, std::vector<SpeedPart> speeds) {
    WalkPlan plan;
    plan.distance = distance;
    plan.speeds = std::move(speeds);
    return plan;
}

LocoClip clip(std::string name, float distance, float speed = 0.001f, float foot = 0.0f, float reach = 0.0f) {
    LocoClip made;
    made.name = std::move(name);
    made.distance = distance;
    made.speed = speed;
    made.foot = foot;
    made.reach = reach;
    return made;
}

WalkSegment segment(std::int32_t kind, float start, float end, float fade, LocoClip own,
                    std::optional<LocoClip> second = std::nullopt) {
    WalkSegment made;
    made.kind = kind;
    made.start = start;
    made.end = end;
    made.fade = fade;
    made.clip = std::move(own);
    made.second = std::move(second);
    // Both cycles default to the segment's own length, 1 for a segment from 1 to 2. A loop, or a
    // segment that has to choose between two variants, needs them set afterwards.
    made.firstCycle = made.lastCycle = end - start;
    return made;
}

TEST(WalkProfile, answersTimeDistanceAndSpeedOfItsPieces) {
    // 500 ms at 0.002 tiles per ms walk exactly the plan's distance of 1, so half the time gives
    // half the distance.
    const WalkPlan flat = profile(1.0f, {{0.002f, 0.002f, 500.0f}});
    EXPECT_EQ(walkMs(flat), 500.0f);
    EXPECT_NEAR(walkedAt(flat, 250.0f), 0.5f, kEps);
    EXPECT_NEAR(walkedAt(flat, 900.0f), 1.0f, kEps); // held to the plan's distance
    EXPECT_NEAR(speedAt(flat, 250.0f), 0.002f, 1e-9f);
    EXPECT_EQ(speedAt(flat, 600.0f), 0.0f);
    // The top speed comes back in tiles per second, 0.002 * 1000 = 2, while speedAt answers in
    // tiles per ms.
    EXPECT_NEAR(walkTopSpeed(flat), 2.0f, kEps);

    // From rest, the mean speed over the 100 ms is 0.001, which walks 0.1. At half the time the
    // speed is half and the distance a quarter, 0.025. The plan's distance of 1 is far enough off
    // not to cap these.
    const WalkPlan ramp = profile(1.0f, {{0.0f, 0.002f, 100.0f}});
    EXPECT_NEAR(walkedAt(ramp, 100.0f), 0.1f, kEps);
    EXPECT_NEAR(walkedAt(ramp, 50.0f), 0.025f, kEps);
    EXPECT_NEAR(speedAt(ramp, 50.0f), 0.001f, 1e-9f);

    // The second piece starts where the first ends, and slows from 0.002 to 0 over 100 ms.
    const WalkPlan two = profile(2.0f, {{0.002f, 0.002f, 500.0f}, {0.002f, 0.0f, 100.0f}});
    EXPECT_EQ(walkMs(two), 600.0f);
    // The first piece walks 1.0. In 50 ms of slowing the mean speed is 0.0015, which adds 0.075.
    EXPECT_NEAR(walkedAt(two, 550.0f), 1.075f, kEps);
    EXPECT_NEAR(speedAt(two, 550.0f), 0.001f, 1e-9f);
    EXPECT_NEAR(walkedAt(two, 600.0f), 1.1f, kEps);

    // A time that is NaN or before the walk counts as 0, so the speed is that of the first moment,
    // not 0 as it is after the end.
    for (float t : {kNaN, -5.0f, -kInfinity}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(walkedAt(flat, t), 0.0f);
        EXPECT_EQ(speedAt(flat, t), speedAt(flat, 0.0f));
    }
    const WalkPlan none = profile(1.0f, {});
    EXPECT_EQ(walkMs(none), 0.0f);
    EXPECT_EQ(walkedAt(none, 100.0f), 0.0f);
    EXPECT_EQ(speedAt(none, 0.0f), 0.0f);
    EXPECT_EQ(walkTopSpeed(none), 0.0f);

    // A speed that isn't finite, at either end of a piece, makes the answers 0 instead of passing
    // infinity or NaN on to the caller.
    const WalkPlan wild = profile(1.0f, {{kInfinity, 0.002f, 500.0f}});
    EXPECT_EQ(walkedAt(wild, 100.0f), 0.0f);
    EXPECT_EQ(walkTopSpeed(wild), 0.0f);
    EXPECT_EQ(walkTopSpeed(profile(1.0f, {{0.002f, kNaN, 500.0f}})), 0.0f);
    // A piece of 0 ms is passed over without dividing by its length: 250 ms falls in the second
    // piece and walks 0.5.
    EXPECT_NEAR(walkedAt(profile(1.0f, {{0.002f, 0.002f, 0.0f}, {0.002f, 0.002f, 500.0f}}), 250.0f), 0.5f, kEps);
}

TEST(WalkFades, blendAWalkInAtItsStartAndOutBeforeItsEnd) {
    // Each fade is centred on an end of the walk and reaches 116.665 ms to either side. The weight
    // climbs from 0.001 to 1, so at the very start and end it is halfway, 0.5005. Fading out
    // begins at 300 - 116.665 = 183.335 ms.
    const WalkPlan walk = profile(1.0f, {{0.001f, 0.001f, 300.0f}});
    EXPECT_NEAR(walkFadeOutMs(walk), 183.335f, 1e-3f);
    EXPECT_NEAR(walkWeight(walk, 0.0f), 0.5005f, kEps);
    EXPECT_NEAR(walkWeight(walk, 300.0f), 0.5005f, kEps);
    EXPECT_NEAR(walkWeight(walk, 150.0f), 1.0f, kEps);
    EXPECT_NEAR(walkWeight(walk, -116.665f), 0.001f, kEps);
    EXPECT_NEAR(walkWeight(walk, kNaN), walkWeight(walk, 0.0f), kEps);

    // At 200 ms the fades lie outside the walk: it has full weight at both ends, fading out begins
    // at its end, and the halfway weight comes 116.665 ms later.
    const WalkPlan brief = profile(1.0f, {{0.001f, 0.001f, 200.0f}});
    EXPECT_EQ(walkFadeOutMs(brief), 200.0f);
    EXPECT_EQ(walkWeight(brief, 0.0f), 1.0f);
    EXPECT_EQ(walkWeight(brief, 200.0f), 1.0f);
    EXPECT_NEAR(walkWeight(brief, 200.0f + 116.665f), 0.5005f, kEps);

    // The weight has a floor of 0.001, held well before and after the walk and also for a plan
    // without speed pieces.
    for (const WalkPlan& plan : {walk, brief, profile(0.0f, {})})
        for (float t = -1000.0f; t <= 2000.0f; t += 7.5f)
            EXPECT_GE(walkWeight(plan, t), 0.001f) << t;
    EXPECT_EQ(walkFadeOutMs(profile(1.0f, {{0.001f, 0.001f, kNaN}})), 0.0f);
    EXPECT_NEAR(settleWalkPoseFadeMs(), 92.9907f, 1e-6f);
}

// One case for walkPoses. The clip names and weights cover each pose it returns, and both lists
// are empty where none is expected; phase, turn and mirror are then not looked at.
struct PoseRow {
    const char* name;
    std::vector<WalkSegment> segments;
    float x;
    bool normalize;
    std::vector<std::string> clips; // of the poses, in order
    std::vector<float> weights;
    float phase; // of the first pose
    float turn;  // of the first pose
    bool mirror; // of the first pose
};

PoseRow poseRow(const char* name, std::vector<WalkSegment> segments, float x, bool normalize,
                std::vector<std::string> clips, std::vector<float> weights, float phase, float turn, bool mirror) {
    return {name, std::move(segments), x, normalize, std::move(clips), std::move(weights), phase, turn, mirror};
}

WalkSegment weighted(WalkSegment made, float weight) {
    made.weight = weight;
    return made;
}
// The cycle, not the segment's length, decides how the short and long variants share the weight,
// so the rows change it without moving the segment.
WalkSegment withCycle(WalkSegment made, float cycle) {
    made.firstCycle = made.lastCycle = cycle;
    return made;
}
WalkSegment stepping(float turn, bool mirror) {
    LocoClip own = clip("step", 0.3f);
    // The turn belongs to the clip and the mirror to the segment. walkPoses joins them: 0.785
    // becomes -0.785 when mirrored, and a kind other than a step drops the turn.
    own.turn = turn;
    WalkSegment made = segment(kSegmentStep, 0.0f, 0.3f, 0.0f, own);
    made.mirror = mirror;
    return made;
}

TEST(WalkPoses, weighSegmentsByTheirFadesSharesAndWeights) {
    // A fade of 0.2 is centred on each end, so this segment fades in from 0.9 to 1.1 and out from
    // 1.9 to 2.1. With no fade, the one below counts fully from 1.0 to 2.0, both ends included.
    const WalkSegment faded = segment(kSegmentStart, 1.0f, 2.0f, 0.2f, clip("a", 1.0f));
    const WalkSegment sharp = segment(kSegmentStart, 1.0f, 2.0f, 0.0f, clip("a", 1.0f));
    // A cycle of 0.4 lies a third of the way from 0.3 to 0.6, which gives the long variant 1/3 and
    // the short one 2/3.
    const WalkSegment pair =
        withCycle(segment(kSegmentStart, 0.0f, 1.0f, 0.0f, clip("short", 0.3f), clip("long", 0.6f)), 0.4f);
    WalkSegment blended = pair;
    // The blend pair's distances replace the variants' own in that sum: 0.4 is halfway from 0.2 to
    // 0.6, so each gets half. The clips played are still the segment's short and long.
    LocoPair blend{clip("", 0.2f), clip("", 0.6f), false};
    blended.blend = blend;
    // Equal distances leave no range to divide by, and the short variant is expected alone.
    WalkSegment same = pair;
    same.second->distance = 0.3f;

    // Weights multiply: the segment's own 0.5 at half a fade is 0.25. Normalizing then divides by
    // the sum, so beside a sharp segment of 0.3 the shares are 0.3 / 0.55 and 0.25 / 0.55. The
    // limit for leaving a pose out is 0.001 itself, and 0.0011 passes. Phase is the part of the
    // segment walked, 0.1 at 1.1, and a segment of no length counts as finished, with phase 1.
    const std::vector<PoseRow> rows = {
        poseRow("a fade weighs half at the start", {faded}, 1.0f, false, {"a"}, {0.5f}, 0.0f, 0.0f, false),
        poseRow("and half at the end", {faded}, 2.0f, false, {"a"}, {0.5f}, 1.0f, 0.0f, false),
        poseRow("all from half a fade inside", {faded}, 1.1f, false, {"a"}, {1.0f}, 0.1f, 0.0f, false),
        poseRow("all to half a fade inside the end", {faded}, 1.9f, false, {"a"}, {1.0f}, 0.9f, 0.0f, false),
        poseRow("nothing half a fade before", {faded}, 0.9f, false, {}, {}, 0.0f, 0.0f, false),
        poseRow("nothing half a fade after", {faded}, 2.1f, false, {}, {}, 0.0f, 0.0f, false),
        poseRow("the segment's own weight on top", {weighted(faded, 0.4f)}, 1.0f, false, {"a"}, {0.2f}, 0.0f, 0.0f,
                false),
        poseRow("no fade: all at the start", {sharp}, 1.0f, false, {"a"}, {1.0f}, 0.0f, 0.0f, false),
        poseRow("no fade: all at the end", {sharp}, 2.0f, false, {"a"}, {1.0f}, 1.0f, 0.0f, false),
        poseRow("no fade: nothing just before", {sharp}, 0.999f, false, {}, {}, 0.0f, 0.0f, false),
        poseRow("no fade: nothing just after", {sharp}, 2.001f, false, {}, {}, 0.0f, 0.0f, false),
        poseRow("a cycle between the variants splits them", {pair}, 0.5f, false, {"short", "long"},
                {2.0f / 3, 1.0f / 3}, 0.5f, 0.0f, false),
        poseRow("a cycle below the short variant plays it alone", {withCycle(pair, 0.1f)}, 0.5f, false, {"short"},
                {1.0f}, 0.5f, 0.0f, false),
        poseRow("a cycle above the long variant plays it alone", {withCycle(pair, 0.9f)}, 0.5f, false, {"long"}, {1.0f},
                0.5f, 0.0f, false),
        poseRow("the blend pair splits them when there is one", {blended}, 0.5f, false, {"short", "long"}, {0.5f, 0.5f},
                0.5f, 0.0f, false),
        poseRow("variants of one distance play the short one", {same}, 0.5f, false, {"short"}, {1.0f}, 0.5f, 0.0f,
                false),
        poseRow("a pose of 0.001 is left out", {weighted(sharp, 0.001f)}, 1.5f, false, {}, {}, 0.0f, 0.0f, false),
        poseRow("a pose just above it is kept", {weighted(sharp, 0.0011f)}, 1.5f, false, {"a"}, {0.0011f}, 0.5f, 0.0f,
                false),
        poseRow("a step carries its clip's turn", {stepping(0.785f, false)}, 0.15f, false, {"step"}, {1.0f}, 0.5f,
                0.785f, false),
        poseRow("mirrored, the other way", {stepping(0.785f, true)}, 0.15f, false, {"step"}, {1.0f}, 0.5f, -0.785f,
                true),
        poseRow("other kinds turn nothing", {segment(kSegmentStop, 0.0f, 0.3f, 0.0f, stepping(0.785f, false).clip)},
                0.15f, false, {"step"}, {1.0f}, 0.5f, 0.0f, false),
        poseRow("normalized weights sum to 1", {weighted(sharp, 0.3f), weighted(faded, 0.5f)}, 1.0f, true, {"a", "a"},
                {0.3f / 0.55f, 0.25f / 0.55f}, 0.0f, 0.0f, false),
        poseRow("a segment ending at its start is at its end", {segment(kSegmentStop, 1.0f, 1.0f, 0.0f, clip("a", 0))},
                1.0f, false, {"a"}, {1.0f}, 1.0f, 0.0f, false),
        poseRow("a NaN distance counts as 0", {segment(kSegmentStart, 0.0f, 1.0f, 0.0f, clip("a", 1))}, kNaN, false,
                {"a"}, {1.0f}, 0.0f, 0.0f, false),
    };
    for (const PoseRow& row : rows) {
        SCOPED_TRACE(row.name);
        WalkPlan plan;
        plan.segments = row.segments;
        std::vector<WalkPose> poses(3); // stale poses are dropped
        walkPoses(plan, row.x, poses, row.normalize);
        // A fatal check, because the loop below uses the pose index on the row's lists as well.
        ASSERT_EQ(poses.size(), row.clips.size());
        for (std::size_t i = 0; i < poses.size(); ++i) {
            ASSERT_TRUE(poses[i].clip);
            EXPECT_EQ(poses[i].clip->name, row.clips[i]);
            EXPECT_NEAR(poses[i].weight, row.weights[i], kEps);
        }
        if (poses.empty()) continue;
        EXPECT_NEAR(poses[0].phase, row.phase, kEps);
        EXPECT_NEAR(poses[0].turn, row.turn, kEps);
        EXPECT_EQ(poses[0].mirror, row.mirror);
        // The poses point into the plan itself.
        const WalkSegment& first = plan.segments.front();
        // The pose holds the address of the segment's clip or of its second one, not a copy. The
        // plan must therefore outlive its poses, and its segments must not be moved or replaced
        // while they are in use.
        EXPECT_TRUE(poses[0].clip == &first.clip || (first.second && poses[0].clip == &*first.second));
    }
}

WalkSegment loopSegment(float firstOrigin, float firstCycle) {
    WalkSegment loop = segment(kSegmentLoop, 0.0f, 10.0f, 0.0f, clip("walk", firstCycle));
    // The origin is a distance at which the phase is 0. With origin 1 and cycle 0.8, a distance of
    // 2.8 is 2.25 cycles on: count 2, phase 0.25. At 0.8 it is -0.25 cycles, which rounds down to
    // count -1 and phase 0.75.
    loop.firstOrigin = firstOrigin;
    loop.firstCycle = firstCycle;
    loop.lastCycle = firstCycle;
    return loop;
}

// A switch from cycles of 0.8 (origin 0) to 0.6 (origin 1.7) over 0.4 tiles from 1.6.
WalkSegment switching(float fromSpeed, float toSpeed, float ms) {
    WalkSegment loop = loopSegment(0.0f, 0.8f);
    loop.lastCycle = 0.6f;
    // This origin makes the phases meet where the switch ends, at 2.0: 2.0 / 0.8 = 2.5 and (2.0 -
    // 1.7) / 0.6 = 0.5 are both half a cycle. The count does not carry over and drops from 2 to 0.
    loop.lastOrigin = 1.7f;
    loop.hasSwitch = true;
    loop.switchAt = 1.6f;
    loop.switchLength = 0.4f;
    loop.switchFromSpeed = fromSpeed;
    loop.switchToSpeed = toSpeed;
    loop.switchMs = ms;
    return loop;
}

TEST(LoopAt, findsCycleAndPhaseBeforeInAndAfterTheSwitch) {
    struct Row {
        const char* name;
        WalkSegment loop;
        float x;
        float cycle, phase, count;
    };
    // Slowing from 0.002 to 0.001 over 200 ms: 0.15 tiles in takes (sqrt(2.5e-6) - 0.002) / -5e-6 ms.
    const float slowing = (std::sqrt(2.5e-6f) - 0.002f) / -5e-6f / 200.0f;
    // Speeds this close would make the formula above divide by almost no acceleration, so the time
    // is the distance over the mean speed: 0.2 / 0.0020025, just under 100 ms.
    const float evenMix = 2.0f * 0.2f / (0.002f + 0.002005f) / 200.0f;
    // Inside the switch the phase goes on in step with the first cycles, 1.8 / 0.8 = 2.25, while
    // the cycle is already 0.7. After it the last origin counts: (2.15 - 1.7) / 0.6 = 0.75.
    // Without a speed or a duration no share of time can be worked out, and the last cycle applies
    // at once.
    const Row rows[] = {
        {"a quarter cycle past the origin", loopSegment(1.0f, 0.8f), 1.2f, 0.8f, 0.25f, 0.0f},
        {"whole cycles are counted", loopSegment(1.0f, 0.8f), 2.8f, 0.8f, 0.25f, 2.0f},
        {"before the origin", loopSegment(1.0f, 0.8f), 0.8f, 0.8f, 0.75f, -1.0f},
        {"up to the switch, the first cycles", switching(0.002f, 0.002f, 200.0f), 1.2f, 0.8f, 0.5f, 1.0f},
        {"mid-switch, a quarter past where it began", switching(0.002f, 0.002f, 200.0f), 1.8f, 0.7f, 0.25f, 2.0f},
        {"after it, the last cycles", switching(0.002f, 0.002f, 200.0f), 2.15f, 0.6f, 0.75f, 0.0f},
        {"a changing speed times the switch", switching(0.002f, 0.001f, 200.0f), 1.75f, 0.8f - 0.2f * slowing, 0.1875f,
         2.0f},
        {"speeds within 1e-5 use their mean", switching(0.002f, 0.002005f, 200.0f), 1.8f, 0.8f - 0.2f * evenMix, 0.25f,
         2.0f},
        {"standing speeds take the whole switch", switching(0.0f, 0.0f, 200.0f), 1.8f, 0.6f, 1.0f / 6, 0.0f},
        {"a switch of 0 ms takes the last cycle at once", switching(0.002f, 0.002f, 0.0f), 1.61f, 0.6f, 0.85f, -1.0f},
        {"a NaN distance", loopSegment(1.0f, 0.8f), kNaN, 0.8f, 0.0f, 0.0f},
        {"a cycle of 0", loopSegment(1.0f, 0.0f), 1.5f, 0.0f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LoopPlace place = loopAt(row.loop, row.x);
        EXPECT_NEAR(place.cycle, row.cycle, kEps);
        EXPECT_NEAR(place.phase, row.phase, 1e-4f);
        EXPECT_EQ(place.count, row.count);
    }
}

// Start to 0.5, two loop styles of cycle 0.5 from 0.45 to 2.55 with phase 0 at 0.5, a stop from 2.5 to 3, all walked at
// 1/512 tiles per ms so that whole milliseconds walk exact distances.
constexpr float kPace = 1.0f / 512.0f;

WalkPlan walkOfThree() {
    // 1536 ms at 1/512 walk the full 3 tiles, so 128 ms is 0.25, 576 is 1.125 and 768 is 1.5.
    WalkPlan plan = profile(3.0f, {{kPace, kPace, 1536.0f}});
    plan.segments.push_back(segment(kSegmentStart, 0.0f, 0.5f, 0.2f, clip("start", 0.5f)));
    for (const char* style : {"walk", "sexy"}) {
        // The reach of 2 is halfway between the 1 and 3 of the stops in halt, so a stop out of a
        // loop is 0.4 long, halfway from 0.3 to 0.5. The start clip's reach of 0 lies below both
        // and gives the short stop's 0.3.
        WalkSegment loop = segment(kSegmentLoop, 0.45f, 2.55f, 0.2f, clip(style, 0.5f, 0.002f, 0.0f, 2.0f));
        loop.firstCycle = loop.lastCycle = 0.5f;
        loop.firstOrigin = loop.lastOrigin = 0.5f;
        plan.segments.push_back(loop);
    }
    plan.segments.push_back(segment(kSegmentStop, 2.5f, 3.0f, 0.2f, clip("stop", 0.5f)));
    return plan;
}

// Stops led by foot 0: 0.3 and 0.5 long, their reach rising from 1 to 3.
LocoPair halt(float foot = 0.0f) {
    return LocoPair{clip("halt-short", 0.3f, 0.0008f, foot, 1.0f), clip("halt-long", 0.5f, 0.001f, foot, 3.0f), false};
}

std::vector<int> kindsOf(const WalkPlan& plan) {
    std::vector<int> kinds;
    for (const WalkSegment& segment : plan.segments)
        kinds.push_back(segment.kind);
    return kinds;
}

void expectSpeeds(const std::vector<SpeedPart>& got, const std::vector<SpeedPart>& want) {
    // This ends only the helper, not the calling test, but it keeps the loop from reading past the
    // shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].from, want[i].from, 1e-7f) << i;
        EXPECT_NEAR(got[i].to, want[i].to, 1e-7f) << i;
        EXPECT_NEAR(got[i].ms, want[i].ms, 1e-2f) << i;
    }
}

// With a stop appended: where it begins, its length and mirror, and the walk so far as one piece.
struct Cut {
    float stopStart = 0.0f;
    float stopLength = 0.0f;
    bool mirror = false;
    float summaryMs = 0.0f;
    float covered = 0.0f;
    float stopSpeed = 0.0f;
};

// The answer is 0 when the walk was cut, 1 when it is already in its stop or a step, and 2 when it
// is over or standing. A cut is given only where a new stop is expected; without one, the test
// checks that distance and speeds stayed as they were.
struct StopRow {
    const char* name;
    WalkPlan plan;
    float t;
    std::optional<LocoPair> stop;
    float scale;
    float refSpeed;
    int answer;
    std::vector<int> kinds;
    std::optional<Cut> cut;
};

StopRow row(const char* name, WalkPlan plan, float t, int answer, std::vector<int> kinds,
            std::optional<LocoPair> stop = halt(), float scale = 1.0f, float refSpeed = 0.004f) {
    return {name, std::move(plan), t, std::move(stop), scale, refSpeed, answer, std::move(kinds), std::nullopt};
}

StopRow cutRow(const char* name, WalkPlan plan, float t, std::vector<int> kinds, Cut cut, float scale = 1.0f,
               float refSpeed = 0.004f) {
    return {name, std::move(plan), t, halt(), scale, refSpeed, 0, std::move(kinds), cut};
}

TEST(StopSoon, cutsTheWalkShortAsSoonAsTheFeetAllow) {
    WalkPlan standing = walkOfThree();
    // The time is inside the walk but the speed is 0, so there is nothing to slow down and the
    // plan must stay whole.
    standing.speeds = {{0.0f, 0.0f, 1000.0f}};
    WalkPlan step = profile(0.3f, {{0.001f, 0.001f, 300.0f}});
    step.segments = {segment(kSegmentStep, 0.0f, 0.3f, 0.0f, clip("step", 0.3f))};
    step.step = true;
    WalkPlan mirrored = walkOfThree();
    for (WalkSegment& segment : mirrored.segments)
        segment.mirror = segment.kind == kSegmentLoop;
    WalkPlan ramp = walkOfThree();
    // After 30 ms this has walked 0.0018, a mean of 0.00006 against a present speed of 0.00012.
    // Its row therefore expects the whole 30 ms as one piece, with no 25 ms left out.
    ramp.speeds = {{0.0f, 0.004f, 1000.0f}, {0.004f, 0.004f, 500.0f}};
    const float lag = 25.0f * kPace; // the summary leaves out the last 25 ms
    // The stop's speed is the long variant's 0.001, even for a stop of the short one's length. Out
    // of a loop it is scaled by the walking speed over the reference speed, here to about 0.00049;
    // out of the start it stays 0.001.
    const float slowed = 0.001f * kPace / 0.004f;

    // The numbers are segment kinds: 0 start, 1 loop, 2 stop, 3 step. A cut walk can show the same
    // kinds as the whole one, because the old stop goes and a new one takes its place.
    const std::vector<int> startAndStop = {0, 2};
    const std::vector<int> wholeWalk = {0, 1, 1, 2};
    // With cycle and origin 0.5, a walk at 1.125 is a quarter into a cycle and stops at the next
    // half, 1.25, mirrored for the other foot. At 1.25 exactly the stop waits for 1.5, still
    // mirrored. From 1.375 it is at 1.5 unmirrored, and at 1.5 it comes at once. The last two rows
    // answer 0 although no stop fits, so that answer doesn't promise a stop at the end of the
    // plan.
    const std::vector<StopRow> rows = {
        row("past the last piece", walkOfThree(), 1600.0f, 2, wholeWalk),
        row("at speed 0", standing, 100.0f, 2, wholeWalk),
        row("during the stop", walkOfThree(), 1336.0f, 1, wholeWalk),
        row("during a step", step, 100.0f, 1, {3}),
        cutRow("during the start: the stop follows it", walkOfThree(), 128.0f, startAndStop,
               {0.5f, 0.3f, false, 103.0f, 0.25f - lag, 0.001f}),
        cutRow("before a half cycle: at the half, on the other foot", walkOfThree(), 576.0f, wholeWalk,
               {1.25f, 0.4f, true, 551.0f, 1.125f - lag, slowed}),
        cutRow("from a half cycle: at the whole", walkOfThree(), 640.0f, wholeWalk,
               {1.5f, 0.4f, true, 615.0f, 1.25f - lag, slowed}),
        cutRow("past a half cycle: at the whole, on the same foot", walkOfThree(), 704.0f, wholeWalk,
               {1.5f, 0.4f, false, 679.0f, 1.375f - lag, slowed}),
        cutRow("at phase 0: at once", walkOfThree(), 768.0f, wholeWalk,
               {1.5f, 0.4f, false, 743.0f, 1.5f - lag, slowed}),
        cutRow("a mirrored loop frees the other foot", mirrored, 576.0f, wholeWalk,
               {1.25f, 0.4f, false, 551.0f, 1.125f - lag, slowed}),
        cutRow("no reference speed leaves the stop's", walkOfThree(), 576.0f, wholeWalk,
               {1.25f, 0.4f, true, 551.0f, 1.125f - lag, 0.001f}, 1.0f, 0.0f),
        cutRow("nor does a NaN one", walkOfThree(), 576.0f, wholeWalk,
               {1.25f, 0.4f, true, 551.0f, 1.125f - lag, 0.001f}, 1.0f, kNaN),
        cutRow("the scale stretches the stop", walkOfThree(), 128.0f, startAndStop,
               {0.5f, 0.6f, false, 103.0f, 0.25f - lag, 0.001f}, 2.0f),
        cutRow("up to ten times", walkOfThree(), 128.0f, startAndStop, {0.5f, 3.0f, false, 103.0f, 0.25f - lag, 0.001f},
               30.0f),
        cutRow("a NaN scale is 0", walkOfThree(), 128.0f, startAndStop,
               {0.5f, 0.0f, false, 103.0f, 0.25f - lag, 0.001f}, kNaN),
        cutRow("under 25 ms the walk so far is one piece", walkOfThree(), 20.5f, startAndStop,
               {0.5f, 0.3f, false, 20.0f, 20.5f * kPace, 0.001f}),
        cutRow("and when it was slower than now", ramp, 30.0f, startAndStop,
               {0.5f, 0.3f, false, 30.0f, 0.0018f, 0.001f}),
        row("no stop for the free foot: only the removal", walkOfThree(), 128.0f, 0, {0}, halt(0.25f)),
        row("without a stop pair likewise", walkOfThree(), 576.0f, 0, {0, 1, 1}, std::nullopt),
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.name);
        // stopSoon changes this copy; the row's plan stays as it was before the call.
        WalkPlan plan = row.plan;
        EXPECT_EQ(stopSoon(plan, row.t, row.stop, row.scale, row.refSpeed), row.answer);
        EXPECT_EQ(kindsOf(plan), row.kinds);
        if (!row.cut) {
            // Nothing but the removal changed.
            EXPECT_EQ(plan.distance, row.plan.distance);
            expectSpeeds(plan.speeds, row.plan.speeds);
            for (const WalkSegment& segment : plan.segments) {
                if (segment.kind == kSegmentLoop) {
                    EXPECT_EQ(segment.end, 2.55f);
                }
            }
            continue;
        }
        const Cut& cut = *row.cut;
        const WalkSegment& stop = plan.segments.back();
        EXPECT_NEAR(stop.start, cut.stopStart, kEps);
        EXPECT_NEAR(stop.end, cut.stopStart + cut.stopLength, kEps);
        EXPECT_NEAR(stop.firstCycle, cut.stopLength, kEps);
        EXPECT_NEAR(stop.lastCycle, cut.stopLength, kEps);
        EXPECT_EQ(stop.mirror, cut.mirror);
        EXPECT_EQ(stop.clip.name, "halt-short");
        ASSERT_TRUE(stop.second);
        EXPECT_EQ(stop.second->name, "halt-long");
        EXPECT_EQ(stop.fade, 0.0f);
        EXPECT_EQ(stop.weight, 1.0f);
        EXPECT_NEAR(plan.distance, cut.stopStart + cut.stopLength, kEps);
        const float cycle = 0.5f;
        for (const WalkSegment& segment : plan.segments) {
            if (segment.kind == kSegmentLoop) {
                // The loops run on for a twentieth of a cycle past the stop's start, so a stop at
                // 1.25 has them end at 1.275.
                EXPECT_NEAR(segment.end, cut.stopStart + 0.05f * cycle, kEps);
            }
        }
        // The speed must come from the row's plan, because the cut plan already has new speed
        // pieces.
        const float now = speedAt(row.plan, row.t);
        Speeds want;
        want.startSpeed = cut.covered / cut.summaryMs;
        want.startMs = cut.summaryMs;
        // Equal speeds keep the walk at its present pace between the part already walked and the
        // stop, with no ramp up or down.
        want.loopSpeed = want.rampUpFrom = want.rampDownTo = now;
        want.stopSpeed = cut.stopSpeed;
        want.stopMs = cut.stopLength / cut.stopSpeed;
        // Fitting to the new distance has to come before the curve is drawn. For the stop at 1.25
        // the inputs are 551 ms at 1/512 and a stop of 0.4 / 0.00049, about 819 ms. The test
        // checks those inputs and relies on both functions for the rest.
        fitSpeeds(want, plan.distance);
        expectSpeeds(plan.speeds, speedCurve(want));
    }
}

TEST(WalkStart, chainsOntoTheLastWalkNearItsFadeOutOrEnd) {
    struct Row {
        const char* name;
        double now, lastStart, lastEnd;
        bool isShort;
        std::optional<double> start;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Near the last start the answer is that start plus 70, even if this lies before now, as 70
    // does at 100. Near the last end it is the later of now and the end less 70: 330 at 300, but
    // 450 at 450. A short walk takes 20 off instead, which gives 380 at 370.
    const Row rows[] = {
        {"a NaN time", nan, 0, 400, false, std::nullopt},
        {"a NaN last start", 100, nan, 400, false, std::nullopt},
        {"an infinite last end", 100, 0, std::numeric_limits<double>::infinity(), true, std::nullopt},
        {"within 140 ms after the last start", 100, 0, 1000, false, 70},
        {"or before it", 900, 1000, 2000, false, 1070},
        {"a short walk doesn't chain on the start", 100, 0, 1000, true, std::nullopt},
        {"before the end within the gap", 300, 0, 400, false, 330},
        {"after the end within the gap", 450, 0, 400, false, 450},
        {"beyond the gap", 600, 0, 400, false, std::nullopt},
        {"a short walk's gap is 40 ms", 370, 0, 400, true, 380},
        {"and after the end", 430, 0, 400, true, 430},
        {"beyond it", 450, 0, 400, true, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(walkStart(row.now, row.lastStart, row.lastEnd, row.isShort), row.start);
    }
}

TEST(IsShortWalk, measuresFromTheZoraThroughTheLaterPoints) {
    struct Row {
        const char* name;
        std::vector<WalkPoint> points;
        bool isShort;
    };
    // The first point is where the route began; the Zora at (1, 1) stands in for it.
    const Row rows[] = {
        {"0.6 long ending 0.4 away", {{9, 9}, {1.5f, 1}, {1.4f, 1}}, true},
        {"0.8 long", {{9, 9}, {1.6f, 1}, {1.4f, 1}}, false},
        {"ending 0.6 away", {{9, 9}, {1.6f, 1}}, false},
        {"0.75 long ending 0.5 away", {{1, 1}, {1, 1.625f}, {1, 1.5f}}, true},
        {"one point", {{1.2f, 1}}, false},
        {"no length", {{9, 9}, {1, 1}}, false},
        {"a NaN point", {{9, 9}, {kNaN, 1}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isShortWalk(row.points, 1.0f, 1.0f), row.isShort);
    }
}

} // namespace
} // namespace wrn::sim
