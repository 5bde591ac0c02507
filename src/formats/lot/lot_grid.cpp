/*
 * Reads a grid record into a Grid and writes it back, with the class id deciding between the 2D
 * and 3D forms. readGrid turns down whatever writeGrid wouldn't reproduce, and turns the byte
 * reader's errors into an empty result. The cells pass through as one block, without being checked
 * against the sizes.
 */
#include "formats/lot/lot_grid.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace wrn::lotgrid {

namespace {

constexpr std::uint32_t k3DClassId = 0x2A51171B;
constexpr std::uint32_t k2DClassId = 0x6B943B43;
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kMaxSide = 1024;
constexpr std::uint32_t kMaxLevels = 64;

std::string_view classNameOf(bool threeD) { return threeD ? "c3DArray" : "c2DArray"; }

bool sizesFit(const Grid& grid) {
    return grid.sizeX <= kMaxSide && grid.sizeY <= kMaxSide && grid.levels <= kMaxLevels;
}

} // namespace

std::optional<Grid> readGrid(std::span<const std::uint8_t> bytes) {
    try {
        BinaryReader reader{bytes};
        auto prefix = reader.bytes(kNameHeaderSize);
        // writeHead puts out a prefix of zeros, so any other prefix would be lost on writing.
        if (std::any_of(prefix.begin(), prefix.end(), [](std::uint8_t byte) { return byte != 0; })) return std::nullopt;
        Grid grid;
        std::uint32_t classId = reader.u32();
        if (classId != k3DClassId && classId != k2DClassId) return std::nullopt;
        grid.threeD = classId == k3DClassId;
        if (reader.u32() != kVersion) return std::nullopt;
        // The name has to agree with the class id, since writeGrid derives both from threeD.
        if (reader.text(reader.u8()) != classNameOf(grid.threeD)) return std::nullopt;
        grid.sizeX = reader.u32();
        grid.sizeY = reader.u32();
        // The 2D form stores no level count; reading one would swallow the first four cell bytes.
        grid.levels = grid.threeD ? reader.u32() : 1;
        if (!sizesFit(grid)) return std::nullopt;
        auto rest = reader.bytes(reader.left());
        grid.cells.assign(rest.begin(), rest.end());
        return grid;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::vector<std::uint8_t> writeGrid(const Grid& grid) {
    // A 2D grid with levels other than 1 is refused because that number has no place in the
    // record.
    if (!sizesFit(grid) || (!grid.threeD && grid.levels != 1)) throw std::runtime_error("lot grid: bad size to write");
    BinaryWriter writer;
    buildframe::writeHead(writer, grid.threeD ? k3DClassId : k2DClassId, kVersion, classNameOf(grid.threeD));
    writer.u32(grid.sizeX);
    writer.u32(grid.sizeY);
    if (grid.threeD) writer.u32(grid.levels);
    writer.bytes.insert(writer.bytes.end(), grid.cells.begin(), grid.cells.end());
    return std::move(writer.bytes);
}

} // namespace wrn::lotgrid
