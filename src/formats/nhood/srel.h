#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One Zora's relationship values towards another (SREL); the instance holds the pair of neighbor ids.
namespace wrn::srel {

inline constexpr std::uint32_t kResourceType = 0xCC364C2A;
inline constexpr std::size_t kMaxValues = 256;

struct Relationship {
    std::uint32_t version = 0; // 2 or 3
    std::vector<std::uint32_t> values;
    std::size_t unreadBytes = 0;
};

// Only version 2 is rewritten.
struct Record {
    std::vector<std::uint32_t> values;
    bool operator==(const Record&) const = default;
};

Relationship parse(std::span<const std::uint8_t> bytes);
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeRecord(const Record& record);

} // namespace wrn::srel
