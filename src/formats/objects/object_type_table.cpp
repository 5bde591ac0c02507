/*
 * Turns the object type table into a list of entries and back, and picks the saved-record type for
 * an entry. Entries stay in stored order, which matters because the lookup by id returns the first
 * match. Nothing stores an entry count: the reader goes on until a zero word ends the data, and
 * the writer adds that word.
 */
#include "formats/objects/object_type_table.h"

#include "formats/binary_reader.h"

#include <stdexcept>

namespace wrn::objt {
namespace {

constexpr std::uint32_t kWrittenHeader0 = 85;

Entry readEntry(BinaryReader& reader, std::uint32_t guid) {
    Entry entry;
    entry.guid = guid;
    for (std::int16_t& value : entry.values)
        value = reader.i16();
    entry.id = reader.u16();
    entry.kind = reader.u16();
    entry.name = reader.varString();
    entry.flags = reader.u32();
    entry.word = reader.u32();
    return entry;
}

} // namespace

const Entry* ObjectTypeTable::find(std::uint16_t id) const {
    for (const Entry& entry : entries)
        if (entry.id == id) return &entry;
    return nullptr;
}

SavedRecordType savedRecordType(const Entry& entry) {
    // The person kind is tested first, so a person entry stays PERS even with kXmtoFlag set.
    if (entry.kind == kPersonKind) return {xobj::kPersonResourceType, xobj::RecordKind::Person};
    if (entry.flags & kXmtoFlag) return {xobj::kXmtoResourceType, xobj::RecordKind::Xmto};
    return {xobj::kObjectResourceType, xobj::RecordKind::Object};
}

ObjectTypeTable parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    reader.skipNameHeader();
    if (reader.u32() != kResourceType) throw std::runtime_error("objt: bad magic");
    ObjectTypeTable table;
    table.header0 = reader.u32();
    table.header1 = reader.u32();
    // Only a zero in the last four bytes closes the table; a zero GUID before that is an ordinary entry.
    for (;;) {
        std::uint32_t guid = reader.u32();
        // A zero GUID with bytes after it starts an entry. Written entries are at least 37 bytes
        // long and the closing word follows them, so one with GUID 0 isn't taken for the end.
        if (guid == 0 && reader.left() == 0) break;
        table.entries.push_back(readEntry(reader, guid));
    }
    return table;
}

std::vector<std::uint8_t> write(const ObjectTypeTable& table) {
    BinaryWriter writer;
    // The table has no member for the name that parse skips, so the header goes out as 64 zeros.
    writer.bytes.assign(64, 0);
    writer.u32(kResourceType);
    writer.u32(kWrittenHeader0);
    writer.u32(table.header1);
    for (const Entry& entry : table.entries) {
        writer.u32(entry.guid);
        for (std::int16_t value : entry.values)
            writer.u16(static_cast<std::uint16_t>(value));
        writer.u16(entry.id);
        writer.u16(entry.kind);
        writer.text(entry.name);
        writer.u32(entry.flags);
        writer.u32(entry.word);
    }
    writer.u32(0);
    return std::move(writer.bytes);
}

} // namespace wrn::objt
