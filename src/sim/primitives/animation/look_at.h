#pragma once

#include <cstdint>
#include <span>

namespace wrn::sim {

struct VmHooks;

// The operands of Look At; a block under 16 bytes decodes to zeros.
struct LookAtOperands {
    std::uint16_t flags = 0; // byte 0, and byte 15 above it
    std::uint8_t targetOwner = 0;
    std::uint16_t targetIndex = 0;
    std::uint8_t turnSpeed = 0;   // in 2 degrees a second
    std::uint8_t returnSpeed = 0; // in 2 degrees a second
    std::int16_t lookValue = 0;   // ms to hold the look; -1 holds it until stopped
    std::uint8_t operandByte8 = 0;
    std::uint16_t eventTree = 0;
    std::uint8_t operandByte14 = 0;
};

LookAtOperands lookAtOperands(std::span<const std::uint8_t> bytes);

namespace vm_detail {

// Fills the switch's Look At.
void installLookAt(VmHooks& hooks);

} // namespace vm_detail

} // namespace wrn::sim
