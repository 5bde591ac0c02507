/*
 * Decides whether a tile may carry upper floor, judging by what stands on the level below. The
 * constructor takes the lot's grids and marks the columns, walls and posts that hold a floor;
 * setColumns can replace the column marks later. allowed then goes from cheap refusals at the
 * lot's edge and on uneven tiles to support directly beneath, through a side neighbour, and
 * finally a little farther off. Queries name the level of the floor itself, while the marks they
 * read lie one level lower. The lot is kept by pointer and must outlive the object.
 */
#include "sim/routing/floor_support.h"

#include "content/lot/storey_levels.h"

#include <cmath>
#include <map>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kHeightGrid = 1;
constexpr std::uint32_t kLoadBearingGraph = 6;
constexpr std::size_t kFloorCellSize = 8; // four 16-bit pattern ids, quarter q at position 3 - q
constexpr std::size_t kHeightCellSize = 4;
constexpr float kFarthestMark = 256.0f; // walls, posts and columns past it mark nothing
constexpr unsigned short kColumnAtTileCorner = 8;

// A grid with another cell size is treated as missing, because the readers rely on fixed positions
// within a cell. The result points into the lot's own map.
const array3d::Array3D* gridOf(const content::Lot& lot, std::uint32_t number, std::size_t cellSize) {
    auto found = lot.grids.find(number);
    return found != lot.grids.end() && found->second.cellSize == cellSize ? &found->second : nullptr;
}

// The caps bound the mark arrays, at most 16 x 256 x 256 = 1048576 tiles, and keep the sizes
// within int. Zero levels pass and give empty arrays.
bool usableFloors(const array3d::Array3D* floors) {
    return floors && floors->sizeX >= 1 && floors->sizeX <= 256 && floors->sizeY >= 1 && floors->sizeY <= 256 &&
           floors->levels <= 16;
}

// Also false for a NaN, so a coordinate that passes can be rounded to an int.
bool withinMarks(float value) { return value >= 0.0f && value <= kFarthestMark; }

// Rounds to the nearest whole number, so a wall end stored as 2.9999 lands on 3, where a plain
// cast would give 2.
int rounded(float value) { return static_cast<int>(std::lround(value)); }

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
    : lot(&lot) {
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
    // The marking calls below write into these arrays and check against the sizes set above, so
    // both must be in place first.
    wallBits.assign(static_cast<std::size_t>(levels) * sizeX * sizeY, 0);
    // Posts stand on tile corners, and a row of sizeX tiles has sizeX + 1 of them.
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
        // Written as a negated range so that a NaN is skipped too. The upper end is excluded
        // because a column marks the tile it stands in, whereas a wall or post may sit on the far
        // border at 256.
        if (!(place.first >= 0.0f && place.first < kFarthestMark && place.second >= 0.0f &&
              place.second < kFarthestMark))
            continue;
        std::optional<unsigned short> value = columnValue(object.type->guid);
        bool fractional = place.first != std::floor(place.first) || place.second != std::floor(place.second);
        // An object without a column value never marks. One at whole coordinates marks only with
        // the tile-corner value; any other value needs a fraction in at least one coordinate.
        if (!value || (*value != kColumnAtTileCorner && !fractional)) continue;
        int level = content::gridLevel(*lot, place.level);
        // The saved first coordinate is the grid's y and the second its x: an object at (3.5, 7.0)
        // marks tile x = 7, y = 3.
        int x = static_cast<int>(place.second), y = static_cast<int>(place.first);
        if (inGrid(level, x, y)) columns[tileAt(level, x, y)] = 1;
    }
}

void FloorSupport::markWalls(const PartitionLookup& partition) {
    if (!lot->wallGraph) return;
    std::map<std::uint32_t, std::uint32_t> typeOfWall; // a later entry of a wall replaces an earlier one
    for (const walllayer::Entry& entry : lot->roomWallCoverings)
        typeOfWall[entry.wallId] = entry.style;
    wallgraph::PointIndex points(*lot->wallGraph);
    for (const wallgraph::Wall& wall : lot->wallGraph->walls) {
        auto type = typeOfWall.find(wall.id);
        const wallgraph::Point* from = points(wall.from);
        const wallgraph::Point* to = points(wall.to);
        // A wall without a covering entry has no style to look up and holds nothing, nor does one
        // whose ends are missing or on different levels.
        if (type == typeOfWall.end() || !from || !to || from->level != to->level) continue;
        std::optional<PartitionSupport> support = partition(type->second);
        if (!support || support->kind != 0 || !support->holdsFloor) continue;
        if (!withinMarks(from->x) || !withinMarks(from->y) || !withinMarks(to->x) || !withinMarks(to->y)) continue;
        int level = content::gridIndex(*lot, from->level);
        int x0 = rounded(std::min(from->x, to->x)), y0 = rounded(std::min(from->y, to->y));
        int dx = rounded(std::fabs(to->x - from->x)), dy = rounded(std::fabs(to->y - from->y));
        auto mark = [&](int x, int y, std::uint8_t bit) {
            if (inGrid(level, x, y)) wallBits[tileAt(level, x, y)] |= bit;
        };
        // A straight wall marks only the tiles whose low side it is; wallsBelow finds it from the
        // other side by looking one tile further. A wall from (2, 3) to (5, 3) marks (2, 3), (3,
        // 3) and (4, 3). A wall of length zero comes here and marks nothing.
        if (dy == 0) {
            for (int i = 0; i < dx; ++i)
                mark(x0 + i, y0, kRunInX);
        } else if (dx == 0) {
            for (int i = 0; i < dy; ++i)
                mark(x0, y0 + i, kRunInY);
        } else if (dx == dy) {
            // The sign tells whether x and y grow together, whichever end comes first. From (2, 3)
            // to (5, 6) the marks are (2, 3), (3, 4), (4, 5); from (2, 6) to (5, 3) they are (2,
            // 5), (3, 4), (4, 3). Walls at other slopes mark nothing.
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
        // x and y may equal the sizes, since these are corners, and withinMarks has already ruled
        // out negative ones.
        if (level >= 0 && level < levels && x <= sizeX && y <= sizeY) posts[cornerAt(level, x, y)] = 1;
    }
}

// Replaces the column marks entirely, including those the constructor took from the lot's objects;
// walls and posts stay as they are. Tiles outside the grid are ignored.
void FloorSupport::setColumns(const std::vector<ColumnTile>& tiles) {
    std::fill(columns.begin(), columns.end(), std::uint8_t{0});
    for (const ColumnTile& tile : tiles)
        if (inGrid(tile.level, tile.x, tile.y)) columns[tileAt(tile.level, tile.x, tile.y)] = 1;
}

// The bounds count as inside here, while insideEdge leaves out both the grid's outermost tiles and
// those on the bounds: with 10 tiles and no bounds, this takes x from 0 to 9 and insideEdge from 1
// to 8.
bool FloorSupport::looked(int x, int y) const {
    if (x < 0 || y < 0 || x >= sizeX || y >= sizeY) return false;
    return !bounds || (x >= bounds->minX && x <= bounds->maxX && y >= bounds->minY && y <= bounds->maxY);
}

bool FloorSupport::inBounds(int level, int x, int y) const { return level >= 0 && level < levels && looked(x, y); }

bool FloorSupport::insideEdge(int x, int y) const {
    if (!(x > 0 && x < sizeX - 1 && y > 0 && y < sizeY - 1)) return false;
    return !bounds || (x > bounds->minX && x < bounds->maxX && y > bounds->minY && y < bounds->maxY);
}

// Compares the four corner heights exactly, so the slightest slope fails. Without a height grid no
// tile is level, and allowed then refuses everything above the ground level.
bool FloorSupport::level(int level, int x, int y) const {
    if (!heights_ || x < 0 || y < 0 || !heights_->contains(level, x + 1, y + 1)) return false;
    float corner = heights_->f32(level, x, y, 0);
    return heights_->f32(level, x + 1, y, 0) == corner && heights_->f32(level, x, y + 1, 0) == corner &&
           heights_->f32(level, x + 1, y + 1, 0) == corner;
}

// A column under the tile counts whatever the mask says; the mask only picks the quarters whose
// load-bearing room is asked for. If storey 0 is grid level 1, floor on level 2 asks for rooms on
// storey 2 - 1 - 1 = 0.
bool FloorSupport::regionBelow(int level, int x, int y, int quarterMask) const {
    if (level >= 1 && level <= levels && x >= 0 && y >= 0 && x < sizeX && y < sizeY && columns[tileAt(level - 1, x, y)])
        return true;
    if (!rooms) return false;
    // The load-bearing rooms count levels as storeys.
    int roomLevel = level - 1 - content::gridIndex(*lot, 0);
    for (int q = 0; q < 4; ++q)
        if ((quarterMask & (1 << q)) && static_cast<int>(rooms->quarterRoom(roomLevel, x, y, q)) > 0) return true;
    return false;
}

// Looks at the tile's own bits, then at walls on its two high sides, which are stored with the
// next tile, then at posts on its four corners. Only the neighbour lookups need a size test, as
// the corner array has the extra row and column.
bool FloorSupport::wallsBelow(int level, int x, int y) const {
    if (level < 1 || level > levels || x < 0 || y < 0 || x >= sizeX || y >= sizeY) return false;
    int below = level - 1;
    if (wallBits[tileAt(below, x, y)]) return true;
    if (y + 1 < sizeY && (wallBits[tileAt(below, x, y + 1)] & kRunInX)) return true;
    if (x + 1 < sizeX && (wallBits[tileAt(below, x + 1, y)] & kRunInY)) return true;
    return posts[cornerAt(below, x, y)] || posts[cornerAt(below, x, y + 1)] || posts[cornerAt(below, x + 1, y)] ||
           posts[cornerAt(below, x + 1, y + 1)];
}

bool FloorSupport::floored(int level, int x, int y, int quarter) const {
    if (!floors_ || quarter < 0 || quarter > 3 || !inGrid(level, x, y)) return false;
    // Quarters are stored in reverse, so quarter 0 is read from position 3.
    return floors_->i16(level, x, y, static_cast<std::size_t>(3 - quarter)) != 0;
}

// A side neighbour held up from below under its facing quarter carries the tile; failing that, what counts is
// whether one has a floored facing quarter, and the last neighbour looked at has the last word on that.
FloorSupport::Neighbours FloorSupport::sideNeighbours(int level, int x, int y) const {
    struct Neighbour {
        int dx, dy, facing;
    };
    static constexpr Neighbour kNeighbours[4] = {{1, 0, 3}, {-1, 0, 1}, {0, 1, 0}, {0, -1, 2}};
    bool flooredFacing = false;
    for (int i = 0; i < 4; ++i) {
        int nx = x + kNeighbours[i].dx, ny = y + kNeighbours[i].dy, facing = kNeighbours[i].facing;
        if (!looked(nx, ny)) continue;
        // Support under a neighbour settles the matter at once, even if an earlier neighbour had
        // no floor.
        if (regionBelow(level, nx, ny, 1 << facing)) return Neighbours::carry;
        // Among the first three a floored quarter sticks, but the neighbour at y - 1 overwrites
        // the result if it is looked at. With floor at x + 1 and none at y - 1 the answer is none;
        // if y - 1 is outside the lot, it stays floored.
        if (i == 3 || !flooredFacing) flooredFacing = floored(level, nx, ny, facing);
    }
    return flooredFacing ? Neighbours::floored : Neighbours::none;
}

bool FloorSupport::heldNearby(int level, int x, int y) const {
    // The ring around the 3 x 3 block: the 5 x 5 block without its centre, side neighbours and corners.
    for (int dx = -2; dx <= 2; ++dx) {
        if (x + dx < 0) continue;
        // Offsets in y for a distance of 0, 1 or 2 in x; the trailing zeros are padding that
        // kRowCount keeps from being read. Diagonal neighbours are part of the ring.
        static constexpr int kRows[3][4] = {{-2, 2, 0, 0}, {-2, -1, 1, 2}, {-1, 0, 1, 0}};
        static constexpr int kRowCount[3] = {2, 4, 3};
        int reach = std::abs(dx);
        for (int row = 0; row < kRowCount[reach]; ++row) {
            int tx = x + dx, ty = y + kRows[reach][row];
            if (looked(tx, ty) && regionBelow(level, tx, ty, 15)) return true;
        }
    }
    if (level >= levels) return false;
    // Walls and posts reach less far than rooms and columns: only the 3 x 3 block is searched, the
    // tile itself included.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (looked(x + dx, y + dy) && wallsBelow(level, x + dx, y + dy)) return true;
    return false;
}

bool FloorSupport::allowed(int level, int x, int y) const {
    // Comes before the range tests, so at or below the ground level even a tile outside the grid
    // is allowed.
    if (level <= groundLevel) return true;
    if (level < 0 || level >= levels || x < 0 || y < 0 || x >= sizeX || y >= sizeY) return false;
    if (bounds ? x < bounds->minX || x > bounds->maxX || y < bounds->minY || x == 0 || y > bounds->maxY : x == 0)
        return false;
    // The outer ring of tiles never carries upper floor.
    if (y == 0 || x >= sizeX - 1 || y >= sizeY - 1) return false;
    if (bounds && (x <= bounds->minX || x >= bounds->maxX || y <= bounds->minY || y >= bounds->maxY)) return false;
    // Called through this because the parameter hides the method of the same name.
    if (!this->level(level, x, y)) return false;
    if (regionBelow(level, x, y, 15) || wallsBelow(level, x, y)) return true;
    // Without support beneath, a floored neighbour is required before heldNearby is asked, so a
    // tile cut off from other floor is refused however close a wall or room stands.
    switch (sideNeighbours(level, x, y)) {
    case Neighbours::carry:
        return true;
    case Neighbours::none:
        return false;
    case Neighbours::floored:
        break;
    }
    return heldNearby(level, x, y);
}

} // namespace wrn::sim
