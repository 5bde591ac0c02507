/*
 * Checks how Lua 5.0 instructions are encoded and what the VM does with them. One test compares a
 * few encoded words bit by bit; the other runs a table of small programs, each in its own state,
 * and compares the status and the results as text. Comparison and TEST cases share one program
 * shape, which returns a different string for each way the branch can go.
 */
#include "compat/lua50_vm_support.h"

#include <gtest/gtest.h>

namespace {

using namespace wrn::test::lua50asm;
using wrn::test::function;
using wrn::test::LuaStateHolder;
using wrn::test::num;
using wrn::test::ProtoConstant;
using wrn::test::ProtoPlan;
using wrn::test::runProto;
using wrn::test::str;
using wrn::test::texts;

// The opcode fills the low six bits, C starts at bit 6, B at bit 15 and A at bit 24; Bx covers C
// and B together.
TEST(Lua50Vm, instructionWordsHaveTheFiveZeroLayout) {
    EXPECT_EQ(loadk(0, 0), 0x00000001u);
    // Opcode 5 plus constant 1 shifted by six bits: 5 + 64 = 0x45.
    EXPECT_EQ(getglobal(0, 1), 0x00000045u);
    // Opcode 27 is 0x1B, and B = 1 at bit 15 adds 0x8000.
    EXPECT_EQ(ret(0, 1), 0x0000801Bu);
    // A signed offset is stored with 131071 added, so -1 becomes 131070, or 0x1FFFE. Shifted by
    // six bits that is 0x7FFF80, and opcode 20 adds 0x14.
    EXPECT_EQ(jmp(-1), 0x007FFF94u);
}

// Constant i holds i * 10 + 1, so each index has its own value and a wrong one changes the sum. An
// operand of 250 or more means constant operand - 250: 250 reaches constant 0 (1) and 511, the
// largest nine-bit value, constant 261 (2611), together 2612.
std::vector<ProtoConstant> manyConstants() {
    std::vector<ProtoConstant> constants;
    for (int i = 0; i < 262; ++i) {
        constants.push_back(num(i * 10 + 1));
    }
    return constants;
}

// Jumps to "jumped" when the test before the JMP holds, else falls to "fell".
std::vector<uint32_t> branch(uint32_t test, std::vector<uint32_t> setup = {}) {
    // The setup may have any length, because jumps are relative to their own position.
    std::vector<uint32_t> code = std::move(setup);
    code.push_back(test);
    // Runs only when the test holds, and passes over the next LOADK and RETURN. When the test
    // fails the VM skips this JMP, and constant 0 is returned instead of constant 1.
    code.push_back(jmp(2));
    code.push_back(loadk(0, 0));
    code.push_back(ret(0, 2));
    code.push_back(loadk(0, 1));
    code.push_back(ret(0, 2));
    return code;
}

TEST(Lua50Vm, eachInstructionDoesWhatItsFieldsSay) {
    struct Case {
        const char* name;
        ProtoPlan plan;
        std::vector<std::string> results;
    };
    // branch needs the two strings at constants 0 and 1; the numbers 1, 2 and 3 follow as k(2),
    // k(3) and k(4).
    const std::vector<ProtoConstant> fellJumped = {str("fell"), str("jumped"), num(1), num(2), num(3)};
    auto branchCase = [&](const char* name, uint32_t test, bool jumps, std::vector<uint32_t> setup = {}) {
        return Case{name, function(branch(test, std::move(setup)), fellJumped), {jumps ? "\"jumped\"" : "\"fell\""}};
    };
    // In the TEST cases with jmp(0), both ways lead to the same RETURN, so only the copy into
    // register 2 differs. In the SELF case, register 2 is overwritten with a string unless it
    // holds the very table in register 0, so "table" proves identity. The backward JMP case runs
    // instructions 0, 1, 3, 4, 2 and 5: ADD makes 1 + 100 = 101 once, and jmp(-3) lands on the
    // jmp(2) that leads to the RETURN.
    const Case cases[] = {
        {"RK reaches constants 0 and 261", function({add(0, 250, 511), ret(0, 2)}, manyConstants()), {"2612"}},
        {"RK below 250 is a register",
         function({loadk(3, 1), add(0, 3, k(2)), ret(0, 2)}, {num(0), num(5), num(7)}),
         {"12"}},
        {"LOADBOOL skips with C", function({loadbool(0, 1, 1), loadbool(0, 0, 0), ret(0, 2)}), {"true"}},
        {"LOADBOOL without C", function({loadbool(0, 0, 0), ret(0, 2)}), {"false"}},
        {"LOADNIL clears a range",
         function({loadk(0, 0), loadk(1, 0), loadk(2, 0), loadk(3, 0), loadnil(1, 2), ret(0, 5)}, {num(4)}),
         {"4", "nil", "nil", "4"}},
        {"MOVE", function({loadk(1, 0), move(0, 1), ret(0, 2)}, {str("m")}), {"\"m\""}},
        branchCase("EQ 1 with equal values jumps", eq(1, k(2), k(2)), true),
        branchCase("EQ 0 with equal values falls", eq(0, k(2), k(2)), false),
        branchCase("EQ 1 with different values falls", eq(1, k(2), k(3)), false),
        branchCase("EQ 0 with different values jumps", eq(0, k(2), k(3)), true),
        branchCase("LT 1 with 1 < 2 jumps", lt(1, k(2), k(3)), true),
        branchCase("LT 0 with 1 < 2 falls", lt(0, k(2), k(3)), false),
        branchCase("LT 1 with 2 < 1 falls", lt(1, k(3), k(2)), false),
        branchCase("LE 1 with 2 <= 2 jumps", le(1, k(3), k(3)), true),
        branchCase("LE 1 with 3 <= 2 falls", le(1, k(4), k(3)), false),
        branchCase("LE 0 with 3 <= 2 jumps", le(0, k(4), k(3)), true),
        branchCase("TEST true against 1 jumps", test(2, 1, 1), true, {loadbool(1, 1, 0)}),
        branchCase("TEST nil against 1 falls", test(2, 1, 1), false, {loadnil(1, 1)}),
        branchCase("TEST nil against 0 jumps", test(2, 1, 0), true, {loadnil(1, 1)}),
        branchCase("TEST false against 0 jumps", test(2, 1, 0), true, {loadbool(1, 0, 0)}),
        {"TEST copies when it jumps",
         function({loadk(1, 0), loadnil(2, 2), test(2, 1, 1), jmp(0), ret(2, 2)}, {str("copied")}),
         {"\"copied\""}},
        {"TEST leaves the target when it falls",
         function({loadnil(1, 1), loadk(2, 0), test(2, 1, 1), jmp(0), ret(2, 2)}, {str("kept")}),
         {"\"kept\""}},
        {"CONCAT of a number, a string and a number",
         function({loadk(1, 0), loadk(2, 1), loadk(3, 2), concat(0, 1, 3), ret(0, 2)}, {num(1), str("a"), num(2.5)}),
         {"\"1a2.5\""}},
        {"NEWTABLE hints are only hints",
         function({newtable(0, 0x7F, 12), settable(0, k(0), k(1)), loadk(2, 2), settable(0, 2, k(0)),
                   gettable(1, 0, k(0)), gettable(2, 0, 2), ret(1, 3)},
                  {str("x"), num(5), num(40)}),
         {"5", "\"x\""}},
        {"SELF puts the method and the object",
         function({newtable(0, 0, 0), settable(0, k(0), k(1)), self(1, 0, k(0)), eq(1, 2, 0), jmp(1), loadk(2, 2),
                   ret(1, 3)},
                  {str("m"), str("method"), str("not the object")}),
         {"\"method\"", "table"}},
        {"UNM and NOT",
         function({loadk(1, 0), unm(0, 1), notOp(1, 1), loadnil(2, 2), notOp(2, 2), ret(0, 4)}, {num(3)}),
         {"-3", "false", "true"}},
        {"arithmetic on strings that convert",
         function({loadk(1, 0), loadk(2, 1), sub(0, 1, 2), mul(1, 1, 2), div(2, 2, k(2)), ret(0, 4)},
                  {str(" 10 "), str("4"), num(8)}),
         {"6", "40", "0.5"}},
        {"a JMP backwards",
         function({loadk(0, 0), jmp(1), jmp(2), add(0, 0, k(1)), jmp(-3), ret(0, 2)}, {num(1), num(100)}),
         {"101"}},
    };
    for (const Case& c : cases) {
        // A new state for each case keeps a failed program from affecting the next.
        LuaStateHolder state;
        wrn::test::RunResult result = runProto(state.get(), c.plan);
        // On failure the values hold the error message instead of results, so it is printed with
        // the case's name.
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.error();
        EXPECT_EQ(result.values, c.results) << c.name;
    }
}

} // namespace
