/*
 * Tests the API functions that depend on the current ScriptCall: those that read and write a
 * frame's values, set the call's results, run a tree through its callback or scale the running
 * interaction. ScriptLot makes a fresh call for each run and then passes it to prepare, where the
 * tests attach a frame, callback or interaction. Snippets given to answerOf and failureOf run
 * inside pcall, so the error code and the text come back together. Frame blocks and interactions
 * are attached by pointer, so writes are checked on the test's own objects after the run.
 */
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test_lua::answerOf;
using test_lua::Failure;
using test_lua::failureOf;
using test_lua::kRanToItsEnd;
using test_lua::ScriptLot;

const Failure kGameError2{2, "Object Error running script!"};
const Failure kRangeError{155, "Tried to access primitive parameter outside of range [0,3]!"};
const Failure kNoParameters{155, "Did not specify any parameters to pass in primitive!"};

// A running frame: its thread's temporaries, 4 locals and 3 tree parameters, the primitive's parameters and ids.
struct CallFrame {
    // Tens tell the block and units the index, so a read from the wrong place shows: 42 can only
    // be primitive parameter 2.
    std::array<std::int16_t, 8> temps{10, 11, 12, 13, 14, 15, 16, 17};
    std::vector<std::int16_t> locals{20, 21, 22, 23};
    std::vector<std::int16_t> treeArguments{30, 31, 32};

    // The call gets pointers to the three blocks, so the frame must outlive the run; the
    // parameters are held by the call itself.
    void attach(ScriptCall& call) {
        call.temps = &temps;
        call.locals = &locals;
        call.treeArguments = &treeArguments;
        call.parameters = {40, 41, 42};
        call.hasParameters = true;
        call.stackObjectId = 5;
        call.runningObjectId = 6;
        call.runningOnObjectId = 7;
    }
};

TEST(ScriptCallContext, readsTheFramesValuesWithTheirRangeErrors) {
    struct Case {
        const char* expression;
        bool withFrame;
        Failure expected;
    };
    // The order of checks differs. Temporaries have a fixed range of 0 to 7, so index 8 fails even
    // without a frame, while 3 answers 0. Locals and tree parameters have the size of their
    // vector, so without one the answer is 0 whatever the index, as for local 99.
    const Case cases[] = {
        {"GetPrimitiveParameter(2)", true, {0, "42"}},
        {"GetPrimitiveParameter(3)", true, kRangeError},
        {"GetPrimitiveParameter(-1)", true, kRangeError},
        {"GetPrimitiveParameter(0)", false, kNoParameters},
        {"GetPrimitiveParameter(3)", false, kRangeError}, // the range is tested first
        {"GetTemp(7)", true, {0, "17"}},
        {"GetTemp(8)", true, kGameError2},
        {"GetTemp(-1)", true, kGameError2}, // compared as unsigned
        {"GetTemp(3)", false, {0, "0"}},
        {"GetTemp(8)", false, kGameError2},
        {"GetLocal(3)", true, {0, "23"}},
        {"GetLocal(99)", true, {51, "Object Error running script!"}},
        {"GetLocal(-1)", true, {51, "Object Error running script!"}},
        {"GetLocal(99)", false, {0, "0"}}, // without locals before any index check
        {"GetTreeParameter(2)", true, {0, "32"}},
        {"GetTreeParameter(3)", true, {8, "Object Error running script!"}},
        {"GetTreeParameter(3)", false, {0, "0"}},
        {"GetStackObjectId() .. GetRunningObjectId() .. GetRunningOnObjectId()", true, {0, "567"}},
        {"GetStackObjectId() .. GetRunningObjectId() .. GetRunningOnObjectId()", false, {0, "000"}},
    };
    for (const Case& c : cases) {
        ScriptLot lot;
        CallFrame frame;
        if (c.withFrame) lot.prepare = [&](ScriptCall& call) { frame.attach(call); };
        EXPECT_EQ(answerOf(lot, c.expression), c.expected) << c.expression << (c.withFrame ? "" : " (no frame)");
    }
}

TEST(ScriptCallContext, writesTheFramesValuesAndNothingWithoutThem) {
    struct Case {
        const char* statement;
        Failure expected;
        std::array<std::int16_t, 8> temps;
        std::vector<std::int16_t> locals;
        std::vector<std::int16_t> treeArguments;
    };
    // Gives the expected values of the blocks a statement must leave alone.
    const CallFrame unchanged;
    // Values are cut to 16 bits: 70000 - 65536 = 4464. A failing write must leave all three blocks
    // as they were.
    const Case cases[] = {
        {"SetTemp(3, 70000)",
         kRanToItsEnd,
         {10, 11, 12, 4464, 14, 15, 16, 17},
         unchanged.locals,
         unchanged.treeArguments},
        {"SetTemp(8, 1)", kGameError2, unchanged.temps, unchanged.locals, unchanged.treeArguments},
        {"SetLocal(0, -5)", kRanToItsEnd, unchanged.temps, {-5, 21, 22, 23}, unchanged.treeArguments},
        {"SetLocal(4, 1)",
         {51, "Object Error running script!"},
         unchanged.temps,
         unchanged.locals,
         unchanged.treeArguments},
        {"SetTreeParameter(1, 9)", kRanToItsEnd, unchanged.temps, unchanged.locals, {30, 9, 32}},
        {"SetTreeParameter(3, 9)",
         {8, "Object Error running script!"},
         unchanged.temps,
         unchanged.locals,
         unchanged.treeArguments},
    };
    for (const Case& c : cases) {
        ScriptLot lot;
        CallFrame frame;
        lot.prepare = [&](ScriptCall& call) { frame.attach(call); };
        EXPECT_EQ(failureOf(lot, c.statement), c.expected) << c.statement;
        EXPECT_EQ(frame.temps, c.temps) << c.statement;
        EXPECT_EQ(frame.locals, c.locals) << c.statement;
        EXPECT_EQ(frame.treeArguments, c.treeArguments) << c.statement;
    }
    // This lot has no prepare, so its calls carry no frame; the writes then do nothing and raise
    // no error.
    ScriptLot lot;
    for (const char* statement : {"SetTemp(3, 1)", "SetLocal(0, 1)", "SetTreeParameter(0, 1)"}) {
        EXPECT_EQ(failureOf(lot, statement), kRanToItsEnd) << statement;
    }
}

TEST(ScriptCallContext, setsTheReturnValueAndCacheableFromLuaTruth) {
    struct Case {
        const char* statement;
        bool returnValue;
        bool cacheable;
        unsigned long cacheableTemps;
    };
    // The start value 0b110 stands for temporaries 1 and 2, and rows that keep it show the other
    // setters leave it alone. SetCacheableTemps(0, 3, 7, 3) gives 1 + 8 + 128, the repeated 3
    // counting once. The empty string is true in Lua, like 0.
    const Case cases[] = {
        {"SetScriptReturnValue(0)", true, false, 0b110}, // 0 is true in Lua
        {"SetScriptReturnValue(nil)", false, false, 0b110},
        {"SetScriptReturnValue(false)", false, false, 0b110},
        {"SetCacheable('')", false, true, 0b110},
        {"SetCacheable(nil)", false, false, 0b110},
        {"SetCacheableTemps(0, 3, 7, 3)", false, false, 0b10001001}, // the set replaces the one before
        {"SetCacheableTemps()", false, false, 0},
    };
    for (const Case& c : cases) {
        ScriptLot lot;
        lot.prepare = [](ScriptCall& call) {
            call.returnValue = false; // the default is true
            call.cacheableTemps = 0b110;
        };
        ASSERT_TRUE(lot.run(c.statement)) << c.statement << ": " << lot.call.message;
        EXPECT_EQ(lot.call.returnValue, c.returnValue) << c.statement;
        EXPECT_EQ(lot.call.cacheable, c.cacheable) << c.statement;
        EXPECT_EQ(lot.call.cacheableTemps.to_ulong(), c.cacheableTemps) << c.statement;
    }
    ScriptLot lot;
    lot.prepare = [](ScriptCall& call) { call.cacheableTemps = 0b110; };
    // Index 1 is valid and 8 is not: the whole call fails and the old set stays, so no part of the
    // new one is stored.
    for (const char* statement : {"SetCacheableTemps(1, 8)", "SetCacheableTemps(-1)"}) {
        EXPECT_EQ(failureOf(lot, statement), kGameError2) << statement;
        EXPECT_EQ(lot.call.cacheableTemps.to_ulong(), 0b110u) << statement;
    }
}

// What the run's tree callback was asked.
struct TreeRun {
    std::string tree;
    std::int16_t stackObject;
    std::vector<std::int16_t> arguments;
    std::uint32_t guid;
    bool operator==(const TreeRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TreeRun& run) {
    out << run.tree << " on " << run.stackObject << " (";
    for (std::int16_t argument : run.arguments)
        out << argument << ",";
    return out << ") guid " << run.guid;
}

// A ScriptLot whose calls can run trees: the callback notes each request in runs and gives back
// answer. prepare captures this, so a copy of the lot would still write to the first one. answer
// and withCallback are read anew for each run, so a test may change them in between.
struct TreeLot : ScriptLot {
    std::vector<TreeRun> runs;
    // 1 and 2 come out as true in the script and 0 as false; -1 means the tree did not run and
    // ends the script.
    std::int16_t answer = 1;
    bool withCallback = true;

    TreeLot() {
        prepare = [this](ScriptCall& call) {
            call.stackObjectId = 9;
            if (!withCallback) return;
            call.runTree = [this](const std::string& tree, std::int16_t stackObject,
                                  std::span<const std::int16_t> arguments, std::uint32_t guid) {
                // The span only views the caller's numbers, so they are copied to last beyond the
                // call.
                runs.push_back({tree, stackObject, {arguments.begin(), arguments.end()}, guid});
                return answer;
            };
        };
    }
};

constexpr std::uint32_t kChairGuid = 0x8000000A; // its top bit set

TEST(ScriptRunTree, handsTheNameStackObjectAndEightArgumentsToTheCallback) {
    struct Case {
        const char* expression;
        std::int16_t answer;
        const char* result;
        TreeRun asked;
    };
    // 2147483658 in the scripts is kChairGuid in decimal. The callback gets eight arguments in
    // each case: missing ones are 0 and a ninth is dropped. Without a stack object the call's own
    // 9 is used, and 70000 is cut to 4464. The number 12 is accepted as the name '12'.
    const Case cases[] = {
        {"RunTree('Sit', 5, 1, 2, 3)", 1, "true", {"Sit", 5, {1, 2, 3, 0, 0, 0, 0, 0}, 0}},
        {"RunTree('Sit')", 2, "true", {"Sit", 9, {0, 0, 0, 0, 0, 0, 0, 0}, 0}},
        {"RunTree('Sit', 70000, 1, 2, 3, 4, 5, 6, 7, 8, 9)", 0, "false", {"Sit", 4464, {1, 2, 3, 4, 5, 6, 7, 8}, 0}},
        {"RunTree(12, -1)", 1, "true", {"12", -1, {0, 0, 0, 0, 0, 0, 0, 0}, 0}},
        {"RunTreeWithGuid(2147483658, 'Sit', 4, -2)", 1, "true", {"Sit", 4, {-2, 0, 0, 0, 0, 0, 0, 0}, kChairGuid}},
        {"RunTreeWithGuid(2147483658, 'Sit')", 0, "false", {"Sit", 9, {0, 0, 0, 0, 0, 0, 0, 0}, kChairGuid}},
        {"RunTreeWithGuid(2147483658, 'Sit', 1, 1, 2, 3, 4, 5, 6, 7, 8, 9)",
         1,
         "true",
         {"Sit", 1, {1, 2, 3, 4, 5, 6, 7, 8}, kChairGuid}},
    };
    for (const Case& c : cases) {
        TreeLot lot;
        lot.add(kChairGuid);
        lot.answer = c.answer;
        EXPECT_EQ(answerOf(lot, c.expression), (Failure{0, c.result})) << c.expression;
        ASSERT_EQ(lot.runs.size(), 1u) << c.expression;
        EXPECT_EQ(lot.runs[0], c.asked) << c.expression;
    }
}

TEST(ScriptRunTree, answersFalseWithoutACallbackANameOrAGuid) {
    TreeLot lot;
    lot.add(kChairGuid);
    // With this type in place GUID 0 passes the type lookup, so the false answer comes from the
    // zero itself; the next test has no such type and gets error 122.
    lot.code.addType(ScriptLot::typeOf(test::definitionOf({}, 80, "no guid"))); // a type under GUID 0
    for (const char* expression :
         {"RunTree(nil, 3)", "RunTree({})", "RunTreeWithGuid(2147483658, nil)", "RunTreeWithGuid(0, 'Sit')"}) {
        EXPECT_EQ(answerOf(lot, expression), (Failure{0, "false"})) << expression;
    }
    lot.withCallback = false;
    EXPECT_EQ(answerOf(lot, "RunTree('Sit')"), (Failure{0, "false"}));
    EXPECT_EQ(answerOf(lot, "RunTreeWithGuid(2147483658, 'Sit')"), (Failure{0, "false"}));
    EXPECT_TRUE(lot.runs.empty());
}

TEST(ScriptRunTree, refusesAGuidWithoutATypeAndStopsOnATreeThatDidNotRun) {
    TreeLot lot;
    lot.add(kChairGuid);
    EXPECT_EQ(answerOf(lot, "RunTreeWithGuid(77, 'Sit')"), (Failure{122, "Object Error running script!"}));
    EXPECT_EQ(answerOf(lot, "RunTreeWithGuid(0, 'Sit')"), (Failure{122, "Object Error running script!"}));
    // Without a code source no type can be found, so even the known GUID is refused.
    lot.withCode = false;
    EXPECT_EQ(answerOf(lot, "RunTreeWithGuid(2147483658, 'Sit')"), (Failure{122, "Object Error running script!"}));
    EXPECT_TRUE(lot.runs.empty());

    lot.withCode = true;
    lot.answer = -1;
    // The script ends as a whole here, so run is used directly: it fails with the function's name
    // in unsupportedName and no message.
    for (const auto& [expression, name] :
         {std::pair{"RunTree('Sit')", "RunTree"}, std::pair{"RunTreeWithGuid(2147483658, 'Sit')", "RunTreeWithGuid"}}) {
        EXPECT_FALSE(lot.run(std::string("Out = ") + expression)) << expression;
        EXPECT_EQ(lot.call.unsupportedName, name);
        EXPECT_EQ(lot.call.message, "");
    }
    // One for each function: the callback was asked before the script stopped.
    EXPECT_EQ(lot.runs.size(), 2u);
}

constexpr std::uint32_t kZoraGuid = 0x0000A11A;

// Row 0 of the advertisements, which a Zora without person data is scaled by.
std::vector<std::int16_t> baseValues(const ttab::Interaction& interaction) {
    std::vector<std::int16_t> values;
    for (const ttab::MotiveEffect& entry : interaction.motiveEffects.at(0))
        values.push_back(entry.minimum);
    return values;
}

TEST(ScriptMultiplyAdValues, scalesTheRunningInteractionForTheRunningPerson) {
    // Without a usable index the factor applies to all but entries 2, 4, 10, 11 and 12, which stay
    // at 10.
    const std::vector<std::int16_t> all{20, 20, 10, 20, 10, 20, 20, 20, 20, 20, 10, 10, 10, 20, 20, 20};
    // Index 3 alone: 10 * 2.5 = 25. The index 3.9 is cut to 3.
    std::vector<std::int16_t> third(16, 10);
    third[3] = 25;
    // 1e39 is beyond the largest single-precision number, about 3.4e38, so the factor becomes
    // infinite.
    std::vector<std::int16_t> infinite(16, 10);
    infinite[0] = 0; // an infinite product stores 0
    struct Case {
        const char* expression;
        std::vector<std::int16_t> values;
    };
    // Indexes -5 and 16 lie outside the 16 entries and act as if no index were given.
    const Case cases[] = {
        {"MultiplyAdValues(2.5, 3)", third}, {"MultiplyAdValues(2.5, 3.9)", third},
        {"MultiplyAdValues(2)", all},        {"MultiplyAdValues(2, -5)", all},
        {"MultiplyAdValues(2, 16)", all},    {"MultiplyAdValues(1e39, 0)", infinite},
    };
    for (const Case& c : cases) {
        ScriptLot lot;
        SimObject& zora = lot.addPerson(kZoraGuid);
        // The values are scaled in place, so each case starts from a new interaction.
        ttab::Interaction interaction;
        interaction.motiveEffects.assign(1, std::vector<ttab::MotiveEffect>(16, ttab::MotiveEffect{10, 0, 0}));
        lot.prepare = [&](ScriptCall& call) {
            call.runningObjectId = zora.id;
            call.interaction = &interaction;
        };
        EXPECT_EQ(answerOf(lot, c.expression), (Failure{0, "0"})) << c.expression;
        EXPECT_EQ(baseValues(interaction), c.values) << c.expression;
    }
}

TEST(ScriptMultiplyAdValues, needsOneOrTwoArgumentsAPersonAndAnInteraction) {
    ScriptLot lot;
    SimObject& zora = lot.addPerson(kZoraGuid);
    SimObject& lamp = lot.add(kChairGuid);
    ttab::Interaction interaction;
    interaction.motiveEffects.assign(1, std::vector<ttab::MotiveEffect>(16, ttab::MotiveEffect{10, 0, 0}));
    struct Case {
        const char* expression;
        std::int16_t running;
        bool withInteraction;
        bool withWorld;
        Failure expected;
    };
    const Failure argumentsError{159, "Object Error running script!"};
    const Failure personError{28, "Object Error running script!"};
    // The cases fix the order of checks: argument count, then person, then interaction. The lamp
    // without an interaction gets 28 and not 160, and a missing world gives 28 because the person
    // can't be looked up in it.
    const Case cases[] = {
        {"MultiplyAdValues()", zora.id, true, true, argumentsError},
        {"MultiplyAdValues(2, 3, 4)", zora.id, true, true, argumentsError},
        {"MultiplyAdValues()", lamp.id, false, false, argumentsError}, // the count is tested first
        {"MultiplyAdValues(2)", lamp.id, true, true, personError},
        {"MultiplyAdValues(2)", 0, true, true, personError},
        {"MultiplyAdValues(2)", zora.id, true, false, personError},
        {"MultiplyAdValues(2)", lamp.id, false, true, personError},
        {"MultiplyAdValues(2)", zora.id, false, true, {160, "Object Error running script!"}},
    };
    for (const Case& c : cases) {
        lot.withWorld = c.withWorld;
        lot.prepare = [&](ScriptCall& call) {
            call.runningObjectId = c.running;
            call.interaction = c.withInteraction ? &interaction : nullptr;
        };
        EXPECT_EQ(answerOf(lot, c.expression), c.expected) << c.expression;
    }
    // None of the refused calls scaled anything: all 16 values are still 10.
    EXPECT_EQ(baseValues(interaction), std::vector<std::int16_t>(16, 10));
}

} // namespace
} // namespace wrn::sim
