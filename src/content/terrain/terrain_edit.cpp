/*
 * Sets up the editor and gives its checks and moves their shared look-ups into the lot. Lot
 * coordinates pass through cellOf to become grid indices, and grids are fetched by number and cell
 * size. Data that is absent or has another layout reads as a default, such as height 0 or an
 * unlocked tile, and not as an error.
 */
#include "content/terrain/terrain_edit.h"

#include "content/lot/storey_levels.h"
#include "content/terrain/terrain_edit_grids.h"

#include <algorithm>
#include <limits>

namespace wrn::content {

using namespace terrain_edit;

namespace {

std::int32_t clampStorey(std::int32_t storey) {
    return std::clamp(storey, -TerrainEdit::kStoreyLimit, TerrainEdit::kStoreyLimit);
}

// Both ends count; the 64-bit parameters let callers pass a bound plus 1.
bool within(std::int64_t value, std::int64_t low, std::int64_t high) { return low <= value && value <= high; }

} // namespace

TerrainEdit::TerrainEdit(Lot& lot, const WallManager& walls, const BuildScripts& scripts, ObjectsAt objectsAt,
                         TerrainChanges& changes, std::optional<std::uint8_t> beachSide)
    : lot_(lot), walls_(walls), scripts_(scripts), objectsAt_(std::move(objectsAt)), changes_(changes),
      bounds_(wallBoundsOf(lot)), beachSide_(beachSide) {
    // The storey walks run from bound to bound, so bounds read from the lot file may not make them unending.
    bounds_.minLevel = clampStorey(bounds_.minLevel);
    bounds_.maxLevel = clampStorey(bounds_.maxLevel);
}

// Coordinates below the lot's lowest tile give no cell; the far end is not tested here. In a lot
// starting at -3, x 2 becomes column 5.
std::optional<TerrainEdit::Cell> TerrainEdit::cellOf(TerrainCorner corner) const {
    const std::int64_t x = std::int64_t(corner.x) - bounds_.minX;
    const std::int64_t y = std::int64_t(corner.y) - bounds_.minY;
    constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
    if (!within(x, 0, kLargest) || !within(y, 0, kLargest)) return std::nullopt;
    return Cell{gridIndex(lot_, corner.level), int(x), int(y)};
}

// Readers rely on a fixed cell layout, so a grid with another cell size is treated as absent.
const array3d::Array3D* TerrainEdit::grid(std::uint32_t instance, std::size_t cellSize) const {
    const auto found = lot_.grids.find(instance);
    return found != lot_.grids.end() && found->second.cellSize == cellSize ? &found->second : nullptr;
}

const terrain::Array2D* TerrainEdit::waterArray() const {
    const auto found = lot_.flatGrids.find(kWaterHeights);
    return found != lot_.flatGrids.end() && found->second.cellSize == 4 ? &found->second : nullptr;
}

terrain::Array2D* TerrainEdit::waterArray() {
    const auto found = lot_.flatGrids.find(kWaterHeights);
    return found != lot_.flatGrids.end() && found->second.cellSize == 4 ? &found->second : nullptr;
}

// The 0 for a missing cell cannot be told from a corner that really stands at 0.
float TerrainEdit::height(TerrainCorner corner) const {
    const array3d::Array3D* heights = grid(kCornerHeightGrid, 4);
    const std::optional<Cell> cell = cellOf(corner);
    return heights && cell ? heights->f32(cell->level, cell->x, cell->y, 0) : 0.0f;
}

bool TerrainEdit::boundsNonEmpty() const { return bounds_.minX < bounds_.maxX && bounds_.minY < bounds_.maxY; }

// Corners reach one past the last tile: tiles 0 to 9 have corners 0 to 10.
bool TerrainEdit::cornerInLot(TerrainCorner corner) const {
    return boundsNonEmpty() && within(corner.x, bounds_.minX, std::int64_t(bounds_.maxX) + 1) &&
           within(corner.y, bounds_.minY, std::int64_t(bounds_.maxY) + 1) &&
           within(corner.level, bounds_.minLevel, bounds_.maxLevel);
}

bool TerrainEdit::tileInLot(TerrainCorner tile) const {
    return within(tile.x, bounds_.minX, bounds_.maxX) && within(tile.y, bounds_.minY, bounds_.maxY) &&
           within(tile.level, bounds_.minLevel, bounds_.maxLevel);
}

void TerrainEdit::refuse(Refusals* refusals, int reason, float x, float y, int level) const {
    if (refusals) refusals->push_back({reason, x, y, level});
}

// When the fence look-up knows the style its answer is final, and a fence never asks for a flat
// top. A style known to neither source needs nothing flat.
bool TerrainEdit::needsFlat(std::uint32_t style, bool top) const {
    if (walls_.fence)
        if (const std::optional<WallManager::Fence> fence = walls_.fence(style))
            return !top && (fence->halfWall || fence->bearsLoad);
    const auto found = scripts_.wallStyles.find(style);
    if (found == scripts_.wallStyles.end()) return false;
    return top ? found->second.requiresFlatTop : found->second.requiresFlatBottom;
}

// Only the first byte is read, so any cell size above 0 will do, which is why grid is not used.
bool TerrainEdit::tileLockedAt(TerrainCorner tile) const {
    const auto found = lot_.grids.find(kLockedTileGrid);
    if (found == lot_.grids.end() || found->second.cellSize == 0) return false;
    const std::optional<Cell> cell = cellOf(tile);
    if (!cell) return false;
    const std::span<const std::uint8_t> bytes = found->second.at(cell->level, cell->x, cell->y);
    return !bytes.empty() && bytes[0] != 0;
}

// Gives the kind shared by the quarters in the mask. Mask 6 picks quarters 1 and 2: kinds 3 and 3
// give 3, kinds 3 and 5 give kNoRegion, as do an empty mask and a tile without a cell.
int TerrainEdit::regionOf(const array3d::Array3D& platforms, TerrainCorner tile, std::uint8_t quarters) const {
    const std::optional<Cell> cell = cellOf(tile);
    std::optional<std::int32_t> common;
    for (std::size_t bit = 0; bit < 4; ++bit) {
        if (!(quarters & (1u << bit))) continue;
        std::int32_t kind = kNoRegion;
        if (cell && platforms.contains(cell->level, cell->x, cell->y))
            kind = std::int32_t(platforms.u32(cell->level, cell->x, cell->y, bit));
        if (common && *common != kind) return kNoRegion;
        common = kind;
    }
    return common.value_or(kNoRegion);
}

} // namespace wrn::content
