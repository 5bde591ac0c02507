#pragma once

#include <array>
#include <cstdint>

#include "formats/code/slot.h"

namespace wrn::sim {

struct VmHooks;

namespace vm_detail {

// A side of an object Go To Relative Position walks to: the direction bits of the routing slot it makes, and how
// far from the object, in tiles.
struct RelativeLocation {
    std::uint32_t directions = 0;
    float distance = 0.0f;
};

// Operand byte 2's location: 0 to 7 one side or two, 254 none, 255 and any other value four sides further off.
RelativeLocation relativeLocation(std::uint8_t location);

// The routing slot Go To Relative Position (opcode 27) walks to, from its operand bytes: the location of byte 2, the
// facing of byte 3 (0 to 7 relative to the object's facing, 254 away from it, 255 any), and byte 6's flags (bit 1
// runs no route-failure tree, bit 2 becomes the slot's flag bit 15).
slot::Entry relativePositionSlot(const std::array<std::uint8_t, 16>& operands);

// Fills the member the run loop's walk step asks for Go To Relative Position.
void installGoToRelativePosition(VmHooks& hooks);

} // namespace vm_detail

} // namespace wrn::sim
