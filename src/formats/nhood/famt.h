#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The family ties of all of a neighborhood's Zora (FAMT).
namespace wrn::famt {

inline constexpr std::uint32_t kResourceType = 0x8C870743;
inline constexpr std::uint32_t kWrittenVersion = 1;

// The kind of tie, kept as stored; the simulation gives each value its meaning.
using TieType = std::uint32_t;

struct Tie {
    TieType type = 0;
    std::int16_t other = 0; // the other Zora's neighbor id
    bool operator==(const Tie&) const = default;
};

struct ZoraTies {
    std::int16_t zora = 0; // neighbor id
    std::uint32_t value = 0;
    std::vector<Tie> ties;
    bool operator==(const ZoraTies&) const = default;
};

struct FamilyTies {
    std::uint32_t version = kWrittenVersion;
    std::vector<ZoraTies> zora;
    std::size_t unreadBytes = 0;
    bool operator==(const FamilyTies&) const = default;
};

FamilyTies parse(std::span<const std::uint8_t> bytes);
// Always version 1.
std::vector<std::uint8_t> write(const FamilyTies& ties);

} // namespace wrn::famt
