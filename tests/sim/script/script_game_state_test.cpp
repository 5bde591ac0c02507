/*
 * Runs Lua calls for game state properties, installed packs, small namespaces, room lighting and
 * weather, and compares the answers with the C++ state behind them. Properties and the pack mask
 * live in lot.runtime, room lights and weather in lot.world, and the lighting and weather tests
 * also switch the world off through withWorld. answerOf() evaluates an expression and gives its
 * result as text with code 0, while failureOf() tells how a statement ended. State stays in a
 * ScriptLot between runs, so the order of statements on a shared lot matters.
 */
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace wrn::sim {
namespace {

using test_lua::answerOf;
using test_lua::Failure;
using test_lua::failureOf;
using test_lua::kRanToItsEnd;
using test_lua::ScriptLot;

// Both refusals have code 155; only the text tells a wrong argument count from a wrong type.
const Failure kParameterCount{155, "Invalid number of parameters to nGameState.SetProperty()!"};
const Failure kBadType{155, "Could not retrieve valid type for value!"};

TEST(ScriptGameState, setPropertyStoresNumbersInTheKindThePropertyHas) {
    struct Case {
        const char* statements;
        GameStateValue stored;
    };
    // A number stored under a new name becomes a signed integer cut towards zero, so 3.7 gives 3
    // and -3.7 gives -3. 4294967297 is 2^32 + 1, which leaves 1. A boolean property does not keep
    // its kind when a number arrives, nor a number when a boolean does.
    const Case cases[] = {
        {"nGameState.SetProperty('x', 3.7)", std::int32_t{3}},
        {"nGameState.SetProperty('x', -3.7)", std::int32_t{-3}},
        {"nGameState.SetProperty('x', 4294967297)", std::int32_t{1}}, // the low 32 bits
        {"nGameState.SetProperty('x', true) nGameState.SetProperty('x', 3.7)", std::int32_t{3}},
        {"nGameState.SetProperty('x', 3.7) nGameState.SetProperty('x', false)", false},
        {"nGameState.SetProperty('x', '12')", std::string("12")},
        {"nGameState.SetProperty(5, 'five')", std::string("five")}, // under the name "5"
    };
    for (const Case& c : cases) {
        // A new lot for each case, so that the single entry read through begin() is the one this
        // case stored.
        ScriptLot lot;
        ASSERT_TRUE(lot.run(c.statements)) << c.statements << ": " << lot.call.message;
        const auto& properties = lot.runtime.gameStateProperties;
        ASSERT_EQ(properties.size(), 1u) << c.statements;
        EXPECT_EQ(properties.begin()->second, c.stored) << c.statements;
    }
    ScriptLot lot;
    // New numbers become signed integers, as the cases above show, so the unsigned and float
    // properties are put in from C++. Their kind then steers the conversion: -1 wraps to
    // 4294967295 in "u", and 2.25 keeps its fraction in "f".
    lot.runtime.gameStateProperties["u"] = std::uint32_t{7};
    lot.runtime.gameStateProperties["f"] = 0.5f;
    ASSERT_TRUE(lot.run("nGameState.SetProperty('u', -1) nGameState.SetProperty('f', 2.25)")) << lot.call.message;
    EXPECT_EQ(lot.runtime.gameStateProperties["u"], GameStateValue(std::uint32_t{4294967295}));
    EXPECT_EQ(lot.runtime.gameStateProperties["f"], GameStateValue(2.25f));
    // The text replaces the unsigned value, so the 3.7 that follows finds no numeric kind to keep
    // and is stored as the signed integer 3.
    ASSERT_TRUE(lot.run("nGameState.SetProperty('u', 'text') nGameState.SetProperty('u', 3.7)")) << lot.call.message;
    EXPECT_EQ(lot.runtime.gameStateProperties["u"], GameStateValue(std::int32_t{3})); // the kind is replaced too
}

TEST(ScriptGameState, setPropertyRefusesOtherCountsAndTypes) {
    struct Case {
        const char* statement;
        Failure expected;
    };
    // An explicit nil counts as an argument: SetProperty('x', nil) gets past the count and fails
    // on the type, while SetProperty('x') fails on the count. A boolean is fine as a value but not
    // as a name.
    const Case cases[] = {
        {"nGameState.SetProperty('x')", kParameterCount}, {"nGameState.SetProperty('x', 1, 2)", kParameterCount},
        {"nGameState.SetProperty('x', nil)", kBadType},   {"nGameState.SetProperty('x', {})", kBadType},
        {"nGameState.SetProperty(true, 1)", kBadType},    {"nGameState.SetProperty(nil, 1)", kBadType},
    };
    for (const Case& c : cases) {
        ScriptLot lot;
        EXPECT_EQ(failureOf(lot, c.statement), c.expected) << c.statement;
        // A refused call must not leave an empty entry under the name either.
        EXPECT_TRUE(lot.runtime.gameStateProperties.empty()) << c.statement;
    }
}

TEST(ScriptGameState, getPropertyGivesEachKindOrNil) {
    ScriptLot lot;
    auto& properties = lot.runtime.gameStateProperties;
    properties["b"] = true;
    properties["i"] = std::int32_t{-4};
    // Too large for a signed 32-bit integer, so a wrong conversion on the way to Lua would show up
    // as a negative number.
    properties["u"] = std::uint32_t{4000000000};
    properties["f"] = 0.25f;
    properties["s"] = std::string("text");
    // Number names are turned into text, so GetProperty(7) finds the entry "7".
    properties["7"] = std::int32_t{70};
    struct Case {
        const char* expression;
        const char* result;
    };
    // A missing property, a boolean name and no argument at all give nil here, where SetProperty
    // would refuse the last two.
    const Case cases[] = {
        {"nGameState.GetProperty('b') == true", "true"},
        {"nGameState.GetProperty('i')", "-4"},
        {"nGameState.GetProperty('u')", "4000000000"},
        {"nGameState.GetProperty('f')", "0.25"},
        {"nGameState.GetProperty('s') .. type(nGameState.GetProperty('s'))", "textstring"},
        {"nGameState.GetProperty(7)", "70"},
        {"nGameState.GetProperty('missing')", "nil"},
        {"nGameState.GetProperty(true)", "nil"},
        {"nGameState.GetProperty()", "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerOf(lot, c.expression), (Failure{0, c.result})) << c.expression;
    }
}

TEST(ScriptGameState, answersInstalledPacksOnlyWithTheInstall) {
    ScriptLot lot;
    // Both functions record the same text, so GetInstalledEps is also reported under the name of
    // IsEPInstalled.
    for (const char* expression : {"nGameState.IsEPInstalled(1)", "nGameState.GetInstalledEps()"}) {
        EXPECT_FALSE(lot.run(std::string("Out = ") + expression)) << expression;
        EXPECT_EQ(lot.call.unsupportedName, "nGameState.IsEPInstalled without the install") << expression;
    }
    // Bits 0, 2 and 31 are set. 34 & 31 is 2 and -1 & 31 is 31, so both answer true, while bit 1
    // is clear. The whole mask reads as 2147483653, unsigned.
    lot.runtime.installedPacks = 0x80000005;
    struct Case {
        const char* expression;
        const char* result;
    };
    const Case cases[] = {
        {"nGameState.IsEPInstalled(0)", "true"},  {"nGameState.IsEPInstalled(1)", "false"},
        {"nGameState.IsEPInstalled(2)", "true"},  {"nGameState.IsEPInstalled(34)", "true"}, // bit (n & 31)
        {"nGameState.IsEPInstalled(-1)", "true"}, {"nGameState.GetInstalledEps()", "2147483653"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerOf(lot, c.expression), (Failure{0, c.result})) << c.expression;
    }
}

TEST(ScriptSmallNamespaces, answerFalseAndLeaveBusinessUnsupported) {
    ScriptLot lot;
    EXPECT_EQ(answerOf(lot, "nBusiness.LotHasBusiness()"), (Failure{0, "false"}));
    EXPECT_EQ(answerOf(lot, "nUI.InvalidateZoraThumbnail(1)"), (Failure{0, "false"}));
    EXPECT_EQ(answerOf(lot, "WeatherInfo.new():isCameraIndoors()"), (Failure{0, "false"}));
    for (const char* name : {"new", "getRank", "setBusinessFlags"}) {
        EXPECT_FALSE(lot.run(std::string("BusinessInfo.") + name + "()")) << name;
        // Of the three names only new begins with 'n', and it is the one recorded with a dot.
        EXPECT_EQ(lot.call.unsupportedName, std::string("BusinessInfo") + (name[0] == 'n' ? "." : ":") + name);
    }
}

TEST(ScriptLighting, setsTheRoomsLightThroughTheWorld) {
    ScriptLot lot;
    EXPECT_EQ(answerOf(lot, "LightingManager.new():setPlacementRoomLightPercent(3, 65616)"), (Failure{0, "true"}));
    ASSERT_TRUE(lot.world.roomLights.has_value());
    // 65616 is 65536 + 80, so 80 is left in 16 bits.
    EXPECT_EQ(*lot.world.roomLights, (std::map<std::int16_t, std::int16_t>{{3, 80}})); // 65616 as 16 bits
    EXPECT_EQ(lot.world.roomLightVersion, 1u);
    // Without a world the call still answers true but changes nothing, so room 4 must not appear
    // in the map.
    lot.withWorld = false;
    EXPECT_EQ(answerOf(lot, "LightingManager.new():setPlacementRoomLightPercent(4, 10)"), (Failure{0, "true"}));
    EXPECT_FALSE(lot.world.roomLights->contains(4));
}

TEST(ScriptWeather, readsAndWritesTheWorldsElevenValuesInMethodOrder) {
    // The position in this list is the index into world.weather, so the order must match that
    // array.
    const char* names[] = {"Season",
                           "SeasonQuadrant",
                           "SeasonDaysStandard",
                           "SeasonDaysAdditional",
                           "PrecipitationType",
                           "PrecipitationIntensity",
                           "AccumulationLevel",
                           "AccumulationType",
                           "Temperature",
                           "SkyClarity",
                           "PondFrozenState"};
    ScriptLot lot;
    // Each value gets a different number, 100 to 110, so a getter that reads its neighbor's slot
    // is noticed.
    for (std::size_t i = 0; i < std::size(names); ++i)
        lot.world.weather[i] = static_cast<std::int32_t>(100 + i);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        std::string getter = std::string("WeatherInfo.new():get") + names[i] + "()";
        EXPECT_EQ(answerOf(lot, getter), (Failure{0, std::to_string(100 + i)})) << getter;
        // The argument is 2^32 + i - 1, which leaves i - 1 in 32 bits: -1 for Season (i = 0) and 2
        // for SeasonDaysAdditional (i = 3).
        std::string setter = std::string("WeatherInfo.new():set") + names[i] + "(4294967296 + " + std::to_string(i) +
                             " - 1)"; // kept in 32 bits
        ASSERT_EQ(failureOf(lot, setter), kRanToItsEnd) << setter;
        EXPECT_EQ(lot.world.weather[i], static_cast<std::int32_t>(i) - 1) << setter;
    }
    // Without a world a getter gives 0 and a setter is ignored without an error. Slot 0 therefore
    // still holds the -1 written in the first round of the loop.
    lot.withWorld = false;
    EXPECT_EQ(answerOf(lot, "WeatherInfo.new():getSeason()"), (Failure{0, "0"}));
    EXPECT_EQ(failureOf(lot, "WeatherInfo.new():setSeason(9)"), kRanToItsEnd);
    EXPECT_EQ(lot.world.weather[0], -1);
}

} // namespace
} // namespace wrn::sim
