#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The neighborhood's description of each lot, and the lot's own info record that carries the same core block.
namespace wrn::nhood {

constexpr std::uint32_t kLotDescriptionType = 0x0BF999E7;
constexpr std::uint32_t kLotInfoType = 0x6C589723;

struct LotDescription {
    struct Tenant {
        std::uint32_t lot = 0; // the apartment's sub-lot
        std::uint32_t family = 0;
        std::uint32_t controlRoom = 0;
        std::uint32_t roommate = 0;
        bool operator==(const Tenant&) const = default;
    };

    std::uint16_t version = 0;
    std::uint32_t width = 0; // tiles
    std::uint32_t depth = 0;
    std::uint8_t lotType = 0;      // 1 community, 8 apartment base, 9 apartment sub-lot
    std::uint8_t roads = 0;        // one bit a side, bits 0 to 3
    std::uint8_t baseRotation = 0; // quarter turns when the lot was made
    std::uint32_t infoWord = 0;
    std::string name;
    std::string description;
    std::uint8_t infoByte = 0;
    std::uint32_t infoSecond = 0;
    std::uint32_t infoFirst = 0;
    std::vector<Tenant> tenants;
    std::uint32_t apartmentBase = 0; // lot number of a sub-lot's base, 0 for none
    std::uint32_t x = 0;             // place on the neighborhood's tile grid
    std::uint32_t y = 0;
    float elevation = 0;
    std::uint32_t lotNumber = 0;
    std::uint8_t rotation = 0; // quarter turns now
    std::string extraText;
    std::uint32_t owner = 0;                         // family
    std::map<std::int16_t, std::int16_t> roomLights; // percent by room

    // 100 for room 0 and every room the table doesn't list.
    std::int16_t roomLightPercent(std::int16_t room) const;
};

struct LotInfoRecord {
    std::array<std::uint8_t, 64> header{}; // kept as read, not part of a description
    std::uint32_t width = 0;
    std::uint32_t depth = 0;
    std::uint8_t lotType = 0;
    std::uint8_t roads = 0;
    std::uint8_t baseRotation = 0;
    std::uint32_t infoWord = 0;
    std::string name;
    std::string description;
    std::vector<std::uint32_t> infoList;
    std::array<std::uint8_t, 22> infoTail{};
};

struct LotDescriptionRecord {
    LotInfoRecord info;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t elevationBits = 0; // the float's bits, unchanged
    std::uint32_t lotNumber = 0;
    std::uint8_t rotation = 0;
    std::string extraText;
    std::uint32_t owner = 0;
    std::uint32_t apartmentBase = 0;
    std::uint8_t extraByte = 0;
    std::uint32_t extraWordA = 0;
    std::uint32_t extraWordB = 0;
    std::vector<LotDescription::Tenant> tenants;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> roomLights; // room, percent, in stored order
};

// Any version the game wrote; throws when the data ends before a row the version needs.
LotDescription parseLotDescription(std::span<const std::uint8_t> bytes);

// Version 18 only, kept whole; nothing for anything it would not write back the same.
std::optional<LotDescriptionRecord> readLotDescriptionRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeLotDescriptionRecord(const LotDescriptionRecord& record);

std::optional<LotInfoRecord> readLotInfo(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeLotInfo(const LotInfoRecord& record);

} // namespace wrn::nhood
