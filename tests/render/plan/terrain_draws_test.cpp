/*
 * Checks the values handed to the terrain passes: the block of floats for a pass, the steps an
 * imposter part is drawn in, and the floats for one such step. The steps come from a part's kind,
 * light map and alpha, and a step is then packed together with the part's floats and the light.
 */
#include "render/plan/terrain_draws.h"

#include <gtest/gtest.h>

namespace wrn::render {
namespace {

TEST(TerrainPassBlock, tilesReplaceTheSecondValueAndTheTenthMarksTheMirror) {
    TerrainBlock block{};
    // Each value is its index plus one, so an untouched entry is easy to recognise.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = float(i) + 1;
    const TerrainBlock tiled = terrainPassBlock(block, 4, false);
    EXPECT_EQ(tiled[1], 4);
    EXPECT_EQ(tiled[9], 0);
    EXPECT_EQ(tiled[8], 9);
    // A tile count of 0, like -1 below, keeps the block's own second value; a positive one
    // replaces it.
    const TerrainBlock mirrored = terrainPassBlock(block, 0, true);
    EXPECT_EQ(mirrored[1], 2);
    EXPECT_EQ(mirrored[9], 1);
    EXPECT_EQ(terrainPassBlock(block, -1, false)[1], 2);
}

// A row of the table: the three inputs and the steps expected in drawing order. No steps means the
// kind draws nothing.
struct StepCase {
    int kind;
    bool lightMap;
    float alpha;
    std::vector<ImposterStep> steps;
};

TEST(ImposterSteps, eachKindHasItsPipelineSamplerAndThreshold) {
    using S = ImposterSampler;
    // Kind 0 ignores alpha and gains a light map step in front when it has one. Kinds 3 and 1
    // change their mode when alpha is below 1, from 3 to 5 and from 2 to 4, while kind 2 keeps
    // mode 2.
    const std::vector<StepCase> cases{
        {0, true, 0.5f, {{0, S::Repeating, 0, 0, 1, true}, {1, S::Road, 0, 1, 1, false}}},
        {0, false, 1, {{1, S::Road, 0, 1, 1, false}}},
        {3, false, 0.5f, {{5, S::Road, -1, 2, 0.5f, false}}},
        {3, false, 1, {{3, S::Road, -1, 2, 1, false}}},
        {2, true, 0.5f, {{2, S::NearestRepeating, 127.0f / 255, 1, 0.5f, false}}},
        {2, false, 1, {{2, S::NearestRepeating, 127.0f / 255, 1, 1, false}}},
        {1, false, 0.5f, {{4, S::NearestRepeating, 64.0f / 255, 1, 0.5f, false}}},
        {1, false, 1, {{2, S::NearestRepeating, 64.0f / 255, 1, 1, false}}},
        {4, true, 1, {}},
    };
    for (const StepCase& c : cases) {
        const ImposterSteps got = imposterSteps(static_cast<std::uint8_t>(c.kind), c.lightMap, c.alpha);
        // Asserted before the loop, because entries past the count are not part of the answer.
        ASSERT_EQ(got.count, static_cast<int>(c.steps.size())) << "kind " << c.kind;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const ImposterStep& want = c.steps[i];
            const ImposterStep& step = got.steps[i];
            EXPECT_EQ(step.mode, want.mode) << "kind " << c.kind << " alpha " << c.alpha;
            EXPECT_EQ(step.sampler, want.sampler) << "kind " << c.kind;
            EXPECT_FLOAT_EQ(step.threshold, want.threshold) << "kind " << c.kind;
            EXPECT_EQ(step.shaderMode, want.shaderMode) << "kind " << c.kind;
            EXPECT_EQ(step.alpha, want.alpha) << "kind " << c.kind;
            EXPECT_EQ(step.lightMap, want.lightMap) << "kind " << c.kind;
        }
    }
}

TEST(ImposterValues, holdThePartsFloatsThresholdModeLightAndAlpha) {
    // The step's own mode, 3, and its sampler do not go into the floats; the 2 after the threshold
    // is the shader mode. Three zeros fill the block to twelve.
    const ImposterStep step{3, ImposterSampler::Road, -1, 2, 0.25f, false};
    EXPECT_EQ(imposterValues({1, 2, 3}, step, {0.5f, 0.6f, 0.7f}),
              (std::array<float, 12>{1, 2, 3, -1, 2, 0.5f, 0.6f, 0.7f, 0.25f, 0, 0, 0}));
}

} // namespace
} // namespace wrn::render
