#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wrn::objd {

inline constexpr std::size_t kMaxWords = 108;

// An object type's definition: a fixed array of words read by position. Words 14 (low) and 15 (high) hold the
// GUID; word 9 is the object kind (2 marks a person).
struct ObjectDefinition {
    std::string name;
    std::vector<std::uint16_t> words; // at most kMaxWords

    // The numbered view that object code reads: 0 to 107 one word sign-extended (0 when not stored), 201 to 210
    // a 32-bit value from a word pair; nothing for any other index.
    std::optional<std::int32_t> scriptField(std::size_t index) const;
    // 0 for a definition too short to hold the low word; a missing high word reads as 0.
    std::uint32_t guid() const;
};

// Throws "BinaryReader: unexpected end of data" below 64 bytes.
ObjectDefinition parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::objd
