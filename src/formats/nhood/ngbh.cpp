/*
 * Reads neighborhood inventories in two ways. parse takes many versions, drops what it has no use
 * for and fills in missing token properties, so its result is meant for reading only. readRecord
 * and readGameWideRecord accept a single version each and keep everything as stored, returning
 * nothing where the matching writer couldn't give the same bytes back. Both ways build on
 * xobj::readToken, which needs the version of the enclosing record, not the inventory's own.
 */
#include "formats/nhood/ngbh.h"

#include "formats/binary_reader.h"
#include "formats/lossless_read.h"
#include "formats/lot/build_record_frame.h"

#include <stdexcept>
#include <string>

namespace wrn::ngbh {
namespace {

constexpr std::uint32_t kCountLimit = 100000;
constexpr std::size_t kSmallestToken = 18;
// An owner, an inventory version and the counts of two empty token lists, 4 bytes each.
constexpr std::size_t kSmallestKeyedEntry = 16;

std::uint32_t count(BinaryReader& reader) {
    std::uint32_t value = reader.u32();
    if (value > kCountLimit)
        throw std::runtime_error("ngbh: bad count " + std::to_string(static_cast<std::int32_t>(value)));
    return value;
}

std::vector<xobj::Token> readTokens(BinaryReader& reader, std::uint32_t version) {
    std::uint32_t tokenCount = count(reader);
    std::vector<xobj::Token> tokens;
    for (std::uint32_t at = 0; at < tokenCount; ++at)
        tokens.push_back(xobj::readToken(reader, version));
    return tokens;
}

// The simulation reads two values from every counted token.
void giveTwoProperties(std::vector<xobj::Token>& tokens) {
    // No properties become {1, 0} and a single {7} becomes {7, 0}; longer lists stay as they are.
    // Only parse's path comes here, since added properties would change what a strict record
    // writes back.
    for (xobj::Token& token : tokens) {
        if (token.properties.empty())
            token.properties = {1, 0};
        else if (token.properties.size() == 1)
            token.properties.push_back(0);
    }
}

Inventory readInventory(BinaryReader& reader, std::uint32_t version) {
    Inventory inventory;
    // Before version 190 no number is stored, and reading one would swallow the first token count.
    if (version >= 190) inventory.version = reader.u32();
    inventory.countedTokens = readTokens(reader, version);
    giveTwoProperties(inventory.countedTokens);
    inventory.singularTokens = readTokens(reader, version);
    return inventory;
}

std::map<std::int32_t, Inventory> readInventories(BinaryReader& reader, std::uint32_t version) {
    std::map<std::int32_t, Inventory> inventories;
    std::uint32_t entries = count(reader);
    for (std::uint32_t at = 0; at < entries; ++at) {
        auto owner = reader.i32();
        // A repeated owner replaces the earlier inventory, and the map orders by owner, so the
        // stored order is lost. KeyedInventories keeps both order and repeats.
        inventories[owner] = readInventory(reader, version);
    }
    return inventories;
}

std::optional<std::vector<xobj::Token>> readStoredTokens(BinaryReader& reader, std::uint32_t tokenVersion) {
    std::size_t tokenCount = reader.checkedCount(reader.u32(), kSmallestToken);
    std::vector<xobj::Token> tokens;
    tokens.reserve(tokenCount);
    for (std::size_t at = 0; at < tokenCount; ++at)
        tokens.push_back(xobj::readToken(reader, tokenVersion));
    return tokens;
}

std::optional<Inventory> readStoredInventory(BinaryReader& reader, std::uint32_t tokenVersion) {
    Inventory inventory;
    inventory.version = reader.u32();
    if (inventory.version != kInventoryVersion) return std::nullopt;
    // readStoredTokens either returns a list or throws, so the optional holds a value here. If it
    // ever returns nullopt, both of these lines need a test first.
    inventory.countedTokens = *readStoredTokens(reader, tokenVersion);
    inventory.singularTokens = *readStoredTokens(reader, tokenVersion);
    return inventory;
}

// On false the list may already hold some entries; readWholeRecord then discards the whole record.
bool readKeyed(BinaryReader& reader, KeyedInventories& list) {
    std::size_t entries = reader.checkedCount(reader.u32(), kSmallestKeyedEntry);
    list.reserve(entries);
    for (std::size_t at = 0; at < entries; ++at) {
        auto owner = reader.i32();
        // The owner takes 32 bits on disk but is kept in 16. An owner of 40000 would come out of
        // the cast below as -25536 and be written back wrong, so the record is refused.
        if (owner < -32768 || owner > 32767) return false;
        std::optional<Inventory> inventory = readStoredInventory(reader, kWrittenVersion);
        if (!inventory) return false;
        list.emplace_back(static_cast<std::int16_t>(owner), std::move(*inventory));
    }
    return true;
}

// No version is passed on to xobj::writeToken, so neighborhood and game-wide records get their
// tokens written alike.
void writeTokens(BinaryWriter& writer, const std::vector<xobj::Token>& tokens) {
    buildframe::writeCount(writer, tokens.size());
    for (const xobj::Token& token : tokens)
        xobj::writeToken(writer, token);
}

// The inventory's own version is ignored; the constant written is the one readStoredInventory
// demands.
void writeInventory(BinaryWriter& writer, const Inventory& inventory) {
    writer.u32(kInventoryVersion);
    writeTokens(writer, inventory.countedTokens);
    writeTokens(writer, inventory.singularTokens);
}

void writeKeyed(BinaryWriter& writer, const KeyedInventories& list) {
    buildframe::writeCount(writer, list.size());
    for (const auto& [owner, inventory] : list) {
        // Widened with its sign, so -2 is stored as 0xFFFFFFFE and read back as -2.
        writer.u32(static_cast<std::uint32_t>(std::int32_t(owner)));
        writeInventory(writer, inventory);
    }
}

std::optional<Record> readWholeRecord(BinaryReader& reader) {
    if (reader.u32() != kResourceType || reader.u32() != kWrittenVersion) return std::nullopt;
    Record record;
    for (std::uint32_t& value : record.header)
        value = reader.u32();
    record.text = reader.text(reader.u32());
    for (std::int16_t& value : record.values)
        value = reader.i16();
    std::optional<Inventory> inventory = readStoredInventory(reader, kWrittenVersion);
    if (!inventory) return std::nullopt;
    record.inventory = std::move(*inventory);
    // The three lists have no labels on disk; their order alone tells them apart, here and in
    // writeRecord.
    for (KeyedInventories* list : {&record.firstKeyed, &record.secondKeyed, &record.thirdKeyed})
        if (!readKeyed(reader, *list)) return std::nullopt;
    record.endByte = reader.u8();
    record.endValue = reader.u32();
    if (reader.left() != 0) return std::nullopt;
    return record;
}

} // namespace

// The version tests follow the layout's growth. Version 105, for example, skips 4 bytes, has no
// text, reads 16 values and then the inventories, and skips nothing at the end.
Neighborhood parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Neighborhood hood;
    reader.u32(); // the magic isn't checked
    hood.version = reader.u32();
    const std::uint32_t version = hood.version;
    reader.skip(version > 106 ? 12 : 4);
    if (version >= 110) hood.text = reader.text(reader.u32());
    hood.values.resize(version >= 20 ? 16 : 1);
    for (std::int16_t& value : hood.values)
        value = reader.i16();
    if (version > 101) {
        hood.inventory = readInventory(reader, version);
        hood.firstKeyed = readInventories(reader, version);
        hood.secondKeyed = readInventories(reader, version);
        hood.thirdKeyed = readInventories(reader, version);
    }
    // Version 111 skips one byte here; 112 and later skip five in all.
    if (version > 110) reader.skip(1);
    if (version >= 112) reader.skip(4);
    hood.unreadBytes = reader.left();
    return hood;
}

std::optional<Record> readRecord(std::span<const std::uint8_t> bytes) { return readOrNothing(bytes, readWholeRecord); }

// The length is tested before anything is written, so the 32-bit cast below can't cut it.
std::vector<std::uint8_t> writeRecord(const Record& record) {
    if (record.text.size() > 0xFFFFFFFFu) throw std::runtime_error("a text is too long to write");
    BinaryWriter writer;
    writer.u32(kResourceType);
    writer.u32(kWrittenVersion);
    for (std::uint32_t value : record.header)
        writer.u32(value);
    writer.u32(static_cast<std::uint32_t>(record.text.size()));
    writer.bytes.insert(writer.bytes.end(), record.text.begin(), record.text.end());
    for (std::int16_t value : record.values)
        writer.u16(static_cast<std::uint16_t>(value));
    writeInventory(writer, record.inventory);
    writeKeyed(writer, record.firstKeyed);
    writeKeyed(writer, record.secondKeyed);
    writeKeyed(writer, record.thirdKeyed);
    writer.bytes.push_back(record.endByte);
    writer.u32(record.endValue);
    return std::move(writer.bytes);
}

std::optional<Inventory> readGameWideRecord(std::span<const std::uint8_t> bytes) {
    // The return type has to be spelled out: the returns mix std::nullopt and an optional, from
    // which a lambda can't deduce one type.
    return readOrNothing(bytes, [](BinaryReader& reader) -> std::optional<Inventory> {
        if (reader.u32() != kGameWideVersion) return std::nullopt;
        std::optional<Inventory> inventory = readStoredInventory(reader, kGameWideVersion);
        if (!inventory || reader.left() != 0) return std::nullopt;
        return inventory;
    });
}

// This record has no magic: the version is followed directly by the inventory, and the reader
// wants nothing after it.
std::vector<std::uint8_t> writeGameWideRecord(const Inventory& inventory) {
    BinaryWriter writer;
    writer.u32(kGameWideVersion);
    writeInventory(writer, inventory);
    return std::move(writer.bytes);
}

} // namespace wrn::ngbh
