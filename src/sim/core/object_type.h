#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/objd.h"
#include "formats/slot.h"

namespace wrn::sim {

// Definition words the simulation reads by number.
inline constexpr std::size_t kKindWord = 9; // 2 marks a person
inline constexpr std::size_t kGuidLowWord = 14;
inline constexpr std::size_t kGuidHighWord = 15;
inline constexpr std::uint16_t kPersonKind = 2;

// A word past the end of the definition reads as 0.
std::uint16_t definitionWord(const objd::ObjectDefinition& definition, std::size_t index);

// Word 14 is the low half and word 15 the high half.
std::uint32_t guidOf(const objd::ObjectDefinition& definition);

bool isPerson(const objd::ObjectDefinition& definition);

// An object type as the code source gives it; objects copy its definition and group when made.
struct ObjectType {
    std::uint32_t group = 0; // package group of the definition: the type's code group
    objd::ObjectDefinition definition;
    std::uint16_t instance = 0; // instance of the definition resource
    std::size_t containerSlotCount = 0;
    std::vector<slot::Entry> routingSlots;   // slot entries of type 3
    std::vector<slot::Entry> containerSlots; // type 0
    std::vector<slot::Entry> targetSlots;    // type 4
};

inline std::uint32_t guidOf(const ObjectType& type) { return guidOf(type.definition); }

} // namespace wrn::sim
