/*
 * Answers the stairs model's questions about the played lot by putting one LotAnswers object
 * behind the callbacks of a StairWorld. Questions arrive in stair order, y first; those about
 * grids, terrain and walls are turned into the lot's order on the way, while the piece test keeps
 * the stair order. The callbacks work through references to the lot and its managers, so they read
 * the state at the time of the call. The bounds and the lowest level are the exception, copied
 * once when the world is made.
 */
#include "app/tools/stair_world.h"

#include "app/live_lot/lot_life.h"
#include "content/build/floors.h"
#include "content/build/wall_manager.h"
#include "content/lot/lot.h"
#include "content/lot/storey_levels.h"
#include "content/terrain/terrain_edit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace app {

namespace {

using wrn::content::StairPoint;
using wrn::content::StairTile;
using wrn::content::StairWorld;

constexpr std::uint32_t kPlatformGrid = 20; // a signed 32-bit kind per quarter
constexpr std::uint32_t kWaterHeights = 15222;
constexpr std::int32_t kStage = 4;
constexpr float kStoreyHeight = 3;

bool isPool(std::int32_t kind) { return kind == 3 || kind == 5; }

// A tile in the lot's own order: x and y as the lot's grids take them. A stair tile's x is the lot's y.
struct LotTile {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t storey = 0;
};

// Stair tile x 5, y 2 becomes lot x 2, y 5. The fields are 64 bits wide, so stepping to a
// neighbour or adding a bound can't overflow before clamped narrows the sum.
LotTile lotTile(StairTile tile) { return {tile.y, tile.x, tile.level}; }

// A value outside 32 bits stays at the nearer end; wrapping would turn it into some other tile,
// perhaps one on the lot.
std::int32_t clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The tile holding a coordinate; no number lands on 0 and values past the range at its ends.
std::int64_t tileOf(float at) {
    if (std::isnan(at)) return 0;
    // The inner clamp keeps the cast to 64 bits defined for infinities and huge values. Its limits
    // lie outside the 32-bit range, so clamped still sets the final ends. Flooring puts -0.25 on
    // tile -1, where a plain cast would give 0.
    return clamped(static_cast<std::int64_t>(std::clamp(std::floor(double(at)), -3.0e9, 3.0e9)));
}

class LotAnswers {
public:
    explicit LotAnswers(const StairWorldInputs& inputs) : in_(inputs) {
        if (inputs.lot.worldBounds) bounds_ = *inputs.lot.worldBounds;
    }

    bool hasFloor(StairTile tile) const {
        // Level 0 counts as floored everywhere, before the grids are looked at.
        if (tile.level == 0) return true;
        const LotTile at = lotTile(tile);
        const std::int32_t level = wrn::content::gridIndex(in_.lot, at.storey);
        // Each quarter needs both a floor pattern and a surface that takes a floor, so one bare
        // quarter refuses the tile. Without a floorSurface callback no tile off level 0 has a
        // floor.
        for (int quarter = 0; quarter < 4; ++quarter) {
            const FloorSpot spot{level, clamped(at.x), clamped(at.y), quarter};
            if (wrn::content::floorPatternAt(in_.lot, spot.level, spot.x, spot.y, quarter).empty()) return false;
            if (!in_.floorSurface || !in_.floorSurface(spot)) return false;
        }
        return true;
    }

    float cornerHeight(StairTile tile) const { return in_.edit.height(terrainCorner(lotTile(tile))); }

    // Beyond the lowest and the top storey a storey's height is 3 apart from the next one's.
    float heightAt(StairPoint point) const {
        const std::int64_t storey = point.level;
        // Heights are read on the nearest storey within the bounds and the missing storeys added:
        // with a top level of 2, a point on level 4 gets its height on level 2 plus 2 * 3 = 6.
        const std::int64_t held = storey < bounds_.minLevel   ? bounds_.minLevel
                                  : storey > bounds_.maxLevel ? bounds_.maxLevel
                                                              : storey;
        const auto apart = static_cast<float>(storey - held) * kStoreyHeight;
        return heightOnStorey(point, clamped(held)) + apart;
    }

    bool tileInLot(StairTile tile) const { return inBounds(lotTile(tile), 0); }
    // Three tiles in a row have four corners, so corners may lie one past the last tile on both
    // axes.
    bool cornerInLot(StairTile tile) const { return inBounds(lotTile(tile), 1); }
    std::int32_t lowestLevel() const { return bounds_.minLevel; }

    bool cornerUnderWater(int y, int x) const {
        const auto found = in_.lot.flatGrids.find(kWaterHeights);
        // Without a water grid no corner is under water. The comparison below is strict, so a
        // corner exactly level with the water counts as dry.
        if (found == in_.lot.flatGrids.end()) return false;
        const std::optional<float> water = found->second.f32(x, y);
        return water && *water > in_.edit.height(terrainCorner({x, y, 0}));
    }

    bool stageSide(StairTile tile, std::uint8_t edge) const {
        // Picks the quarter that lies along the side: edge 1 reads quarter 3, edge 2 quarter 2,
        // edge 4 quarter 1, and the remaining value quarter 0.
        const int quarter = edge == 1 ? 3 : edge == 2 ? 2 : edge == 4 ? 1 : 0;
        return kindAt(lotTile(tile), quarter) == kStage;
    }

    // One stage quarter is enough here, whereas poolBelow needs all four quarters to agree.
    bool onStage(StairTile tile) const {
        for (int quarter = 0; quarter < 4; ++quarter)
            if (kindAt(lotTile(tile), quarter) == kStage) return true;
        return false;
    }

    // The quarters of the four tiles round the corner that touch it.
    bool stageCorner(StairTile tile) const {
        struct Round {
            int dx;
            int dy;
            std::array<int, 2> quarters;
        };
        // An entry is the step to a tile and its two quarters at the corner. The tile at (-1, -1)
        // meets the corner with its high x and high y sides, which are quarters 2 and 1.
        static constexpr std::array<Round, 4> kRound{
            {{-1, -1, {2, 1}}, {-1, 0, {3, 2}}, {0, 0, {3, 0}}, {0, -1, {1, 0}}}};
        const LotTile corner = lotTile(tile);
        for (const Round& round : kRound) {
            const LotTile near{corner.x + round.dx, corner.y + round.dy, corner.storey};
            // A corner on the lot's edge has fewer than four tiles round it; the places outside
            // are passed over.
            if (!inBounds(near, 0)) continue;
            for (const int quarter : round.quarters)
                if (kindAt(near, quarter) == kStage) return true;
        }
        return false;
    }

    bool poolBelow(StairTile tile) const {
        LotTile below = lotTile(tile);
        --below.storey;
        if (!inBounds(below, 0)) return false;
        const std::int32_t kind = kindAt(below, 0);
        // A tile that mixes kinds 3 and 5 is no pool here, although isPool accepts either kind.
        for (int quarter = 1; quarter < 4; ++quarter)
            if (kindAt(below, quarter) != kind) return false;
        return isPool(kind);
    }

    bool pieceBlocked(std::uint32_t guid, StairTile tile, int direction) const {
        // Turns the direction half way round and brings it into 0 to 7. Direction 6 gives 10 % 8 =
        // 2; -5 gives -1, which the added 8 makes 7, since % keeps a negative sign.
        const auto facing = static_cast<std::int16_t>(((direction + 4) % 8 + 8) % 8);
        // The test is made at the tile's centre, with storeys counted from 1, so level 0 is passed
        // as 1.
        return in_.life.stairPieceBlocked(guid, static_cast<float>(tile.x) + 0.5f, static_cast<float>(tile.y) + 0.5f,
                                          clamped(std::int64_t(tile.level) + 1), facing);
    }

    bool hasWall(float y1, float x1, float y2, float x2, int level) const {
        return in_.walls.has(wrn::content::WallSegment{x1, y1, x2, y2, level});
    }

    std::vector<StairWorld::Wall> walls() const {
        std::vector<StairWorld::Wall> all;
        if (!in_.lot.wallGraph) return all;
        const wrn::wallgraph::WallGraph& graph = *in_.lot.wallGraph;
        const wrn::wallgraph::PointIndex points(graph);
        for (const wrn::wallgraph::Wall& wall : graph.walls) {
            const wrn::wallgraph::Point* from = points(wall.from);
            const wrn::wallgraph::Point* to = points(wall.to);
            // A wall with an end that isn't in the graph is left out, and the level is that of the
            // wall's first end.
            if (from && to) all.push_back({from->y, from->x, to->y, to->x, from->level});
        }
        return all;
    }

    bool mayMoveCorner(StairTile tile, float height) const {
        return in_.edit.check(terrainCorner(lotTile(tile)), height, wrn::content::TerrainEdit::kMoveFlags);
    }

    // Makes no check of its own; whether the move is allowed is a separate question to
    // mayMoveCorner.
    void moveCorner(StairTile tile, float height) const {
        in_.edit.putCorner(terrainCorner(lotTile(tile)), height, false);
    }

private:
    wrn::content::TerrainCorner terrainCorner(LotTile tile) const {
        return {clamped(bounds_.minX + tile.x), clamped(bounds_.minY + tile.y), clamped(tile.storey)};
    }

    // With `grow` 1 the corners' bounds, one past the tiles' high edges.
    bool inBounds(LotTile tile, int grow) const {
        return bounds_.minX <= tile.x && tile.x <= std::int64_t(bounds_.maxX) + grow && bounds_.minY <= tile.y &&
               tile.y <= std::int64_t(bounds_.maxY) + grow && bounds_.minLevel <= tile.storey &&
               tile.storey <= bounds_.maxLevel;
    }

    std::int32_t kindAt(LotTile tile, int quarter) const {
        const auto found = in_.lot.grids.find(kPlatformGrid);
        // A result of -1 means no platform data: no grid, cells other than 16 bytes (four quarters
        // of 4), or a place outside the grid. It is neither a stage nor a pool kind, so callers
        // need no extra case.
        if (found == in_.lot.grids.end() || found->second.cellSize != 16) return -1;
        const std::int32_t level = wrn::content::gridIndex(in_.lot, tile.storey);
        const auto x = clamped(tile.x);
        const auto y = clamped(tile.y);
        if (!found->second.contains(level, x, y)) return -1;
        return static_cast<std::int32_t>(found->second.u32(level, x, y, static_cast<std::size_t>(quarter)));
    }

    // Inside the bounds the blend of the tile's corners, first along y, then along x; outside them the nearest
    // corner's height.
    float heightOnStorey(StairPoint point, std::int32_t storey) const {
        const std::int64_t ty = tileOf(point.x);
        const std::int64_t tx = tileOf(point.y);
        const LotTile tile{tx, ty, storey};
        if (!inBounds(tile, 0)) {
            const LotTile held{std::clamp<std::int64_t>(tx, bounds_.minX, std::int64_t(bounds_.maxX) + 1),
                               std::clamp<std::int64_t>(ty, bounds_.minY, std::int64_t(bounds_.maxY) + 1), storey};
            return inBounds(held, 1) ? in_.edit.height(terrainCorner(held)) : 0.0f;
        }
        const auto corner = [&](int dy, int dx) { return in_.edit.height(terrainCorner({tx + dx, ty + dy, storey})); };
        const float fy = point.x - static_cast<float>(ty);
        const float fx = point.y - static_cast<float>(tx);
        // With fy 0.25 and fx 0.5, corners of 0 and 1 on the low x side give low 0.25; two corners
        // of 1 on the high side give high 1; the result is 0.25 + 0.75 * 0.5 = 0.625.
        const float low = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fy;
        const float high = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fy;
        return low + (high - low) * fx;
    }

    StairWorldInputs in_;
    wrn::content::WorldBounds bounds_{};
};

} // namespace

StairWorld stairWorld(const StairWorldInputs& inputs) {
    // Each callback holds this pointer, so copies of the world share one object, which lives as
    // long as the last of them.
    const auto lot = std::make_shared<const LotAnswers>(inputs);
    StairWorld world;
    world.hasFloor = [lot](StairTile tile) { return lot->hasFloor(tile); };
    world.cornerHeight = [lot](StairTile tile) { return lot->cornerHeight(tile); };
    world.heightAt = [lot](StairPoint point) { return lot->heightAt(point); };
    world.tileInLot = [lot](StairTile tile) { return lot->tileInLot(tile); };
    world.cornerInLot = [lot](StairTile tile) { return lot->cornerInLot(tile); };
    world.lowestLevel = lot->lowestLevel();
    world.cornerUnderWater = [lot](int y, int x) { return lot->cornerUnderWater(y, x); };
    world.stageSide = [lot](StairTile tile, std::uint8_t edge) { return lot->stageSide(tile, edge); };
    world.onStage = [lot](StairTile tile) { return lot->onStage(tile); };
    world.stageCorner = [lot](StairTile tile) { return lot->stageCorner(tile); };
    world.poolBelow = [lot](StairTile tile) { return lot->poolBelow(tile); };
    world.pieceBlocked = [lot](std::uint32_t guid, StairTile tile, int direction) {
        return lot->pieceBlocked(guid, tile, direction);
    };
    world.hasWall = [lot](float y1, float x1, float y2, float x2, int level) {
        return lot->hasWall(y1, x1, y2, x2, level);
    };
    world.walls = [lot] { return lot->walls(); };
    world.mayMoveCorner = [lot](StairTile tile, float height) { return lot->mayMoveCorner(tile, height); };
    world.moveCorner = [lot](StairTile tile, float height) { lot->moveCorner(tile, height); };
    return world;
}

} // namespace app
