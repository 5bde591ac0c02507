/*
 * Feeds lines to runCheat and checks both its CheatResult and what the command changed. A line is
 * split into words, matched to a command without regard to case, and its arguments are checked
 * before anything is written. Effects land in three places: the properties, the lot's globals and
 * the objects of its world. Console bundles these for one test, and Household adds a set of
 * objects that the commands for persons must tell apart.
 */
#include "sim/core/cheats.h"

#include "sim/core/world.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;

// Compared exactly, including the blank at the end of the motiveDecay line. The commands clear,
// hide and boolProp work but are not listed, and a wildcard or -all doesn't change the output.
const std::vector<std::string> kHelpLines{
    "TZCheatSystem: expand              : Expands or contracts the output portion of the cheat console.",
    "TZCheatSystem: help                : [wildcard] [-all]  Logs this help output.",
    "TZCheatSystem: lockAspiration      : lockAspiration [on/off]: Locks/Unlocks the aspiration score of zora on "
    "the lot.",
    "TZCheatSystem: maxMotives          : Sets all the motives to maximum for all zora on the lot",
    "TZCheatSystem: motiveDecay         : motiveDecay [on/off]: Turns motive decay on/off for all zora on the lot ",
    "TZCheatSystem: setHour             : [0-23] sets the hour of the day",
};

// lot refers to the world and globals declared above it, so writes made by a command can be read
// back from those members.
struct Console {
    CheatProperties properties;
    World world;
    std::array<std::int16_t, 256> globals{};
    CheatLot lot{world, globals};

    CheatResult run(std::string_view line) { return runCheat(properties, &lot, line); }
};

struct LineCase {
    std::string line;
    bool handled;
    std::vector<std::string> lines;
    // Rows that expect no console action leave this out.
    std::int32_t action = CheatResult::kNoAction;
};

TEST(RunCheat, answersEachLine) {
    // A known command with bad arguments fails without a message; an unknown one adds "Unknown
    // command". Lines of up to 4096 characters are accepted: "help" with 4092 blanks passes, one
    // blank more fails. An hour may have nine digits but not ten, and 24 counts as handled
    // although it sets nothing. A quoted word is not joined with the next, so "set" Hour is
    // unknown.
    const std::vector<LineCase> cases{
        {"HELP", true, kHelpLines},
        {"help *Motive -all", true, kHelpLines},
        {"expand", true, {}, CheatResult::kExpand},
        {"Clear", true, {}, CheatResult::kClear},
        {"hide now", true, {}, CheatResult::kHide},
        {"fly", false, {"Unknown command"}},
        {"\"set\" Hour", false, {"Unknown command"}},
        {"", true, {}},
        {" \t  ", true, {}},
        {"help" + std::string(4092, ' '), true, kHelpLines},
        {"help" + std::string(4093, ' '), false, {}},
        {"setHour", true, {}},
        {"setHour 24", true, {}},
        {"setHour 999999999", true, {}},
        {"setHour 7a", false, {}},
        {"setHour -1", false, {}},
        {"setHour 1234567890", false, {}},
        {"setHour \"\"", false, {}},
        {"boolProp testingCheatsEnabled yes", false, {}},
        {"boolProp testingCheatsEnabled on now", false, {}},
        {"boolProp testingCheatsEnabled", false, {}},
        {"boolProp \"a b on", false, {}},
        {"boolProp x FaLsE", true, {}},
        {"motiveDecay", true, {}},
        {"motiveDecay maybe", false, {}},
        {"lockAspiration 1", false, {}},
        {"maxMotives", true, {}},
    };
    for (const LineCase& test : cases) {
        // A new console for each line keeps one command's changes out of the next case.
        Console console;
        CheatResult result = console.run(test.line);
        // Cuts the lines of over 4000 characters to a readable length in failure messages.
        std::string shown = test.line.substr(0, 40);
        EXPECT_EQ(result.handled, test.handled) << shown;
        EXPECT_EQ(result.lines, test.lines) << shown;
        EXPECT_EQ(result.action, test.action) << shown;
    }
}

TEST(RunCheat, setHourSetsTheHourAndMarksIt) {
    Console console;
    console.globals[0] = 20;
    console.globals[5] = 45;
    console.globals[4] = 2;
    EXPECT_TRUE(console.run("sethour 7").handled);
    // Comparing the whole array shows that index 5 goes from 45 to 0, index 4 from 2 to 0 and
    // index 29 becomes 30, with nothing else touched.
    std::array<std::int16_t, 256> expected{};
    expected[0] = 7;
    expected[29] = 30;
    EXPECT_EQ(console.globals, expected);

    // Read as decimal despite the leading zero, which in octal would make the 8 invalid. Index 4
    // is 1 for hour 18 but 0 for hour 7.
    EXPECT_TRUE(console.run("setHour 018").handled);
    EXPECT_EQ(console.globals[0], 18);
    EXPECT_EQ(console.globals[4], 1);
}

TEST(RunCheat, setHourChangesNothingOutOfRangeOrOnAShortSpan) {
    Console console;
    console.globals[0] = 20;
    const auto before = console.globals;
    for (const char* line : {"setHour 24", "setHour 999999999", "setHour"})
        EXPECT_TRUE(console.run(line).handled) << line;
    EXPECT_EQ(console.globals, before);

    // 29 entries end at index 28, one short of the index 29 that setHour writes. The length has to
    // be checked before the first write, or index 0 would change alone.
    CheatLot shortLot{console.world, std::span(console.globals).first(29)};
    EXPECT_TRUE(runCheat(console.properties, &shortLot, "setHour 5").handled);
    EXPECT_EQ(console.globals, before);
}

TEST(RunCheat, boolPropSetsAPropertyOfAnyCase) {
    Console console;
    EXPECT_TRUE(console.run("boolProp testingCheatsEnabled TRUE").handled);
    EXPECT_TRUE(console.properties.get("TESTINGCHEATSENABLED"));
    EXPECT_TRUE(console.run("boolProp TestingCheatsEnabled off").handled);
    EXPECT_FALSE(console.properties.get("testingcheatsenabled"));
    // Both spellings set above share one entry, because the keys compare without case.
    EXPECT_EQ(console.properties.values.size(), 1u);

    // Quotes keep a name with a blank together as one word, so no property named a appears. Tabs
    // separate words as well, but stay part of a quoted name.
    EXPECT_TRUE(console.run("boolProp \"a b\" on").handled);
    EXPECT_TRUE(console.properties.get("a b"));
    EXPECT_FALSE(console.properties.get("a"));
    EXPECT_TRUE(console.run("boolProp\t\"c\td\"\ttrue").handled);
    EXPECT_TRUE(console.properties.get("C\tD"));
    // A property that was not set reads as false.
    EXPECT_FALSE(console.properties.get("neverSet"));
}

// Two persons, a person without person data, a removed person and a thing.
struct Household {
    // Has to stay the first member: the references below are initialized in order of declaration
    // and create their objects in its world.
    Console console;
    SimObject& first = person();
    SimObject& second = person();
    SimObject& bare = *console.world.create(1, test::personDefinition(), 0);
    SimObject& removed = person();
    SimObject& thing = *console.world.create(1, definitionOf({}), 0);

    Household() {
        // The removed object is still written and compared through its reference, so these tests
        // rely on the world keeping it in memory.
        console.world.remove(removed);
        for (SimObject* object : {&first, &second, &bare, &removed, &thing})
            object->motives.fill(-5.0f);
    }

    SimObject& person() {
        SimObject& made = *console.world.create(1, test::personDefinition(), 0);
        made.ensurePersonData();
        return made;
    }
};

TEST(RunCheat, maxMotivesFillsTheDecayingMotivesAndMood) {
    Household lot;
    EXPECT_TRUE(lot.console.run("MAXMOTIVES").handled);
    std::array<float, 16> filled;
    filled.fill(100.0f);
    // Motives 2 and 10 to 13 keep -5, the other eleven become 100. A person without person data is
    // filled too, since motives are stored in the object itself.
    for (std::size_t left : {2, 10, 11, 12, 13})
        filled[left] = -5.0f;
    std::array<float, 16> untouched;
    untouched.fill(-5.0f);
    EXPECT_EQ(lot.first.motives, filled);
    EXPECT_EQ(lot.second.motives, filled);
    EXPECT_EQ(lot.bare.motives, filled);
    EXPECT_EQ(lot.removed.motives, untouched);
    EXPECT_EQ(lot.thing.motives, untouched);
}

TEST(RunCheat, onOffCommandsSetPersonDataOfEveryPerson) {
    struct Case {
        const char* line;
        std::size_t index;
        std::int16_t value;
    };
    const std::vector<Case> cases{
        {"motiveDecay off", 29, 2},
        {"motiveDecay ON", 29, 0},
        {"lockAspiration on", 193, 1},
        {"lockAspiration False", 193, 0},
    };
    for (const Case& test : cases) {
        Household lot;
        // Two of the cases write 0, which is also the value in fresh person data. Starting from 9
        // shows that the command really writes.
        lot.first.ensurePersonData()[test.index] = 9;
        EXPECT_TRUE(lot.console.run(test.line).handled) << test.line;
        for (SimObject* person : {&lot.first, &lot.second, &lot.bare}) {
            // The bare person had no person data, so the command must have created it; the check
            // also guards the dereference below.
            ASSERT_TRUE(person->personData) << test.line;
            PersonData expected{};
            expected[test.index] = test.value;
            EXPECT_EQ(*person->personData, expected) << test.line;
        }
        EXPECT_EQ((*lot.removed.personData)[test.index], 0) << test.line;
        EXPECT_FALSE(lot.thing.personData) << test.line;
    }
}

TEST(RunCheat, withoutALotChangesNothing) {
    Household lot;
    lot.console.globals[0] = 20;
    const auto globals = lot.console.globals;
    // With no lot these commands still count as handled but have nothing to act on. The last check
    // shows that no person data is created either.
    for (const char* line : {"maxMotives", "setHour 5", "motiveDecay off", "lockAspiration on"})
        EXPECT_TRUE(runCheat(lot.console.properties, nullptr, line).handled) << line;
    EXPECT_EQ(lot.console.globals, globals);
    EXPECT_EQ(lot.first.motives[0], -5.0f);
    EXPECT_EQ((*lot.first.personData)[29], 0);
    EXPECT_FALSE(lot.bare.personData);
}

TEST(CheatPropertiesNoCase, comparesLowerCasedSignedBytes) {
    struct Case {
        std::string a;
        std::string b;
        bool before;
    };
    // Bytes compare as signed, so 0x80 is -128 and sorts before 'a' (97). Lower-casing covers
    // ASCII letters only: 0xC4 and 0xE4 stay different keys, ordered as -60 before -28. Where
    // neither of two names comes before the other, as with ABC and abc, they are the same key.
    const std::vector<Case> cases{
        {"a", "B", true},       {"B", "a", false},       {"abc", "ABCD", true}, {"ABCD", "abc", false},
        {"ABC", "abc", false},  {"abc", "ABC", false},   {"\x80", "a", true},   {"a", "\x80", false},
        {"\xC4", "\xE4", true}, {"\xFF", "\x80", false}, {"", "a", true},       {"", "", false},
    };
    const CheatProperties::NoCase noCase;
    for (const Case& test : cases)
        EXPECT_EQ(noCase(test.a, test.b), test.before) << test.a << " / " << test.b;

    CheatProperties properties;
    // Added out of order; the map sorts them by first byte as -128, -1, 97 and 98, and keeps the A
    // as it was written.
    for (const char* name : {"b", "\xFFz", "A", "\x80"})
        properties.set(name, true);
    std::vector<std::string> names;
    for (const auto& [name, value] : properties.values)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"\x80", "\xFFz", "A", "b"}));
}

} // namespace
} // namespace wrn::sim
