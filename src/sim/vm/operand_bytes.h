#pragma once

#include "formats/code/bhav.h"

#include <cstddef>
#include <cstdint>
#include <span>

// An instruction's operand bytes as the primitives read them: a 16-bit operand is two bytes, low byte first.
namespace wrn::sim::vm_detail {

inline std::uint16_t operandWord(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint16_t operandWord(const bhav::Instruction& instruction, std::size_t at) {
    return operandWord(std::span<const std::uint8_t>(instruction.operands), at);
}

inline bool operandBit(std::uint8_t byte, int number) { return (byte >> number & 1) != 0; }

} // namespace wrn::sim::vm_detail
