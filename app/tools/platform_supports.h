#pragma once

#include "app/tools/platform_area.h"
#include "content/build/room_grid.h"
#include "formats/lot/array3d.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

// The border of one platform region on the platform grid, walked from a wall of its outline, and the tiles along
// it where supports stand. Both limits keep a malformed grid from making a build hang.
namespace wrn::sim {
class World;
}

namespace app {

inline constexpr std::size_t kMaxRegionTiles = 65536;
inline constexpr std::size_t kMaxOutlineSteps = 262144;

// One unit edge of a region's border from corner (x, y) to (x + dx, y + dy), with the region on its left.
struct OutlineStep {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    auto operator<=>(const OutlineStep&) const = default;
};

struct RegionOutline {
    std::vector<OutlineStep> steps; // in walking order, from the step on the wall's edge
    std::size_t visitedTiles = 0;
};

// The border of the region of tiles wholly of `id` at the grid index that holds tile (x, y), walked from the step
// that lies on `edge` (either way round); no steps when the tile isn't of the id or the edge isn't on the border.
RegionOutline regionOutline(const wrn::array3d::Array3D& grid, int gridIndex, int x, int y, std::int32_t id,
                            const wrn::content::WallSegment& edge);

// The tiles on each step's left (edge tiles) and inside each turn (corner tiles), in walking order; a tile comes
// once in each list.
struct OutlineTiles {
    std::vector<PlatformArea::Corner> edges;
    std::vector<PlatformArea::Corner> corners;
};
OutlineTiles outlineTiles(const std::vector<OutlineStep>& steps);

// Live, placed columns standing on lot tile (x, y) at a 1-based level, in id order.
std::vector<std::uint32_t> columnsOn(const wrn::sim::World& world, PlatformArea::Corner tile, int level);

} // namespace app
