/*
 * Follows a room's light from samples to the lights that stand for it. Samples adds up colours and
 * weights for six directions (+x, -x, +y, -y, up, down) and averages them into a Cube. From a
 * Cube, lightsFor makes an ambient colour and, depending on roomLightingType, some directional
 * lights, while addUnlitLight brightens a Cube that is too dark.
 */
#include "scene/lighting/room_light.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::scene::roomlight {
namespace {

void expectColor(const Color& got, const Color& expected, const char* what) {
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(got[c], expected[c]) << what << " channel " << c;
}

TEST(RoomLightSamples, AddAlongDirectionsAndAverageByWeight) {
    Samples samples;
    // Colours are summed times their weight: (2 + 6, 4 + 0, 6 + 2) / 4 gives (2, 1, 2).
    samples.add(0, {1, 2, 3}, 2);
    samples.add(0, {3, 0, 1}, 2);
    // Directions outside 0 to 5 must be dropped, as they would index past the six sums.
    samples.add(6, {9, 9, 9}, 1);
    samples.add(-1, {9, 9, 9}, 1);
    // The sign of each part picks the direction and its size is the weight: 0.5 toward -x and 0.25
    // toward +y.
    samples.addFacing(-0.5f, 0.25f, {4, 4, 4});
    samples.sums[5] = {7, 8, 9}; // a sum without weight
    const Cube averages = samples.averages();
    expectColor(averages[0], {2, 1, 2}, "+x");
    expectColor(averages[1], {4, 4, 4}, "-x");
    EXPECT_FLOAT_EQ(samples.weights[1], 0.5f);
    expectColor(averages[2], {4, 4, 4}, "+y");
    EXPECT_FLOAT_EQ(samples.weights[2], 0.25f);
    // Nothing was added upward, so the average is black and not a division by zero.
    expectColor(averages[4], {0, 0, 0}, "up");
    expectColor(averages[5], {7, 8, 9}, "down keeps its sum");
}

TEST(RoomLightLights, GiveOnlyTheAmbientForType2AndNothingOutside2To8) {
    Cube cube{};
    cube[0] = {1, 0, 0};
    for (const std::int32_t type : {1, 9, -4}) {
        EXPECT_FALSE(lightsFor(cube, Settings{.roomLightingType = type})) << type;
    }
    const std::optional<Lights> ambientOnly = lightsFor(cube, Settings{.roomLightingType = 2});
    ASSERT_TRUE(ambientOnly);
    EXPECT_TRUE(ambientOnly->directionals.empty());
    // (1 x 1.2 x 0.4 for +x and twice 1 x 0.25 x 0.4 for up and down) over six.
    expectColor(ambientOnly->ambient, {(0.48f + 0.2f) * 0.16666667f, 0, 0}, "ambient");
    EXPECT_FLOAT_EQ(ambientOnly->specular, 0.8f);
    EXPECT_FALSE(ambientOnly->fromLightMap);
    EXPECT_TRUE(lightsFor(cube, Settings{.roomLightingType = 2, .roomFromLightMapMix = 0.5f})->fromLightMap);
}

TEST(RoomLightLights, MakeTheStrongestResidualsIntoLightsLowestDirectionOnTies) {
    const std::optional<Lights> dark = lightsFor(Cube{}, Settings{.roomLightingType = 5});
    ASSERT_TRUE(dark);
    expectColor(dark->ambient, {0, 0, 0}, "ambient");
    ASSERT_EQ(dark->directionals.size(), 3u);
    // All residuals tie at 0, so the lowest direction, +x, is taken all three times: a direction
    // may repeat.
    for (const Directional& light : dark->directionals) {
        expectColor(light.color, {0, 0, 0}, "colour");
        EXPECT_EQ(light.direction, (std::array<float, 3>{1, 0, -0.75f}));
    }

    Cube cube{};
    cube[0] = {1, 0, 0};
    const std::optional<Lights> lit = lightsFor(cube, Settings{.roomLightingType = 4, .roomDirectionalBoost = 2});
    ASSERT_TRUE(lit);
    ASSERT_EQ(lit->directionals.size(), 2u);
    // About 0.1133. It leaves 0.3667 for +x, doubled by the boost to 0.7333. The other sides tie
    // at -0.1133, and -x comes first; its negative colour is kept, not cut off at 0.
    const float ambient = (0.48f + 0.2f) * 0.16666667f;
    expectColor(lit->directionals[0].color, {(0.48f - ambient) * 2, 0, 0}, "+x light");
    EXPECT_EQ(lit->directionals[0].direction, (std::array<float, 3>{1, 0, -0.75f}));
    expectColor(lit->directionals[1].color, {-ambient * 2, 0, 0}, "-x light");
    EXPECT_EQ(lit->directionals[1].direction, (std::array<float, 3>{-1, 0, -0.75f}));
}

TEST(RoomLightLights, ChooseAmongTheSidesOnlyUpToType4) {
    Cube cube{};
    cube[5] = {0, 0, 5}; // light travelling down, strong
    const std::optional<Lights> sides = lightsFor(cube, Settings{.roomLightingType = 4});
    ASSERT_TRUE(sides);
    for (const Directional& light : sides->directionals)
        EXPECT_NE(light.direction[2], -1.0f);
    // From the same cube, type 5 may also choose up and down, so the strong downward light comes
    // first.
    const std::optional<Lights> all = lightsFor(cube, Settings{.roomLightingType = 5});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->directionals[0].direction, (std::array<float, 3>{0, 0, -1}));
}

TEST(RoomLightUnlit, GivesTheShareOfAnUnlitRoom) {
    Cube quarterBright{};
    // Counts as 0.25 bright; the negative channel takes nothing off.
    quarterBright.fill({0.25f, -0.1f, 0});
    struct Case {
        const char* name;
        Color unlit;
        float threshold;
        bool lamplit;
        float share;
    };
    // Below the threshold the share is 1 - brightness / threshold, so 1 - 0.25 / 0.5 = 0.5. A
    // threshold of 0 can't be divided by, and lamplit alone decides.
    const Case cases[] = {
        {"below the threshold", {0.1f, 0.1f, 0.1f}, 0.5f, false, 0.5f},
        {"above the threshold", {0.1f, 0.1f, 0.1f}, 0.2f, false, 0},
        {"at the threshold", {0.1f, 0.1f, 0.1f}, 0.25f, false, 0},
        {"a black unlit colour", {0, 0, 0}, 0.5f, false, 0},
        {"no threshold, lamplit", {0.1f, 0.1f, 0.1f}, 0, true, 0},
        {"no threshold, not lamplit", {0.1f, 0.1f, 0.1f}, 0, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(unlitShare(quarterBright, c.unlit, c.threshold, c.lamplit), c.share) << c.name;
        Cube cube = quarterBright;
        addUnlitLight(cube, c.unlit, c.threshold, c.lamplit);
        expectColor(cube[3], {0.25f + c.share * c.unlit[0], -0.1f + c.share * c.unlit[1], c.share * c.unlit[2]},
                    c.name);
    }
    Cube bright{};
    // Brighter than the threshold: 1 - 0.6 / 0.5 would be negative, but the share stops at 0.
    bright.fill({0.6f, 0.6f, 0.6f});
    EXPECT_EQ(unlitShare(bright, {0.1f, 0.1f, 0.1f}, 0.5f, false), 0);
}

} // namespace
} // namespace wrn::scene::roomlight
