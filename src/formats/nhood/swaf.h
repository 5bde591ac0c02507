#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// A Zora's wants and fears (SWAF): the current ones, the slot counts and the want history in groups.
namespace wrn::swaf {

inline constexpr std::uint32_t kResourceType = 0xCD95548E;
inline constexpr std::uint32_t kWrittenVersion = 6;
inline constexpr std::uint32_t kWrittenWantVersion = 10;

struct Want {
    std::uint32_t version = kWrittenWantVersion; // the want's own layout, 0 to 10
    std::int16_t id = 0;
    std::uint32_t instance = 0;
    std::uint8_t argumentType = 0; // 0 to 6; sets the argument's width
    std::int32_t argument = 0;
    std::int16_t argument2 = 0;
    std::vector<std::uint32_t> numbers; // three in the current layout
    std::uint8_t closingByte = 0;
    bool operator==(const Want&) const = default;
};

struct WantsAndFears {
    std::uint32_t version = 0;
    std::optional<Want> firstWant;
    std::uint32_t wantSlots = 0;
    std::vector<Want> wants;
    std::uint32_t fearSlots = 0;
    std::vector<Want> fears;
    std::uint32_t slotValue = 0;
    std::uint32_t historyVersion = 0;
    std::uint32_t historyValue = 0;
    std::map<std::uint32_t, std::vector<Want>> history; // groups of one key joined in file order
    std::size_t unreadBytes = 0;
};

// Version 6 kept whole.
struct Record {
    std::optional<Want> firstWant;
    std::uint32_t wantSlots = 0;
    std::vector<Want> wants;
    std::uint32_t fearSlots = 0;
    std::vector<Want> fears;
    std::int16_t slotValue = 0;
    std::uint32_t historyValue = 0;
    std::vector<std::pair<std::uint32_t, std::vector<Want>>> history; // in file order
    bool operator==(const Record&) const = default;
};

struct Slots {
    std::uint32_t wants = 0;
    std::uint32_t fears = 0;
    std::int32_t third = 0;
    bool operator==(const Slots&) const = default;
};

WantsAndFears parse(std::span<const std::uint8_t> bytes);
Slots slots(const WantsAndFears& wantsAndFears);

// Without `unread`, bytes after the record give nothing; with it, their number is stored there.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes, std::size_t* unread = nullptr);
std::vector<std::uint8_t> writeRecord(const Record& record);

} // namespace wrn::swaf
