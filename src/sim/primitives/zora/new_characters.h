#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/vm/vm.h"

// What the two halves of Make New Character (opcode 19) share: grown characters (new_characters.cpp) and births
// (births.cpp).
namespace wrn::sim::vm_detail {

// The template a new character of a species (person data 186) is made from.
inline constexpr std::array<std::uint32_t, 4> kSpeciesTemplates{0x7FD96B54, 0x0F83C946, 0x111D8FFF, 0x911D900A};

// Operand byte 9 and its flags.
inline constexpr std::size_t kNewCharacterFlags = 9;
inline constexpr int kChildrenFlag = 0;
inline constexpr int kFirstParentIsNeighborFlag = 1;
inline constexpr int kSecondParentIsNeighborFlag = 2;

// A new character's person data: this many values, zero but for those the making sets.
inline constexpr std::size_t kNewPersonData = 231;
inline constexpr std::size_t kSpeciesData = 186;
inline constexpr std::size_t kLifeStageData = 58;
inline constexpr std::size_t kGenderData = 65; // 1 for a female Zora
inline constexpr std::size_t kSetAtMakingData = 82;
inline constexpr std::int16_t kSetAtMakingValue = 500;

// The first draw of a new character's type gives the top three bits of its GUID.
inline std::uint32_t guidTopBits(SimRandom& random) { return random.next() >> 29; }

// Fills the Make New Character step of the run loop.
void installNewCharacters(VmHooks& hooks);

} // namespace wrn::sim::vm_detail
