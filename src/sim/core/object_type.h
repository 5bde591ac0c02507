#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/code/objd.h"
#include "formats/code/slot.h"

namespace wrn::sim {

// Definition words the simulation reads by number.
inline constexpr std::size_t kInteractionGroupWord = 8; // negative on the part that carries a group's interactions
inline constexpr std::size_t kKindWord = 9;             // 2 marks a person
inline constexpr std::size_t kMultiTileWord = 10;       // the multi-tile master id; not 0 on a part
inline constexpr std::size_t kSubIndexWord = 11;        // a part's sub-index; 0xFFFF marks no part
inline constexpr std::size_t kGuidLowWord = 14;
inline constexpr std::size_t kGuidHighWord = 15;
inline constexpr std::size_t kAttributeCountWord = 58;
inline constexpr std::size_t kArrayCountWord = 59;
inline constexpr std::uint16_t kPersonKind = 2;

// A word past the end of the definition reads as 0. Inline, as the per-tick checks read words of every object.
inline std::uint16_t definitionWord(const objd::ObjectDefinition& definition, std::size_t index) {
    return index < definition.words.size() ? definition.words[index] : 0;
}

// Word 14 is the low half and word 15 the high half.
std::uint32_t guidOf(const objd::ObjectDefinition& definition);

// The GUID of the template a definition is made from: word 70 the low half, word 71 the high half.
inline std::uint32_t templateGuid(const objd::ObjectDefinition& definition) {
    return definitionWord(definition, 70) | static_cast<std::uint32_t>(definitionWord(definition, 71)) << 16;
}

inline bool isPerson(const objd::ObjectDefinition& definition) {
    return definitionWord(definition, kKindWord) == kPersonKind;
}

inline bool isMultiTile(const objd::ObjectDefinition& definition) {
    return definitionWord(definition, kMultiTileWord) != 0;
}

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
