/*
 * Reads and writes a map from 16-bit keys to a name and a value. In memory the entries are ordered
 * by key, but the record is written in name order, so the writer sorts before it puts anything
 * out.
 */
#include "formats/lot/string_map.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <algorithm>
#include <compare>
#include <stdexcept>
#include <string_view>

namespace wrn::stringmap {

using namespace buildframe;

namespace {

constexpr std::string_view kClassName = "cStringMap";
// That is 1 byte of length prefix, 2 of key and 4 of value; a larger figure could refuse a valid
// map of short names.
constexpr std::size_t kSmallestEntryBytes = 7; // an empty name, the key and the value

// Works on the unsigned byte, so bytes from 0x80 up sort after ASCII even where char is signed.
unsigned char foldAscii(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Byte by byte with ASCII letters folded to lower case; a prefix sorts first.
std::weak_ordering compareNames(std::string_view a, std::string_view b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(),
                                                  [](char x, char y) { return foldAscii(x) <=> foldAscii(y); });
}

} // namespace

std::map<std::uint16_t, Entry> parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    readHead(reader);
    readClassName(reader, kClassName, NameLength::SevenBit);
    std::uint32_t count = readEntryCount(reader, kSmallestEntryBytes, "cStringMap: too many entries");
    std::map<std::uint16_t, Entry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry entry;
        entry.name = reader.varString();
        std::uint16_t key = reader.u16();
        entry.value = reader.u32();
        // Assigning lets a later entry replace an earlier one with its key; emplace would keep the
        // first.
        entries.insert_or_assign(key, std::move(entry));
    }
    return entries;
}

std::vector<std::uint8_t> write(const std::map<std::uint16_t, Entry>& entries) {
    using Item = std::map<std::uint16_t, Entry>::value_type;
    // Pointers into the caller's map, which stays unchanged here, so sorting copies no names.
    std::vector<const Item*> byName;
    byName.reserve(entries.size());
    for (const Item& item : entries)
        byName.push_back(&item);
    std::sort(byName.begin(), byName.end(),
              [](const Item* a, const Item* b) { return compareNames(a->second.name, b->second.name) < 0; });
    // Once sorted, equal names are neighbours, so one pass finds them: "Brick" and "BRICK" throw
    // even under different keys.
    auto sameName = [](const Item* a, const Item* b) { return compareNames(a->second.name, b->second.name) == 0; };
    if (std::adjacent_find(byName.begin(), byName.end(), sameName) != byName.end())
        throw std::runtime_error("cStringMap: two entries with one name");

    BinaryWriter writer;
    writeHead(writer, kClassId, 1, kClassName);
    writeCount(writer, byName.size());
    for (const Item* item : byName) {
        writer.text(item->second.name);
        writer.u16(item->first);
        writer.u32(item->second.value);
    }
    return std::move(writer.bytes);
}

} // namespace wrn::stringmap
