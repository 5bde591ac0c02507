#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// Names by 16-bit id; the lot keeps its wall pattern names in one.
namespace wrn::stringmap {

constexpr std::uint32_t kClassId = 0xCAC4FC40;

struct Entry {
    std::string name;
    std::uint32_t value = 0;
};

// A key given twice keeps its last entry.
std::map<std::uint16_t, Entry> parse(std::span<const std::uint8_t> bytes);

// Writes the entries in the order of their names, ignoring ASCII case; two names equal that way are refused.
std::vector<std::uint8_t> write(const std::map<std::uint16_t, Entry>& entries);

} // namespace wrn::stringmap
