#include "sim/placement/floor_support.h"

#include "content/lot/storey_levels.h"
#include "sim/placement/half_away.h"
#include "sim/placement/wall_layer_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kHeightGrid = 1;
constexpr std::uint32_t kLoadBearingGraph = 6;
constexpr std::size_t kFloorCellSize = 8; // four 16-bit pattern ids, quarter q at position 3 - q
constexpr std::size_t kHeightCellSize = 4;
constexpr float kFarthestMark = 256.0f; // walls, posts and columns past it mark nothing
constexpr unsigned short kColumnAtTileCorner = 8;

const array3d::Array3D* gridOf(const content::Lot& lot, std::uint32_t number, std::size_t cellSize) {
    auto found = lot.grids.find(number);
    return found != lot.grids.end() && found->second.cellSize == cellSize ? &found->second : nullptr;
}

bool usableFloors(const array3d::Array3D* floors) {
    return floors && floors->sizeX >= 1 && floors->sizeX <= 256 && floors->sizeY >= 1 && floors->sizeY <= 256 &&
           floors->levels <= 16;
}

// 0 to 256, -0 included and a NaN not, as one test of the bits, which count up as non-negative floats do; a sign bit
// or a NaN's exponent counts beyond 256's, and adding +0 turns -0 into +0.
bool withinMarks(float value) {
    return std::bit_cast<std::uint32_t>(value + 0.0f) <= std::bit_cast<std::uint32_t>(kFarthestMark);
}

int rounded(float value) { return static_cast<int>(roundHalfAwayInDouble(value)); }

// Sets the bit on count tiles from `tile` on, step cells apart; none when count is 0 or less.
void markRun(std::uint8_t* tile, int count, std::ptrdiff_t step, std::uint8_t bit) {
    for (int i = 0; i < count; ++i, tile += step)
        *tile |= bit;
}

// The height at a cell of the height grid, read as its accessor reads it; the cell's bytes must be there.
float heightAt(const array3d::Array3D& heights, std::size_t cell) {
    const std::uint8_t* bytes = heights.cells.data() + cell * kHeightCellSize;
    std::uint32_t bits = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                         std::uint32_t(bytes[3]) << 24;
    float height;
    std::memcpy(&height, &bits, sizeof height);
    return height;
}

// Where a saved object stands: its first and second coordinates and its level counted from 1.
struct SavedPlace {
    float first = 0;
    float second = 0;
    std::int32_t level = 0;
};

SavedPlace placeOf(const content::LotObject& object) {
    return {object.saved.floats[4], object.saved.floats[5], static_cast<std::int32_t>(object.saved.valueA)};
}

} // namespace

FloorSupport::FloorSupport(const content::Lot& lot, const PartitionLookup& partition, const ColumnLookup& columnValue)
    : lot(&lot), storeyZero_(content::gridIndex(lot, 0)) {
    const array3d::Array3D* floors = gridOf(lot, kFloorGrid, kFloorCellSize);
    if (!usableFloors(floors)) return;
    floors_ = floors;
    heights_ = gridOf(lot, kHeightGrid, kHeightCellSize);
    groundLevel = content::groundGridLevel(lot);
    sizeX = static_cast<int>(floors->sizeX);
    sizeY = static_cast<int>(floors->sizeY);
    levels = static_cast<int>(floors->levels);
    bounds = lot.worldBounds;
    if (auto graph = lot.layerGraphs.find(kLoadBearingGraph); graph != lot.layerGraphs.end())
        rooms.emplace(graph->second);
    wallBits.assign(static_cast<std::size_t>(levels) * sizeX * sizeY, 0);
    posts.assign(static_cast<std::size_t>(levels) * (sizeX + 1) * (sizeY + 1), 0);
    columns.assign(wallBits.size(), 0);
    if (columnValue) markColumns(columnValue);
    if (partition) {
        markWalls(partition);
        markPosts(partition);
    }
}

void FloorSupport::markColumns(const ColumnLookup& columnValue) {
    for (const content::LotObject& object : lot->objects) {
        if (!object.type) continue;
        SavedPlace place = placeOf(object);
        if (!(place.first >= 0.0f && place.first < kFarthestMark && place.second >= 0.0f &&
              place.second < kFarthestMark))
            continue;
        std::optional<unsigned short> value = columnValue(object.type->guid);
        bool fractional = place.first != std::floor(place.first) || place.second != std::floor(place.second);
        if (!value || (*value != kColumnAtTileCorner && !fractional)) continue;
        int level = content::gridLevel(*lot, place.level);
        int x = static_cast<int>(place.second), y = static_cast<int>(place.first);
        if (inGrid(level, x, y)) columns[tileAt(level, x, y)] = 1;
    }
}

void FloorSupport::markWalls(const PartitionLookup& partition) {
    if (!lot->wallGraph) return;
    WallLayerValues typeValue(lot->roomWallCoverings);
    wallgraph::PointIndex points(*lot->wallGraph);
    // Walls mostly share a few types, so the answer for the last one is kept.
    std::uint32_t lastType = 0;
    bool lastHolds = false, asked = false;
    // A storey's grid level is the storey plus storey 0's, unless the lot's offset is clamped; only levels 0 to 15
    // take marks, and no clamp moves a level into or out of them.
    const int storeyZero = content::gridIndex(*lot, 0);
    const bool offsetClamped = std::abs(storeyZero) >= content::kStoreyClamp;
    // Held apart from the members, which each byte written would otherwise make the loop read again.
    std::uint8_t* const bits = wallBits.data();
    const int columnsX = sizeX, rowsY = sizeY, levelCount = levels;
    for (const wallgraph::Wall& wall : lot->wallGraph->walls) {
        const std::uint32_t* type = typeValue(wall.id);
        const wallgraph::Point* from = points(wall.from);
        const wallgraph::Point* to = points(wall.to);
        if (!type || !from || !to || from->level != to->level) continue;
        if (!asked || *type != lastType) {
            std::optional<PartitionSupport> support = partition(*type);
            lastType = *type, asked = true;
            lastHolds = support && support->kind == 0 && support->holdsFloor;
        }
        // One test for the four, as walls mostly pass: the bits, not four branches.
        const int within =
            int(withinMarks(from->x)) & int(withinMarks(from->y)) & int(withinMarks(to->x)) & int(withinMarks(to->y));
        if (!lastHolds || !within) continue;
        std::int64_t storeyLevel =
            offsetClamped ? content::gridIndex(*lot, from->level) : std::int64_t{from->level} + storeyZero;
        if (storeyLevel < 0 || storeyLevel >= levelCount) continue;
        const auto level = static_cast<std::size_t>(storeyLevel);
        int x0 = rounded(std::min(from->x, to->x)), y0 = rounded(std::min(from->y, to->y));
        int dx = rounded(std::fabs(to->x - from->x)), dy = rounded(std::fabs(to->y - from->y));
        // No tile of the wall lies below x or y 0. A run along x steps a row of y a tile, one along y a tile.
        std::uint8_t* const corner = bits + (level * columnsX + static_cast<std::size_t>(x0)) * rowsY + y0;
        if (dy == 0) {
            if (y0 < rowsY) markRun(corner, std::min(dx, columnsX - x0), rowsY, kRunInX);
        } else if (dx == 0) {
            if (x0 < columnsX) markRun(corner, std::min(dy, rowsY - y0), 1, kRunInY);
        } else if (dx == dy) {
            auto mark = [&](int x, int y, std::uint8_t bit) {
                if (x < columnsX && y < rowsY)
                    bits[(level * columnsX + static_cast<std::size_t>(x)) * rowsY + y] |= bit;
            };
            bool rising = (to->x - from->x) * (to->y - from->y) > 0.0f;
            for (int i = 0; i < dx; ++i)
                rising ? mark(x0 + i, y0 + i, kRising) : mark(x0 + i, y0 + dx - 1 - i, kFalling);
        }
    }
}

void FloorSupport::markPosts(const PartitionLookup& partition) {
    for (const fencepostlayer::Post& post : lot->fencePosts) {
        std::optional<PartitionSupport> support = partition(post.value);
        if (!support || support->kind != 1 || !support->holdsFloor) continue;
        if (!withinMarks(post.x) || !withinMarks(post.y)) continue;
        int level = content::gridIndex(*lot, post.level);
        int x = rounded(post.x), y = rounded(post.y);
        if (level >= 0 && level < levels && x <= sizeX && y <= sizeY) posts[cornerAt(level, x, y)] = 1;
    }
}

void FloorSupport::setColumns(const std::vector<ColumnTile>& tiles) {
    std::fill(columns.begin(), columns.end(), std::uint8_t{0});
    for (const ColumnTile& tile : tiles)
        if (inGrid(tile.level, tile.x, tile.y)) columns[tileAt(tile.level, tile.x, tile.y)] = 1;
}

bool FloorSupport::looked(int x, int y) const {
    if (x < 0 || y < 0 || x >= sizeX || y >= sizeY) return false;
    return !bounds || (x >= bounds->minX && x <= bounds->maxX && y >= bounds->minY && y <= bounds->maxY);
}

bool FloorSupport::inBounds(int level, int x, int y) const { return level >= 0 && level < levels && looked(x, y); }

bool FloorSupport::insideEdge(int x, int y) const {
    if (!(x > 0 && x < sizeX - 1 && y > 0 && y < sizeY - 1)) return false;
    return !bounds || (x > bounds->minX && x < bounds->maxX && y > bounds->minY && y < bounds->maxY);
}

bool FloorSupport::level(int level, int x, int y) const {
    if (!heights_ || x < 0 || y < 0 || !heights_->contains(level, x + 1, y + 1)) return false;
    // Corner (x + 1, y + 1) comes last in the cells: when its bytes are there, so are the others'.
    const auto sizeY1 = static_cast<std::size_t>(heights_->sizeY);
    std::size_t last = (static_cast<std::size_t>(level) * heights_->sizeX + x + 1) * sizeY1 + y + 1;
    if (last < heights_->cells.size() / kHeightCellSize) {
        float corner = heightAt(*heights_, last - sizeY1 - 1);
        return heightAt(*heights_, last - 1) == corner && heightAt(*heights_, last - sizeY1) == corner &&
               heightAt(*heights_, last) == corner;
    }
    float corner = heights_->f32(level, x, y, 0);
    return heights_->f32(level, x + 1, y, 0) == corner && heights_->f32(level, x, y + 1, 0) == corner &&
           heights_->f32(level, x + 1, y + 1, 0) == corner;
}

FloorSupport::View FloorSupport::view(int level) const {
    View around;
    around.sizeX = sizeX;
    around.sizeY = sizeY;
    around.lowX = bounds ? std::max(0, bounds->minX) : 0;
    around.highX = bounds ? std::min(sizeX - 1, bounds->maxX) : sizeX - 1;
    around.lowY = bounds ? std::max(0, bounds->minY) : 0;
    around.highY = bounds ? std::min(sizeY - 1, bounds->maxY) : sizeY - 1;
    std::size_t tilesPerLevel = static_cast<std::size_t>(sizeX) * sizeY;
    if (floors_ && level >= 0 && level < levels &&
        (level + 1) * tilesPerLevel <= floors_->cells.size() / kFloorCellSize)
        around.floors = floors_->cells.data() + level * tilesPerLevel * kFloorCellSize;
    if (level >= 1 && level <= levels) {
        std::size_t tiles = tileAt(level - 1, 0, 0), corners = cornerAt(level - 1, 0, 0);
        around.columns = columns.data() + tiles;
        around.wallBits = wallBits.data() + tiles;
        around.posts = posts.data() + corners;
    }
    // The load-bearing rooms count levels as storeys.
    int roomLevel = level - 1 - storeyZero_;
    if (rooms && !rooms->quarters.empty() && roomLevel >= rooms->lowestLevel &&
        roomLevel < rooms->lowestLevel + rooms->levelCount) {
        around.rooms = rooms->quarters.data() + rooms->index(roomLevel, 0, 0, 0);
        around.roomSizeX = rooms->sizeX;
        around.roomSizeY = rooms->sizeY;
        around.roomsCoverGrid = rooms->sizeX >= sizeX && rooms->sizeY >= sizeY;
    }
    return around;
}

// Inline: `allowed` asks them about up to 26 tiles around each tile.
inline bool FloorSupport::View::region(int x, int y, int quarterMask) const {
    if (x >= 0 && y >= 0 && x < sizeX && y < sizeY) return regionOnGrid(x, y, quarterMask);
    if (!rooms || x < 0 || y < 0 || x >= roomSizeX || y >= roomSizeY) return false;
    return roomAt(x, y, quarterMask);
}

inline bool FloorSupport::View::regionOnGrid(int x, int y, int quarterMask) const {
    if (columns && columns[static_cast<std::size_t>(x) * sizeY + y]) return true;
    if (!rooms || (!roomsCoverGrid && (x >= roomSizeX || y >= roomSizeY))) return false;
    return roomAt(x, y, quarterMask);
}

inline bool FloorSupport::View::roomAt(int x, int y, int quarterMask) const {
    const std::uint32_t* quarters = rooms + (static_cast<std::size_t>(y) * roomSizeX + x) * 4;
    // Numbers above 0 are rooms; -1 and 0 are none.
    auto inRoom = [&](int q) { return static_cast<unsigned>(static_cast<int>(quarters[q]) > 0) << q; };
    return ((inRoom(0) | inRoom(1) | inRoom(2) | inRoom(3)) & static_cast<unsigned>(quarterMask)) != 0;
}

inline bool FloorSupport::View::walls(int x, int y) const {
    if (!wallBits || x < 0 || y < 0 || x >= sizeX || y >= sizeY) return false;
    std::size_t tile = static_cast<std::size_t>(x) * sizeY + y;
    if (wallBits[tile]) return true;
    if (y + 1 < sizeY && (wallBits[tile + 1] & kRunInX)) return true;
    if (x + 1 < sizeX && (wallBits[tile + sizeY] & kRunInY)) return true;
    std::size_t corner = static_cast<std::size_t>(x) * (sizeY + 1) + y;
    return posts[corner] || posts[corner + 1] || posts[corner + sizeY + 1] || posts[corner + sizeY + 2];
}

// walls for any tile of the 3 x 3 block around (x, y), which lies on the grid: the block's own bits, runs in x in
// the row beyond it in y and runs in y in the column beyond it in x, and the posts at its 4 x 4 corners.
inline bool FloorSupport::View::blockWalls(int x, int y) const {
    if (!wallBits) return false;
    unsigned any = 0;
    for (int column = x - 1; column <= x + 1; ++column) {
        const std::uint8_t* tiles = wallBits + static_cast<std::size_t>(column) * sizeY + y;
        any |= tiles[-1] | tiles[0] | tiles[1];
        if (y + 2 < sizeY) any |= tiles[2] & kRunInX;
    }
    if (x + 2 < sizeX) {
        const std::uint8_t* beyond = wallBits + static_cast<std::size_t>(x + 2) * sizeY + y;
        any |= (beyond[-1] | beyond[0] | beyond[1]) & kRunInY;
    }
    for (int column = x - 1; column <= x + 2; ++column) {
        const std::uint8_t* corners = posts + static_cast<std::size_t>(column) * (sizeY + 1) + y - 1;
        any |= corners[0] | corners[1] | corners[2] | corners[3];
    }
    return any != 0;
}

bool FloorSupport::regionBelow(int level, int x, int y, int quarterMask) const {
    return view(level).region(x, y, quarterMask);
}

bool FloorSupport::wallsBelow(int level, int x, int y) const { return view(level).walls(x, y); }

bool FloorSupport::floored(int level, int x, int y, int quarter) const {
    if (!floors_ || quarter < 0 || quarter > 3 || !inGrid(level, x, y)) return false;
    return floors_->i16(level, x, y, static_cast<std::size_t>(3 - quarter)) != 0;
}

// floored for a looked-at tile, read straight from the level's cells when they are all there.
bool FloorSupport::floorAt(const View& around, int level, int x, int y, int quarter) const {
    if (!around.floors) return floored(level, x, y, quarter);
    const std::uint8_t* cell = around.floors + (static_cast<std::size_t>(x) * sizeY + y) * kFloorCellSize;
    std::size_t at = static_cast<std::size_t>(3 - quarter) * 2;
    return (cell[at] | cell[at + 1]) != 0;
}

// The tile lies inside the looked-at tiles' edge, so all four side neighbours are looked at: one held up from below
// under its facing quarter carries the tile, and failing that the last, (x, y - 1), has the last word on whether a
// floored facing quarter was found.
FloorSupport::Neighbours FloorSupport::sideNeighbours(int level, int x, int y, const View& around) const {
    if (around.regionOnGrid(x + 1, y, 1 << 3) || around.regionOnGrid(x - 1, y, 1 << 1) ||
        around.regionOnGrid(x, y + 1, 1 << 0) || around.regionOnGrid(x, y - 1, 1 << 2))
        return Neighbours::carry;
    return floorAt(around, level, x, y - 1, 2) ? Neighbours::floored : Neighbours::none;
}

bool FloorSupport::heldNearby(int level, int x, int y, const View& around) const {
    // The ring around the 3 x 3 block: the 5 x 5 block without its centre, side neighbours and far corners. Only its
    // tiles two away may lie outside the looked-at tiles.
    static constexpr int kRing[16][2] = {{-2, -1}, {-2, 0}, {-2, 1}, {-1, -2}, {-1, -1}, {-1, 1}, {-1, 2}, {0, -2},
                                         {0, 2},   {1, -2}, {1, -1}, {1, 1},   {1, 2},   {2, -1}, {2, 0},  {2, 1}};
    for (const auto& [dx, dy] : kRing)
        if (around.looked(x + dx, y + dy) && around.regionOnGrid(x + dx, y + dy, 15)) return true;
    return level < levels && around.blockWalls(x, y);
}

bool FloorSupport::allowed(int level, int x, int y) const {
    if (level <= groundLevel) return true;
    if (level < 0 || level >= levels || x < 0 || y < 0 || x >= sizeX || y >= sizeY) return false;
    if (bounds ? x < bounds->minX || x > bounds->maxX || y < bounds->minY || x == 0 || y > bounds->maxY : x == 0)
        return false;
    // The outer ring of tiles never carries upper floor.
    if (y == 0 || x >= sizeX - 1 || y >= sizeY - 1) return false;
    if (bounds && (x <= bounds->minX || x >= bounds->maxX || y <= bounds->minY || y >= bounds->maxY)) return false;
    if (!this->level(level, x, y)) return false;
    View around = view(level);
    if (around.regionOnGrid(x, y, 15) || around.walls(x, y)) return true;
    switch (sideNeighbours(level, x, y, around)) {
    case Neighbours::carry:
        return true;
    case Neighbours::none:
        return false;
    case Neighbours::floored:
        break;
    }
    return heldNearby(level, x, y, around);
}

} // namespace wrn::sim
