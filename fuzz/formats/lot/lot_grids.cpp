/*
 * Offers the same bytes to four grid readers in turn, walking over the cells of three of the
 * results, and then to the lot texture and lot grid readers for write-back checks. No result
 * passes from one step to the next.
 */
#include "formats/lot/array3d.h"
#include "formats/lot/lot_grid.h"
#include "formats/lot/lot_texture.h"
#include "formats/lot/terrain_grid.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <stdexcept>

namespace {

// Every accessor of every cell, and one step past each edge, stays inside the grid's bytes.
void readEveryCell(const wrn::array3d::Array3D& grid) {
    if (grid.cells.empty()) return; // an empty grid may still claim 1024 by 1024 cells
    // The casts keep the comparison signed; against a 32-bit unsigned bound, -1 would turn into a
    // huge value and the loop would never start.
    for (int level = -1; level <= int(grid.levels); ++level)
        for (int x = -1; x <= int(grid.sizeX); ++x)
            for (int y = -1; y <= int(grid.sizeY); ++y) {
                auto cell = grid.at(level, x, y);
                // An empty cell is a valid answer, as past an edge. The typed reads below run
                // whatever the cell size, so they must also cope with cells too small for them.
                wrn::fuzz::require(cell.empty() || cell.size() == grid.cellSize, "a cell of the wrong size");
                (void)grid.i16(level, x, y, 1);
                (void)grid.f32(level, x, y, 0);
            }
}

// Checks no values, just that the reads return; a grid 2 wide and 3 high is asked for 4 * 5 = 20
// positions.
void readEveryCell(const wrn::terrain::Array2D& grid) {
    for (int x = -1; x <= int(grid.width); ++x)
        for (int y = -1; y <= int(grid.height); ++y) {
            (void)grid.byte(x, y);
            (void)grid.f32(x, y);
        }
}

} // namespace

// The input as each grid record and as the lot's ground paints.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    try {
        readEveryCell(array3d::parse(bytes));
    } catch (const std::runtime_error&) {
    }
    try {
        array3d::parseLists(bytes);
    } catch (const std::runtime_error&) {
    }
    try {
        readEveryCell(terrain::parseArray2D(bytes));
    } catch (const std::runtime_error&) {
    }
    try {
        readEveryCell(terrain::parseByteLists(bytes));
    } catch (const std::runtime_error&) {
    }
    fuzz::requireStableWriteBack(bytes, terrain::parseLotTexture, terrain::writeLotTexture,
                                 "a lot texture does not write back");
    fuzz::requireExactWriteBack(bytes, lotgrid::readGrid, lotgrid::writeGrid, "a lot grid does not write back");
    return 0;
}
