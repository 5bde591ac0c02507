/*
 * Tests the bit, GUID and rounding functions of the script API by evaluating each expression in a
 * ScriptLot and comparing its text through answerOf.
 */
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

using test_lua::answerOf;
using test_lua::Failure;
using test_lua::ScriptLot;

TEST(ScriptBits, numberBitsFromOneAndAnswerUnsigned) {
    struct Case {
        const char* expression;
        const char* result;
    };
    // Bit n stands for the value 2^((n - 1) mod 32): bit 1 is 1, bit 33 is 1 again, and 0 goes
    // round to 2^31. Shift counts are taken mod 32 too, so a right shift of 4 by 34 moves it 2
    // places and gives 1. Negative input is read as 32 unsigned bits. A GUID takes the low 16 bits
    // of each half, high half first: 65537 and 65538 become 1 and 2, and 1 * 65536 + 2 = 65538.
    const Case cases[] = {
        {"IsBitSet(5, 1)", "true"},
        {"IsBitSet(5, 2)", "false"},
        {"IsBitSet(2147483648, 0)", "true"}, // bit 0 wraps to the top bit
        {"IsBitSet(1, 33)", "true"},
        {"IsFlagSet(-1, 32)", "true"},
        {"SetBit(5, 2)", "7"},
        {"SetBit(0, 0)", "2147483648"},
        {"SetBit(0, 33)", "1"},
        {"SetFlag(-1, 1)", "4294967295"},
        {"ClearBit(7, 2)", "5"},
        {"ClearBit(-1, 32)", "2147483647"},
        {"ClearFlag(1, 33)", "0"},
        {"BitwiseAnd(12, 10)", "8"},
        {"BitwiseOr(12, 10)", "14"},
        {"BitwiseXOr(12, 10)", "6"},
        {"BitwiseAnd(-1, -2)", "4294967294"},
        {"BitShiftLeft(1, 33)", "2"},
        {"BitShiftLeft(3, 31)", "2147483648"}, // kept in 32 bits
        {"BitShiftRight(-1, 28)", "15"},       // zeros shifted in
        {"BitShiftRight(4, 34)", "1"},
        {"CreateObjectGUID(65537, 65538)", "65538"},
        {"CreateObjectGUID(32768, 10)", "2147483658"},
        {"table.concat({SplitObjectGUID(2147483658)}, ',')", "32768,10"},
        {"table.concat({SplitObjectGUID(-1)}, ',')", "65535,65535"},
    };
    ScriptLot lot;
    for (const Case& c : cases) {
        EXPECT_EQ(answerOf(lot, c.expression), (Failure{0, c.result})) << c.expression;
    }
}

TEST(ScriptBits, roundFloatRoundsTiesToEvenBelowItsLimit) {
    struct Case {
        const char* number;
        const char* result;
    };
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The result for -0.4 is a
    // plain 0, not -0.
    const Case cases[] = {
        {"2.5", "2"},   {"3.5", "4"},           {"-1.5", "-2"},           {"-0.4", "0"},          {"7.6", "8"},
        {"-2.6", "-3"}, {"4194303", "4194303"}, {"-4194303", "-4194303"}, {"4194305", "4194304"}, // past the limit the
                                                                                                  // single-precision
                                                                                                  // sum loses the last
                                                                                                  // bit
    };
    ScriptLot lot;
    for (const Case& c : cases) {
        std::string expression = std::string("RoundFloat(") + c.number + ")";
        EXPECT_EQ(answerOf(lot, expression), (Failure{0, c.result})) << expression;
    }
}

} // namespace
} // namespace wrn::sim
