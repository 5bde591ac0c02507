/*
 * Reads the terrain record in two ways and writes it in one. parseTerrain takes any version, turns
 * heights into floats and throws on a wrong type id, while readTerrainRecord keeps heights as raw
 * bits and gives nothing for what writeTerrainRecord would put differently. The order is the same
 * throughout: type id, version, two words, sea level, type name, then a grid of four-byte heights
 * and a grid of single bytes, each behind its own header. parseSavedCamera stands apart and picks
 * five floats out of a fixed-size record.
 */
#include "formats/nhood/nhood_terrain.h"

#include "formats/binary_reader.h"
#include "formats/lot/lot_records_reader.h"

#include <cmath>
#include <stdexcept>

namespace wrn::nhood {

namespace {

constexpr std::uint32_t kArray2DClass = 0x6B943B43;
constexpr std::string_view kArray2DName = "c2DArray";
constexpr std::uint32_t kRecordVersion = 4;
constexpr std::uint32_t kArrayVersion = 1;
constexpr std::size_t kSavedCameraBytes = 115;

[[noreturn]] void tooLarge() { throw std::runtime_error("neighborhood terrain: array too large"); }

// The grid block's header; throws unless the block is a c2DArray and `cellSize` bytes a cell are there.
void readArrayHeader(BinaryReader& reader, std::uint32_t& width, std::uint32_t& height, std::size_t cellSize) {
    if (reader.u32() != kArray2DClass) throw std::runtime_error("neighborhood terrain: expected a c2DArray");
    reader.u32();              // block version
    // Passed over by its stored length and not compared: here the class id alone decides, unlike
    // in readExactArrayHeader.
    reader.skip(reader.u32()); // class name
    width = reader.u32();
    height = reader.u32();
    // Dividing the bytes left avoids overflow, and the product of two 32-bit sizes fits in 64
    // bits. A 129 by 129 grid of floats has 16641 cells, so 66564 bytes must be left. parseTerrain
    // sizes its buffers from these numbers, so the test has to come first.
    if (reader.left() / cellSize < std::uint64_t(width) * height) tooLarge();
}

// Must stay in step with readExactArrayHeader, which accepts just this class, version and name.
void writeArrayHeader(BinaryWriter& writer, std::uint32_t width, std::uint32_t height) {
    writer.u32(kArray2DClass);
    writer.u32(kArrayVersion);
    lotrecords::putFullText(writer, kArray2DName);
    writer.u32(width);
    writer.u32(height);
}

// The lossless form of the grid header: exactly what the writer puts, and values that fit.
std::size_t readExactArrayHeader(lotrecords::Reader& in, std::uint32_t& width, std::uint32_t& height,
                                 std::size_t cellSize) {
    in.expect(kArray2DClass);
    in.expect(kArrayVersion);
    if (in.fullText() != kArray2DName) throw lotrecords::NotWritten{};
    width = in.u32();
    height = in.u32();
    std::uint64_t count = std::uint64_t(width) * height;
    if (in.left() / cellSize < count) throw lotrecords::NotWritten{};
    // The count is no larger than the number of bytes left, so narrowing it to size_t loses
    // nothing.
    return static_cast<std::size_t>(count);
}

float readFloatAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    BinaryReader reader{bytes, at};
    return reader.f32();
}

} // namespace

Terrain parseTerrain(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    if (reader.u32() != kTerrainType) throw std::runtime_error("neighborhood terrain: wrong type id");
    Terrain terrain;
    terrain.version = reader.u32();
    terrain.wordA = reader.u32();
    terrain.wordB = reader.u32();
    terrain.seaLevel = reader.f32();
    std::uint32_t nameBytes = reader.u32();
    if (nameBytes > reader.left()) throw std::runtime_error("neighborhood terrain: bad type name");
    terrain.typeName = reader.text(nameBytes);

    readArrayHeader(reader, terrain.width, terrain.height, 4);
    terrain.heights.resize(std::size_t(terrain.width) * terrain.height);
    for (float& height : terrain.heights) {
        height = reader.f32();
        // This loses the stored bits, one reason why a Terrain can't stand in for a TerrainRecord
        // when writing.
        if (!std::isfinite(height)) height = 0;
    }
    // These sizes serve only to read the second grid; Terrain keeps its bytes without them.
    std::uint32_t cellWidth = 0;
    std::uint32_t cellHeight = 0;
    readArrayHeader(reader, cellWidth, cellHeight, 1);
    auto cells = reader.bytes(std::size_t(cellWidth) * cellHeight);
    terrain.cells.assign(cells.begin(), cells.end());
    return terrain;
}

std::optional<TerrainRecord> readTerrainRecord(std::span<const std::uint8_t> bytes) {
    return lotrecords::keep(
        bytes,
        [](lotrecords::Reader& in) {
            in.expect(kTerrainType);
            in.expect(kRecordVersion);
            TerrainRecord record;
            record.wordA = in.u32();
            record.wordB = in.u32();
            // Kept as bits, so a NaN or a negative zero goes back unchanged.
            record.seaLevelBits = in.u32();
            record.typeName = in.fullText();
            record.heights.resize(readExactArrayHeader(in, record.width, record.height, 4));
            for (std::uint32_t& height : record.heights)
                height = in.u32();
            std::size_t cells = readExactArrayHeader(in, record.cellWidth, record.cellHeight, 1);
            auto cellBytes = in.bytes(cells);
            record.cells.assign(cellBytes.begin(), cellBytes.end());
            return record;
        },
        lotrecords::NameHeader::None);
}

std::vector<std::uint8_t> writeTerrainRecord(const TerrainRecord& record) {
    // The headers state the sizes and the loops write the vectors, so a mismatch would shift
    // everything after the first grid. A width of 3 and a height of 2 need exactly 6 heights.
    if (record.heights.size() != std::uint64_t(record.width) * record.height ||
        record.cells.size() != std::uint64_t(record.cellWidth) * record.cellHeight)
        throw std::runtime_error("neighborhood terrain: a grid whose values do not match its size");
    BinaryWriter writer;
    writer.u32(kTerrainType);
    writer.u32(kRecordVersion);
    writer.u32(record.wordA);
    writer.u32(record.wordB);
    writer.u32(record.seaLevelBits);
    lotrecords::putFullText(writer, record.typeName);
    writeArrayHeader(writer, record.width, record.height);
    for (std::uint32_t height : record.heights)
        writer.u32(height);
    writeArrayHeader(writer, record.cellWidth, record.cellHeight);
    writer.bytes.insert(writer.bytes.end(), record.cells.begin(), record.cells.end());
    // A member of a local isn't moved implicitly on return; without std::move the buffer would be
    // copied.
    return std::move(writer.bytes);
}

std::optional<SavedView> parseSavedCamera(std::span<const std::uint8_t> bytes) {
    // With the size fixed, the offsets below need no checks of their own: the last float ends at
    // byte 101 of 115.
    if (bytes.size() != kSavedCameraBytes) return std::nullopt;
    SavedView view;
    view.distance = readFloatAt(bytes, 72);
    view.yaw = readFloatAt(bytes, 81);
    view.x = readFloatAt(bytes, 89);
    view.y = readFloatAt(bytes, 93);
    view.z = readFloatAt(bytes, 97);
    // A view at no place at all is no view; the camera then starts where it would without one.
    for (float value : {view.distance, view.yaw, view.x, view.y, view.z})
        if (!std::isfinite(value)) return std::nullopt;
    return view;
}

} // namespace wrn::nhood
