#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Per wall of a level's wall graph: its style and the patterns on its two sides.
namespace wrn::walllayer {

constexpr std::uint32_t kClassId = 0x8A84D7B0;

struct Entry {
    std::uint32_t wallId = 0;
    std::uint32_t style = 0;
    std::int16_t patternA = -1; // a key of the lot's pattern map, -1 for none
    std::int16_t patternB = -1;
};

// Entries stay in the order given; the build model keeps them sorted by wall id itself.
std::vector<Entry> parse(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> write(const std::vector<Entry>& entries);

} // namespace wrn::walllayer
