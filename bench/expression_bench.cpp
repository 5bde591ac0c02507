/*
 * Times two interpreter primitives against hand-written loops that do the same work, so the gap
 * within a pair shows what the interpreter adds. One table of steps feeds both Expression
 * benchmarks: one encodes it into instructions before timing, the other switches on it directly.
 * Their starting cells are set separately, in prepare and in PlainLot, and have to be changed
 * together. Cells are not reset between passes, so values carry over from one pass to the next.
 * The array pairs count elements, not calls, as items.
 */
#include "sim/core/code_source.h"
#include "support/primitive_harness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// A million Expression steps over a program of twelve instructions that mixes temps, params, attributes, object
// and person data and constants with the operators ==, +=, :=, /=, set flag and ++ <, run through the interpreter's
// switch of primitives; beside them the same program run by a minimal switch over plain int16 arrays. Then
// Array Operation appends (5) and searches (10) on a 1000-element array beside the same std::vector work.
namespace {

using wrn::bhav::Instruction;
using wrn::test::PrimitiveHarness;

// Not a multiple of twelve: a pass runs the program 83,333 times and then its first four steps,
// and the next pass begins at step 0 again.
constexpr std::int64_t kSteps = 1000000;
constexpr int kArraySize = 1000;

struct Step {
    std::uint8_t leftOwner;
    std::uint16_t leftIndex;
    std::uint8_t op;
    std::uint8_t rightOwner;
    std::uint16_t rightIndex;
};

// Owners: 0 attribute, 3 object data, 8 temp, 9 param, 18 person data, 26 constant (private table 0).
constexpr std::array<Step, 12> kProgram = {{
    {8, 0, 3, 9, 1},
    {0, 2, 5, 8, 1},
    {3, 5, 2, 26, 3},
    {18, 7, 7, 26, 2},
    {8, 2, 9, 9, 0},
    {0, 1, 11, 8, 3},
    {8, 4, 5, 18, 9},
    {3, 6, 3, 0, 2},
    {9, 2, 2, 8, 0},
    {8, 5, 7, 26, 1},
    {18, 10, 9, 8, 6},
    {8, 7, 11, 26, 0},
}};
// Entries 1 and 2 are the divisors of the two /= steps, so they must not be zero.
constexpr std::array<std::int16_t, 4> kConstants = {100, 2, 3, 7};

// Indexes go in low byte first, and the owners follow the operator. The first step, {8, 0, 3, 9,
// 1} or temp 0 += param 1, becomes 0, 0, 1, 0, 0, 3, 8, 9.
Instruction instructionOf(const Step& step) {
    return wrn::test::instructionOf(
        2, {static_cast<std::uint8_t>(step.leftIndex), static_cast<std::uint8_t>(step.leftIndex >> 8),
            static_cast<std::uint8_t>(step.rightIndex), static_cast<std::uint8_t>(step.rightIndex >> 8), 0, step.op,
            step.leftOwner, step.rightOwner});
}

// Param 0 and temp 6 are the flag numbers of the two set flag steps. No step writes either, so
// they stay 4 and 3 for the whole run.
void prepare(PrimitiveHarness& lot) {
    lot.code.constantValues[wrn::sim::codeKey(PrimitiveHarness::kCodeGroup, 4096)] = {kConstants.begin(),
                                                                                      kConstants.end()};
    wrn::sim::SimObject& me = lot.person();
    me.ensurePersonData();
    lot.setMe(me);
    lot.frame().params = {4, 1, 0, 0};
    lot.thread.temps[6] = 3;
}

void Expression(benchmark::State& state) {
    PrimitiveHarness lot;
    prepare(lot);
    std::vector<Instruction> program;
    for (const Step& step : kProgram)
        program.push_back(instructionOf(step));
    wrn::sim::vm_detail::Execution execution = lot.execution();
    wrn::sim::Frame& frame = lot.frame();
    for (auto _ : state) {
        int trueBranches = 0;
        for (std::int64_t i = 0; i < kSteps; ++i)
            trueBranches += execution.primitive(program[static_cast<std::size_t>(i % kProgram.size())], frame);
        benchmark::DoNotOptimize(trueBranches);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(Expression)->Unit(benchmark::kMillisecond);

// The reference: the same cells as plain arrays and the same operators, without checks or stops.
struct PlainLot {
    std::array<std::int16_t, 8> temps{0, 0, 0, 0, 0, 0, 3, 0};
    std::array<std::int16_t, 4> params{4, 1, 0, 0};
    std::array<std::int16_t, 8> attributes{};
    std::array<std::int16_t, 128> objectData{};
    std::array<std::int16_t, 256> personData{};
    std::array<std::int16_t, 4> constants = kConstants;

    // Indexes are not checked, so the arrays must hold every cell kProgram names; its highest are
    // temp 7, param 2, attribute 2, object data 6 and person data 10. An owner without a case of
    // its own reads the constants.
    std::int16_t* cell(std::uint8_t owner, std::uint16_t index) {
        switch (owner) {
        case 0:
            return &attributes[index];
        case 3:
            return &objectData[index];
        case 8:
            return &temps[index];
        case 9:
            return &params[index];
        case 18:
            return &personData[index];
        default:
            return &constants[index];
        }
    }

    // Returns the branch the step takes: comparisons give their outcome, plain writes give true.
    bool run(const Step& step) {
        std::int16_t& left = *cell(step.leftOwner, step.leftIndex);
        int right = *cell(step.rightOwner, step.rightIndex);
        switch (step.op) {
        case 2:
            return left == right;
        case 3:
            // Temp 0 gains 1 each time round the program, over 83,000 times a pass, so the sum
            // goes past 32767 and the cast wraps it to -32768.
            left = static_cast<std::int16_t>(left + right);
            return true;
        case 5:
            left = static_cast<std::int16_t>(right);
            return true;
        case 7:
            left = static_cast<std::int16_t>(left / right);
            return true;
        case 9:
            // Flags count from 1: flag 4 shifts by 3 and sets the bit worth 8. The right side must
            // therefore be at least 1.
            left = static_cast<std::int16_t>(left | 1 << (right - 1));
            return true;
        default:
            // The comparison sees the incremented value. For temp 7 against constant 0, which is
            // 100, 98 becomes 99 and gives true, while 99 becomes 100 and gives false.
            left = static_cast<std::int16_t>(left + 1);
            return left < right;
        }
    }
};

void ExpressionPlainSwitch(benchmark::State& state) {
    PlainLot lot;
    std::array<Step, kProgram.size()> program = kProgram;
    // Handing out the address of a local copy keeps the compiler from assuming the steps' values
    // and folding the switch away.
    benchmark::DoNotOptimize(program.data());
    for (auto _ : state) {
        int trueBranches = 0;
        for (std::int64_t i = 0; i < kSteps; ++i)
            trueBranches += lot.run(program[static_cast<std::size_t>(i % kProgram.size())]);
        benchmark::DoNotOptimize(trueBranches);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(ExpressionPlainSwitch)->Unit(benchmark::kMillisecond);

Instruction arrayStep(std::uint8_t op) {
    // My array 0; V is temp 0, I temp 1.
    return wrn::test::instructionOf(118, {0, op, 0, 0, 0, 8, 0, 0, 8, 1, 0});
}

// A lot whose me has one array, for the Array Operation steps.
struct ArrayLot {
    // Reserved up front so that growing the array is not part of the timed appends.
    ArrayLot() { me.objectArrays[0].reserve(kArraySize); }
    bool run(const Instruction& instruction) { return execution.primitive(instruction, lot.frame()); }

    // The order of these members matters: me is added to lot, and execution is built from both.
    PrimitiveHarness lot;
    wrn::sim::SimObject& me = lot.add(wrn::test::ObjectSpec{.arrays = {{}}});
    // Made once me is set.
    wrn::sim::vm_detail::Execution execution{lot.vm, lot.thread, &me};
};

// 1000 appends (operation 5) to an emptied array.
void ArrayAppend(benchmark::State& state) {
    ArrayLot lot;
    Instruction append = arrayStep(5);
    for (auto _ : state) {
        // Emptying is timed here and in the plain loop alike, and keeps the array from growing
        // beyond 1000 elements.
        lot.me.objectArrays[0].clear();
        for (int i = 0; i < kArraySize; ++i) {
            lot.lot.thread.temps[0] = static_cast<std::int16_t>(i);
            lot.run(append);
        }
    }
    state.SetItemsProcessed(state.iterations() * kArraySize);
}
BENCHMARK(ArrayAppend);

void ArrayAppendPlainVector(benchmark::State& state) {
    std::vector<std::int16_t> values;
    values.reserve(kArraySize);
    std::array<std::int16_t, 2> temps{};
    for (auto _ : state) {
        values.clear();
        for (int i = 0; i < kArraySize; ++i) {
            temps[0] = static_cast<std::int16_t>(i);
            // Forces the value to be written to memory and read back, as a temp would be.
            benchmark::DoNotOptimize(temps.data());
            // Never false with 1000 elements; it gives the plain loop a size check to pay for.
            if (values.size() < 32767) values.push_back(temps[0]);
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kArraySize);
}
BENCHMARK(ArrayAppendPlainVector);

// One search (operation 10) of a 1000-element array from its start for its last value.
void ArrayFind(benchmark::State& state) {
    ArrayLot lot;
    for (int i = 0; i < kArraySize; ++i)
        lot.me.objectArrays[0].push_back(static_cast<std::int16_t>(i));
    Instruction find = arrayStep(10);
    // Each element equals its index, so 999 sits in the last place and a search has to pass over
    // the whole array.
    lot.lot.thread.temps[0] = kArraySize - 1;
    for (auto _ : state) {
        lot.lot.thread.temps[1] = 0;
        benchmark::DoNotOptimize(lot.run(find));
    }
    state.SetItemsProcessed(state.iterations() * kArraySize);
}
BENCHMARK(ArrayFind);

void ArrayFindPlainVector(benchmark::State& state) {
    std::vector<std::int16_t> values;
    for (int i = 0; i < kArraySize; ++i)
        values.push_back(static_cast<std::int16_t>(i));
    std::array<std::int16_t, 2> temps{kArraySize - 1, 0};
    for (auto _ : state) {
        // A hit leaves 999 here; without the reset the next search would start there and compare a
        // single element.
        temps[1] = 0;
        benchmark::DoNotOptimize(temps.data());
        auto found = std::find(values.begin() + temps[1], values.end(), temps[0]);
        if (found != values.end()) temps[1] = static_cast<std::int16_t>(found - values.begin());
        benchmark::DoNotOptimize(temps.data());
    }
    state.SetItemsProcessed(state.iterations() * kArraySize);
}
BENCHMARK(ArrayFindPlainVector);

} // namespace
