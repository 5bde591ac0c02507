#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A household (FAMI, one per family with the family id as instance) and the family history record.
namespace wrn::fami {

inline constexpr std::uint32_t kResourceType = 0x46414D49; // "IMAF" on disk
inline constexpr std::uint32_t kHistoryMagic = 0x46414D68;
inline constexpr std::uint32_t kWrittenVersion = 85;

struct Family {
    std::uint32_t magic = kResourceType;
    std::uint32_t version = 0;
    std::uint32_t value1 = 0;
    std::uint32_t currentLot = 0;  // none unless above 0 as a signed number
    std::uint32_t vacationLot = 0; // stored from version 80; else a copy of currentLot
    std::uint32_t value4 = 0;      // stored from version 85
    std::uint32_t value5 = 0;
    std::int32_t funds = 0;
    std::uint32_t value7 = 0;
    std::uint32_t value8 = 0;
    std::vector<std::uint32_t> members; // neighbor ids
    std::uint32_t value9 = 0;           // stored from version 75
    std::uint32_t value10 = 0;          // stored from version 79
    std::int32_t secondFunds = 0;       // stored from version 81; else a copy of funds
    std::size_t unreadBytes = 0;
    bool operator==(const Family&) const = default;
};

struct HistoryItem {
    std::array<std::int16_t, 8> values16{};
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::array<std::int16_t, 2> pairValues{};
    std::array<std::uint32_t, 8> values32{};
    std::array<std::int16_t, 3> endValues{};
    std::array<bool, 3> switches{};
    std::vector<std::string> texts;
    bool operator==(const HistoryItem&) const = default;
};

using History = std::vector<HistoryItem>;

Family parse(std::span<const std::uint8_t> bytes);
// Always the version-85 layout.
std::vector<std::uint8_t> write(const Family& family);

// Nothing for anything but a whole version-85 history record; never throws for bad data.
std::optional<History> readHistory(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeHistory(const History& history);

} // namespace wrn::fami
