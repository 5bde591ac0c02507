/*
 * Tests when a short move is walked as a single step, and the plan made for it. takesStep decides
 * from the path length, the direct distance and the turn; planStep then asks a callback for step
 * clips and blends them to fit the distance and turn. StepClips provides that callback and records
 * the turns asked for, so the table of rows can check the questions, the segments and the speed
 * together. The last tests play such a plan through walkPoses and try a lone clip and clips that
 * don't move.
 */
#include "sim/walking/walk_step.h"

#include "sim/walking/headings.h"
#include "sim/walking/walk_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Fits lengths, weights and angles. Speeds here are around 0.001, where this would allow an error
// of about 1 percent, so they are compared with smaller tolerances.
constexpr float kEps = 1e-5f;

LocoClip clip(std::string name, float distance, float speed) {
    LocoClip made;
    made.name = std::move(name);
    made.distance = distance;
    made.speed = speed;
    return made;
}

TEST(TakesStep, onlyAShortStraightPathWithoutATurn) {
    const struct {
        float pathLength, direct, turn;
        bool step;
    } cases[] = {
        {0.5f, 0.49f, 0.005f, true}, {0.5f, 0.5f, -0.005f, true}, {0.5f, 0.5f, kTwoPi + 0.005f, true},
        {1.0f, 1.0f, 0.0f, false},   {0.5f, 0.45f, 0.0f, false},  {0.5f, 0.5f, kTwoPi + 0.02f, false},
        {0.5f, 0.5f, 0.01f, false},  {kNaN, 0.5f, 0.0f, false},   {0.5f, kNaN, 0.0f, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(takesStep(test.pathLength, test.direct, test.turn), test.step)
            << test.pathLength << " " << test.direct << " " << test.turn;
}

// Step clips by the turn they make, in whole 45-degree steps: each turn's short and long step, and the turns asked.
class StepClips {
public:
    // Short clips move at 0.001 and long ones at 0.002, and the speeds expected in the rows are
    // worked out from these. Adding the same turn again replaces its pair.
    void add(int eighths, float shortLength, std::optional<float> longLength, bool mirror = false) {
        const std::string name = "step-" + std::to_string(eighths * 45);
        LocoPair pair{clip(name + "-short", shortLength, 0.001f), std::nullopt, mirror};
        if (longLength) pair.second = clip(name + "-long", *longLength, 0.002f);
        pairs_[eighths] = pair;
    }
    // Answers the clips of the asked turn's whole 45-degree steps, as the walking primitives' callback does.
    StepClipFor callback() {
        // The callback holds a pointer to this object, so the object must stay alive and in place
        // while a plan is being made.
        return [this](float turn) -> std::optional<StepClip> {
            asked.push_back(turn);
            // 30 degrees counts as 0 whole steps, so the first answer is the straight pair with
            // turn 0. The planner can see from it that part of the turn is left over and ask for
            // 45.
            const int eighths = turnCount(0.0f, turn);
            auto found = pairs_.find(eighths);
            if (found == pairs_.end()) return std::nullopt;
            return StepClip{found->second, static_cast<float>(eighths) * kQuarterPi};
        };
    }
    std::vector<float> asked;

private:
    std::map<int, LocoPair> pairs_;
};

struct StepRow {
    const char* name;
    float distance;
    float turn;
    float scale;
    bool inPlace;
    std::vector<float> asked;
    // The segments' clips and seconds ("" for none) and weights; no segments: no plan.
    std::vector<std::string> clips;
    // Has one entry per entry of clips, as the checks use the same index for both and for weights.
    std::vector<std::string> seconds;
    std::vector<float> weights;
    bool mirror = false;
    float speed = 0.0f;      // of the one piece
    bool turnedClips = true; // the callback knows steps of 45 degrees either way
};

// Leaving out the arguments after asked gives an empty list of clips, which means that no plan is
// expected.
StepRow stepRow(const char* name, float distance, float turn, float scale, bool inPlace, std::vector<float> asked,
                std::vector<std::string> clips = {}, std::vector<std::string> seconds = {},
                std::vector<float> weights = {}, bool mirror = false, float speed = 0.0f, bool turnedClips = true) {
    return {name,
            distance,
            turn,
            scale,
            inPlace,
            std::move(asked),
            std::move(clips),
            std::move(seconds),
            std::move(weights),
            mirror,
            speed,
            turnedClips};
}

TEST(PlanStep, stepsWithOneOrTwoBlendedStepClipsOrFromAStepInPlace) {
    // A blend of the 0 and 45 degree steps gives 30 degrees when the second weighs 30 / 45 = 2/3,
    // hence the weights 1/3 and 2/3.
    const float degrees30 = kPi / 6.0f;
    // Expected speeds are the blended clip speed times this factor. The step in place counts as
    // covering nothing: for 0.2 the short step of 0.3 weighs 2/3 and the step in place 1/3.
    // Between 0.3 and 0.5 a distance of 0.4 is halfway, so the speed is 0.0015. A scale multiplies
    // the clip lengths, so 0.6 at scale 2 is just the short step.
    const float e = 1.4f;
    const std::vector<StepRow> rows = {
        stepRow("shorter than the short step: from the step in place", 0.2f, 0.0f, 1, true, {0.0f}, {"in place"},
                {"step-0-short"}, {1.0f}, false, e * (0.0005f / 3 + 0.001f * 2 / 3)),
        stepRow("without a step in place: the two steps", 0.2f, 0.0f, 1, false, {0.0f}, {"step-0-short"},
                {"step-0-long"}, {1.0f}, false, e * 0.001f),
        stepRow("between the two steps", 0.4f, 0.0f, 1, true, {0.0f}, {"step-0-short"}, {"step-0-long"}, {1.0f}, false,
                e * 0.0015f),
        stepRow("30 degrees asks again for 45", 0.4f, degrees30, 1, false, {degrees30, kQuarterPi},
                {"step-0-short", "step-45-short"}, {"step-0-long", "step-45-long"}, {1.0f / 3, 2.0f / 3}, true,
                e * 0.0015f),
        stepRow("-30 degrees asks again for -45", 0.4f, -degrees30, 1, false, {-degrees30, -kQuarterPi},
                {"step-0-short", "step--45-short"}, {"step-0-long", "step--45-long"}, {1.0f / 3, 2.0f / 3}, false,
                e * 0.0015f),
        stepRow("without clips for 45 degrees the first stands", 0.4f, degrees30, 1, false, {degrees30, kQuarterPi},
                {"step-0-short"}, {"step-0-long"}, {1.0f}, false, e * 0.0015f, false),
        stepRow("beyond the long step: no plan", 0.6f, 0.0f, 1, true, {0.0f}),
        stepRow("the scale stretches the clips", 0.6f, 0.0f, 2, true, {0.0f}, {"step-0-short"}, {"step-0-long"}, {1.0f},
                false, e * 0.001f),
        stepRow("a NaN scale is 1", 0.6f, 0.0f, kNaN, true, {0.0f}),
        stepRow("a scale of 0 is a hundredth", 0.1f, 0.0f, 0, true, {0.0f}),
        stepRow("a hundredfold at most", 0.6f, 0.0f, 1000, true, {0.0f}, {"in place"}, {"step-0-short"}, {1.0f}, false,
                e * (0.98f * 0.0005f + 0.02f * 0.001f)),
        stepRow("nothing to step", 0.0f, 0.0f, 1, true, {}),
        stepRow("a NaN step", kNaN, 0.0f, 1, true, {}),
        stepRow("a NaN turn is straight", 0.2f, kNaN, 1, false, {0.0f}, {"step-0-short"}, {"step-0-long"}, {1.0f},
                false, e * 0.001f),
        stepRow("no clips for the turn", 0.2f, kPi, 1, true, {kPi}),
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object per row, so that asked starts out empty.
        StepClips clips;
        clips.add(0, 0.3f, 0.5f);
        if (row.turnedClips) {
            clips.add(1, 0.3f, 0.5f, true);
            clips.add(-1, 0.3f, 0.5f);
        }
        std::optional<LocoClip> inPlace;
        if (row.inPlace) inPlace = clip("in place", 0.1f, 0.0005f);
        const std::optional<WalkPlan> plan = planStep(row.distance, row.turn, row.scale, clips.callback(), inPlace);
        // ASSERT rather than EXPECT, because the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(clips.asked.size(), row.asked.size());
        for (std::size_t i = 0; i < row.asked.size(); ++i)
            EXPECT_NEAR(clips.asked[i], row.asked[i], kEps);
        ASSERT_EQ(plan.has_value(), !row.clips.empty());
        if (!plan) continue;
        EXPECT_TRUE(plan->step);
        EXPECT_NEAR(plan->distance, row.distance, kEps);
        ASSERT_EQ(plan->segments.size(), row.clips.size());
        for (std::size_t i = 0; i < row.clips.size(); ++i) {
            const WalkSegment& segment = plan->segments[i];
            EXPECT_EQ(segment.kind, kSegmentStep);
            EXPECT_EQ(segment.clip.name, row.clips[i]);
            ASSERT_TRUE(segment.second);
            EXPECT_EQ(segment.second->name, row.seconds[i]);
            EXPECT_NEAR(segment.weight, row.weights[i], kEps);
            // One flag holds for the whole step: in the 30 degree row the straight pair isn't
            // mirrored but the 45 degree pair is, and both segments are expected to be mirrored.
            EXPECT_EQ(segment.mirror, row.mirror);
            // Segments that blend two turns lie on top of each other, each running from 0 to the
            // full distance without a fade. The cycle lengths equal the distance, so the clip
            // plays through once.
            EXPECT_EQ(segment.start, 0.0f);
            EXPECT_NEAR(segment.end, row.distance, kEps);
            EXPECT_EQ(segment.fade, 0.0f);
            EXPECT_NEAR(segment.firstCycle, row.distance, kEps);
            EXPECT_NEAR(segment.lastCycle, row.distance, kEps);
        }
        ASSERT_EQ(plan->speeds.size(), 1u);
        EXPECT_NEAR(plan->speeds[0].from, row.speed, 1e-8f);
        EXPECT_NEAR(plan->speeds[0].to, row.speed, 1e-8f);
        EXPECT_NEAR(plan->speeds[0].ms, row.distance / row.speed, 1e-2f);
    }
}

TEST(PlanStep, playsItsVariantsSoTheirBlendCoversTheStep) {
    StepClips clips;
    clips.add(0, 0.3f, 0.5f);
    const std::optional<WalkPlan> fromInPlace = planStep(0.2f, 0.0f, 1.0f, clips.callback(), clip("in place", 0, 0));
    ASSERT_TRUE(fromInPlace);
    EXPECT_EQ(fromInPlace->segments[0].clip.distance, 0.0f);
    std::vector<WalkPose> poses;
    // At 0.1 of 0.2 the phase is 0.5. The weights make the blend cover the step: 1/3 of 0 plus 2/3
    // of 0.3 is 0.2.
    walkPoses(*fromInPlace, 0.1f, poses, false);
    ASSERT_EQ(poses.size(), 2u);
    EXPECT_EQ(poses[0].clip->name, "in place");
    EXPECT_NEAR(poses[0].weight, 1.0f / 3, kEps);
    EXPECT_NEAR(poses[1].weight, 2.0f / 3, kEps);
    EXPECT_NEAR(poses[0].phase, 0.5f, kEps);

    const std::optional<WalkPlan> twoSteps = planStep(0.2f, 0.0f, 1.0f, clips.callback(), std::nullopt);
    ASSERT_TRUE(twoSteps);
    // The step is shorter than the short clip, so the long one weighs nothing and gets no pose.
    // The vector still held two poses from before, so a size of 1 also shows that walkPoses
    // replaces its contents.
    walkPoses(*twoSteps, 0.1f, poses, false);
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses[0].clip->name, "step-0-short");
    EXPECT_NEAR(poses[0].weight, 1.0f, kEps);
}

TEST(PlanStep, aLoneStepClipWalksAtItsOwnSpeedSpedUp) {
    StepClips clips;
    clips.add(0, 0.3f, std::nullopt);
    const std::optional<WalkPlan> plan = planStep(0.25f, 0.0f, 1.0f, clips.callback(), std::nullopt);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->segments.size(), 1u);
    EXPECT_FALSE(plan->segments[0].second);
    ASSERT_EQ(plan->speeds.size(), 1u);
    // With one clip there is nothing to blend: 0.001 times 1.4 is 0.0014, and 0.25 at that speed
    // takes about 178.6 ms.
    EXPECT_NEAR(plan->speeds[0].from, 0.0014f, 1e-9f);
    EXPECT_NEAR(plan->speeds[0].to, 0.0014f, 1e-9f);
    EXPECT_NEAR(plan->speeds[0].ms, 0.25f / 0.0014f, 1e-2f);

    // Clips that don't move give no plan, and neither does a missing callback.
    EXPECT_FALSE(planStep(0.25f, 0.0f, 1.0f, StepClipFor{}, std::nullopt));
    // The clip has a length but a speed of 0, at which the step would never end.
    const StepClipFor standing = [](float) -> std::optional<StepClip> {
        return StepClip{LocoPair{clip("stand", 0.3f, 0.0f), std::nullopt, false}, 0.0f};
    };
    EXPECT_FALSE(planStep(0.25f, 0.0f, 1.0f, standing, std::nullopt));
}

} // namespace
} // namespace wrn::sim
