/*
 * Checks how withZoraLights() merges an ObjectLighting's two light lists into one, how
 * perPixelLights() picks indices from the list, and how records compare. lamp() puts its strength
 * in the red channel alone, so reds() can read the order of a merged list back as plain numbers.
 */
#include "scene/lighting/object_lighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace wrn::scene {
namespace {

ObjectLighting::Light lamp(float strength, bool point = false, bool spot = false) {
    ObjectLighting::Light light;
    light.colour = {strength, 0, 0};
    light.point = point;
    light.spot = spot;
    return light;
}

std::vector<float> reds(const std::vector<ObjectLighting::Light>& lights) {
    std::vector<float> out;
    for (const auto& l : lights)
        out.push_back(l.colour[0]);
    return out;
}

TEST(ZoraLights, EqualStrengthsKeepRecordLampsBeforePortalLights) {
    ObjectLighting lighting;
    lighting.ambient = {0.1f, 0.2f, 0.3f};
    // All five lamps are equally strong, so only a stable sort keeps tags 1 to 3 ahead of 4 and 5.
    // The tag sits in position, which has no part in the ranking.
    for (float tag : {1.0f, 2.0f, 3.0f}) {
        lighting.lights.push_back(lamp(1));
        lighting.lights.back().position = {tag, 0, 0};
    }
    for (float tag : {4.0f, 5.0f}) {
        lighting.zoraLights.push_back(lamp(1));
        lighting.zoraLights.back().position = {tag, 0, 0};
    }
    const ObjectLighting merged = withZoraLights(lighting);
    ASSERT_EQ(merged.lights.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(merged.lights[i].position[0], float(i + 1));
    EXPECT_TRUE(merged.zoraLights.empty());
    EXPECT_EQ(merged.ambient, lighting.ambient);
}

TEST(ZoraLights, TheEightStrongestRemainStrongestFirst) {
    ObjectLighting lighting;
    for (float s : {7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f})
        lighting.lights.push_back(lamp(s));
    for (float s : {9.0f, 0.5f, 3.5f, 0.25f})
        lighting.zoraLights.push_back(lamp(s));
    // Eleven lights compete for eight places: 1, 0.5 and 0.25 drop out, and 3.5 from the second
    // list lands between 4 and 3 of the first.
    EXPECT_EQ(reds(withZoraLights(lighting).lights), (std::vector<float>{9, 7, 6, 5, 4, 3.5f, 3, 2}));
}

TEST(PerPixelLights, PicksDirectionalLightsThenOnePlainPointLightBeforeASpot) {
    struct Row {
        std::vector<ObjectLighting::Light> lights;
        unsigned long count;
        std::vector<std::size_t> expected;
    };
    // With a count of 2 the first row yields {0, 1}, not the directional light at index 2. In the
    // second, directional lights take all three places and leave none for a point light. The third
    // passes over the spot at index 1 for the plain point light after it, while the fourth takes
    // the spot because there is no other.
    const Row rows[] = {
        {{lamp(1), lamp(1, true), lamp(1)}, 2, {0, 1}},
        {{lamp(1, true, true), lamp(1, true), lamp(1), lamp(1), lamp(1), lamp(1)}, 8, {2, 3, 4}},
        {{lamp(1), lamp(1, true, true), lamp(1, true)}, 8, {0, 2}},
        {{lamp(1), lamp(1, true, true)}, 8, {0, 1}},
        {{lamp(1), lamp(1)}, 0, {}},
        {{}, 8, {}},
    };
    for (const Row& row : rows) {
        ObjectLighting lighting;
        lighting.lights = row.lights;
        const PerPixelLights chosen = perPixelLights(lighting, row.count);
        // Has to hold before the loop, which uses the count to index the expected list.
        ASSERT_EQ(chosen.count, row.expected.size());
        for (std::size_t i = 0; i < chosen.count; ++i)
            EXPECT_EQ(chosen.lights[i], row.expected[i]);
    }
}

TEST(ObjectLightingEquality, ComparesEveryFieldInOrder) {
    ObjectLighting a;
    a.lights = {lamp(1), lamp(2)};
    ObjectLighting b = a;
    EXPECT_TRUE(a == b);
    b.lights = {lamp(2), lamp(1)};
    EXPECT_FALSE(a == b);
    b = a;
    b.overrideColour = std::array<float, 3>{0.5f, 0.6f, 0.75f};
    EXPECT_FALSE(a == b);
    b = a;
    b.lights[1].cosOuter = 0.5f;
    EXPECT_FALSE(a == b);
    b = a;
    // Fields compare as floats, not as bits: -0 equals 0, and a record holding a NaN is not even
    // equal to itself.
    b.ambient[0] = -0.0f;
    EXPECT_TRUE(a == b);
    b.ambient[0] = std::nanf("");
    EXPECT_FALSE(b == b);
}

TEST(ZoraLights, ALightWithANanColourSortsAsADarkOne) {
    ObjectLighting lighting;
    // Every comparison with NaN is false, which would break the ordering a sort relies on, so its
    // strength has to be ranked as a number.
    for (float s : {2.0f, std::nanf(""), 3.0f})
        lighting.lights.push_back(lamp(s));
    lighting.zoraLights = {lamp(1), lamp(0)};
    const std::vector<float> sorted = reds(withZoraLights(lighting).lights);
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted[0], 3);
    EXPECT_EQ(sorted[1], 2);
    EXPECT_EQ(sorted[2], 1);
    // Ties keep their order: the NaN light ranks like the zero one and stands before it.
    EXPECT_TRUE(std::isnan(sorted[3]));
    EXPECT_EQ(sorted[4], 0);
}

} // namespace
} // namespace wrn::scene
