/*
 * Runs Lua snippets on a ScriptLot and compares the error code, message or answer for two sources
 * of numbers: the simulator globals lent by the call, and the constants filed under a group and an
 * id. The globals test sets a prepare hook that fills the ScriptCall for a run, then looks into
 * its own array for what was written. The constants tests use a ConstantsLot whose values tell its
 * groups apart, so a lookup in the wrong group shows up as a wrong number or a failure.
 */
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace wrn::sim {
namespace {

using test_lua::answerOf;
using test_lua::Failure;
using test_lua::failureOf;
using test_lua::kGroup;
using test_lua::kRanToItsEnd;
using test_lua::ScriptLot;

const Failure kGlobalError{63, "Object Error running script!"};
const Failure kConstantsError{46, "Object Error running script!"};
const Failure kTypeError{122, "Object Error running script!"};

TEST(ScriptGlobals, readAndWriteTheFirst60WithinTheCallsGlobals) {
    // Both slots are compared after every row, including the reads and the failures, so a write to
    // either one that shouldn't have happened is noticed.
    struct Case {
        const char* statement;
        std::uint64_t count;
        Failure expected;
        std::int16_t global20;
        std::int16_t global59;
    };
    // An index outside 0 to 59 fails even with 256 globals on hand, while one in that range but
    // past the count is quietly accepted. With a count of 20, index 20 is the first one past it;
    // with 21 it is in reach again. 70000 doesn't fit in 16 bits and is stored as 70000 - 65536 =
    // 4464.
    const Case cases[] = {
        {"Answer = GetSimulatorGlobal(20)", 256, kRanToItsEnd, 120, 159},
        {"Answer = GetSimulatorGlobal(60)", 256, kGlobalError, 120, 159},
        {"Answer = GetSimulatorGlobal(-1)", 256, kGlobalError, 120, 159},
        {"SetSimulatorGlobal(59, -7)", 256, kRanToItsEnd, 120, -7},
        {"SetSimulatorGlobal(60, 1)", 256, kGlobalError, 120, 159},
        {"SetSimulatorGlobal(-1, 1)", 256, kGlobalError, 120, 159},
        {"Answer = GetSimulatorGlobal(20)", 20, kRanToItsEnd, 120, 159}, // past the count: 0
        {"SetSimulatorGlobal(20, 1)", 20, kRanToItsEnd, 120, 159},       // past the count: nothing
        {"SetSimulatorGlobal(20, 70000)", 21, kRanToItsEnd, 4464, 159},
    };
    for (const Case& c : cases) {
        ScriptLot lot;
        // Built anew for each row because the snippets write into it. A slot starts at 100 plus
        // its index, so the untouched ones read 120 and 159.
        std::array<std::int16_t, 256> globals{};
        for (std::size_t i = 0; i < globals.size(); ++i)
            globals[i] = static_cast<std::int16_t>(100 + i);
        // The call gets a bare pointer into the array, so the array has to outlive the run.
        lot.prepare = [&](ScriptCall& call) {
            call.globals = globals.data();
            call.globalCount = c.count;
        };
        EXPECT_EQ(failureOf(lot, c.statement), c.expected) << c.statement;
        EXPECT_EQ(globals[20], c.global20) << c.statement;
        EXPECT_EQ(globals[59], c.global59) << c.statement;
    }
    // With no hook set the call has no globals: a read gives 0 and a write is dropped without an
    // error. Setting the hook on the same lot later shows that the globals are taken afresh for a
    // run.
    ScriptLot lot;
    EXPECT_EQ(answerOf(lot, "GetSimulatorGlobal(20)"), (Failure{0, "0"}));
    EXPECT_EQ(failureOf(lot, "SetSimulatorGlobal(20, 1)"), kRanToItsEnd);
    std::array<std::int16_t, 256> globals{};
    globals[20] = 120;
    lot.prepare = [&](ScriptCall& call) {
        call.globals = globals.data();
        call.globalCount = 256;
    };
    EXPECT_EQ(answerOf(lot, "GetSimulatorGlobal(20)"), (Failure{0, "120"}));
}

constexpr std::uint32_t kGlobalGroup = 0x7FD46CD0;
constexpr std::uint32_t kSemiGlobalGroup = 0x7F00BEEF;
constexpr std::uint32_t kOtherGroup = 0x7F005678;
constexpr std::uint32_t kOtherSemiGlobalGroup = 0x7F00CAFE;
// The scripts below write this GUID in decimal, 2147483658, which is too large for a signed 32-bit
// integer.
constexpr std::uint32_t kOtherGuid = 0x8000000A; // its top bit set

// Constants under the same ids in each group, so that a value tells which group was read.
struct ConstantsLot : ScriptLot {
    ConstantsLot() {
        auto put = [this](std::uint32_t group, std::uint16_t id, std::vector<std::int16_t> values) {
            code.constantValues[codeKey(group, id)] = std::move(values);
        };
        put(kGlobalGroup, 1, {10, 11});
        // The call's own group holds a single value under id 1, so GetConstant(1, 1) would fail
        // instead of answering 11 if it looked here.
        put(kGroup, 1, {-1});
        put(kGroup, 4096, {20, 21, 22});
        put(kSemiGlobalGroup, 65535, {30});
        put(kSemiGlobalGroup, 8192, {31});
        put(kOtherGroup, 4096, {40});
        put(kOtherSemiGlobalGroup, 65535, {50, 51, -52});
        // The two groups lead to different semi-global groups. Id 65535 holds 30 in one and 50,
        // 51, -52 in the other, so the answer tells whose group was followed.
        code.semiGlobalGroups[kGroup] = kSemiGlobalGroup;
        code.semiGlobalGroups[kOtherGroup] = kOtherSemiGlobalGroup;
        code.addType(typeOf(guidDefinition(kOtherGuid), kOtherGroup));
        prepare = [](ScriptCall& call) { call.group = kGroup; };
    }

    static objd::ObjectDefinition guidDefinition(std::uint32_t guid) {
        objd::ObjectDefinition definition = test::definitionOf({}, 80, "other");
        // The GUID is split into two 16-bit words: 0x8000000A becomes 0x000A low and 0x8000 high.
        definition.words[test::objd_word::kGuidLow] = static_cast<std::uint16_t>(guid);
        definition.words[test::objd_word::kGuidHigh] = static_cast<std::uint16_t>(guid >> 16);
        return definition;
    }
};

TEST(ScriptConstants, readTheGroupTheIdNames) {
    struct Case {
        const char* expression;
        Failure expected;
    };
    // Ids count as unsigned 16-bit numbers, so -1 means 65535. Id 8192 already belongs to the
    // semi-global group, and it fails for the other GUID because that GUID's semi-global group has
    // nothing but 65535. A GUID without a type, such as 77, gives the type error, not the
    // constants error.
    const Case cases[] = {
        {"GetConstant(1, 1)", {0, "11"}},    // below 4096: the global group
        {"GetConstant(4096, 2)", {0, "22"}}, // the call's own group
        {"GetConstant(-1, 0)", {0, "30"}},   // 65535: the semi-global group
        {"GetConstant(8192, 0)", {0, "31"}},
        {"GetConstant(1, 2)", kConstantsError},
        {"GetConstant(1, -1)", kConstantsError},
        {"GetConstant(2, 0)", kConstantsError},
        {"GetNumConstants(4096)", {0, "3"}},
        {"GetNumConstants(4097)", kConstantsError},
        {"GetConstantWithGuid(2147483658, 4096, 0)", {0, "40"}},
        {"GetConstantWithGuid(2147483658, 1, 0)", {0, "10"}},
        {"GetConstantWithGuid(2147483658, -1, 2)", {0, "-52"}},
        {"GetConstantWithGuid(2147483658, -1, 3)", kConstantsError},
        {"GetConstantWithGuid(2147483658, 8192, 0)", kConstantsError},
        {"GetConstantWithGuid(77, 1, 0)", kTypeError},
        {"GetNumConstantsWithGuid(2147483658, -1)", {0, "3"}},
        {"GetNumConstantsWithGuid(2147483658, 2)", kConstantsError},
        {"GetNumConstantsWithGuid(77, 1)", kTypeError},
        {"table.concat(GetConstantsTableByGuid(2147483658, -1), ',')", {0, "50,51,-52"}},
        {"table.getn(GetConstantsTableByGuid(2147483658, 4096))", {0, "1"}},
        {"GetConstantsTableByGuid(2147483658, 4097)", kConstantsError},
        {"GetConstantsTableByGuid(77, 1)", kTypeError},
    };
    ConstantsLot lot;
    for (const Case& c : cases) {
        EXPECT_EQ(answerOf(lot, c.expression), c.expected) << c.expression;
    }
}

TEST(ScriptConstants, failWithoutACodeSource) {
    ConstantsLot lot;
    // The ids and indexes asked for do exist in the lot's code, so the failures come from the
    // withheld source. The GUID forms must find a type first and therefore report 122 where the
    // plain forms report 46.
    lot.withCode = false;
    EXPECT_EQ(answerOf(lot, "GetConstant(1, 0)"), kConstantsError);
    EXPECT_EQ(answerOf(lot, "GetNumConstants(1)"), kConstantsError);
    EXPECT_EQ(answerOf(lot, "GetConstantWithGuid(2147483658, 1, 0)"), kTypeError);
    EXPECT_EQ(answerOf(lot, "GetNumConstantsWithGuid(2147483658, 1)"), kTypeError);
    EXPECT_EQ(answerOf(lot, "GetConstantsTableByGuid(2147483658, 1)"), kTypeError);
}

} // namespace
} // namespace wrn::sim
