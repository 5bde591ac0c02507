/*
 * Checks how a lighting state and a base light become a NeighborhoodTime, how a sky texture is
 * picked from an effects file, how bright the sea is by night, and what moving the times keeps.
 * The first tests store a state in the fixture's lighting, ask for the time of "neighbourhood" and
 * compare fields whose values differ by source, so a field taken from the wrong place shows. The
 * sky tests search a small graph of effects built in SetUp. The last two work on times made by
 * hand.
 */
#include "app/neighborhood/neighborhood_times.h"

#include "app/neighborhood/neighborhood_install.h"
#include "scene/lot/lot_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace app {
namespace {

using neighborhood_detail::neighborhoodTime;
using neighborhood_detail::skyboxTexture;
using State = wrn::content::Lighting::State;
using Triple = std::array<float, 3>;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Tint, environment and skylight get different numbers, so a swap between them fails a test.
// Without a sun the state has no "sun" entry at all, which is another case than a sun of length
// zero.
State stateWith(std::optional<std::uint32_t> lightMap, std::optional<Triple> sun = std::nullopt) {
    State state;
    state.lightMap = lightMap;
    state.lightMapTint = {0.25f, 0.5f, 0.75f};
    state.environment = {0.9f, 0.8f, 0.7f};
    state.skylight = Triple{0.1f, 0.2f, 0.3f};
    if (sun) state.lights["sun"] = {*sun, {1, 1, 1}, 1};
    return state;
}

wrn::scene::NeighborhoodLight baseLight() {
    wrn::scene::NeighborhoodLight base;
    base.shadowStrength = 0.3f;
    base.blobWidth = 0.2f;
    base.blobHeight = 0.1f;
    return base;
}

// Picture 7 is the one picture written, so light map 7 can be had and 9 can't. The lighting starts
// empty and gathers the states a test stores.
class NeighborhoodTimeOf : public test::NeighborhoodInstall {
protected:
    void SetUp() override { writePictures({{7, test::greyPicture(100)}}); }

    // Stores the state under the given name but asks for "neighbourhood" whatever that name is, so
    // a test can store one that the lookup must miss. States stored earlier stay beside it.
    std::optional<NeighborhoodTime> timeOf(const State& state, const std::string& name = "neighbourhood") {
        lighting.states[name] = state;
        return neighborhoodTime(lighting, products(), "neighbourhood", baseLight());
    }

    wrn::content::Lighting lighting{};
};

TEST_F(NeighborhoodTimeOf, aStateWithoutAUsableLightMapGivesNoTime) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> lightMap;
        const char* stateName;
    };
    // The last case has the good light map 7, so the capital letter alone must make it fail: the
    // state is looked up with case, unlike its NoPortals twin further down.
    const Case cases[] = {
        {"no light-map number", std::nullopt, "neighbourhood"},
        {"light map 0", 0u, "neighbourhood"},
        {"a picture that can't be had", 9u, "neighbourhood"},
        {"no state of the exact name", 7u, "Neighbourhood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the fourth case would still find the "neighbourhood" state left by the
        // third, whose picture 9 gives no time either, and would pass without testing the name.
        lighting = {};
        EXPECT_FALSE(timeOf(stateWith(c.lightMap), c.stateName).has_value());
    }
}

TEST_F(NeighborhoodTimeOf, theSunIsTakenOnlyWhenItHasALengthAndTheRestComesFromTheState) {
    struct Case {
        const char* name;
        std::optional<Triple> sun;
        Triple expected;
    };
    // A sun without a usable length falls back to {0, 0, 1}. The last one is scaled to length 1:
    // the root of 0 + 9 + 16 is 5, so {0, 3, 4} becomes {0, 0.6, 0.8}.
    const Case cases[] = {
        {"no sun", std::nullopt, {0, 0, 1}},
        {"a sun of no length", Triple{0, 0, 0}, {0, 0, 1}},
        {"a sun that is no number", Triple{kNan, 0, 1}, {0, 0, 1}},
        {"a sun of length 5", Triple{0, 3, 4}, {0, 0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NeighborhoodTime> time = timeOf(stateWith(7u, c.sun));
        ASSERT_TRUE(time.has_value());
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(time->light.sunDirection[i], c.expected[i], 1e-6f) << i;
        // The light's colour is the state's lightMapTint; the next three values come from
        // baseLight.
        EXPECT_EQ(time->light.lightColor, (Triple{0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(time->light.shadowStrength, 0.3f);
        EXPECT_EQ(time->light.blobWidth, 0.2f);
        EXPECT_EQ(time->light.blobHeight, 0.1f);
        EXPECT_EQ(time->light.lookup.width, 2u);
        EXPECT_EQ(time->light.lookup.height, 2u);
        EXPECT_EQ(time->light.lookup.pixels, (std::vector<std::uint8_t>{100, 100, 100, 255, 100, 100, 100, 255, 100,
                                                                        100, 100, 255, 100, 100, 100, 255}));
        EXPECT_EQ(time->environment, (Triple{0.9f, 0.8f, 0.7f}));
        EXPECT_TRUE(time->skyFaces.empty());
        ASSERT_TRUE(time->outdoorLighting.has_value());
        wrn::scene::ObjectLighting expected = wrn::scene::outdoorLighting(lighting.states.at("neighbourhood"));
        expected.tint = {0.9f, 0.8f, 0.7f};
        EXPECT_EQ(*time->outdoorLighting, expected);
    }
}

TEST_F(NeighborhoodTimeOf, theNoPortalsStateLightsObjectsWithTheStatesOwnEnvironment) {
    // The twin has no light map and still counts, as what it lends is the object lighting. Its
    // values are unlike the main state's, so the checks can tell which state a field came from.
    State noPortals = stateWith(std::nullopt, Triple{1, 0, 0});
    noPortals.skylight = Triple{0.6f, 0.6f, 0.6f};
    noPortals.environment = {0.1f, 0.1f, 0.1f};
    noPortals.lightMapTint = {1, 0, 0};
    for (const char* twin : {"neighbourhoodNoPortals", "NEIGHBOURHOODnoportals"}) {
        SCOPED_TRACE(twin);
        lighting = {};
        lighting.states[twin] = noPortals;
        const std::optional<NeighborhoodTime> time = timeOf(stateWith(7u, Triple{0, 0, 2}));
        ASSERT_TRUE(time.has_value());
        ASSERT_TRUE(time->outdoorLighting.has_value());
        wrn::scene::ObjectLighting expected = wrn::scene::outdoorLighting(noPortals);
        // The tint is still the main state's environment, not the twin's 0.1.
        expected.tint = {0.9f, 0.8f, 0.7f};
        EXPECT_EQ(*time->outdoorLighting, expected);
        EXPECT_EQ(time->light.lightColor, (Triple{0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(time->light.lookup.width, 2u);
    }
    // The exact twin wins over one that matches only without case.
    lighting = {};
    State other = noPortals;
    other.skylight = Triple{0.9f, 0, 0};
    lighting.states["NEIGHBOURHOODnoportals"] = other;
    lighting.states["neighbourhoodNoPortals"] = noPortals;
    const std::optional<NeighborhoodTime> time = timeOf(stateWith(7u));
    ASSERT_TRUE(time && time->outdoorLighting);
    // Ambient follows the skylight: 0.6 in all three belongs to the exact twin, while the other
    // would have given 0.9, 0, 0.
    EXPECT_EQ(time->outdoorLighting->ambient, (Triple{0.6f, 0.6f, 0.6f}));
}

// Effects whose components pick a sky by the state word: block 0 is the day's sky cube, 1 the sky of any time.
class SkyboxTexture : public testing::Test {
protected:
    void SetUp() override {
        file.screens = {{.kind = 5, .name = "daysky"},
                        {.kind = 5, .name = "anysky"},
                        {.kind = 5, .name = ""},
                        {.kind = 4, .name = "flat"}};
        // In effect "any" this component and the two after it must be passed over before the
        // fourth is taken: index 9 is past the four screens, and index 3 is a screen of kind 4,
        // not 5.
        wrn::effects::Component invalid = test::component(wrn::effects::kScreenKind, 9);
        wrn::effects::Component unnamed = test::component(wrn::effects::kScreenKind, 2);
        wrn::effects::Component otherMode = test::component(wrn::effects::kScreenKind, 3);
        wrn::effects::Component any = test::component(wrn::effects::kScreenKind, 1);
        test::addEffect(file, "any", {invalid, unnamed, otherMode, any});
        wrn::effects::Component day = test::component(wrn::effects::kScreenKind, 0);
        // With the mask 0xFFFF the low 16 bits of the state must equal 0x2801. State 0x2800
        // differs in the last bit, so the search passes this component and goes on into effect
        // "any".
        day.stateValue = 0x2801;
        day.stateMask = 0xFFFF;
        test::addEffect(file, "dayFirst", {day, test::component(wrn::effects::kVisualEffectKind, -1, "any")});
        // An effect that names itself: without a limit on depth the search wouldn't end.
        test::addEffect(file, "loop", {test::component(wrn::effects::kVisualEffectKind, -1, "loop")});
        // A chain n0 -> n1 -> ... -> n8, whose last holds the sky: n1 finds it eight levels down, n0 nine.
        for (int level = 0; level < 8; ++level)
            test::addEffect(file, "n" + std::to_string(level),
                            {test::component(wrn::effects::kVisualEffectKind, -1, "n" + std::to_string(level + 1))});
        test::addEffect(file, "n8", {any});
    }

    wrn::effects::File file{};
};

TEST_F(SkyboxTexture, componentsCountOnlyForTheStateTheirConditionNames) {
    struct Case {
        const char* effect;
        std::uint32_t state;
        const char* expected;
    };
    const Case cases[] = {
        {"any", neighborhoodEffectState(false), "anysky"},
        {"any", neighborhoodEffectState(true), "anysky"},
        {"dayFirst", 0x2801, "daysky"},
        {"dayFirst", 0x2800, "anysky"},
        {"missing", 0x2801, ""},
        {"loop", 0x2801, ""},
        {"n1", 0x2801, "anysky"},
        {"n0", 0x2801, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + std::to_string(c.state));
        EXPECT_EQ(skyboxTexture(file, c.effect, c.state, 0), c.expected);
    }
    EXPECT_EQ(neighborhoodEffectState(false), 0x2801u);
    EXPECT_EQ(neighborhoodEffectState(true), 0x2800u);
}

// A time lit by a white lookup picture, whose flat ground is then the light's colour.
NeighborhoodTime litBy(float grey) {
    NeighborhoodTime time;
    time.light.lookup = {.width = 2, .height = 2, .pixels = std::vector<std::uint8_t>(16, 255)};
    time.light.lightColor = {grey, grey, grey};
    return time;
}

TEST(SeaLight, isTheShownTimesBrightnessAgainstTheDays) {
    struct Case {
        const char* name;
        float day;
        std::optional<float> night;
        bool nightFlag;
        float expected;
    };
    // The result is the shown time's brightness divided by the day's, held to 1 at most: 0.2 / 0.5
    // = 0.4, while 0.75 / 0.25 = 3 becomes 1. A black day would mean dividing by zero and gives 1.
    // In the last two cases the day itself is shown, so the ratio is 1.
    const Case cases[] = {
        {"a black day", 0, 0.5f, true, 1},
        {"a night brighter than the day", 0.25f, 0.75f, true, 1},
        {"a night of two fifths of the day", 0.5f, 0.2f, true, 0.4f},
        {"night asked for, but there is none", 0.5f, std::nullopt, true, 1},
        {"a night that isn't asked for", 0.5f, 0.2f, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NeighborhoodTimes times;
        times.day = litBy(c.day);
        if (c.night) times.night = litBy(*c.night);
        times.nightFlag = c.nightFlag;
        EXPECT_NEAR(seaLight(times), c.expected, 0.01f);
    }
}

TEST(NeighborhoodTimes, moveTheirPicturesAndKeepTheirFlag) {
    NeighborhoodTimes times;
    times.day = litBy(0.5f);
    times.day.skyFaces.resize(6);
    times.night = litBy(0.2f);
    times.nightFlag = true;
    NeighborhoodTimes moved = std::move(times);
    EXPECT_EQ(moved.day.light.lookup.pixels.size(), 16u);
    EXPECT_EQ(moved.day.skyFaces.size(), 6u);
    ASSERT_TRUE(moved.night.has_value());
    EXPECT_EQ(moved.night->light.lightColor[0], 0.2f);
    EXPECT_TRUE(moved.nightFlag);
    // shown() has to give the night inside the new object; a stored pointer to the shown time
    // would still lead into the old one after the move.
    EXPECT_EQ(&moved.shown(), &*moved.night);
    // Checked at compile time: making either operation available again stops the build here,
    // before a hidden copy can double the picture data.
    static_assert(!std::is_copy_constructible_v<NeighborhoodTimes> && !std::is_copy_assignable_v<NeighborhoodTime>);
}

} // namespace
} // namespace app
