#pragma once

#include "formats/objects/xobj.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The neighborhood record (NGBH) with the neighborhood's inventories, and the game-wide inventory that the save
// folder's neighborhood manager package holds.
namespace wrn::ngbh {

inline constexpr std::uint32_t kResourceType = 0x4E474248; // "HBGN" on disk
inline constexpr std::uint32_t kGameWideResourceType = 0x0ABA73AF;
inline constexpr std::uint32_t kWrittenVersion = 203;
inline constexpr std::uint32_t kGameWideVersion = 216;
inline constexpr std::uint32_t kInventoryVersion = 190;

struct Inventory {
    std::uint32_t version = 0; // the block's own version; 0 where the layout has none
    std::vector<xobj::Token> countedTokens;
    std::vector<xobj::Token> singularTokens;
    bool operator==(const Inventory&) const = default;
};

struct Neighborhood {
    std::uint32_t version = 0;
    std::string text;                             // from version 110
    std::vector<std::int16_t> values;             // sixteen from version 20, one below
    Inventory inventory;                          // the neighborhood's own; empty up to version 101
    std::map<std::int32_t, Inventory> firstKeyed; // by owner id; the third holds each Zora's own by neighbor id
    std::map<std::int32_t, Inventory> secondKeyed;
    std::map<std::int32_t, Inventory> thirdKeyed;
    std::size_t unreadBytes = 0; // after the last field read; no error
};

using KeyedInventories = std::vector<std::pair<std::int16_t, Inventory>>; // in file order, repeats kept

// A version-203 record kept whole.
struct Record {
    std::array<std::uint32_t, 3> header{};
    std::string text;
    std::array<std::int16_t, 16> values{};
    Inventory inventory;
    KeyedInventories firstKeyed;
    KeyedInventories secondKeyed;
    KeyedInventories thirdKeyed;
    std::uint8_t endByte = 0;
    std::uint32_t endValue = 0;
    bool operator==(const Record&) const = default;
};

Neighborhood parse(std::span<const std::uint8_t> bytes);

// Nothing for anything but a whole version-203 record; never throws for bad data.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeRecord(const Record& record);

std::optional<Inventory> readGameWideRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeGameWideRecord(const Inventory& inventory);

} // namespace wrn::ngbh
