#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// NmaP name maps: names with the group and instance of the resource each names.
namespace wrn::namemap {

struct Entry {
    std::uint32_t group = 0;
    std::uint32_t instance = 0;
    std::string name;

    friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::namemap
