/*
 * Reads a lot's roofs in versions 1 to 3 and writes them as version 3. The version in the head
 * decides both the entry size used for the count and which trailing fields are read.
 */
#include "formats/lot/roofs.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <stdexcept>
#include <string>

namespace wrn::roofs {

using namespace buildframe;

namespace {

// Versions 1 to 3 add one word each to a nine-word entry.
std::size_t entryBytes(std::uint32_t version) { return 4 * (8 + version); }

Roof readRoof(BinaryReader& reader, std::uint32_t version) {
    Roof roof;
    roof.id = reader.u32();
    roof.x1 = reader.f32();
    roof.y1 = reader.f32();
    roof.level = reader.i32();
    roof.x2 = reader.f32();
    roof.y2 = reader.f32();
    roof.word6 = reader.u32();
    roof.shape = reader.u32();
    roof.word8 = reader.u32();
    // Fields an older entry lacks keep the struct's zero; a version 1 entry ends after word8.
    if (version >= 2) roof.slope = reader.f32();
    if (version >= 3) roof.word10 = reader.u32();
    return roof;
}

} // namespace

std::vector<Roof> parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    std::uint32_t version = readHead(reader).version;
    if (version < 1 || version > 3)
        throw std::runtime_error("roofs: version " + std::to_string(version) + " not supported");
    // Entries take 36, 40 or 44 bytes for versions 1, 2 and 3. That formula holds for these
    // versions alone, so the version check must stay ahead of it.
    std::uint32_t count = readEntryCount(reader, entryBytes(version), "roofs: too many entries");
    std::vector<Roof> roofs;
    roofs.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        roofs.push_back(readRoof(reader, version));
    return roofs;
}

std::vector<std::uint8_t> write(const std::vector<Roof>& roofs) {
    BinaryWriter writer;
    writeHead(writer, kClassId, kVersion);
    writeCount(writer, roofs.size());
    for (const Roof& roof : roofs) {
        writer.u32(roof.id);
        writer.f32(roof.x1);
        writer.f32(roof.y1);
        writer.i32(roof.level);
        writer.f32(roof.x2);
        writer.f32(roof.y2);
        writer.u32(roof.word6);
        writer.u32(roof.shape);
        writer.u32(roof.word8);
        // Written whatever version the roof came from, because the head says 3: a version 1 roof
        // grows from 36 to 44 bytes, with both added fields zero.
        writer.f32(roof.slope);
        writer.u32(roof.word10);
    }
    return std::move(writer.bytes);
}

} // namespace wrn::roofs
