/*
 * Checks how settingsFor turns a content::Lighting and a state name into Settings, or into nothing
 * when no state has that name. Values come from two sources: text keys in lighting.values, which
 * have to be parsed, and typed fields of the chosen state. The tests pin the defaults, the
 * parsing, and which source wins when both give a value. They start from dayWith, change the
 * lighting and read it back through settingsOf.
 */
#include "scene/lighting/lot_lighting_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace wrn::scene::lotlighting {
namespace {

using content::Lighting;

// A lighting with one state "day" holding the given lights (name, direction, colour, intensity).
Lighting dayWith(std::map<std::string, Lighting::Light> lights = {}) {
    Lighting lighting;
    // Indexing creates the state, so "day" exists even when no lights are given.
    lighting.states["day"].lights = std::move(lights);
    return lighting;
}

Settings settingsOf(const Lighting& lighting) {
    auto settings = settingsFor(lighting, "day");
    // An ASSERT cannot be used in a function that returns a value. A missing state is therefore
    // recorded as a failure, and the test goes on with default settings.
    EXPECT_TRUE(settings.has_value());
    return settings.value_or(Settings{});
}

void expectRoomDefaults(const roomlight::Settings& s) {
    EXPECT_EQ(s.roomLightingType, 4);
    EXPECT_FLOAT_EQ(s.roomOverallStrength, 0.4f);
    EXPECT_FLOAT_EQ(s.roomBounceStrength, 0.25f);
    EXPECT_FLOAT_EQ(s.roomBounceCrossover, 1);
    EXPECT_FLOAT_EQ(s.roomSideStrength, 1.2f);
    EXPECT_FLOAT_EQ(s.roomSideCrossover, 1);
    EXPECT_FLOAT_EQ(s.roomSideSlope, 0.75f);
    EXPECT_FLOAT_EQ(s.roomSpecular, 0.8f);
    EXPECT_FLOAT_EQ(s.roomFromLightMapMix, 0);
    EXPECT_FLOAT_EQ(s.roomFromLightMapStrength, 1);
    EXPECT_FLOAT_EQ(s.roomDirectionalBoost, 1);
}

using Triple = std::array<float, 3>;

TEST(LotLightingSettings, TakeEveryDefaultWithoutKeys) {
    Lighting lighting = dayWith();
    // These three come from the state and not from keys. The skylight is expected twice, as the
    // outdoor ambient and as the daylight's sky colour, and the shadow strength arrives as
    // shadowStrength.
    lighting.states["day"].skylight = Triple{0.2f, 0.3f, 0.4f};
    lighting.states["day"].portalSaturation = 0.6f;
    lighting.states["day"].projectiveShadowStrength = 0.7f;
    Settings s = settingsOf(lighting);
    EXPECT_EQ(s.insideFloorAmbient, 0);
    EXPECT_EQ(s.outsideFloorAmbient, 0);
    EXPECT_EQ(s.insideWallAmbient, 0);
    EXPECT_EQ(s.outsideWallAmbient, 0);
    EXPECT_EQ(s.insideAmbientColor, (Triple{1, 1, 1}));
    EXPECT_EQ(s.outsideAmbientColor, (Triple{1, 1, 1}));
    EXPECT_FLOAT_EQ(s.floorThreshold, 0.4f);
    EXPECT_FLOAT_EQ(s.wallThreshold, 0.4f);
    EXPECT_EQ(s.wallPropagationSteps, 50);
    EXPECT_FLOAT_EQ(s.brightWallFloorContribution, 1);
    EXPECT_FLOAT_EQ(s.darkWallFloorContribution, 0.5f);
    EXPECT_TRUE(s.removeOutsideAmbient);
    EXPECT_FLOAT_EQ(s.suppression.portalSuppressionRadius, 4);
    EXPECT_FLOAT_EQ(s.suppression.portalSuppressionAmount, 0.2f);
    EXPECT_FLOAT_EQ(s.suppression.portalCornerSuppressionAmount, 0.2f);
    EXPECT_FLOAT_EQ(s.roomSamples.roomSaturation, 0.5f);
    EXPECT_FLOAT_EQ(s.roomSamples.roomCeilingStrength, 1);
    EXPECT_FLOAT_EQ(s.roomSamples.roomPortalStrength, 0.75f);
    for (const auto* group : {&s.objectRooms, &s.zoraRooms, &s.wallRooms})
        expectRoomDefaults(*group);
    EXPECT_EQ(s.unlitRoomColor, (Triple{0, 0, 0}));
    EXPECT_EQ(s.unlitRoomThreshold, 0);
    EXPECT_FLOAT_EQ(s.incidenceMapScale, 20);
    EXPECT_FLOAT_EQ(s.incidenceMapHeightClamp, 1);
    EXPECT_FLOAT_EQ(s.shadowStrength, 0.7f);
    EXPECT_TRUE(s.outdoor.lights.empty());
    EXPECT_EQ(s.outdoor.ambient, (Triple{0.2f, 0.3f, 0.4f}));
    EXPECT_FLOAT_EQ(s.outdoor.scale, 1);
    const windowlight::Daylight& day = s.daylight;
    EXPECT_EQ(day.sunColor, (Triple{0, 0, 0}));
    EXPECT_EQ(day.sunStrength, 0);
    // Without a sun the direction is still a unit vector, along +z, while the strength of 0 keeps
    // it from adding light.
    EXPECT_EQ(day.sunDirection, (Triple{0, 0, 1}));
    EXPECT_EQ(day.skyColor, (Triple{0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(day.hasSkyLight);
    EXPECT_FLOAT_EQ(day.portalSaturation, 0.6f);
    EXPECT_FLOAT_EQ(day.outdoorStrength, 1);
    // A modifier that the state lacks has strengths of 0 and neutral factors of 1, for all four
    // portal groups.
    for (const auto* m : {&day.insidePortals, &day.outsidePortals, &day.insidePortalSpills, &day.outsidePortalSpills}) {
        EXPECT_EQ(m->directStrength, 0);
        EXPECT_EQ(m->directScale, 1);
        EXPECT_EQ(m->spillStrength, 0);
        EXPECT_EQ(m->spillFalloff, 1);
    }
    EXPECT_EQ(day.doorOrArchDirectMultiplier, 0);
    EXPECT_TRUE(day.applySuppression);
}

TEST(LotLightingSettings, ListSunSkyAndFillInThatOrderWithUnitDirections) {
    // The map sorts its names as fill1, fill2, sky, sun, so walking it could not give the expected
    // order of sun, sky, fill1. The fourth light, fill2, is not taken: both lists hold three.
    Lighting lighting = dayWith({{"fill1", {{0, 3, 4}, {0.1f, 0.2f, 0.3f}, 0.5f}},
                                 {"sky", {{0, 0, 2}, {0.4f, 0.5f, 0.6f}, 0.25f}},
                                 {"sun", {{1, 2, 2}, {1, 0.9f, 0.8f}, 2}},
                                 {"fill2", {{1, 0, 0}, {1, 1, 1}, 1}}});
    Settings s = settingsOf(lighting);
    ASSERT_EQ(s.outdoor.lights.size(), 3u);
    ASSERT_EQ(s.daylight.lights.size(), 3u);
    // Each direction is divided by its length: (1, 2, 2) by 3, (0, 0, 2) by 2 and (0, 3, 4) by 5,
    // which gives (0, 0.6, 0.8). The thirds are worked out in double and then narrowed, because
    // the comparison is exact.
    const std::array<Triple, 3> directions{
        {{float(1.0 / 3), float(2.0 / 3), float(2.0 / 3)}, {0, 0, 1}, {0, 0.6f, 0.8f}}};
    const std::array<float, 3> strengths{2, 0.25f, 0.5f};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s.outdoor.lights[k].direction, directions[k]) << k;
        EXPECT_EQ(s.daylight.lights[k].direction, directions[k]) << k;
        EXPECT_EQ(s.outdoor.lights[k].strength, strengths[k]) << k;
        EXPECT_EQ(s.daylight.lights[k].color, s.outdoor.lights[k].color) << k;
    }
    EXPECT_EQ(s.daylight.sunDirection, directions[0]);
    EXPECT_EQ(s.daylight.sunColor, (Triple{1, 0.9f, 0.8f}));
    EXPECT_EQ(s.daylight.sunStrength, 2);
    // A light named "sky" is not the state's skylight field. That field is unset here, so there is
    // no skylight and the sky colour stays black.
    EXPECT_FALSE(s.daylight.hasSkyLight);
    EXPECT_EQ(s.daylight.skyColor, (Triple{0, 0, 0}));
}

TEST(LotLightingSettings, LeaveASunWithoutDirectionOut) {
    // A direction of length 0 cannot be scaled to length 1. The sun is dropped from both lists,
    // its strength of 3 is not used, and fill1 moves up to index 0.
    Settings s = settingsOf(dayWith({{"sun", {{0, 0, 0}, {1, 1, 1}, 3}}, {"fill1", {{1, 0, 0}, {1, 1, 1}, 1}}}));
    EXPECT_EQ(s.daylight.sunDirection, (Triple{0, 0, 1}));
    EXPECT_EQ(s.daylight.sunStrength, 0);
    ASSERT_EQ(s.outdoor.lights.size(), 1u);
    EXPECT_EQ(s.outdoor.lights[0].direction, (Triple{1, 0, 0}));
    EXPECT_EQ(s.daylight.lights.size(), 1u);
}

TEST(LotLightingSettings, PreferTheStatesDiffusionNumberToTheKey) {
    Lighting lighting = dayWith();
    lighting.values["insideFloorAmbient"] = "0.7";
    // Read once with the key alone, to show that the key works before the state's number overrides
    // it.
    EXPECT_FLOAT_EQ(settingsOf(lighting).insideFloorAmbient, 0.7f);
    lighting.states["day"].diffParams["insideFloorAmbient"] = {0.3f};
    EXPECT_FLOAT_EQ(settingsOf(lighting).insideFloorAmbient, 0.3f);
}

TEST(LotLightingSettings, ReadTheAmbientColourTextNumberByNumber) {
    struct Row {
        const char* text;
        Triple color;
    };
    // Numbers are read from left to right, and a component that is not reached stays at 1. A
    // missing closing bracket does no harm. In "2 x 3" reading ends at the x, so the 3 is not
    // taken. Signs and exponents are understood: -1e1 is -10.
    for (const Row& row :
         {Row{"(0.5, 0.6", {0.5f, 0.6f, 1}}, Row{"", {1, 1, 1}}, Row{"(0.1,0.2,0.3)", {0.1f, 0.2f, 0.3f}},
          Row{"2 x 3", {2, 1, 1}}, Row{"+0.25, -1e1", {0.25f, -10, 1}}}) {
        Lighting lighting = dayWith();
        lighting.values["insideDiffusionAmbientColor"] = row.text;
        lighting.values["outsideDiffusionAmbientColor"] = row.text;
        Settings s = settingsOf(lighting);
        EXPECT_EQ(s.insideAmbientColor, row.color) << row.text;
        EXPECT_EQ(s.outsideAmbientColor, row.color) << row.text;
    }
}

TEST(LotLightingSettings, TakeTheInsideColourFromTheStateButNeverTheOutsideOne) {
    Lighting lighting = dayWith();
    lighting.states["day"].diffParams["insideAmbientColor"] = {0.1f, 0.2f, 0.3f};
    lighting.states["day"].diffParams["outsideAmbientColor"] = {0.4f, 0.5f, 0.6f};
    lighting.states["day"].diffParams[""] = {0.4f, 0.5f, 0.6f};
    // The state's colour replaces the key as a whole, so the 0.9 does not show in any component.
    lighting.values["insideDiffusionAmbientColor"] = "0.9";
    Settings s = settingsOf(lighting);
    EXPECT_EQ(s.insideAmbientColor, (Triple{0.1f, 0.2f, 0.3f}));
    // The outside colour has no key here, and the state's entry under "outsideAmbientColor" is not
    // used, so it stays white.
    EXPECT_EQ(s.outsideAmbientColor, (Triple{1, 1, 1}));
}

TEST(LotLightingSettings, LetAPrefixedRoomKeyChangeOnlyItsGroup) {
    Lighting lighting = dayWith();
    lighting.values["object:roomSideStrength"] = "2.5";
    Settings s = settingsOf(lighting);
    EXPECT_FLOAT_EQ(s.objectRooms.roomSideStrength, 2.5f);
    EXPECT_FLOAT_EQ(s.zoraRooms.roomSideStrength, 1.2f);
    EXPECT_FLOAT_EQ(s.wallRooms.roomSideStrength, 1.2f);
    // The plain key reaches the groups that have no prefixed one: zora goes to 3, while object
    // keeps its own 2.5 although the plain key was set later.
    lighting.values["roomSideStrength"] = "3";
    // Room lighting types are whole numbers, cut and not rounded: 6.9 becomes 6. The object group
    // keeps the default of 4.
    lighting.values["wall:roomLightingType"] = "6.9";
    s = settingsOf(lighting);
    EXPECT_FLOAT_EQ(s.objectRooms.roomSideStrength, 2.5f);
    EXPECT_FLOAT_EQ(s.zoraRooms.roomSideStrength, 3);
    EXPECT_EQ(s.wallRooms.roomLightingType, 6);
    EXPECT_EQ(s.objectRooms.roomLightingType, 4);
}

TEST(LotLightingSettings, ClampAndTruncateTheWallPropagationSteps) {
    struct Row {
        const char* text;
        std::int32_t steps;
    };
    // The limits are a million either way, and fractions are cut towards zero, so -3.7 gives -3.
    // Since 5e9 does not fit in 32 bits, the limit has to be applied before the conversion to an
    // integer.
    for (const Row& row : {Row{"5e9", 1000000}, Row{"12.9", 12}, Row{"-3.7", -3}, Row{"-5e9", -1000000}}) {
        Lighting lighting = dayWith();
        lighting.values["wallPropagationSteps"] = row.text;
        EXPECT_EQ(settingsOf(lighting).wallPropagationSteps, row.steps) << row.text;
    }
}

TEST(LotLightingSettings, SwapAModifiersMiddleNumbers) {
    Lighting lighting = dayWith();
    // The stored order is direct strength, spill strength, direct scale, spill falloff, while the
    // fields pair each strength with its own factor. Thus the 2 lands in spillStrength and the 3
    // in directScale.
    lighting.states["day"].modifiers["insidePortals"].values = {1, 2, 3, 4};
    lighting.states["day"].modifiers["outsidePortalSpills"].values = {5, 6, 7, 8};
    const windowlight::Daylight day = settingsOf(lighting).daylight;
    EXPECT_EQ(day.insidePortals.directStrength, 1);
    EXPECT_EQ(day.insidePortals.directScale, 3);
    EXPECT_EQ(day.insidePortals.spillStrength, 2);
    EXPECT_EQ(day.insidePortals.spillFalloff, 4);
    EXPECT_EQ(day.outsidePortalSpills.directStrength, 5);
    EXPECT_EQ(day.outsidePortalSpills.directScale, 7);
    // The two groups without a modifier keep their factor of 1, so one group's numbers do not leak
    // into another.
    EXPECT_EQ(day.outsidePortals.directScale, 1);
    EXPECT_EQ(day.insidePortalSpills.spillFalloff, 1);
}

TEST(LotLightingSettings, ReadKeysAndTheUnlitRoomColour) {
    Lighting lighting = dayWith();
    lighting.values["outdoorStrength"] = "1.5";
    lighting.values["terrainStrength"] = "0.8";
    lighting.values["doorOrArchDirectMultiplier"] = "0.3";
    // A key that reads as NaN gives 0, not the default radius of 4 that applies when the key is
    // absent.
    lighting.values["portalSuppressionRadius"] = "nan";
    // The pair holds the colour first and the threshold second, and they end up in two separate
    // settings.
    lighting.states["day"].unlitRoomColor = std::pair{Triple{0.1f, 0.2f, 0.3f}, 0.45f};
    Settings s = settingsOf(lighting);
    EXPECT_FLOAT_EQ(s.daylight.outdoorStrength, 1.5f);
    EXPECT_FLOAT_EQ(s.outdoor.scale, 0.8f);
    EXPECT_FLOAT_EQ(s.daylight.doorOrArchDirectMultiplier, 0.3f);
    EXPECT_EQ(s.suppression.portalSuppressionRadius, 0);
    EXPECT_EQ(s.unlitRoomColor, (Triple{0.1f, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ(s.unlitRoomThreshold, 0.45f);
}

TEST(LotLightingSettings, FindTheStateOnlyByItsExactName) {
    Lighting lighting = dayWith();
    // Case counts, and an unknown name gives an empty optional instead of another state or the
    // defaults.
    EXPECT_FALSE(settingsFor(lighting, "Day").has_value());
    EXPECT_FALSE(settingsFor(lighting, "night").has_value());
    EXPECT_TRUE(settingsFor(lighting, "day").has_value());
}

} // namespace
} // namespace wrn::scene::lotlighting
