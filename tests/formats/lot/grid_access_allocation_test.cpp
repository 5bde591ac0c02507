#include "formats/lot/array3d.h"
#include "formats/lot/terrain_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

// Counts what the grid accessors ask of the allocator, so this runs as a program of its own.
#include "support/allocation_watch.h"

namespace wrn {
namespace {

TEST(GridAccessAllocation, accessorsNeverAllocateInsideOrOutsideTheGrid) {
    array3d::Array3D cube;
    cube.sizeX = 3;
    cube.sizeY = 2;
    cube.levels = 2;
    cube.cellSize = 4;
    cube.cells.assign(4 * 11, 7); // one cell short, so the last cell lies past the bytes
    terrain::Array2D flat;
    flat.width = 3;
    flat.height = 2;
    flat.cellSize = 4;
    flat.cells.assign(4 * 6, 9);

    std::uint64_t sum = 0;
    test::allocation::start();
    for (int level = -1; level <= 2; ++level)
        for (int x = -1; x <= 3; ++x)
            for (int y = -1; y <= 2; ++y) {
                sum += cube.contains(level, x, y) + cube.at(level, x, y).size() + cube.u32(level, x, y, 0);
                sum += static_cast<std::uint64_t>(cube.i16(level, x, y, 1) + cube.f32(level, x, y, 0));
                sum += cube.u32(level, x, y, 1) + std::as_const(cube).at(level, x, y).size();
                sum += flat.byte(x, y) + flat.f32(x, y).value_or(0.0f);
            }
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    EXPECT_GT(sum, 0u);
}

} // namespace
} // namespace wrn
