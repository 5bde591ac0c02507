#pragma once

#include "formats/code/bhav.h"
#include "sim/vm/run_result.h"
#include "support/primitive_harness.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>

// What the interpreter's fuzz targets share: the input as a run of 17-byte instructions (a byte that picks the
// opcode, then the 16 operand bytes), and the rule a primitive's stop must keep.
namespace wrn::fuzz {

inline constexpr std::size_t kInstructionSize = 17;
inline constexpr std::size_t kMostInstructions = 64;

inline std::size_t instructionCount(std::size_t size) { return std::min(size / kInstructionSize, kMostInstructions); }

// The instruction at `bytes`, its opcode picked from `opcodes` by the first byte.
inline bhav::Instruction instructionAt(const std::uint8_t* bytes, std::span<const std::uint16_t> opcodes) {
    bhav::Instruction instruction = test::instructionOf(opcodes[bytes[0] % opcodes.size()], {});
    std::memcpy(instruction.operands.data(), bytes + 1, instruction.operands.size());
    return instruction;
}

// A stop must carry a message and one of the outcomes a primitive may give.
inline void requirePrimitiveStop(const test::StepAnswer& answer, std::uint16_t opcode,
                                 std::initializer_list<sim::Outcome> allowed, const char* what) {
    const bool primitiveOutcome = std::find(allowed.begin(), allowed.end(), answer.outcome) != allowed.end();
    if (!primitiveOutcome)
        std::fprintf(stderr, "fuzz: opcode %u stopped with outcome %d: %s %s\n", opcode,
                     static_cast<int>(answer.outcome), answer.message.c_str(), answer.detail.c_str());
    require(primitiveOutcome, what);
    require(!answer.message.empty(), "a stop without a message");
}

} // namespace wrn::fuzz
