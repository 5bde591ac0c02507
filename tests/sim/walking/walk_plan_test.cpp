/*
 * Checks the planning of a walk, from cleaning up clips to the speeds it is walked at. planWalk
 * takes a distance, start and stop clips and weighted loop styles, and lays segments in order
 * along the distance: start, one loop for each style in use, stop. Clips come as short and long
 * variants, and the plan picks lengths between the two so that the parts add up to the distance.
 * On the speed side, fitSpeeds works out how long the loop has to last and speedCurve turns the
 * result into timed pieces; both are also tested alone on a Speeds.
 */
#include "sim/walking/walk_plan.h"

#include "sim/walking/headings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace wrn::sim {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kEps = 1e-4f;

// Speeds are distance per millisecond, so a clip at the default 0.001 covers 0.3 in 300 ms. Kind
// and duration are left as LocoClip sets them; tests that need others assign them afterwards.
LocoClip clip(std::string name, float distance, float speed = 0.001f, float reach = 0.0f, float foot = 0.0f,
              float turn = 0.0f) {
    LocoClip made;
    made.name = std::move(name);
    made.distance = distance;
    made.speed = speed;
    made.reach = reach;
    made.foot = foot;
    made.turn = turn;
    return made;
}

// Gives both variants the same speed and leaves the pair unmirrored, so that only their lengths
// differ. The -short and -long suffixes let a test see which clip a segment took.
LocoPair pair(const std::string& name, float shortLength, float longLength, float speed = 0.001f) {
    return LocoPair{clip(name + "-short", shortLength, speed), clip(name + "-long", longLength, speed), false};
}

// One style of loop lengths 0.5 and 0.7, a start and a stop of 0.3 and 0.5.
WalkPlanInput plainWalk(float distance) {
    WalkPlanInput input;
    input.distance = distance;
    input.start = pair("start", 0.3f, 0.5f);
    input.stop = pair("stop", 0.3f, 0.5f);
    input.styles = {LoopStyle{pair("walk", 0.5f, 0.7f, 0.002f), 1.0f}};
    input.loopSpeed = 0.002f;
    input.topSpeed = 0.002f;
    input.startStopSpeed = 0.001f;
    return input;
}

// Returns the first match, or null when there is none. The pointer leads into the plan's own
// vector, so it has to be looked up again once that plan is assigned anew.
const WalkSegment* findKind(const WalkPlan& plan, std::int32_t kind) {
    for (const WalkSegment& segment : plan.segments)
        if (segment.kind == kind) return &segment;
    return nullptr;
}

int countKind(const WalkPlan& plan, std::int32_t kind) {
    int count = 0;
    for (const WalkSegment& segment : plan.segments)
        count += segment.kind == kind;
    return count;
}

// Speed changes evenly from from to to within a part, so a part covers its mean speed times its
// time: 0.001 to 0.002 over 50 ms covers 0.075.
float coveredBy(const std::vector<SpeedPart>& parts) {
    double total = 0;
    for (const SpeedPart& part : parts)
        total += (part.from + part.to) / 2.0 * part.ms;
    return static_cast<float>(total);
}

// The factor runs in two straight pieces, from 0.5 at distance 0.25 to 0.7 at 0.5 and on to 1 at
// distance 1. So 0.375 gives 0.6 and 0.75 gives 0.85, doubled here by the speed of 2. A NaN
// distance gets the lowest factor, while a negative or non-finite speed gives 0.
TEST(WalkSpeed, risesFromHalfToAllOfTheSpeedBetweenAQuarterAndOneTile) {
    const struct {
        float speed, distance, want;
    } cases[] = {
        {2, 0.1f, 1}, {2, 0.25f, 1}, {2, 0.375f, 1.2f}, {2, 0.5f, 1.4f},   {2, 0.75f, 1.7f}, {2, 1, 2},
        {2, 50, 2},   {-1, 2, 0},    {kNaN, 2, 0},      {kInfinity, 2, 0}, {2, kNaN, 1},
    };
    for (const auto& test : cases)
        EXPECT_NEAR(walkSpeed(test.speed, test.distance), test.want, 1e-6f) << test.speed << " " << test.distance;
}

TEST(Sane, bringsEveryClipIntoRangeKeepingNameKindAndMirror) {
    EXPECT_FALSE(sane(std::nullopt));
    // This clip is finite but too large in size everywhere, so each value lands on a limit. The
    // next one mixes values below the range with NaN and infinity, which become 0: its infinite
    // reach does not turn into the limit of 1000.
    LocoClip wild = clip("wild", 5000, 3, -2000, 1.5f, 9);
    wild.durationMs = 1e9f;
    wild.kind = kLocoStop;
    LocoClip odd = clip("odd", kNaN, -1, kInfinity, -0.5f, -9);
    odd.durationMs = kNaN;
    const std::optional<LocoPair> got = sane(LocoPair{wild, odd, true});
    ASSERT_TRUE(got && got->second);
    EXPECT_EQ(got->clip.name, "wild");
    EXPECT_EQ(got->clip.kind, kLocoStop);
    EXPECT_TRUE(got->mirror);
    EXPECT_EQ(got->clip.durationMs, 3600000.0f);
    EXPECT_EQ(got->clip.distance, 1000.0f);
    EXPECT_EQ(got->clip.speed, 1.0f);
    EXPECT_EQ(got->clip.reach, -1000.0f);
    EXPECT_EQ(got->clip.foot, 1.0f);
    EXPECT_EQ(got->clip.turn, 6.2831855f);
    EXPECT_EQ(got->second->name, "odd");
    EXPECT_EQ(got->second->durationMs, 0.0f);
    EXPECT_EQ(got->second->distance, 0.0f);
    EXPECT_EQ(got->second->speed, 0.0f);
    EXPECT_EQ(got->second->reach, 0.0f);
    EXPECT_EQ(got->second->foot, 0.0f);
    EXPECT_EQ(got->second->turn, -6.2831855f);
}

// A clip also fits mirrored, when it turns the opposite way and its foot is half a cycle off:
// "mirrored" has -0.785 and 0.0 for a wanted 0.785 and 0.5. The two shortest fits make the pair,
// so "long" is left out. The pair has a single mirror flag, which here follows its first clip,
// although "equal first" fits unmirrored.
TEST(TurnClipsForFoot, takesTheFirstTwoMatchesByDistance) {
    const std::vector<LocoClip> clips = {
        clip("long", 0.9f, 0, 0, 0.5f, 0.785f),          clip("wrong turn", 0.1f, 0, 0, 0.5f, -0.3f),
        clip("mirrored", 0.4f, 0, 0, 0.0f, -0.785f),     clip("equal first", 0.6f, 0, 0, 0.5f, 0.785f),
        clip("equal second", 0.6f, 0, 0, 0.505f, 0.79f), clip("wrong foot", 0.2f, 0, 0, 0.25f, 0.785f),
    };
    const std::optional<LocoPair> got = turnClipsForFoot(clips, 0.785f, 0.5f);
    ASSERT_TRUE(got && got->second);
    EXPECT_EQ(got->clip.name, "mirrored");
    EXPECT_TRUE(got->mirror);
    EXPECT_EQ(got->second->name, "equal first");

    // Two clips of equal length keep their order in the list. The second matches although its foot
    // and turn are slightly off (0.505 and 0.79), so the match allows a small tolerance.
    const std::optional<LocoPair> exact = turnClipsForFoot({clips[3], clips[4], clips[0]}, 0.785f, 0.5f);
    ASSERT_TRUE(exact && exact->second);
    EXPECT_EQ(exact->clip.name, "equal first");
    EXPECT_EQ(exact->second->name, "equal second");
    EXPECT_FALSE(exact->mirror);

    const std::optional<LocoPair> one = turnClipsForFoot({clips[1], clips[0]}, kNaN, 0.5f); // turn 0: none
    EXPECT_FALSE(one);
    // A lone match gives a pair without a second clip, not an empty result.
    const std::optional<LocoPair> single = turnClipsForFoot({clips[1], clips[0]}, -0.3f, 0.5f);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->clip.name, "wrong turn");
    EXPECT_FALSE(single->second);
}

// The short variants already need 0.6 + 0.4 = 1.0, twice the distance, so there is no room for a
// loop. Each is cut in proportion: 0.5 * 0.6 = 0.3 for the start and 0.2 for the stop, whose cycle
// shrinks to the same 0.2.
TEST(PlanWalk, aShortWalkSharesItBetweenStartAndStop) {
    WalkPlanInput input;
    input.distance = 0.5f;
    input.start = pair("start", 0.6f, 0.8f);
    input.stop = pair("stop", 0.4f, 0.6f);
    input.styles = {LoopStyle{pair("walk", 0.5f, 0.7f), 1.0f}};
    const WalkPlan plan = planWalk(input);
    EXPECT_EQ(plan.distance, 0.5f);
    EXPECT_FALSE(plan.step);
    ASSERT_EQ(plan.segments.size(), 2u);
    EXPECT_EQ(plan.segments[0].kind, kSegmentStart);
    EXPECT_NEAR(plan.segments[0].start, 0, kEps);
    EXPECT_NEAR(plan.segments[0].end, 0.3f, kEps);
    EXPECT_EQ(plan.segments[0].clip.name, "start-short");
    EXPECT_EQ(plan.segments[1].kind, kSegmentStop);
    EXPECT_NEAR(plan.segments[1].start, 0.3f, kEps);
    EXPECT_NEAR(plan.segments[1].end, 0.5f, kEps);
    EXPECT_NEAR(plan.segments[1].firstCycle, 0.2f, kEps);
}

TEST(PlanWalk, aShortWalkWhoseEndsFitTheLoopByReachGetsABridgingLoop) {
    WalkPlanInput input;
    input.distance = 1.0f;
    input.start = LocoPair{clip("start-short", 0.4f, 0.001f, 1.0f), clip("start-long", 0.6f, 0.001f, 3.0f), false};
    input.stop = LocoPair{clip("stop-short", 0.4f, 0.001f, 1.0f), clip("stop-long", 0.6f, 0.001f, 3.0f), false};
    input.styles = {LoopStyle{
        LocoPair{clip("walk-short", 0.5f, 0.002f, 1.0f), clip("walk-long", 0.7f, 0.002f, 3.0f), false}, 1.0f}};
    // M = 0.5: both ends are 0.5, halfway between their variants, so at reach 2, halfway along the loop's reach.
    const WalkPlan plan = planWalk(input);
    // The start and stop use up the whole distance between them, meeting at 0.5, so the loop here
    // adds no length of its own. Its cycle is chosen by reach: 2 is halfway from 1 to 3, which
    // gives 0.6, halfway from 0.5 to 0.7.
    ASSERT_EQ(plan.segments.size(), 3u);
    const WalkSegment& loop = plan.segments[1];
    EXPECT_EQ(loop.kind, kSegmentLoop);
    EXPECT_NEAR(loop.firstCycle, 0.6f, kEps);
    EXPECT_NEAR(loop.lastCycle, 0.6f, kEps);
    EXPECT_NEAR(plan.segments[0].end, 0.5f, kEps);
    EXPECT_NEAR(plan.segments[2].start, 0.5f, kEps);

    input.styles[0].pair.second->reach = 1.0f; // the loop's reach no longer rises: no bridge
    EXPECT_EQ(countKind(planWalk(input), kSegmentLoop), 0);
}

TEST(PlanWalk, bringsItsInputsIntoRange) {
    // Infinity counts as 0, whereas a finite distance that is too large is cut to 100000.
    WalkPlanInput input = plainWalk(kInfinity);
    EXPECT_EQ(planWalk(input).distance, 0.0f);
    input.distance = 1e9f;
    EXPECT_EQ(planWalk(input).distance, 100000.0f);

    // The stride scales the loop only: twice the stride is the walk of loop lengths 1 and 1.4.
    input = plainWalk(5.0f);
    input.strideScale = 2.0f;
    WalkPlanInput doubled = plainWalk(5.0f);
    doubled.styles[0].pair = pair("walk", 1.0f, 1.4f, 0.002f);
    const WalkPlan scaled = planWalk(input);
    const WalkPlan wanted = planWalk(doubled);
    ASSERT_TRUE(findKind(scaled, kSegmentLoop) && findKind(wanted, kSegmentLoop));
    EXPECT_NEAR(findKind(scaled, kSegmentLoop)->firstCycle, findKind(wanted, kSegmentLoop)->firstCycle, kEps);
    EXPECT_NEAR(scaled.segments.front().end, wanted.segments.front().end, kEps);
    input.strideScale = 50.0f; // clamped to 10
    doubled.styles[0].pair = pair("walk", 5.0f, 7.0f, 0.002f);
    // The walk has to grow along with the stride: of a distance of 5, less 0.6 for the short start
    // and stop, too little is left for even one whole cycle of 5.
    doubled.distance = input.distance = 40.0f;
    const WalkPlan clamped = planWalk(input);
    const WalkPlan tenfold = planWalk(doubled);
    ASSERT_TRUE(findKind(clamped, kSegmentLoop) && findKind(tenfold, kSegmentLoop));
    EXPECT_NEAR(findKind(clamped, kSegmentLoop)->firstCycle, findKind(tenfold, kSegmentLoop)->firstCycle, kEps);
}

// Each weight is clamped to at most 1 before the sum is taken, so 3, 0.25 and 0 become 1, 0.25 and
// 0, and the shares are 0.8 and 0.2. A style of weight 0 gets no segment.
TEST(PlanWalk, normalisesStyleWeights) {
    WalkPlanInput input = plainWalk(5.0f);
    input.styles = {LoopStyle{pair("plain", 0.5f, 0.7f), 3.0f}, LoopStyle{pair("sexy", 0.5f, 0.7f), 0.25f},
                    LoopStyle{pair("none", 0.5f, 0.7f), 0.0f}};
    WalkPlan plan = planWalk(input);
    ASSERT_EQ(countKind(plan, kSegmentLoop), 2);
    EXPECT_NEAR(plan.segments[1].weight, 0.8f, kEps); // 1 of 1.25 after clamping
    EXPECT_NEAR(plan.segments[2].weight, 0.2f, kEps);
    EXPECT_EQ(plan.segments[2].clip.name, "sexy-short");
    // With several styles in use, a loop segment also carries a nameless pair holding the blended
    // lengths. Both styles have lengths 0.5 and 0.7, so the blend must give these back unchanged.
    ASSERT_TRUE(plan.segments[1].blend && plan.segments[1].blend->second);
    EXPECT_NEAR(plan.segments[1].blend->clip.distance, 0.5f, kEps);
    EXPECT_NEAR(plan.segments[1].blend->second->distance, 0.7f, kEps);
    EXPECT_TRUE(plan.segments[1].blend->clip.name.empty());

    // NaN weights leave nothing to share out, so the first style takes the whole loop instead of
    // the plan dividing by a sum of 0.
    for (LoopStyle& style : input.styles)
        style.weight = kNaN;
    plan = planWalk(input);
    ASSERT_EQ(countKind(plan, kSegmentLoop), 1);
    EXPECT_EQ(plan.segments[1].clip.name, "plain-short");
    EXPECT_EQ(plan.segments[1].weight, 1.0f);
}

TEST(PlanWalk, takesTwentyStylesAtMost) {
    WalkPlanInput input = plainWalk(5.0f);
    input.styles.assign(20, LoopStyle{pair("walk", 0.5f, 0.7f), 1.0f});
    // The twenty-first style has the same weight as the others, so if it were counted the shares
    // would be 1/21 rather than 0.05.
    input.styles.push_back(LoopStyle{pair("ignored", 0.5f, 0.7f), 1.0f});
    const WalkPlan plan = planWalk(input);
    EXPECT_EQ(countKind(plan, kSegmentLoop), 20);
    for (const WalkSegment& segment : plan.segments)
        EXPECT_NE(segment.clip.name, "ignored-short");
    EXPECT_NEAR(plan.segments[1].weight, 0.05f, kEps);
}

// Start and stop cover at most 1.0 of the 5.0, yet no loop is made up to fill the gap between
// them.
TEST(PlanWalk, withoutStylesMakesNoLoop) {
    WalkPlanInput input = plainWalk(5.0f);
    input.styles.clear();
    const WalkPlan plan = planWalk(input);
    EXPECT_EQ(countKind(plan, kSegmentLoop), 0);
    EXPECT_EQ(countKind(plan, kSegmentStart), 1);
    EXPECT_EQ(countKind(plan, kSegmentStop), 1);
}

TEST(PlanWalk, laysStartLoopAndStopOfALongWalk) {
    const WalkPlan plan = planWalk(plainWalk(5.0f));
    ASSERT_EQ(plan.segments.size(), 3u);
    const WalkSegment& start = plan.segments[0];
    const WalkSegment& loop = plan.segments[1];
    const WalkSegment& stop = plan.segments[2];
    EXPECT_NEAR(start.end, 0.475f, kEps);
    EXPECT_NEAR(stop.start, 4.525f, kEps);
    EXPECT_NEAR(stop.end, 5.0f, kEps);
    EXPECT_EQ(loop.kind, kSegmentLoop);
    EXPECT_NEAR(loop.firstCycle, 0.675f, kEps);
    EXPECT_NEAR(loop.lastCycle, 0.675f, kEps);
    // The loop reaches over both neighbours by 0.05 of a cycle, 0.03375 here, so that the segments
    // overlap.
    EXPECT_NEAR(loop.start, 0.44125f, kEps);
    EXPECT_NEAR(loop.end, 4.55875f, kEps);
    EXPECT_NEAR(loop.fade, 0.2f, kEps);
    EXPECT_FALSE(loop.hasSwitch);
    EXPECT_FALSE(loop.blend);
    // Start foot 0: phase 0 at the start's end, and phase K = 6 (taken as 1) where the stop begins.
    EXPECT_NEAR(loop.firstOrigin, 0.475f, kEps);
    EXPECT_NEAR(loop.lastOrigin, 4.525f - 0.675f, kEps);
}

TEST(PlanWalk, anOddHalfCycleCountStopsOnTheOtherFoot) {
    // Loop 0.5, start and stop 0.3: 1.75 is 2.5 cycles.
    WalkPlanInput input = plainWalk(1.75f);
    input.styles = {LoopStyle{LocoPair{clip("walk", 0.5f, 0.002f), std::nullopt, false}, 1.0f}};
    input.start = LocoPair{clip("start", 0.3f), std::nullopt, false};
    input.stop = LocoPair{clip("stop", 0.3f), std::nullopt, false};
    input.otherFootStop = LocoPair{clip("other", 0.4f), std::nullopt, true};
    WalkPlan plan = planWalk(input);
    const WalkSegment* stop = findKind(plan, kSegmentStop);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->clip.name, "other");
    EXPECT_TRUE(stop->mirror);
    EXPECT_NEAR(stop->start, 1.35f, kEps);

    // Without a stop for the other foot the ordinary one is used, even though the walk still ends
    // on a half cycle.
    input.otherFootStop.reset();
    plan = planWalk(input);
    stop = findKind(plan, kSegmentStop);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->clip.name, "stop");
    EXPECT_NEAR(stop->start, 1.45f, kEps);
    const WalkSegment* loop = findKind(plan, kSegmentLoop);
    ASSERT_TRUE(loop);
    // Phase 2.5 (X 0) where the stop begins: half a cycle past the last whole one.
    EXPECT_NEAR(loop->lastOrigin, 1.45f - 0.5f * 0.5f, kEps);
}

// The walk starts with a cycle near the long length and ends on the short one. After a start of
// 0.4714, half a cycle of 0.6714 takes 0.3357. The switch covers the other half cycle, at the mean
// of the two halves: (0.3357 + 0.25) / 2 = 0.2929. With the stop of 0.3 this adds up to 1.4.
TEST(PlanWalk, switchesCycleLengthOverTheLastHalfCycle) {
    const WalkPlan plan = planWalk(plainWalk(1.4f)); // one cycle, 0.5 of the way back from the long total
    const WalkSegment* loop = findKind(plan, kSegmentLoop);
    ASSERT_TRUE(loop);
    ASSERT_TRUE(loop->hasSwitch);
    EXPECT_NEAR(loop->firstCycle, 0.5f / 7 + 0.7f * 6 / 7, kEps);
    EXPECT_NEAR(loop->lastCycle, 0.5f, kEps);
    EXPECT_NEAR(plan.segments[0].end, 0.3f / 7 + 0.5f * 6 / 7, kEps);
    EXPECT_NEAR(plan.segments.back().start, 1.1f, kEps);
    EXPECT_NEAR(loop->switchLength, 0.292857f, kEps);
    EXPECT_NEAR(loop->switchAt, 1.1f - 0.292857f, kEps);
    EXPECT_GT(loop->switchMs, 0.0f);
    EXPECT_GT(loop->switchFromSpeed, loop->switchToSpeed);
}

TEST(PlanWalk, partsAddUpOnRandomWalks) {
    // A fixed seed repeats the same walks from run to run, so the round number printed on a
    // failure is enough to find the walk again.
    std::mt19937 random(20261216);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 300; ++round) {
        WalkPlanInput input;
        const float s1 = 0.2f + 0.2f * unit(random), e1 = 0.2f + 0.2f * unit(random);
        input.start = LocoPair{clip("start", s1), clip("start-long", s1 + 0.2f * unit(random)), unit(random) < 0.5f};
        input.start->clip.foot = unit(random) < 0.5f ? 0.0f : 0.5f;
        input.stop = LocoPair{clip("stop", e1), clip("stop-long", e1 + 0.2f * unit(random)), false};
        if (unit(random) < 0.5f)
            input.otherFootStop = LocoPair{clip("other", e1 + 0.05f), clip("other-long", e1 + 0.25f), false};
        const int styles = 1 + static_cast<int>(unit(random) * 3);
        for (int i = 0; i < styles; ++i) {
            // Long cycles at least twice the short, so the walk stays between the all-short and all-long totals.
            const float c1 = 0.3f + 0.1f * unit(random);
            // The second style, when there is one, always gets weight 0, so rounds with two or
            // more styles also check that unused ones are left out.
            input.styles.push_back({pair("walk", c1, 0.9f + 0.1f * unit(random)), i == 1 ? 0.0f : unit(random)});
        }
        input.distance = 2.0f + 30.0f * unit(random);
        input.loopSpeed = 0.002f;
        input.topSpeed = 0.002f;
        input.startStopSpeed = 0.001f;
        const WalkPlan plan = planWalk(input);
        const float d = input.distance;
        int positive = 0;
        for (const LoopStyle& style : input.styles)
            positive += style.weight > 0.0f;
        // When no style has any weight the plan falls back on a single loop.
        if (positive == 0) positive = 1;
        ASSERT_EQ(countKind(plan, kSegmentLoop), positive) << round;
        const WalkSegment& loop = plan.segments[1];
        // G, H and L are the lengths taken by the start, the stop and the switch. Whatever remains
        // has to be a whole number of half cycles.
        const float G = plan.segments.front().end;
        const float H = d - plan.segments.back().start;
        const float L = loop.hasSwitch ? loop.switchLength : 0.0f;
        // Rounds to the nearest half cycle by doubling, rounding and halving, as 2.48 becomes 2.5.
        // The next check shows whether the plan really hit that count, since a wrong length would
        // leave the sum off d.
        const float z = std::round((d - G - H - L) / loop.firstCycle * 2.0f) / 2.0f;
        EXPECT_NEAR(G + z * loop.firstCycle + L + H, d, 1e-3f) << round;
        // The switch itself takes half a cycle of steps, whatever distance it covers.
        const float K = loop.hasSwitch ? z + 0.5f : z;
        const LocoPair& start = *input.start;
        // A mirrored start ends on the opposite foot, half a cycle on; fmod brings 0.5 + 0.5 back
        // to 0.
        const float X = start.mirror ? std::fmod(start.clip.foot + 0.5f, 1.0f) : start.clip.foot;
        // Takes off whole cycles until the phase lies above 0 and at most 1. A count of 6 from
        // foot 0 gives 6 - 5 = 1, not 0, and 2.5 gives 0.5. The max keeps a count below one cycle
        // from being raised.
        const float phase = K + X - std::max(std::ceil(K + X - 1.0f), 0.0f);
        EXPECT_NEAR(((d - H) - loop.lastOrigin) / loop.lastCycle, phase, 1e-3f) << round;
        EXPECT_NEAR(G - loop.firstOrigin, loop.firstCycle * X, 1e-3f) << round;
        // The speeds cover 0.01 more than the walk, the same margin fitSpeeds adds when it times
        // the loop.
        EXPECT_NEAR(coveredBy(plan.speeds), d + 0.01f, 1e-3f) << round;
    }
}

struct SpeedCase {
    const char* what;
    WalkPlanInput input;
    bool rampsUp;
    bool rampsDown;
};

// Pieces come in the order start, way into the loop, loop, way out, stop. With a ramp, the way in
// begins at, or the way out ends at, a speed of 0.3 of the start and stop speed plus 0.7 of the
// loop speed: 0.0017 for the walk of 5.0. Without one, the speed blends directly to or from the
// neighbouring piece.
TEST(PlanWalk, rampsTheLoopSpeedAsItsCyclesAllow) {
    WalkPlanInput noStop = plainWalk(5.0f);
    noStop.stop.reset();
    const SpeedCase cases[] = {
        {"six cycles", plainWalk(5.0f), true, true},
        {"half a cycle", plainWalk(1.3f), false, false},
        {"one cycle with a switch", plainWalk(1.4f), false, true},
        {"six cycles without a stop", noStop, true, false},
    };
    for (const SpeedCase& test : cases) {
        const WalkPlan plan = planWalk(test.input);
        ASSERT_GE(plan.speeds.size(), 3u) << test.what;
        const float loopSpeed = plan.speeds[2].from;
        const float u = 0.3f * test.input.startStopSpeed + 0.7f * loopSpeed;
        const float rampFrom = test.rampsUp ? u : plan.speeds[0].from; // else blends in from the start's speed
        EXPECT_NEAR(plan.speeds[1].from, rampFrom, 1e-7f) << test.what;
        if (test.rampsDown) {
            ASSERT_GE(plan.speeds.size(), 4u) << test.what;
            EXPECT_NEAR(plan.speeds[3].to, u, 1e-7f) << test.what;
        } else if (plan.speeds.size() > 3) {
            EXPECT_NEAR(plan.speeds[3].to, plan.speeds[4].from, 1e-7f) << test.what; // into the stop's speed
        }
        EXPECT_NEAR(coveredBy(plan.speeds), test.input.distance + 0.01f, 1e-3f) << test.what;
    }
}

TEST(PlanWalk, walksUnderFourTilesSlowTowardTheStartAndStopSpeed) {
    // Half a cycle: no ramps, and nothing to fit, so the loop piece runs at the blended speed.
    const WalkPlanInput input = plainWalk(1.3f);
    // The share of the loop speed grows evenly from 0 at distance 0.9 to 1 at 4. For 1.3 it is
    // about 0.129, giving a speed of about 0.00113; the walk of 5.0 below keeps the full 0.002.
    const float x = (1.3f - 0.9f) / (4.0f - 0.9f);
    const WalkPlan plan = planWalk(input);
    ASSERT_EQ(plan.speeds.size(), 5u);
    EXPECT_NEAR(plan.speeds[2].from, 0.002f * x + 0.001f * (1 - x), 1e-7f);
    EXPECT_NEAR(planWalk(plainWalk(5.0f)).speeds[2].from, 0.002f, 1e-7f);
}

TEST(FitSpeeds, leavesFittingSpeedsButTimesTheLoop) {
    // The values are, in order, the speeds of start, loop and stop, the times of start and stop, a
    // speed and a time for the ramp up, the same for the ramp down, and the loop's time. Both
    // ramps take 0 ms here, so start and stop alone cover 0.6 and the loop has to last (1.4 +
    // 0.01) / 0.002 = 705 ms.
    Speeds speeds{0.001f, 0.002f, 0.001f, 300, 300, 0.002f, 0, 0.002f, 0, 0};
    Speeds fitted = speeds;
    fitSpeeds(fitted, 2.0f);
    EXPECT_EQ(fitted.startSpeed, speeds.startSpeed);
    EXPECT_EQ(fitted.loopSpeed, speeds.loopSpeed);
    EXPECT_EQ(fitted.startMs, speeds.startMs);
    EXPECT_EQ(fitted.stopMs, speeds.stopMs);
    EXPECT_NEAR(fitted.loopMs, (2.0f - 0.6f + 0.01f) / 0.002f, 1e-2f);

    // Speed and time are both scaled by k, so the distance shrinks by k squared: 0.5 * 0.5 * 0.6 =
    // 0.15, exactly the walk. The loop is left with just the 0.01 margin to cover.
    fitSpeeds(speeds, 0.15f); // start and stop cover 0.6: k = 0.5
    EXPECT_NEAR(speeds.startSpeed, 0.0005f, 1e-7f);
    EXPECT_NEAR(speeds.startMs, 150, 1e-3f);
    EXPECT_NEAR(speeds.stopMs, 150, 1e-3f);
    EXPECT_NEAR(speeds.loopSpeed, 0.002f * 0.98f * 0.5f, 1e-7f);
    EXPECT_NEAR(speeds.loopMs, (0.15f - 0.15f + 0.01f) / speeds.loopSpeed, 1e-2f);

    // A loop that does not move gets no time, replacing the 5 ms set here, rather than a division
    // by its speed of 0.
    Speeds still{0.001f, 0, 0.001f, 300, 300, 0, 0, 0, 0, 5};
    fitSpeeds(still, 2.0f);
    EXPECT_EQ(still.loopMs, 0.0f);
}

// A blend is centred on the boundary between two pieces and takes half its time from each. Into
// the loop it lasts 50 ms, leaving 375 of the start's 400. The stop lasts only 30 ms, so its blend
// shrinks to 30 and leaves 15. The loop keeps 1000 - 25 - 15 = 960. Neither the total time nor the
// distance covered changes.
TEST(SpeedCurve, blendsIntoAndOutOfTheLoopWithoutRamps) {
    const Speeds speeds{0.001f, 0.002f, 0.0015f, 400, 30, 0, 0, 0, 0, 1000};
    const std::vector<SpeedPart> parts = speedCurve(speeds);
    const SpeedPart want[] = {
        {0.001f, 0.001f, 375}, {0.001f, 0.002f, 50},   {0.002f, 0.002f, 960},
        {0.002f, 0.0015f, 30}, {0.0015f, 0.0015f, 15},
    };
    ASSERT_EQ(parts.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(parts[i].from, want[i].from) << i;
        EXPECT_FLOAT_EQ(parts[i].to, want[i].to) << i;
        EXPECT_FLOAT_EQ(parts[i].ms, want[i].ms) << i;
    }
}

TEST(SpeedCurve, leavesOutEmptyAndNonFinitePiecesAndStoresNegativeSpeedsAs0) {
    const Speeds ramps{kNaN, -0.002f, 0.001f, 400, 0, 0.001f, 100, 0.0005f, 200, 1000};
    const std::vector<SpeedPart> parts = speedCurve(ramps);
    // The three pieces left are the ramp up, the loop and the ramp down. The loop's negative speed
    // is stored as 0 in each of them, so the ramps meet it at 0 and the loop stands still for its
    // 1000 ms instead of being dropped.
    ASSERT_EQ(parts.size(), 3u); // no start (NaN), no stop (0 ms)
    EXPECT_EQ(parts[0].from, 0.001f);
    EXPECT_EQ(parts[0].to, 0.0f);
    EXPECT_EQ(parts[0].ms, 100.0f);
    EXPECT_EQ(parts[1].from, 0.0f);
    EXPECT_EQ(parts[1].ms, 1000.0f);
    EXPECT_EQ(parts[2].to, 0.0005f);
    EXPECT_EQ(parts[2].ms, 200.0f);
}

} // namespace
} // namespace wrn::sim
