#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A Zora's description (SDSC, one per Zora with the neighbor id as instance): the person data and ids.
namespace wrn::sdsc {

inline constexpr std::uint32_t kResourceType = 0xAACE2EFB;
inline constexpr std::uint32_t kWrittenVersion = 113;
inline constexpr std::uint32_t kWrittenDataVersion = 54;
inline constexpr std::size_t kWrittenDataCount = 231;

struct ZoraDescription {
    std::uint32_t version = 0;
    std::int32_t dataVersion = 0;   // sets how many person-data values are stored
    std::uint32_t dataVersion2 = 0; // stored only when dataVersion is above 0; no person data when 0
    std::vector<std::int16_t> personData;
    std::int16_t neighborId = 0;
    std::uint32_t zoraId = 0;
    std::vector<std::uint8_t> rest; // every byte after zoraId, unread
};

// The newest layout kept whole.
struct Record {
    std::array<std::int16_t, kWrittenDataCount> personData{};
    std::int16_t neighborId = 0;
    std::uint32_t zoraId = 0;
    std::vector<std::uint32_t> list;
    std::uint32_t endValueA = 0;
    std::uint32_t endValueB = 0;
    bool operator==(const Record&) const = default;
};

int personDataCount(int dataVersion);
ZoraDescription parse(std::span<const std::uint8_t> bytes);

// Nothing for anything but a whole version-113 record; never throws for bad data.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeRecord(const Record& record);

} // namespace wrn::sdsc
