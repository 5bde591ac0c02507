/*
 * Checks how windows, doors and arches light a room, in three stages. suppress goes over a whole
 * list of portals and writes into each how much its neighbours lower it, skyLight blends the sky
 * with the directional lights for one direction, and lightsFor turns one portal, the daylight and
 * the wall's light into a main light, an ambient colour, spills and sometimes an inner light. The
 * helpers build on each other: window gives litWindow its geometry and skyOnly gives passingDay
 * its sky. Each test then changes the one field it is about and compares with values worked out by
 * hand.
 */
#include "scene/lighting/window_light.h"

#include "scene/lighting/level_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace wrn::scene::windowlight {
namespace {

// The first number is the radius, the second the share a neighbour in the same wall can take off,
// the third the share used at right angles. The share fades linearly with the distance between the
// windows' middles: side by side that distance is 1, so (1 − 1/4) × 0.2 = 0.15 goes and 0.85 is
// left.
const Suppression kSuppression{4, 0.2f, 0.2f};

// A window of room 1 on level 0 over the span, its light travelling (dx, dy).
Portal window(float x0, float y0, float x1, float y1, float dx, float dy, std::int16_t room = 1, float level = 0) {
    Portal p;
    p.room = room;
    p.level = level;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    p.directionX = dx;
    p.directionY = dy;
    p.suppression = 0.5f; // suppress starts from 1 whatever it finds
    return p;
}

// Each row changes one condition of the side by side pair. Facing windows have their middles 2
// apart, so each loses (1 − 2/4) × 0.2 = 0.1, while the same two turned back to back lose nothing.
// In "more than all" the loss would be 0.75 × 2 = 1.5, which shows that the result stops at 0 and
// does not go negative.
TEST(WindowLightSuppression, LowerNeighboursOfOneRoomByDistanceAndAngle) {
    struct Row {
        const char* name;
        std::vector<Portal> portals;
        Suppression suppression;
        std::vector<float> expected;
    };
    // The middles are (0.5, 0) and (2, 0.5), so the distance is √(1.5² + 0.5²) = √2.5. The factor
    // 0.1 is the third number of that row's suppression, which differs from the second so that a
    // mix-up would show.
    const float corner = 1 - (1 - std::sqrt(2.5f) / 4) * 0.1f;
    const std::vector<Row> rows{
        {"side by side in one wall",
         {window(0, 0, 1, 0, 0, 1), window(1, 0, 2, 0, 0, 1)},
         kSuppression,
         {0.85f, 0.85f}},
        {"alone", {window(0, 0, 1, 0, 0, 1)}, kSuppression, {1}},
        {"other room", {window(0, 0, 1, 0, 0, 1), window(1, 0, 2, 0, 0, 1, 2)}, kSuppression, {1, 1}},
        {"outdoors never lowered", {window(0, 0, 1, 0, 0, 1, 0), window(1, 0, 2, 0, 0, 1, 0)}, kSuppression, {1, 1}},
        {"past the radius", {window(0, 0, 1, 0, 0, 1), window(5, 0, 6, 0, 0, 1)}, kSuppression, {1, 1}},
        {"facing each other", {window(0, 0, 1, 0, 0, 1), window(0, 2, 1, 2, 0, -1)}, kSuppression, {0.9f, 0.9f}},
        {"back to back", {window(0, 0, 1, 0, 0, -1), window(0, 2, 1, 2, 0, 1)}, kSuppression, {1, 1}},
        {"other level", {window(0, 0, 1, 0, 0, 1), window(1, 0, 2, 0, 0, 1, 1, 1)}, kSuppression, {1, 1}},
        {"at right angles", {window(0, 0, 1, 0, 0, 1), window(2, 0, 2, 1, -1, 0)}, {4, 0.2f, 0.1f}, {corner, corner}},
        {"more than all", {window(0, 0, 1, 0, 0, 1), window(1, 0, 2, 0, 0, 1)}, {4, 2, 2}, {0, 0}},
        {"no amount", {window(0, 0, 1, 0, 0, 1), window(1, 0, 2, 0, 0, 1)}, {4, 0, 0.2f}, {1, 1}},
        {"no radius", {window(0, 0, 1, 0, 0, 1), window(1, 0, 2, 0, 0, 1)}, {-1, 0.2f, 0.2f}, {1, 1}},
    };
    // The row is copied because suppress changes the portals in place and the table is const.
    for (Row row : rows) {
        suppress(row.portals, row.suppression);
        for (std::size_t k = 0; k < row.expected.size(); ++k)
            EXPECT_NEAR(row.portals[k].suppression, row.expected[k], 1e-6f) << row.name << " " << k;
    }
}

// The windows stand in one long wall, each a tile from the next, so any of them that takes part
// has a neighbour well inside the radius of 4.
TEST(WindowLightSuppression, LeaveWindowsPast1024OutWithOneWarning) {
    std::vector<Portal> portals;
    for (int k = 0; k < 1025; ++k)
        portals.push_back(window(float(k), 0, float(k + 1), 0, 0, 1));
    testing::internal::CaptureStderr();
    // Two calls over the same list must still log the warning a single time.
    suppress(portals, kSuppression);
    suppress(portals, kSuppression);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::occurrences(log, "window light: windows and doors past 1024 share no light"), 1u);
    // Index 1023 is the last of the 1024 that take part, and its neighbour 1022 lowers it. Index
    // 1024 is just as close to 1023 but is left out, and it still has to be set to 1 from the 0.5
    // that window gave it.
    EXPECT_LT(portals[1023].suppression, 1);
    EXPECT_EQ(portals[1024].suppression, 1);
}

Daylight skyOnly(Color sky, float outdoorStrength) {
    Daylight day;
    day.skyColor = sky;
    day.outdoorStrength = outdoorStrength;
    return day;
}

// A light's weight is its strength times how well its direction agrees with the one asked for, and
// zero when it faces away. The sky gets 1 minus the sum of the weights, which may turn negative
// and is kept so.
TEST(WindowLightSky, WeighsTheFirstFourLightsAgainstTheSkyWithoutClamping) {
    Daylight day = skyOnly({1, 1, 1}, 2);
    // With no lights the sky has the full weight 1, so the result is its colour times the outdoor
    // strength.
    EXPECT_EQ(skyLight(day, {0, 0, 1}), (Color{2, 2, 2}));
    day.lights.push_back({{0.5f, 0, 0}, 2, {0, 0, 1}});
    day.lights.push_back({{0, 1, 0}, 1, {0, 0, -1}}); // faces away: no weight
    // Lights without strength add nothing, but they fill the third and fourth places, so the light
    // after them is the fifth.
    day.lights.push_back({{0, 0, 0}, 0, {0, 0, 1}});
    day.lights.push_back({{0, 0, 0}, 0, {0, 0, 1}});
    day.lights.push_back({{9, 9, 9}, 1, {0, 0, 1}}); // a fifth light is not counted
    // (2 × 0.5 + (1 − 2) × 1, (1 − 2) × 1, (1 − 2) × 1) × 2
    EXPECT_EQ(skyLight(day, {0, 0, 1}), (Color{0, -2, -2}));
}

void expectNear(const Color& got, const Color& want, const char* what) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-5f) << what << " channel " << k;
}

// A window of room 1 letting light travel +y, with modifiers that pass everything.
Portal litWindow() {
    // Colour channels, strength and falloffs all differ, so a swapped channel or factor changes
    // the result. The suppression is set back to 1 because window leaves 0.5 there.
    Portal p = window(0, 0, 1, 0, 0, 1);
    p.suppression = 1;
    p.strength = 2;
    p.color = {1, 0.5f, 0.25f};
    p.falloff = 3;
    p.spill.color = {1, 1, 1};
    p.spill.falloff = 2;
    p.spill.room = 1;
    p.spill.level = 1;
    return p;
}

Daylight passingDay() {
    Daylight day = skyOnly({0.5f, 0.5f, 0.5f}, 1);
    // Light from −y meets a window whose light travels +y, since the sky is asked for the
    // direction opposite to the travel. Its weight is 0.5, so red becomes 0.5 × 1 + 0.5 × 0.5 =
    // 0.75 and the other channels 0.25.
    day.lights.push_back({{1, 0, 0}, 0.5f, {0, -1, 0}});
    // The four falloff factors 4, 5, 6 and 7 are all different, so each resulting falloff tells
    // which factor was applied: 3 × 4 = 12 for the main light, 2 × 5 = 10 for the first spill, 3 ×
    // 6 = 18 for the inner light and 2 × 7 = 14 for the second spill.
    day.insidePortals = {1, 4, 1, 5};
    day.insidePortalSpills = {1, 6, 1, 7};
    day.outsidePortals = {1, 1, 1, 1};
    day.outsidePortalSpills = {1, 1, 1, 1};
    day.doorOrArchDirectMultiplier = 0.25f;
    return day;
}

const Color kWall{0.2f, 0.2f, 0.2f};

TEST(WindowLightPortals, LetDaylightWithoutASkyLightInAsTheSkyAndWall) {
    Daylight day = passingDay();
    Result r = lightsFor(litWindow(), true, day, kWall);
    // D = skyLight of (0, −1, 0) = (0.5 + 0.25, 0.25, 0.25), plus the wall light.
    const Color d{0.95f, 0.45f, 0.45f};
    expectNear(r.main.color, {d[0] * 1 * 2, d[1] * 0.5f * 2, d[2] * 0.25f * 2}, "main");
    EXPECT_FLOAT_EQ(r.main.falloff, 12);
    EXPECT_FALSE(r.inner.has_value());
    expectNear(r.ambient, d, "ambient");
    ASSERT_EQ(r.spills.size(), 1u);
    expectNear(r.spills[0].color, d, "spill");
    EXPECT_FLOAT_EQ(r.spills[0].falloff, 10);
    EXPECT_EQ(r.spills[0].room, 1);
    EXPECT_EQ(r.spills[0].level, 1);
}

// With a sky light the daylight comes in two parts: D, blended toward the sun, feeds the main
// light and first spill, and P, blended toward the plain sky, feeds the inner light and second
// spill. The ambient is their sum.
TEST(WindowLightPortals, BlendTheSunAndSkyTowardTheSkyLightBySaturation) {
    Daylight day = passingDay();
    day.hasSkyLight = true;
    day.portalSaturation = 0.5f;
    day.sunColor = {1, 1, 1};
    day.sunStrength = 2;
    // Its product with (0, −1, 0), the direction looking out of the window, is the 0.6 in a. The
    // saturation of 0.5 then moves that half of the way to 1.
    day.sunDirection = {0, -0.6f, 0.8f};
    Result r = lightsFor(litWindow(), true, day, kWall);
    // S = (0.75, 0.25, 0.25); D = S + ((2, 2, 2) − S) / 2 + wall; P = S + ((0.5, 0.5, 0.5) − S) / 2 + wall / 2;
    // a = (0.6 − 1) / 2 + 1 = 0.8.
    const Color d{1.575f, 1.325f, 1.325f};
    const Color p{0.725f, 0.475f, 0.475f};
    expectNear(r.ambient, {p[0] + d[0] * 0.8f, p[1] + d[1] * 0.8f, p[2] + d[2] * 0.8f}, "ambient");
    expectNear(r.main.color, {d[0] * 2 * 0.8f, d[1] * 0.5f * 2 * 0.8f, d[2] * 0.25f * 2 * 0.8f}, "main");
    ASSERT_TRUE(r.inner.has_value());
    expectNear(r.inner->color, {p[0] * 2, p[1] * 0.5f * 2, p[2] * 0.25f * 2}, "inner");
    EXPECT_FLOAT_EQ(r.inner->falloff, 18);
    ASSERT_EQ(r.spills.size(), 2u);
    expectNear(r.spills[0].color, {d[0] * 0.8f, d[1] * 0.8f, d[2] * 0.8f}, "first spill");
    expectNear(r.spills[1].color, p, "second spill");
    EXPECT_FLOAT_EQ(r.spills[1].falloff, 14);
}

// When the second argument is false the daylight plays no part, and the colour let through is the
// wall's 0.2 halved. A portal of room 0 gets the same colour even when the argument is true.
TEST(WindowLightPortals, PassHalfTheWallLightBetweenRooms) {
    Result r = lightsFor(litWindow(), false, passingDay(), kWall);
    expectNear(r.main.color, {0.1f * 2, 0.1f * 0.5f * 2, 0.1f * 0.25f * 2}, "main");
    expectNear(r.ambient, {0.1f, 0.1f, 0.1f}, "ambient");
    EXPECT_FALSE(r.inner.has_value());
    Portal outdoors = litWindow();
    outdoors.room = 0;
    r = lightsFor(outdoors, true, passingDay(), kWall);
    EXPECT_FLOAT_EQ(r.main.falloff, 3); // the outside modifier
    expectNear(r.ambient, {0.1f, 0.1f, 0.1f}, "outdoors ambient");
}

TEST(WindowLightPortals, ScaleADoorsMainLightAndTheAmbientBySuppression) {
    Daylight day = passingDay();
    Portal door = litWindow();
    door.doorOrArch = true;
    door.suppression = 0.5f;
    Result asWindow = lightsFor(litWindow(), true, day, kWall);
    Result asDoor = lightsFor(door, true, day, kWall);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(asDoor.main.color[k], asWindow.main.color[k] * 0.25f * 0.5f, 1e-6f) << k;
        EXPECT_NEAR(asDoor.ambient[k], asWindow.ambient[k] * 0.5f, 1e-6f) << k;
        EXPECT_NEAR(asDoor.spills.at(0).color[k], asWindow.spills.at(0).color[k] * 0.25f, 1e-6f) << k;
    }
    day.applySuppression = false;
    expectNear(lightsFor(door, true, day, kWall).ambient, asWindow.ambient, "unsuppressed");
}

// The sky light is on so that two spills could appear. A black spill colour must remove both,
// while one channel above zero is enough to keep both.
TEST(WindowLightPortals, AppendNoSpillWithoutColour) {
    Daylight day = passingDay();
    day.hasSkyLight = true;
    day.portalSaturation = 1;
    day.sunDirection = {0, -1, 0};
    Portal dark = litWindow();
    dark.spill.color = {0, 0, 0};
    EXPECT_TRUE(lightsFor(dark, true, day, kWall).spills.empty());
    Portal tinted = litWindow();
    tinted.spill.color = {0, 0, 1};
    EXPECT_EQ(lightsFor(tinted, true, day, kWall).spills.size(), 2u);
}

} // namespace
} // namespace wrn::scene::windowlight
