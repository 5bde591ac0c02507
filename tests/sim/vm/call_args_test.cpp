/*
 * Checks how callArgs picks the arguments a call passes on: the thread's temporaries, literal
 * words, operand reads or the caller's own parameters. The caller's tree format, the mode in
 * operand 12 and the mark of eight 0xFF operands decide which. The parameterized test gives each
 * source its own range of values, so a result shows where it came from. A last test runs a whole
 * call to see that a read without its hook stops.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/vm/vm_fixture.h"

namespace wrn::test {
namespace {

struct CallArgsCase {
    const char* name;
    std::uint16_t callerFormat;
    std::vector<std::uint8_t> operands; // from operand 0; the rest 0
    std::size_t argumentCount;
    // Places past the arguments passed hold 0, so {} means that none were.
    std::array<std::int16_t, 8> expected;
};

class CallArgs : public VmTest, public ::testing::WithParamInterface<CallArgsCase> {};

// Temporaries 10 to 17, caller parameters 20 to 29; a read answers owner * 1000 + index.
TEST_P(CallArgs, PassesTheModesArguments) {
    const CallArgsCase& c = GetParam();
    vm.hooks.read = [](sim::vm_detail::Execution&, std::uint8_t owner, std::uint16_t index, sim::Frame&) {
        return static_cast<std::int16_t>(owner * 1000 + index);
    };
    for (std::size_t i = 0; i < 8; ++i)
        thread.temps[i] = static_cast<std::int16_t>(10 + i);
    sim::Frame caller;
    bhav::Behavior callerTree = tree("caller", {});
    callerTree.format = c.callerFormat;
    caller.tree = std::make_shared<const bhav::Behavior>(callerTree);
    // Ten parameters, two more than callArgs can return, so the cut at eight shows.
    for (std::int16_t i = 0; i < 10; ++i)
        caller.params.push_back(static_cast<std::int16_t>(20 + i));
    bhav::Instruction instruction = node(0x0101);
    std::copy(c.operands.begin(), c.operands.end(), instruction.operands.begin());

    sim::vm_detail::Execution execution(vm, thread, nullptr);
    EXPECT_EQ(execution.callArgs(instruction, caller, c.argumentCount), c.expected) << c.name;
}

const std::vector<std::uint8_t> kAllFF = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

std::vector<std::uint8_t> with12(std::vector<std::uint8_t> operands, std::uint8_t mode) {
    // Fills up to operand 12 with zeros: kAllFF keeps its mark in operands 0 to 7 while 8 to 11
    // become 0.
    operands.resize(13, 0);
    operands[12] = mode;
    return operands;
}

// Literal words go low byte first: {0xFE, 0xFF} is -2 and {3, 1} is 1 * 256 + 3 = 259. A read
// takes three operands, owner and index word, so the twelve before the mode hold four: {7, 0x10,
// 0} reads owner 7, index 16, giving 7016. The mark means temporaries without a mode, but no
// arguments with mode 1 or 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, CallArgs,
    ::testing::Values(
        CallArgsCase{"marked, old format", 0x8002, kAllFF, 2, {10, 11, 0, 0, 0, 0, 0, 0}},
        CallArgsCase{"marked, new format, no mode", 0x8009, with12(kAllFF, 0xFF), 9, {10, 11, 12, 13, 14, 15, 16, 17}},
        CallArgsCase{"literal words", 0x8002, {1, 0, 0xFE, 0xFF, 3, 1, 9, 9}, 3, {1, -2, 259, 0, 0, 0, 0, 0}},
        CallArgsCase{"literal words, neither bit", 0x8009, with12({5, 0, 6, 0}, 4), 2, {5, 6, 0, 0, 0, 0, 0, 0}},
        CallArgsCase{"reads, as the count allows",
                     0x8009,
                     with12({6, 2, 0, 7, 0x10, 0, 8, 1, 0}, 1),
                     3,
                     {6002, 7016, 8001, 0, 0, 0, 0, 0}},
        CallArgsCase{"reads, at most four",
                     0x8009,
                     with12({1, 1, 0, 2, 2, 0, 3, 3, 0, 4, 4, 0}, 1),
                     8,
                     {1001, 2002, 3003, 4004, 0, 0, 0, 0}},
        CallArgsCase{"reads, none for no arguments", 0x8009, with12({1, 1, 0}, 1), 0, {}},
        CallArgsCase{"reads, none when marked", 0x8009, with12(kAllFF, 1), 4, {}},
        CallArgsCase{"parameters", 0x8009, with12({}, 2), 10, {20, 21, 22, 23, 24, 25, 26, 27}},
        CallArgsCase{"parameters, the count's", 0x8009, with12({}, 2), 3, {20, 21, 22, 0, 0, 0, 0, 0}},
        CallArgsCase{"parameters, none when marked", 0x8009, with12(kAllFF, 2), 4, {}},
        CallArgsCase{"format 0x8002 ignores the modes", 0x8002, with12({7, 0}, 1), 1, {7, 0, 0, 0, 0, 0, 0, 0}}));

// The called tree has to take an argument: with a count of 0 nothing is read, and the missing hook
// would go unnoticed.
TEST_F(VmTest, OperandReadWithoutItsHookStops) {
    addGlobal(0x0100, tree("reads", {node(0x0101, bhav::kReturnTrue, bhav::kReturnFalse,
                                          {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})}));
    addGlobal(0x0101, tree("called", {node(kTrueOpcode)}, 1));
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, sim::Outcome::unsupported);
    EXPECT_EQ(result.message, "operand reads not implemented");
}

} // namespace
} // namespace wrn::test
