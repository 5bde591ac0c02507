/*
 * Reads and writes a wall layer: a counted list of fixed-size entries, each giving a wall id, a
 * style and two patterns.
 */
#include "formats/lot/wall_layer.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

namespace wrn::walllayer {

using namespace buildframe;

namespace {
constexpr std::string_view kClassName = "cWallLayer";
// Two 32-bit and two 16-bit fields, 4 + 4 + 2 + 2; it must change along with the fields read
// below.
constexpr std::size_t kEntryBytes = 12;
} // namespace

std::vector<Entry> parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    readHead(reader);
    readClassName(reader, kClassName);
    // Sized to the full count at once, then filled in place.
    std::vector<Entry> entries(readEntryCount(reader, kEntryBytes, "cWallLayer: too many entries"));
    for (Entry& entry : entries) {
        entry.wallId = reader.u32();
        entry.style = reader.u32();
        entry.patternA = reader.i16();
        entry.patternB = reader.i16();
    }
    return entries;
}

std::vector<std::uint8_t> write(const std::vector<Entry>& entries) {
    BinaryWriter writer;
    // `parse` doesn't keep the head, so the version written is a fixed 1.
    writeHead(writer, kClassId, 1, kClassName);
    writeCount(writer, entries.size());
    for (const Entry& entry : entries) {
        writer.u32(entry.wallId);
        writer.u32(entry.style);
        writer.i16(entry.patternA);
        writer.i16(entry.patternB);
    }
    return std::move(writer.bytes);
}

} // namespace wrn::walllayer
