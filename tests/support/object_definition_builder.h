#pragma once

#include "formats/code/objd.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace wrn::test {

// Definition words the simulation reads, by number.
namespace objd_word {
inline constexpr std::size_t kInteractionGroup = 8; // negative on the part that carries a group's interactions
inline constexpr std::size_t kKind = 9;             // 2: a person
inline constexpr std::size_t kMultiTileMaster = 10; // not 0 on a part of a multi-tile object
inline constexpr std::size_t kSubIndex = 11;        // 0xFFFF: not a part
inline constexpr std::size_t kGuidLow = 14;
inline constexpr std::size_t kGuidHigh = 15;
inline constexpr std::size_t kAttributeCount = 58;
inline constexpr std::size_t kArrayCount = 59;
} // namespace objd_word

// A definition of `count` words, zero but for the given ones.
inline objd::ObjectDefinition definitionOf(std::initializer_list<std::pair<std::size_t, std::uint16_t>> words,
                                           std::size_t count = 80, std::string name = "fixture") {
    objd::ObjectDefinition definition;
    definition.name = std::move(name);
    definition.words.assign(count, 0);
    for (auto [index, value] : words)
        if (index < count) definition.words[index] = value;
    return definition;
}

inline objd::ObjectDefinition personDefinition() { return definitionOf({{objd_word::kKind, 2}}); }

} // namespace wrn::test
