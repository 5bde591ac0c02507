/*
 * Checks how the lights that fall on one object are gathered and ranked. pointLights turns portals
 * and lamps into point lights, each with a room, a strength and a reach. choose then scores those
 * against the object's eight box corners, next to the directional lights already in the base
 * lighting, and keeps at most eight. fromRoom, lightStorey and boxCorners prepare such inputs and
 * are tested apart. The helpers at the top build lights whose scores can be worked out by hand, so
 * a test can state its expected order in plain numbers.
 */
#include "scene/lighting/object_lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::scene {
namespace {

using objectlights::Corners;
using objectlights::LampLight;
using objectlights::PointLight;
using Light = ObjectLighting::Light;

// Spot flag, axis and angles stay at their defaults, which makes a plain lamp; a test that wants a
// spot sets them afterwards.
LampLight lamp(std::array<float, 3> colour, float falloff) {
    LampLight l;
    l.room = 1;
    l.position = {1, 2, 3};
    l.colour = colour;
    l.falloff = falloff;
    return l;
}

// A box shrunk to one point makes the corners agree on distance and side, so a score depends on
// that point alone.
Corners allAt(objectlights::Point p) {
    Corners corners;
    corners.fill(p);
    return corners;
}

// A directional light scores a quarter of its colour's length, so a brightness of 4 scores 1.
Light directional(float brightness) {
    Light light;
    light.colour = {brightness, 0, 0};
    return light;
}

// The colour is four times the strength, the same ratio pointLights produces, so a test can read
// the strength back as colour[0] / 4. The range of 100 reaches the positions used here unless a
// test shortens it.
PointLight pointAt(std::array<float, 3> position, float strength, std::int16_t room = 1) {
    PointLight p;
    p.room = room;
    p.strength = strength;
    p.light.point = true;
    p.light.position = position;
    p.light.colour = {strength * 4, 0, 0};
    p.light.range = 100;
    return p;
}

// A lamp is kept when its colour's length exceeds the threshold, so a length equal to it is
// dropped. The range is the distance d at which length / (falloff * d * d + 1) has sunk to the
// threshold: {0, 3, 4} has length 5, and with falloff 2 and threshold 0.5 that gives sqrt((10 - 1)
// / 2), about 2.12. Without falloff no such distance exists, and 10000 takes its place.
TEST(ObjectLights, LampRangeAndSpotTable) {
    struct Row {
        const char* name;
        LampLight lamp;
        bool kept;
        float range;
    };
    LampLight spotNoAxis = lamp({2, 0, 0}, 0);
    spotNoAxis.spot = true;
    LampLight plainNoAxis = lamp({2, 0, 0}, 0);
    LampLight dark = lamp({0, 0, 0}, 1);
    const Row rows[] = {
        {"colour equal to the threshold", lamp({0.3f, 0.4f, 0}, 1), false, 0},
        {"no falloff reaches far", lamp({0.6f, 0.8f, 0}, 0), true, 10000},
        {"falloff shortens the reach", lamp({0, 3, 4}, 2), true, std::sqrt((5 / 0.5f - 1) / 2)},
        {"a spot without an axis", spotNoAxis, false, 0},
        {"a plain lamp without an axis", plainNoAxis, true, 10000},
        {"a dark lamp", dark, false, 0},
    };
    for (const Row& row : rows) {
        const std::vector<PointLight> points = objectlights::pointLights({}, {row.lamp}, 0.5f);
        // The ASSERT ends the test on a wrong count, so points[0] below is never read from an
        // empty list.
        ASSERT_EQ(points.size(), row.kept ? 1u : 0u) << row.name;
        if (!row.kept) continue;
        const PointLight& p = points[0];
        EXPECT_FLOAT_EQ(p.light.range, row.range) << row.name;
        EXPECT_EQ(p.room, 1) << row.name;
        EXPECT_TRUE(p.light.point) << row.name;
        EXPECT_FALSE(p.light.sun) << row.name;
        EXPECT_FALSE(p.light.spot) << row.name;
        EXPECT_FALSE(p.oneSided) << row.name;
        EXPECT_EQ(p.light.direction, (std::array<float, 3>{0, 0, 1})) << row.name;
        // Strength is a quarter of the colour's length, 1.25 for {0, 3, 4}, which puts lamps on
        // the same scale as directional lights.
        EXPECT_FLOAT_EQ(p.strength,
                        std::sqrt(row.lamp.colour[0] * row.lamp.colour[0] + row.lamp.colour[1] * row.lamp.colour[1] +
                                  row.lamp.colour[2] * row.lamp.colour[2]) *
                            0.25f)
            << row.name;
        EXPECT_EQ(p.light.position, row.lamp.position) << row.name;
        EXPECT_EQ(p.light.falloff, row.lamp.falloff) << row.name;
    }
}

// The range divides by the threshold, so zero or a negative value has no usable reach and yields
// no lights, however bright the lamp.
TEST(ObjectLights, NoThresholdMakesNoPointLights) {
    EXPECT_TRUE(objectlights::pointLights({}, {lamp({5, 5, 5}, 0)}, 0).empty());
    EXPECT_TRUE(objectlights::pointLights({}, {lamp({5, 5, 5}, 0)}, -1).empty());
}

// The axis has length 4 and must come out as a unit vector. The angles are full widths: the inner
// cosine is that of 1.0 / 2, and the outer adds half the penumbra, 0.5 + 0.25.
TEST(ObjectLights, SpotLampTakesItsConeFromTheAxis) {
    LampLight spot = lamp({2, 0, 0}, 0);
    spot.spot = true;
    spot.axis = {0, 0, -4};
    spot.coneAngle = 1.0f;
    spot.penumbraAngle = 0.5f;
    const std::vector<PointLight> points = objectlights::pointLights({}, {spot}, 0.5f);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].light.spot);
    EXPECT_EQ(points[0].light.direction, (std::array<float, 3>{0, 0, -1}));
    EXPECT_FLOAT_EQ(points[0].light.cosInner, std::cos(0.5f));
    EXPECT_FLOAT_EQ(points[0].light.cosOuter, std::cos(0.75f));
}

lotlighting::PortalLight portalLight(bool spot, std::array<float, 3> axis) {
    lotlighting::PortalLight portal;
    portal.room = 3;
    portal.portal.directionX = 0;
    portal.portal.directionY = -1;
    portal.spillX = 4;
    portal.spillY = 5;
    portal.spillZ = 6;
    portal.lightX = 7;
    portal.lightY = 8;
    portal.lightZ = 9;
    portal.axisX = axis[0];
    portal.axisY = axis[1];
    portal.axisZ = axis[2];
    portal.spot = spot;
    portal.cone = 1;
    portal.penumbra = 0.2f;
    // Main and inner differ in both colour and falloff, so a swap of the two would show.
    windowlight::Result lit;
    lit.main = {{2, 0, 0}, 0.5f};
    lit.inner = windowlight::Light{{0, 2, 0}, 0.25f};
    portal.lit = lit;
    return portal;
}

TEST(ObjectLights, PortalsGiveAMainAndAOneSidedInnerLightAfterTheLamps) {
    const lotlighting::PortalLight unlit{};
    const std::vector<lotlighting::PortalLight> portals{unlit, portalLight(true, {0, 1, 0}),
                                                        portalLight(false, {0, 1, 0})};
    const std::vector<PointLight> points = objectlights::pointLights(portals, {lamp({2, 0, 0}, 0)}, 0.5f);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].room, 1);
    for (std::size_t i = 1; i < 5; ++i) {
        const PointLight& p = points[i];
        // Index 0 is the lamp. Each lit portal then adds its main light followed by its inner one,
        // which puts the inner lights at 2 and 4, while the unlit portal takes no index. An inner
        // light isn't a spot even when its portal is.
        const bool inner = i % 2 == 0;
        EXPECT_EQ(p.room, 3) << i;
        EXPECT_EQ(p.oneSided, inner) << i;
        EXPECT_EQ(p.light.spot, i == 1) << i;
        EXPECT_EQ(p.light.position, (std::array<float, 3>{7, 8, 9})) << i;
        // The dividing plane passes through the spill point, not through the light's own position.
        EXPECT_EQ(p.planePoint, (std::array<float, 3>{4, 5, 6})) << i;
        EXPECT_EQ(p.planeNormal, (std::array<float, 2>{0, -1})) << i;
        EXPECT_EQ(p.light.falloff, inner ? 0.25f : 0.5f) << i;
        EXPECT_EQ(p.light.colour, inner ? (std::array<float, 3>{0, 2, 0}) : (std::array<float, 3>{2, 0, 0})) << i;
    }
    EXPECT_FLOAT_EQ(points[1].light.cosOuter, std::cos(0.6f));
    EXPECT_EQ(points[1].light.direction, (std::array<float, 3>{0, 1, 0}));
    // A spot portal without an axis loses its main light but keeps its inner one.
    const std::vector<PointLight> axisless = objectlights::pointLights({portalLight(true, {0, 0, 0})}, {}, 0.5f);
    ASSERT_EQ(axisless.size(), 1u);
    EXPECT_TRUE(axisless[0].oneSided);
}

TEST(ObjectLights, ChooseKeepsTheStrongestEightDirectionalFirst) {
    ObjectLighting base;
    base.ambient = {0.1f, 0.2f, 0.3f};
    base.tint = {0.5f, 0.5f, 0.5f};
    base.ownColourShare = 0.25f;
    base.lights = {directional(4)}; // score 1
    std::vector<PointLight> points;
    // Eight point lights right at the part with strengths 0.5 .. 4, and one of equal score to the room light.
    for (int i = 1; i <= 8; ++i)
        points.push_back(pointAt({0, 0, 0}, 0.5f * float(i)));
    points.push_back(pointAt({0, 0, 0}, 1));
    // At strength 100 it would come first if choose didn't compare rooms.
    points.push_back(pointAt({0, 0, 0}, 100, 2)); // another room's
    const ObjectLighting chosen = objectlights::choose(base, points, 1, allAt({0, 0, 0}));
    // Ten candidates from room 1 compete for eight places: six point lights score above 1, the
    // room light scores 1, and one of the two point lights that also score 1 takes the last place.
    // The room light still stands first, since directional lights precede point lights in the
    // result whatever their scores.
    ASSERT_EQ(chosen.lights.size(), 8u);
    EXPECT_FALSE(chosen.lights[0].point); // kept, and before every point light
    std::vector<float> strengths;
    for (std::size_t i = 1; i < 8; ++i) {
        EXPECT_TRUE(chosen.lights[i].point);
        strengths.push_back(chosen.lights[i].colour[0] / 4);
    }
    // The scores sorted: 4, 3.5, 3, 2.5, 2, 1.5, then the room light (1, added first), dropping the two others
    // of 1 and the 0.5.
    EXPECT_EQ(strengths, (std::vector<float>{4, 3.5f, 3, 2.5f, 2, 1.5f, 1}));
    EXPECT_EQ(chosen.ambient, base.ambient);
    EXPECT_EQ(chosen.tint, base.tint);
    EXPECT_EQ(chosen.ownColourShare, 0.25f);
}

TEST(ObjectLights, ChooseKeepsTheRoomLightFirstAmongEqualScores) {
    ObjectLighting base;
    base.lights = {directional(4)};
    const ObjectLighting chosen = objectlights::choose(base, {pointAt({0, 0, 0}, 1)}, 1, allAt({0, 0, 0}));
    ASSERT_EQ(chosen.lights.size(), 2u);
    EXPECT_FALSE(chosen.lights[0].point);
    EXPECT_TRUE(chosen.lights[1].point);
}

// A light needs a score above zero to stay. NaN fails every ordered comparison, so it has to be
// dropped as well, or ranking by score would have no consistent order. The point light is 50 away
// with a range of 10.
TEST(ObjectLights, ChooseDropsLightsWithoutAScore) {
    ObjectLighting base;
    base.lights = {directional(0), directional(std::numeric_limits<float>::quiet_NaN()), directional(1)};
    PointLight far = pointAt({50, 0, 0}, 1);
    far.light.range = 10;
    const ObjectLighting chosen = objectlights::choose(base, {far}, 1, allAt({0, 0, 0}));
    ASSERT_EQ(chosen.lights.size(), 1u);
    EXPECT_EQ(chosen.lights[0].colour[0], 1);
}

// The side follows from (corner - planePoint) . planeNormal in x and y. With normal {1, 0} that is
// x - 2, so 2 gives 0 and is still lit, while 1.999 is dark. Neither the corner's y of 7 nor the
// light's own place at x = 0 matters.
TEST(ObjectLights, OneSidedLightsOnlyItsInnerSide) {
    PointLight inner = pointAt({0, 0, 1}, 1);
    inner.oneSided = true;
    inner.planePoint = {2, 2, 0};
    inner.planeNormal = {1, 0};
    struct Row {
        float x;
        bool lit;
    };
    for (const Row& row : {Row{2, true}, Row{2.5f, true}, Row{1.999f, false}}) {
        const ObjectLighting chosen = objectlights::choose({}, {inner}, 1, allAt({row.x, 7, 0}));
        EXPECT_EQ(chosen.lights.size(), row.lit ? 1u : 0u) << row.x;
    }
}

TEST(ObjectLights, PointScoreFallsOffWithinRange) {
    PointLight p = pointAt({0, 0, 0}, 2);
    p.light.falloff = 0.5f;
    p.light.range = 3;
    // The best corner counts: one corner at distance 2 of a box whose others are out of range.
    Corners corners = allAt({10, 0, 0});
    corners[5] = {0, 2, 0};
    const ObjectLighting chosen = objectlights::choose({}, {p}, 1, corners);
    ASSERT_EQ(chosen.lights.size(), 1u);
    // The whole light is compared, because choose must pass it on unchanged, with no score worked
    // into its colour.
    EXPECT_EQ(chosen.lights[0], p.light);
    // 2 / (0.5 * 4 + 1) = 2/3 beats a directional light of score 0.6 (|colour| 2.4).
    ObjectLighting base;
    base.lights = {directional(2.4f)};
    const ObjectLighting both = objectlights::choose(base, {p}, 1, corners);
    ASSERT_EQ(both.lights.size(), 2u);
    EXPECT_FALSE(both.lights[0].point); // still first, by the partition
    // At distance exactly the range nothing is lit.
    EXPECT_TRUE(objectlights::choose({}, {p}, 1, allAt({0, 3, 0})).lights.empty());
}

TEST(ObjectLights, SpotScoreFadesBetweenOuterAndInnerCone) {
    PointLight spot = pointAt({0, 0, 0}, 1);
    spot.light.spot = true;
    spot.light.direction = {0, 0, 1}; // lights the points where -(direction . offset) is large: below it
    spot.light.cosInner = 0.9f;
    spot.light.cosOuter = 0.5f;
    // Straight below: full strength 1; at cos 0.7 half of it; at cos 0.4 nothing; at the light itself nothing.
    const float s = std::sqrt(1 - 0.49f);
    const struct {
        objectlights::Point at;
        float expected;
    } rows[] = {{{0, 0, -1}, 1}, {{s, 0, -0.7f}, 0.5f}, {{std::sqrt(1 - 0.16f), 0, -0.4f}, 0}, {{0, 0, 0}, 0}};
    for (const auto& row : rows) {
        const ObjectLighting chosen = objectlights::choose({}, {spot}, 1, allAt(row.at));
        ASSERT_EQ(chosen.lights.size(), row.expected > 0 ? 1u : 0u) << row.at[0];
        if (row.expected == 0) continue;
        // The spot ranks between plain lights just above and below its expected score.
        PointLight above = pointAt({0, 0, -1}, row.expected * 1.01f);
        PointLight below = pointAt({0, 0, -1}, row.expected * 0.99f);
        // A score that is too high would put the spot at index 0 and one too low at index 2, so
        // the middle place pins it to within about one percent.
        const ObjectLighting order = objectlights::choose({}, {below, spot, above}, 1, allAt(row.at));
        ASSERT_EQ(order.lights.size(), 3u);
        EXPECT_TRUE(order.lights[1].spot) << row.at[0];
    }
}

// Room lights store the way the light travels and object lights the way back to its source, so
// each component changes sign.
TEST(ObjectLights, FromRoomTurnsDirectionsOfTravelTowardTheLight) {
    roomlight::Lights room;
    room.ambient = {0.1f, 0.2f, 0.3f};
    room.directionals = {
        {{1, 1, 1}, {1, 0, 0}}, {{2, 2, 2}, {0, 0, 1}}, {{3, 3, 3}, {0, 0, -1}}, {{4, 4, 4}, {0, 0.6f, 0.8f}}};
    const ObjectLighting lit = objectlights::fromRoom(room);
    EXPECT_EQ(lit.ambient, room.ambient);
    ASSERT_EQ(lit.lights.size(), 4u);
    const std::array<std::array<float, 3>, 4> expected{{{-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, -0.6f, -0.8f}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Light& l = lit.lights[i];
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(l.direction[k], expected[i][k], 1e-6f) << i << " " << k;
        EXPECT_EQ(l.colour, room.directionals[i].color);
        EXPECT_FALSE(l.sun || l.point || l.spot);
        EXPECT_EQ(l.range, 0);
        EXPECT_EQ(l.falloff, 0);
        EXPECT_EQ(l.cosInner, 1);
        EXPECT_EQ(l.cosOuter, 1);
        EXPECT_EQ(l.position, (std::array<float, 3>{}));
    }
    EXPECT_EQ(lit.tint, (std::array<float, 3>{1, 1, 1}));
}

// The climb goes on while the next storey's floor is at or below the object, with a small
// allowance: 2.995 counts as standing on a floor at 3, and 2.9 doesn't. Without a height function
// the starting storey comes back.
TEST(ObjectLights, LightStoreyClimbsFloorsAtOrBelowTheObject) {
    const Transform atZero = Transform::at(3, 4, 0, 0);
    EXPECT_EQ(objectlights::lightStorey({}, atZero, 2), 2);
    // With each floor at 0 nothing else would end the climb, so it is bounded: from storey 2 it
    // stops at 18.
    EXPECT_EQ(objectlights::lightStorey([](int, float, float) { return 0.0f; }, atZero, 2), 18);
    // Floors 3 a storey counting from 1: an object at 3 on storey 0 stands on storey 1's floor.
    std::vector<int> asked;
    auto height = [&](int level, float x, float y) {
        asked.push_back(level);
        EXPECT_EQ(x, 3);
        EXPECT_EQ(y, 4);
        return float(level - 1) * 3;
    };
    EXPECT_EQ(objectlights::lightStorey(height, Transform::at(3, 4, 2.995f, 0), 0), 1);
    // Storey 0 first asks for level 2, whose floor at 3 is reached, then for level 3, whose floor
    // at 6 ends the climb.
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));
    EXPECT_EQ(objectlights::lightStorey(height, Transform::at(3, 4, 2.9f, 0), 0), 0);
}

// Positions are read as x, y, z triples, and the trailing 9 is an incomplete one that doesn't
// count. The bounds are {-1, 0, 0} to {1, 2, 3}: index 1 takes the high x, index 2 the high y and
// index 7 the high end of all three axes.
TEST(ObjectLights, BoxCornersArePlacedInOrder) {
    Primitive primitive;
    primitive.positions = {0, 0, 0, 1, 2, 3, -1, 1, 0.5f, 9};
    const Corners corners = objectlights::boxCorners(primitive, Transform::at(10, 20, 30, 0));
    EXPECT_EQ(corners[0], (objectlights::Point{9, 20, 30}));
    EXPECT_EQ(corners[1], (objectlights::Point{11, 20, 30}));
    EXPECT_EQ(corners[2], (objectlights::Point{9, 22, 30}));
    EXPECT_EQ(corners[7], (objectlights::Point{11, 22, 33}));
    Primitive empty;
    empty.origin = {1, 1, 1};
    for (const objectlights::Point& p : objectlights::boxCorners(empty, Transform::at(1, 0, 0, 0)))
        EXPECT_EQ(p, (objectlights::Point{2, 1, 1}));
}

} // namespace
} // namespace wrn::scene
