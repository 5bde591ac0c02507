/*
 * Derives from a lot what the world needs to know of its shape: walls, fences, rooms, outside
 * areas, placement data and the floor, lock and elevation queries. takeLotShape rebuilds these in
 * dependency order, and lotChanged runs it after a change and may also keep a copy of the lot. The
 * queries are closures that own copies of their grids, so they go on working after the lot is
 * gone.
 */
#include "sim/core/lot_shape.h"

#include "content/lot/storey_levels.h"
#include "sim/core/world.h"
#include "sim/placement/placement_ground.h"
#include "sim/placement/placement_roofs.h"
#include "sim/placement/placement_walls.h"
#include "sim/rooms/outside_grid.h"
#include "sim/rooms/wall_outline.h"
#include "sim/rooms/wall_pieces.h"
#include "sim/rooms/wall_tiles.h"

#include <cmath>
#include <limits>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kLoadBearingGraph = 6;
constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kElevationGrid = 1;
constexpr std::size_t kElevationCellSize = 4;
constexpr std::uint32_t kLockedGrid = 3;

// Copies the grid once; copies of a closure that captures the pointer then share it instead of
// duplicating the cells.
std::shared_ptr<const array3d::Array3D> shared(const array3d::Array3D& grid) {
    return std::make_shared<const array3d::Array3D>(grid);
}

void takeFloorQuery(World& world, const content::Lot& lot) {
    // The grids are ordered by unsigned key, so a grid with key 0 can only be at the front.
    if (lot.grids.empty() || lot.grids.begin()->first != kFloorGrid) return;
    auto floors = shared(lot.grids.begin()->second);
    const std::int64_t ground = content::groundGridLevel(lot);
    world.solidFloorAt = [floors, ground](int level, int x, int y, int quarter) -> std::optional<std::uint16_t> {
        // Level 0 is the ground, which may sit above the grid's first level: with ground 1, level
        // -1 reads grid level 0 and level -2 has no answer. The sum is 64-bit so that it can't
        // overflow before the range check.
        const std::int64_t gridLevel = ground + level;
        if (quarter < 0 || quarter >= 4 || gridLevel < 0 || gridLevel > std::numeric_limits<std::int32_t>::max() ||
            !floors->contains(static_cast<int>(gridLevel), x, y))
            return std::nullopt;
        // The cell is read as signed and returned with the same bits unsigned, so -1 comes out as
        // 65535.
        return static_cast<std::uint16_t>(floors->i16(static_cast<int>(gridLevel), x, y, std::size_t(quarter)));
    };
}

void takeLockedQuery(World& world, const content::Lot& lot) {
    auto locked = lot.grids.find(kLockedGrid);
    if (locked == lot.grids.end() || !lot.worldBounds) return;
    auto grid = shared(locked->second);
    const content::WorldBounds bounds = *lot.worldBounds;
    world.lockedTileAt = [grid, bounds](int level, int x, int y) -> std::optional<bool> {
        // World coordinates become grid indexes by subtracting the lower bounds: with minX 2, x 5
        // is index 3. The difference of two ints may not fit an int, hence 64 bits and the fits
        // test before the casts.
        const std::int64_t gridLevel = std::int64_t(level) - bounds.minLevel, gridX = std::int64_t(x) - bounds.minX,
                           gridY = std::int64_t(y) - bounds.minY;
        auto fits = [](std::int64_t value) { return value >= 0 && value <= std::numeric_limits<std::int32_t>::max(); };
        if (grid->cells.empty() || !fits(gridLevel) || !fits(gridX) || !fits(gridY)) return std::nullopt;
        std::span<const std::uint8_t> cell = grid->at(int(gridLevel), int(gridX), int(gridY));
        // No cell means no answer, which differs from an unlocked tile; it also guards the read of
        // the first byte.
        if (cell.empty()) return std::nullopt;
        return cell[0] != 0;
    };
}

void takeElevationQuery(World& world, const content::Lot& lot) {
    // Cleared first, so a lot without a usable elevation grid doesn't go on answering from the
    // previous lot's.
    world.terrainElevationAt = nullptr;
    // lower_bound may land on a later key, so the key is compared again. The cell size must match
    // because the query reads each cell as one 4-byte float.
    auto elevation = lot.grids.lower_bound(kElevationGrid);
    if (elevation == lot.grids.end() || elevation->first != kElevationGrid ||
        elevation->second.cellSize != kElevationCellSize || !lot.worldBounds)
        return;
    auto grid = shared(elevation->second);
    const content::WorldBounds bounds = *lot.worldBounds;
    const int ground = content::groundGridLevel(lot);
    world.terrainElevationAt = [grid, bounds, ground](float x, float y) -> std::optional<float> {
        // NaN would pass through the clamp and the range tests, and converting it to int is
        // undefined.
        if (std::isnan(x) || std::isnan(y)) return std::nullopt;
        // Corners number one more than tiles, hence the + 1, added as a double so it can't
        // overflow. With bounds 0 to 63, x 12.7 gives corner 12, 70.2 gives 64 and -3 gives 0. The
        // height is that corner's own, with no blending between corners.
        const double cornerX = std::floor(std::clamp(double(x), double(bounds.minX), double(bounds.maxX) + 1));
        const double cornerY = std::floor(std::clamp(double(y), double(bounds.minY), double(bounds.maxY) + 1));
        // A bounds box outside the ints leaves the point outside the grid.
        if (cornerX < 0 || cornerY < 0 || cornerX > std::numeric_limits<std::int32_t>::max() ||
            cornerY > std::numeric_limits<std::int32_t>::max() || !grid->contains(ground, int(cornerX), int(cornerY)))
            return std::nullopt;
        return grid->f32(ground, int(cornerX), int(cornerY), 0);
    };
}

} // namespace

void takeLotShape(World& world, const content::Lot& lot, const LotShapeSources& sources) {
    // Each shape is a new constant object, so a holder of the earlier pointer keeps a consistent
    // old shape.
    world.walls = std::make_shared<const WallTiles>(WallTiles::fromLot(lot));
    world.builtWalls = std::make_shared<const WallTiles>(WallTiles::builtWalls(lot));
    world.coveredWalls = std::make_shared<const WallTiles>(WallTiles::coveredWalls(lot));
    world.fullHeightWalls = fullHeightWalls(lot, sources.buildScripts);

    std::vector<WallPiece> pieces = wallPieces(lot, sources.buildScripts);
    world.greenhouseFences = sources.greenhouseFences;
    // Emptied because the loop only appends; pieces from an earlier call would otherwise stay. The
    // outline below takes all pieces, the walk-over ones included.
    world.walkOverWalls.clear();
    for (const WallPiece& piece : pieces)
        if (sources.walkOverFences.contains(piece.style)) world.walkOverWalls.push_back(piece);
    world.wallOutline = std::make_shared<const WallOutline>(pieces);

    // Must come before outsidePools, which is built from this room map.
    if (auto graph = lot.layerGraphs.find(kLoadBearingGraph); graph != lot.layerGraphs.end())
        world.loadBearingRoomMap = RoomMap(graph->second);
    world.outsidePools = std::make_shared<const OutsideGrid>(lot, world.loadBearingRoomMap, sources.roofs);

    takeFloorQuery(world, lot);
    takeLockedQuery(world, lot);
    takeElevationQuery(world, lot);

    world.placementGround = std::make_shared<const PlacementGround>(lot);
    world.placementWalls = std::make_shared<const PlacementWalls>(lot);
    world.placementRoofs = std::make_shared<const PlacementRoofs>(lot, sources.roofs);
}

void lotChanged(World& world, const content::Lot& lot, const LotShapeSources& sources,
                std::unique_ptr<content::Lot>& keptLot, bool routeWorldBuilt) {
    takeLotShape(world, lot, sources);
    // A full copy, independent of the caller's lot. Once the route world is built, keptLot is left
    // untouched.
    if (!routeWorldBuilt) keptLot = std::make_unique<content::Lot>(lot);
}

} // namespace wrn::sim
