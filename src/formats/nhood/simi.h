#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A lot's saved simulator globals and the values of the lot.
namespace wrn::simi {

constexpr std::uint32_t kMagic = 0x53494D49; // "IMIS" on disk
constexpr std::uint32_t kVersion = 216;
constexpr std::size_t kGlobalCount = 60;

struct SimulatorState {
    std::uint32_t version = 0;
    std::array<std::int16_t, kGlobalCount> globals{}; // those the version doesn't store stay 0
    std::optional<std::uint32_t> simulatorValue;      // version 212 on, when stored
};

struct LotValue {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;  // version 173 on
    std::int32_t fourth = 0; // counts at four fifths
    std::int16_t global21 = 0;
};

struct Block {
    std::uint32_t kind = 2;
    std::array<std::uint8_t, 40> bytes{};
};

struct Record {
    std::array<std::uint8_t, 64> header{};
    std::array<std::int16_t, kGlobalCount> globals{};
    std::array<std::uint8_t, 10> rawBytes{};
    std::uint32_t simulatorValue = 0;
    std::uint32_t secondValue = 0;
    std::array<std::uint32_t, 5> lotValues{};
    std::array<Block, 6> blocks{};
};

// How many globals a record of this version stores.
int savedGlobalCount(unsigned version);

SimulatorState parse(std::span<const std::uint8_t> bytes);

// Empty when the record is too short or not a lot's simulator record; never throws.
std::optional<LotValue> readLotValue(std::span<const std::uint8_t> bytes);
std::int32_t lotValue(const LotValue& value, bool leaveOutSecond);

// Versions 148 to 216; written back at 216 with every block of kind 2.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeRecord(const Record& record);

} // namespace wrn::simi
