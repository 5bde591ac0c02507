#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The neighborhood id record: the neighborhood's name, id number, type and further values.
namespace wrn::nhoodid {

inline constexpr std::uint32_t kResourceType = 0xAC8A7A2E;

struct NeighborhoodId {
    std::uint32_t version = 0;
    std::string name;
    std::uint32_t id = 0;
    std::uint32_t type = 0;   // from version 4
    std::string secondName;   // from version 5
    std::uint32_t value6 = 0; // from version 6; below, 1 for a version-4 or 5 record of type 3
    std::uint32_t value7 = 0; // from version 7
    std::uint32_t kind = 0;   // from version 8; derived from `type` for versions 4 to 7
    std::uint32_t value9 = 0; // from version 9
    std::array<std::int32_t, 4> smallValues{1, 2, 3, 0}; // each stored as a signed byte from version 10
};

NeighborhoodId parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::nhoodid
