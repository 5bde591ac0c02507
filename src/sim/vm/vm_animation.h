#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace wrn::sim {

struct VmHooks;

// The operand block of Animate Zora; a block under 14 bytes keeps every default.
struct AnimateOperands {
    std::uint16_t animationId = 0;
    bool idFromParam = false;
    bool mirrored = false;
    bool mirrorFromTemp = false;
    bool speedFromTemp = false;
    std::int8_t speed = 32; // in 1/32 of the normal rate
    std::uint16_t eventTree = 0;
    std::uint8_t list = 0;
    std::uint8_t byte7 = 0;
    std::uint8_t priority = 0; // 0 to 3
    std::uint8_t byte13 = 0;
    std::uint8_t valueOwner = 0;
    std::uint16_t valueIndex = 0;
};

AnimateOperands animateOperands(std::span<const std::uint8_t> bytes);

namespace vm_detail {

// The list of global animation names every group falls back on.
inline constexpr std::uint32_t kGlobalAnimationGroup = 0x7FD46CD0;
inline constexpr std::uint16_t kSpecialAnimations = 128;
inline constexpr std::uint16_t kAdultAnimations = 129;
inline constexpr std::uint16_t kSocialAnimations = 131;
inline constexpr std::uint16_t kObjectAnimations = 134;

// Fills the member the step asks for Animate Zora.
void installAnimateZora(VmHooks& hooks);

} // namespace vm_detail

} // namespace wrn::sim
