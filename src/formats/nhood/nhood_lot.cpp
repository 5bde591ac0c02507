/*
 * Turns the bytes of one lot description into a LotDescription, reading front to back while the
 * version and subversion at the start decide which fields are present. Fields the caller doesn't
 * need are still skipped by size, since each later field depends on the reader's position. A
 * version below 8 ends after the lot number. From version 18 the apartment rows may fail without
 * failing the parse, and the room lights are searched for from the end of the buffer, independent
 * of where the reader stopped.
 */
#include "formats/nhood/nhood_lot.h"

#include "formats/binary_reader.h"

#include <stdexcept>

namespace wrn::nhood {

namespace {

// Bounds the search in findRoomLights; a table with more pairs than this is not found and gives an
// empty map.
constexpr std::size_t kMaxRoomLights = 4096;

// A u32 byte count and the bytes; a count past the end is a short read.
std::string text(BinaryReader& reader) { return reader.text(reader.u32()); }

void skipText(BinaryReader& reader) { reader.skip(reader.u32()); }

// Rows 21 to 23 of a version-18 description; any failure leaves the lot without base and tenants.
void readApartment(BinaryReader& reader, LotDescription& lot) {
    try {
        // The skip must stay between base and count to keep the tenants aligned; a tenant takes 16
        // bytes, four u32 values.
        std::uint32_t base = reader.u32();
        reader.skip(9);
        std::size_t count = reader.checkedCount(reader.i32(), 16);
        std::vector<LotDescription::Tenant> tenants(count);
        for (LotDescription::Tenant& tenant : tenants) {
            tenant.lot = reader.u32();
            tenant.family = reader.u32();
            tenant.controlRoom = reader.u32();
            tenant.roommate = reader.u32();
        }
        lot.apartmentBase = base;
        lot.tenants = std::move(tenants);
    } catch (const std::runtime_error&) {
        lot.apartmentBase = 0;
        lot.tenants.clear();
    }
}

std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// The table ends the record, so it is found from the end: the shortest count that names the pairs after it and
// whose rooms strictly increase.
std::map<std::int16_t, std::int16_t> findRoomLights(std::span<const std::uint8_t> bytes) {
    // Example: a record ending in the words 1 and 0x00500002. Count 0 tests the last word, which
    // isn't 0; count 1 tests the word before it, which is 1, so room 2 gets 80 percent.
    for (std::size_t count = 0; count <= kMaxRoomLights && 4 * count + 4 <= bytes.size(); ++count) {
        std::size_t countAt = bytes.size() - 4 - 4 * count;
        if (u32At(bytes, countAt) != count) continue;
        std::map<std::int16_t, std::int16_t> lights;
        bool ascending = true;
        std::uint32_t previousRoom = 0;
        for (std::size_t i = 0; i < count && ascending; ++i) {
            std::uint32_t pair = u32At(bytes, countAt + 4 + 4 * i);
            std::uint16_t room = static_cast<std::uint16_t>(pair);
            // Rooms compare as unsigned, and an equal room fails too, so no pair overwrites
            // another. The first pair has nothing to be compared with, so room 0 may lead the
            // table.
            ascending = i == 0 || room > previousRoom;
            previousRoom = room;
            lights[static_cast<std::int16_t>(room)] = static_cast<std::int16_t>(pair >> 16);
        }
        if (ascending) return lights;
    }
    return {};
}

} // namespace

std::int16_t LotDescription::roomLightPercent(std::int16_t room) const {
    // Returns before the lookup, so a stored entry for room 0 has no effect.
    if (room == 0) return 100;
    auto found = roomLights.find(room);
    return found == roomLights.end() ? 100 : found->second;
}

LotDescription parseLotDescription(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    LotDescription lot;
    lot.version = reader.u16();
    std::uint16_t subversion = reader.u16();
    std::uint16_t version = lot.version;
    lot.width = reader.u32();
    lot.depth = reader.u32();
    lot.lotType = reader.u8();
    lot.roads = reader.u8();
    lot.baseRotation = reader.u8();
    if (subversion >= 5) lot.infoWord = reader.u32();
    if (subversion >= 6) {
        lot.name = text(reader);
        lot.description = text(reader);
    }
    // A counted list of four-byte values; the count is widened before the multiplication.
    if (subversion >= 4) reader.skip(std::size_t(reader.u32()) * 4);
    if (subversion >= 7) reader.skip(4);
    if (subversion >= 8) reader.skip(4);
    if (subversion >= 9) {
        lot.infoByte = reader.u8();
        lot.infoFirst = reader.u32();
        lot.infoSecond = reader.u32();
    }
    if (subversion >= 10) reader.skip(4);
    if (subversion >= 11) reader.skip(1);
    if (version <= 9) skipText(reader);
    lot.x = reader.u32();
    lot.y = reader.u32();
    lot.elevation = reader.f32();
    if (version <= 11) reader.skip(4);
    lot.lotNumber = reader.u32();
    // These versions store no current rotation, so the one from the core block stands in for it.
    if (version < 8) {
        lot.rotation = lot.baseRotation;
        return lot;
    }
    lot.rotation = reader.u8();
    if (version >= 11) lot.extraText = text(reader);
    if (version >= 13) reader.skip(1);
    if (version >= 14) lot.owner = reader.u32();
    if (version >= 18) {
        readApartment(reader, lot);
        // Takes the whole buffer, not the reader, so it works even when readApartment gave up
        // halfway.
        lot.roomLights = findRoomLights(bytes);
    }
    return lot;
}

} // namespace wrn::nhood
