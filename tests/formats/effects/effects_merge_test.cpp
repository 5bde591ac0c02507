/*
 * Checks merge, find, knows, lower and Curve::at on files built in memory, with no parsing
 * involved. The helpers build files in which names holds positions in effects. merge takes the
 * second file by move and appends it to the first, so the second's block numbers and effect
 * positions have to shift by what the first held before the call. The later tests look effects up
 * through find, which ignores the case of a name and picks one effect by level.
 */
#include "formats/effects/effects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace wrn::effects;
using testing::ElementsAre;

Component part(std::uint8_t kind, std::int32_t block) {
    Component component;
    component.kind = kind;
    component.block = block;
    return component;
}

VisualEffect effectOfLevel(std::uint16_t level, std::vector<Component> components = {}) {
    return VisualEffect{0, level, 0, std::move(components)};
}

// A file whose effects have the given levels, all listed under `name` in order.
File named(const std::string& name, const std::vector<std::uint16_t>& levels) {
    File file;
    for (std::uint16_t level : levels) {
        // The position is taken before the push, so it is that of the effect the next line adds.
        file.names[name].push_back(static_cast<std::uint32_t>(file.effects.size()));
        file.effects.push_back(effectOfLevel(level));
    }
    return file;
}

TEST(EffectsMerge, renumbersAppendedParticleComponentsPastTheFirstFilesBlocks) {
    File first;
    first.particles.resize(3);
    // counts starts at kind 1, hence the - 1. It has to be set beside the list, because merge
    // shifts block numbers by the count and not by the list's size.
    first.counts[kParticleKind - 1] = 3;
    File second;
    second.particles.resize(1);
    second.particles[0].texture = "appended";
    second.counts[kParticleKind - 1] = 1;
    second.effects.push_back(effectOfLevel(1, {part(kParticleKind, 0)}));

    merge(first, std::move(second));
    EXPECT_EQ(first.counts[kParticleKind - 1], 4u);
    ASSERT_EQ(first.particles.size(), 4u);
    EXPECT_EQ(first.particles[3].texture, "appended");
    EXPECT_EQ(first.effects[0].components[0].block, 3);
    EXPECT_TRUE(second.particles.empty());
    EXPECT_TRUE(second.effects.empty());
}

TEST(EffectsMerge, leavesNumbersOfNoBlockAndOfOtherKindsAlone) {
    File first;
    // No block backs these counts, which shows that the shift of 5 comes from counts. Kind 13 goes
    // from 1 to 6, while -1 stays -1 and kind 14, past the last count, keeps its 2. For decals
    // 0x7FFFFFFA + 5 is exactly 0x7FFFFFFF, but 0x7FFFFFFE + 5 passes the signed 32-bit limit and
    // gives -1.
    first.counts.fill(5);
    File second;
    second.effects.push_back(
        effectOfLevel(1, {part(kVisualEffectKind, 2), part(kParticleKind, -1), part(14, 2),
                          part(kDecalKind, 0x7FFFFFFE), part(kDecalKind, 0x7FFFFFFA), part(13, 1)}));
    merge(first, std::move(second));
    std::vector<std::int32_t> blocks;
    for (const Component& component : first.effects[0].components)
        blocks.push_back(component.block);
    EXPECT_THAT(blocks, ElementsAre(2, -1, 2, -1, 0x7FFFFFFF, 6));
}

TEST(EffectsMerge, addsEveryKindsCountAndMovesEveryBlockList) {
    File first;
    first.counts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    first.cameras.resize(1);
    File second;
    // Mirrors the first file's counts, so each sum is 14. The counts don't match the list sizes
    // here: lists are joined by their own length, as with the cameras, 1 + 2 = 3.
    second.counts = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    second.cameras.resize(2);
    second.sequences.resize(1);
    second.metaParticles.resize(1);
    second.decals.resize(1);
    second.modelBlocks.resize(1);
    second.screens.resize(1);
    merge(first, std::move(second));
    for (std::uint32_t count : first.counts)
        EXPECT_EQ(count, 14u);
    EXPECT_EQ(first.cameras.size(), 3u);
    EXPECT_EQ(first.sequences.size(), 1u);
    EXPECT_EQ(first.metaParticles.size(), 1u);
    EXPECT_EQ(first.decals.size(), 1u);
    EXPECT_EQ(first.modelBlocks.size(), 1u);
    EXPECT_EQ(first.screens.size(), 1u);
}

TEST(EffectsMerge, replacesTheEarlierEffectOfTheSameLevel) {
    File first = named("fire", {1, 3});
    merge(first, named("fire", {3}));
    // The second file's effect 0 lands at position 2 and takes the place of 1, the old level 3, in
    // the list of the name. Effect 1 itself stays in effects, so earlier positions remain valid.
    EXPECT_THAT(first.names["fire"], ElementsAre(0, 2));
    EXPECT_EQ(first.find("Fire", 3), &first.effects[2]);
    EXPECT_EQ(first.find("fire", 2), &first.effects[0]);
}

TEST(EffectsMerge, appendedEffectsNeverReplaceEachOther) {
    File first = named("smoke", {2});
    merge(first, named("smoke", {2, 2}));
    // The new effects land at 1 and 2. The old 0 goes, yet both new ones stay, since a level
    // replaces only entries from before the merge.
    EXPECT_THAT(first.names["smoke"], ElementsAre(1, 2));
}

TEST(EffectsMerge, addsNewNamesAndLevelsAndDropsInvalidIndices) {
    File first = named("fire", {1});
    File second = named("fire", {2});
    second.names["fire"].push_back(7);
    // The second file has one effect, so 7 and this 1 point at nothing. The 1 must be judged
    // before the shift or shifted too: the merged file does have an effect 1.
    second.names["rain"] = {0, 1};
    merge(first, std::move(second));
    EXPECT_THAT(first.names["fire"], ElementsAre(0, 1));
    EXPECT_THAT(first.names["rain"], ElementsAre(1));
}

TEST(EffectsFind, picksTheHighestLevelAtOrBelowTheAskedOne) {
    // Levels are out of order on purpose. For 4, find has to pass level 1 and reach level 3 at
    // position 2.
    File file = named("glow", {1, 5, 3});
    EXPECT_EQ(file.find("glow", 4), &file.effects[2]);
    EXPECT_EQ(file.find("GLOW", 5), &file.effects[1]);
    EXPECT_EQ(file.find("glow", 1), &file.effects[0]);
    EXPECT_EQ(file.find("glow", 0), nullptr);
    EXPECT_EQ(file.find("dark", 9), nullptr);
}

TEST(EffectsFind, takesTheEarliestAmongEqualLevels) {
    File file = named("glow", {2, 2});
    EXPECT_EQ(file.find("glow", 3), &file.effects[0]);
}

TEST(EffectsFind, neverReturnsLevelZero) {
    File file = named("base", {0});
    // Level 0 is not above the asked 0 or 10, and still find gives null, while knows looks at the
    // name alone.
    EXPECT_EQ(file.find("base", 0), nullptr);
    EXPECT_EQ(file.find("base", 10), nullptr);
    EXPECT_TRUE(file.knows("Base"));
}

TEST(EffectsFind, knowsANameWhoseIndicesAreAllInvalid) {
    File file;
    file.names["ghost"] = {4, 9};
    EXPECT_TRUE(file.knows("GHOST"));
    EXPECT_EQ(file.find("ghost", 3), nullptr);
    EXPECT_FALSE(file.knows("spirit"));
}

// The characters @ and [ sit just before A and just after Z in ASCII, so they catch a range that
// is one too wide. The byte C4 is outside ASCII and stays.
TEST(EffectsLower, lowersOnlyAToZ) { EXPECT_EQ(lower("AbZ[@\xC4_9"), "abz[@\xC4_9"); }

struct CurveSample {
    Curve curve;
    float x;
    float expected;
};

TEST(EffectsCurveAt, matchesSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sampled points spread evenly over 0 to 1: for three points x = 0.75 is position 1.5, halfway
    // from 10 to 30, so 20. Outside that range, for NaN and without values the result is 0. The
    // sine form {a, b, c, d} gives a * sin(b * (x - c)) + d and has no such range: 3 * (1.5 - 0.5)
    // = 3 in the first sine row.
    const std::vector<CurveSample> samples = {
        {Curve{{0, 10}, false}, 0.5f, 5},
        {Curve{{0, 10}, false}, 1, 10},
        {Curve{{0, 10}, false}, 1.0001f, 0},
        {Curve{{0, 10}, false}, -0.1f, 0},
        {Curve{{0, 10}, false}, nan, 0},
        {Curve{{0, 10, 30}, false}, 0.75f, 20},
        {Curve{{7}, false}, 0, 7},
        {Curve{{7}, false}, 0.3f, 7},
        {Curve{{7}, false}, 1, 7},
        {Curve{}, 0.5f, 0},
        {Curve{{}, true}, 0.5f, 0},
        {Curve{{2, 3, 0.5f, 1}, true}, 1.5f, 2 * std::sin(3.0f) + 1},
        {Curve{{2, 3, 0, 1}, true}, -4, 2 * std::sin(-12.0f) + 1},
    };
    for (const CurveSample& sample : samples) {
        EXPECT_FLOAT_EQ(sample.curve.at(sample.x), sample.expected) << "x = " << sample.x;
    }
    // The parentheses around the curve keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_NEAR((Curve{{2, 3.14159265f, 0, 1}, true}).at(0.5f), 3, 1e-5);
}

} // namespace
