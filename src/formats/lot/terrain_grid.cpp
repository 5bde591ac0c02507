/*
 * Reads c2DArray records into an Array2D, either as cells of one even size or as short byte lists
 * widened to three bytes a tile. Both parsers start with the same header, which limits the sides
 * before any cell is stored.
 */
#include "formats/lot/terrain_grid.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::terrain {

namespace {

Array2D readHeader(BinaryReader& reader) {
    Array2D grid;
    grid.version = buildframe::readHead(reader).version;
    buildframe::readClassName(reader, "c2DArray");
    grid.width = reader.u32();
    grid.height = reader.u32();
    // Sides of 1 to 4096 keep a grid at 16,777,216 cells or fewer, so the products in the parsers
    // can't overflow.
    auto badSide = [](std::uint32_t side) { return side < 1 || side > kMaxArray2DSide; };
    if (badSide(grid.width) || badSide(grid.height)) throw std::runtime_error("c2DArray: bad size");
    return grid;
}

} // namespace

Array2D parseArray2D(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Array2D grid = readHeader(reader);
    std::size_t count = std::size_t(grid.width) * grid.height;
    grid.cellSize =
        buildframe::takeEvenCells(reader, count, grid.cells, "c2DArray: data does not fill the grid evenly");
    return grid;
}

Array2D parseByteLists(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Array2D grid = readHeader(reader);
    std::size_t count = std::size_t(grid.width) * grid.height;
    // Each tile has at least its count byte, so this refuses a short record before three bytes a
    // tile are allocated.
    if (reader.left() < count) throw std::runtime_error("c2DArray: too short for its grid");
    grid.cellSize = 3;
    grid.cells.assign(count * 3, 0xFF);
    for (std::size_t tile = 0; tile < count; ++tile) {
        std::uint8_t used = reader.u8();
        if (used > 3) throw std::runtime_error("c2DArray: more than three bytes in a tile");
        auto tileBytes = reader.bytes(used);
        // Tile 5 with two bytes used fills cells 15 and 16, while cell 17 keeps its 0xFF.
        std::copy(tileBytes.begin(), tileBytes.end(), grid.cells.begin() + tile * 3);
    }
    if (reader.left() != 0) throw std::runtime_error("c2DArray: data left after the grid");
    return grid;
}

} // namespace wrn::terrain
