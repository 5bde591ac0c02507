#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>

// The lot's neighbor id remap: a table from one 32-bit id to another.
namespace wrn::neighbor_remap {

inline constexpr std::uint32_t kResourceType = 0x6E9C59CF;

struct NeighborRemap {
    std::uint32_t version = 0;
    std::unordered_map<std::uint32_t, std::uint32_t> table; // a later pair with the same key wins
};

NeighborRemap parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::neighbor_remap
