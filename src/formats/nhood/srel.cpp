/*
 * Reads and writes a relationship as a version, a count and that many 32-bit values. parse accepts
 * versions 2 and 3 and only counts the bytes left over, while readRecord wants version 2 with
 * nothing after the values, the form writeRecord puts.
 */
#include "formats/nhood/srel.h"

#include "formats/binary_reader.h"
#include "formats/lossless_read.h"

#include <stdexcept>
#include <string>

namespace wrn::srel {
namespace {

constexpr std::uint32_t kWrittenVersion = 2;

std::vector<std::uint32_t> values(BinaryReader& reader, std::uint32_t count) {
    std::vector<std::uint32_t> result(count);
    for (std::uint32_t& value : result)
        value = reader.u32();
    return result;
}

} // namespace

Relationship parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Relationship relationship;
    relationship.version = reader.u32();
    // The cast shows the version as signed: 0xFFFFFFFF is reported as -1.
    if (relationship.version != 2 && relationship.version != 3)
        throw std::runtime_error("srel: unsupported version " +
                                 std::to_string(static_cast<std::int32_t>(relationship.version)));
    std::uint32_t count = reader.u32();
    // Must come before values(), which allocates the full count before reading anything.
    if (count > kMaxValues) throw std::runtime_error("srel: too many values");
    relationship.values = values(reader, count);
    relationship.unreadBytes = reader.left();
    return relationship;
}

std::optional<Record> readRecord(std::span<const std::uint8_t> bytes) {
    return readOrNothing(bytes, [](BinaryReader& reader) -> std::optional<Record> {
        if (reader.u32() != kWrittenVersion) return std::nullopt;
        std::uint32_t count = reader.u32();
        // The size has to match exactly: a count of 3 needs 12 bytes left, no more and no fewer.
        if (count > kMaxValues || reader.left() != 4 * std::size_t(count)) return std::nullopt;
        return Record{values(reader, count)};
    });
}

std::vector<std::uint8_t> writeRecord(const Record& record) {
    // The same limit as in the readers, so what is written can be read again.
    if (record.values.size() > kMaxValues) throw std::runtime_error("srel: too many values to write");
    BinaryWriter writer;
    writer.u32(kWrittenVersion);
    writer.u32(static_cast<std::uint32_t>(record.values.size()));
    for (std::uint32_t value : record.values)
        writer.u32(value);
    return std::move(writer.bytes);
}

} // namespace wrn::srel
