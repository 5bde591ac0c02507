/*
 * Turns the bytes of a table resource into a tree of typed values. parse reads the tables in turn
 * and leaves their contents to readPairs, which has readValue read each key and value; readValue
 * calls readPairs back when a value is itself a table. One reader runs through it all, so a value
 * read at the wrong width would shift everything after it.
 */
#include "formats/nhood/data_tables.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace wrn::datatables {

namespace {

constexpr std::size_t kMaxCount = 100000;
constexpr int kMaxNesting = 31;
constexpr std::size_t kMaxReserve = 256; // a count is a claim; reserve no more than a typical table up front

// Text lengths come through here as well, so the limit of 100000 also caps the bytes of a single
// text.
std::size_t readCount(BinaryReader& reader, std::size_t elementSize) {
    std::size_t count = reader.checkedCount(reader.u32(), elementSize);
    if (count > kMaxCount) throw std::runtime_error("data tables: bad count " + std::to_string(count));
    return count;
}

std::string readText(BinaryReader& reader) { return reader.text(readCount(reader, 1)); }

std::vector<Entry> readPairs(BinaryReader& reader, int depth);

Value readValue(BinaryReader& reader, int depth) {
    Value value;
    std::uint8_t type = reader.u8();
    switch (type) {
    case 0:
        value.f32Value = reader.f32();
        break;
    case 1:
        value.i32Value = reader.i32();
        break;
    case 2:
        value.u32Value = reader.u32();
        break;
    case 3:
        value.boolValue = reader.u32() != 0;
        break;
    case 4:
        value.textValue = readText(reader);
        break;
    case 5:
        // Pairs of a top table have depth 0, so 32 nested levels are read and a table value at
        // depth 32 throws before recursing further.
        if (depth > kMaxNesting) throw std::runtime_error("data tables: tables nested too deeply");
        value.entries = readPairs(reader, depth + 1);
        break;
    default:
        throw std::runtime_error("data tables: unknown value type " + std::to_string(type));
    }
    // The switch has thrown for any number above 5, so the cast gives a named enumerator.
    value.type = static_cast<ValueType>(type);
    return value;
}

std::vector<Entry> readPairs(BinaryReader& reader, int depth) {
    // A pair takes at least 10 bytes: two values, each a type byte and 4 bytes or more of content.
    std::size_t count = readCount(reader, 10);
    std::vector<Entry> entries;
    entries.reserve(std::min(count, kMaxReserve));
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry;
        entry.key = readValue(reader, depth);
        entry.value = readValue(reader, depth);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

DataTables parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    DataTables result;
    result.version = reader.u32();
    // The smallest table takes 12 bytes: its id, an empty name's length and a pair count of 0.
    std::size_t count = readCount(reader, 12);
    result.tables.reserve(std::min(count, kMaxReserve));
    for (std::size_t i = 0; i < count; ++i) {
        Table table;
        table.id = reader.u32();
        table.name = readText(reader);
        table.entries = readPairs(reader, 0);
        result.tables.push_back(std::move(table));
    }
    result.unreadBytes = reader.left();
    return result;
}

} // namespace wrn::datatables
