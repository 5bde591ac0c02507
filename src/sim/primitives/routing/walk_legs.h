#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/core/sim_object.h"
#include "sim/walking/headings.h"

namespace wrn::sim {

struct VmHooks;

namespace vm_detail {

// The text list of walk sets: six names a set, entries 6 to 8 of the global group's the shared walk lines.
inline constexpr std::uint16_t kWalkSetTexts = 132;

// Person data the legs of a walk read.
inline constexpr std::size_t kWalkerAge = 58;
inline constexpr std::size_t kWalkerSex = 65;
inline constexpr std::size_t kWalkerSpecies = 186;

// The Zora's exact heading, else its facing's.
inline float walkerHeading(const SimObject& zora) {
    return zora.heading ? *zora.heading : compassHeading(zora.objectData[object_data::kDirection] & 7);
}

// Gives the Zora an exact heading, and the facing nearest it.
inline void faceHeading(SimObject& zora, float heading) {
    zora.heading = heading;
    std::int16_t& facing = zora.objectData[object_data::kDirection];
    facing = static_cast<std::int16_t>((facing & ~7) | compassDirection(heading));
}

// Fills the switch's Assign Locomotion.
void installAssignLocomotion(VmHooks& hooks);

} // namespace vm_detail

} // namespace wrn::sim
