#include "app/tools/platform_supports.h"

#include "fuzz_target.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

constexpr std::size_t kHeader = 8;
constexpr std::uint32_t kMostSide = 64;
constexpr std::uint32_t kMostLevels = 4;

// The input's header: grid sizes, a grid index, a tile (either may lie outside the grid), an id and a side of the
// tile; then one byte per quarter, id (byte % 4) - 1, and -1 where the input ends.
wrn::array3d::Array3D gridOf(std::span<const std::uint8_t> bytes) {
    wrn::array3d::Array3D grid;
    grid.sizeX = 1 + bytes[0] % kMostSide;
    grid.sizeY = 1 + bytes[1] % kMostSide;
    grid.levels = 1 + bytes[2] % kMostLevels;
    grid.cellSize = app::kPlatformCellSize;
    grid.cells.assign(std::size_t{grid.sizeX} * grid.sizeY * grid.levels * grid.cellSize, 0xFF);
    const std::span<const std::uint8_t> quarters = bytes.subspan(kHeader);
    for (std::size_t i = 0; i < quarters.size() && i * 4 < grid.cells.size(); ++i) {
        const auto id = static_cast<std::uint32_t>(static_cast<std::int32_t>(quarters[i] % 4) - 1);
        for (std::size_t b = 0; b < 4; ++b)
            grid.cells[i * 4 + b] = static_cast<std::uint8_t>(id >> (8 * b));
    }
    return grid;
}

// One side of tile (x, y): low y, high x, high y, low x.
wrn::content::WallSegment sideOf(int x, int y, int side) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    switch (side) {
    case 0:
        return {fx, fy, fx + 1, fy, 0};
    case 1:
        return {fx + 1, fy, fx + 1, fy + 1, 0};
    case 2:
        return {fx + 1, fy + 1, fx, fy + 1, 0};
    default:
        return {fx, fy + 1, fx, fy, 0};
    }
}

} // namespace

// The walk ends within its limits, every step is a unit edge along an axis, each starts where the one before ended,
// and the first lies on the wall's edge.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    if (bytes.size() < kHeader) return 0;
    const wrn::array3d::Array3D grid = gridOf(bytes);
    const int gridIndex = bytes[3] % (kMostLevels + 1);
    const int x = static_cast<int>(bytes[4] % (kMostSide + 2)) - 1;
    const int y = static_cast<int>(bytes[5] % (kMostSide + 2)) - 1;
    const std::int32_t id = bytes[6] % 3; // a platform's id: never the -1 of no platform
    const wrn::content::WallSegment edge = sideOf(x, y, bytes[7] % 4);
    const app::RegionOutline outline = app::regionOutline(grid, gridIndex, x, y, id, edge);
    wrn::fuzz::require(outline.visitedTiles <= app::kMaxRegionTiles, "the flood visited too many tiles");
    wrn::fuzz::require(outline.steps.size() <= app::kMaxOutlineSteps, "the walk took too many steps");
    for (std::size_t i = 0; i < outline.steps.size(); ++i) {
        const app::OutlineStep& s = outline.steps[i];
        wrn::fuzz::require(std::abs(s.dx) + std::abs(s.dy) == 1, "a step is not a unit edge along an axis");
        if (i > 0) {
            const app::OutlineStep& before = outline.steps[i - 1];
            wrn::fuzz::require(before.x + before.dx == s.x && before.y + before.dy == s.y, "the walk broke off");
        }
    }
    if (!outline.steps.empty()) {
        const app::OutlineStep& first = outline.steps.front();
        const bool forward = edge.x1 == static_cast<float>(first.x) && edge.y1 == static_cast<float>(first.y);
        const bool backward = edge.x2 == static_cast<float>(first.x) && edge.y2 == static_cast<float>(first.y);
        wrn::fuzz::require(forward || backward, "the walk did not start on the wall's edge");
        (void)app::outlineTiles(outline.steps);
    }
    return 0;
}
