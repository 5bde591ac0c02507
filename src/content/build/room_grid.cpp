/*
 * Keeps room numbers on tiles cut by their diagonals into four quarters, and floods new numbers
 * through connected quarters. In a mask, 1 is the quarter toward -x, 2 toward +y, 4 toward +x and
 * 8 toward -y; two adjacent quarters form a half, the area beside a diagonal wall. leftQuarter
 * turns a wall segment into the mask beside it, queue collects such masks as seeds, and flush
 * writes them and calls spread. The flood does not look at walls: quarters that already carry
 * another number stop it, so a whole outline has to be queued before flush.
 */
#include "content/build/room_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace wrn::content {
namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
// Four 16-bit room numbers, one for each quarter, in the order of the mask bits.
constexpr std::size_t kCellBytes = 8;

// Lot coordinates are never negative, but segments come from callers: a NaN or a value past the int range must not
// reach a float-to-int conversion. NaN goes to the low end, so that no bounds test lets it through.
std::int32_t toTile(float value) {
    // The comparison is negated because it is false for NaN, which has to take this branch.
    if (!(value >= -2147483648.0f)) return kIntMin;
    // The limit is 2 to the power of 31, which a float holds exactly; the highest int itself has
    // no exact float.
    if (value >= 2147483648.0f) return kIntMax;
    return static_cast<std::int32_t>(value);
}

// Adds in 64 bits and stops at the ends of the range, so a tile that toTile put at a limit can
// still be moved without overflow.
std::int32_t step(std::int32_t value, int delta) {
    std::int64_t moved = std::int64_t(value) + delta;
    if (moved < kIntMin) return kIntMin;
    if (moved > kIntMax) return kIntMax;
    return static_cast<std::int32_t>(moved);
}

// The bounds name the last tile inside, and its far edge lies one further: a max of 63 gives 64.
// The 64-bit sum keeps the highest int from overflowing.
float upperEdge(std::int32_t max) { return static_cast<float>(std::int64_t(max) + 1); }

std::uint16_t readRoom(const std::uint8_t* cell, int index) {
    return static_cast<std::uint16_t>(cell[2 * index] | cell[2 * index + 1] << 8);
}

void writeRoom(std::uint8_t* cell, int index, std::uint16_t room) {
    cell[2 * index] = static_cast<std::uint8_t>(room);
    cell[2 * index + 1] = static_cast<std::uint8_t>(room >> 8);
}

// What lies across sides 0, 1 and 2 of each quarter and half, by mask.
struct Across {
    std::int8_t dx;
    std::int8_t dy;
    std::uint8_t mask;
};
// For a quarter, sides 0 and 1 lead to quarters of the same tile and side 2 crosses the tile's
// edge. For a half, sides 0 and 1 cross tile edges and side 2 crosses the diagonal to the other
// half. Side 2 is thus where the segment given to leftQuarter lies, which flush relies on. An
// empty row has mask 0 and marks a value that is neither shape, such as 5.
constexpr Across kAcross[16][3] = {
    {},
    {{0, 0, 2}, {0, 0, 8}, {-1, 0, 4}},  // 1
    {{0, 0, 4}, {0, 0, 1}, {0, 1, 8}},   // 2
    {{-1, 0, 4}, {0, 1, 8}, {0, 0, 12}}, // 3
    {{0, 0, 8}, {0, 0, 2}, {1, 0, 1}},   // 4
    {},
    {{0, 1, 8}, {1, 0, 1}, {0, 0, 9}}, // 6
    {},
    {{0, 0, 1}, {0, 0, 4}, {0, -1, 2}},  // 8
    {{0, -1, 2}, {-1, 0, 4}, {0, 0, 6}}, // 9
    {},
    {},
    {{1, 0, 1}, {0, -1, 2}, {0, 0, 3}}, // 12
    {},
    {},
    {},
};

bool isHalf(std::uint8_t mask) { return mask == 3 || mask == 6 || mask == 9 || mask == 12; }

} // namespace

// The tile comes from the segment's lower coordinates, so a segment is taken to be one tile long.
// From (2, 3) to (3, 3) the result is quarter 2 of tile (2, 2); with the ends swapped it is
// quarter 8 of tile (2, 3), on the other side of the same edge.
TileQuarter leftQuarter(const WallSegment& s) {
    auto quarter = [&](std::int32_t x, std::int32_t y, std::uint8_t mask) { return TileQuarter{x, y, s.level, mask}; };
    if (s.y1 == s.y2) {
        if (s.x2 > s.x1) return quarter(toTile(s.x1), step(toTile(s.y1), -1), 2);
        if (s.x2 < s.x1) return quarter(toTile(s.x2), toTile(s.y2), 8);
        return quarter(step(toTile(s.x2), -1), toTile(s.y2), 4); // both ends equal: taken as y shrinking
    }
    if (s.x1 == s.x2) {
        if (s.y2 > s.y1) return quarter(toTile(s.x1), toTile(s.y1), 1);
        return quarter(step(toTile(s.x2), -1), toTile(s.y2), 4);
    }
    // What is left runs diagonally and gives a half: (2, 3) to (3, 4) is mask 12 of tile (2, 3),
    // and the way back is mask 3 of the same tile.
    if (s.x2 > s.x1) {
        if (s.y2 > s.y1) return quarter(toTile(s.x1), toTile(s.y1), 12);
        return quarter(toTile(s.x1), toTile(s.y2), 9);
    }
    if (s.y2 < s.y1) return quarter(toTile(s.x2), toTile(s.y2), 3);
    return quarter(toTile(s.x2), toTile(s.y1), 6);
}

// Compares the point's place in its tile with both diagonals. (2.25, 3.5) leaves 0.25 and 0.5;
// 0.25 <= 0.5 and 0.5 < 0.75, so it lies in quarter 1 of tile (2, 3). Points on a diagonal go to a
// fixed side, the tile's centre to quarter 2.
TileQuarter quarterAt(float x, float y, int level) {
    float floorX = std::floor(x);
    float floorY = std::floor(y);
    float fx = x - floorX;
    float fy = y - floorY;
    std::uint8_t mask = 0;
    if (fx <= fy)
        mask = fy < 1 - fx ? 1 : 2;
    else
        mask = fy >= 1 - fx ? 4 : 8;
    return {toTile(floorX), toTile(floorY), level, mask};
}

// Returns q itself for an unknown shape or side. Side 2 of quarter 4 in tile (2, 3) is quarter 1
// of tile (3, 3).
TileQuarter neighbour(const TileQuarter& q, int side) {
    if (q.quarters >= 16 || kAcross[q.quarters][0].mask == 0 || side < 0 || side > 2) return q;
    const Across& across = kAcross[q.quarters][side];
    return {step(q.x, across.dx), step(q.y, across.dy), q.level, across.mask};
}

// Keeps a pointer to the array, which must outlive this object.
RoomGrid::RoomGrid(array3d::Array3D& rooms, int baseLevel, WallBounds bounds)
    : rooms_(&rooms), baseLevel_(baseLevel), bounds_(bounds) {}

const std::uint8_t* RoomGrid::cell(int level, int x, int y) const {
    // Looked up for every quarter a flood or a room question touches, so the index is worked out here at once.
    if (rooms_->cellSize != kCellBytes) return nullptr;
    // Levels count from baseLevel_: with a base of -1, level 0 is layer 1.
    std::int64_t layer = std::int64_t(level) - baseLevel_;
    if (layer < 0 || layer >= std::int64_t(rooms_->levels)) return nullptr;
    // A negative coordinate becomes a very large unsigned one, so this also covers the low end.
    if (std::uint32_t(x) >= rooms_->sizeX || std::uint32_t(y) >= rooms_->sizeY) return nullptr;
    // y runs fastest. In a grid of 10 by 10 tiles, tile (2, 3) on layer 1 is cell (1 * 10 + 2) *
    // 10 + 3 = 123.
    std::size_t index = (std::size_t(layer) * rooms_->sizeX + std::size_t(x)) * rooms_->sizeY + std::size_t(y);
    // The stored bytes may be fewer than the sizes promise, so the index is checked against them
    // as well.
    if (index >= rooms_->cells.size() / kCellBytes) return nullptr;
    return rooms_->cells.data() + index * kCellBytes;
}

std::uint8_t* RoomGrid::cell(int level, int x, int y) {
    return const_cast<std::uint8_t*>(std::as_const(*this).cell(level, x, y));
}

std::uint16_t RoomGrid::roomAt(const TileQuarter& q) const {
    unsigned mask = q.quarters & 0xFu;
    // Mask 0 has to leave here, since its trailing zero count is 32 and would index far past the
    // cell. For a half the lowest quarter answers: mask 12 reads index 2.
    if (mask == 0) return kNoRoom;
    const std::uint8_t* bytes = cell(q.level, q.x, q.y);
    return bytes ? readRoom(bytes, std::countr_zero(mask)) : kNoRoom;
}

void RoomGrid::set(std::uint16_t room, const TileQuarter& q) {
    std::uint8_t* bytes = cell(q.level, q.x, q.y);
    if (!bytes) return;
    for (int index = 0; index < 4; ++index)
        if (q.quarters & (1u << index)) writeRoom(bytes, index, room);
}

// Points on either edge count as inside, and NaN fails the comparisons and counts as outside.
bool RoomGrid::inBounds(float x, float y) const {
    return x >= static_cast<float>(bounds_.minX) && x <= upperEdge(bounds_.maxX) &&
           y >= static_cast<float>(bounds_.minY) && y <= upperEdge(bounds_.maxY);
}

// A half replaces the single quarters it covers, whichever is queued first. Where the two meet,
// the half is marked noSpread: flush still writes it but starts no flood from it. A key that is
// already queued keeps its first room, because emplace does not overwrite.
void RoomGrid::queue(const WallSegment& segment, std::uint16_t room) {
    TileQuarter q = leftQuarter(segment);
    auto key = [&](std::uint8_t mask) { return Key{segment.level, q.x, q.y, static_cast<std::int8_t>(mask)}; };
    if (isHalf(q.quarters)) {
        bool removedQuarter = false;
        for (std::uint8_t bit : {std::uint8_t(1), std::uint8_t(2), std::uint8_t(4), std::uint8_t(8)})
            if ((q.quarters & bit) && queued_.erase(key(bit)) > 0) removedQuarter = true;
        queued_.emplace(key(q.quarters), Queued{room, removedQuarter});
        return;
    }
    // The two halves that contain this quarter, one for each diagonal: quarter 1 is part of 9 (1 +
    // 8) and of 3 (1 + 2).
    std::uint8_t halves[2] = {};
    switch (q.quarters) {
    case 1:
        halves[0] = 9, halves[1] = 3;
        break;
    case 2:
        halves[0] = 3, halves[1] = 6;
        break;
    case 4:
        halves[0] = 6, halves[1] = 12;
        break;
    case 8:
        halves[0] = 12, halves[1] = 9;
        break;
    default:
        break;
    }
    bool underHalf = false;
    for (std::uint8_t half : halves) {
        if (half == 0) continue;
        auto found = queued_.find(key(half));
        if (found == queued_.end()) continue;
        // The quarter's own room is dropped, since the queued half already numbers that area.
        found->second.noSpread = true;
        underHalf = true;
    }
    if (!underHalf) queued_.emplace(key(q.quarters), Queued{room, false});
}

void RoomGrid::flush() {
    if (queued_.empty()) return;
    auto quarterOf = [](const Key& key) {
        return TileQuarter{std::get<1>(key), std::get<2>(key), std::get<0>(key),
                           static_cast<std::uint8_t>(std::get<3>(key))};
    };
    std::uint16_t old = kNoRoom;
    // The number to replace is the first one other than kNoRoom found under a seed, read before
    // that seed is written. This pass has to finish before a flood starts, because the written
    // seeds are the barrier that holds it in.
    for (const auto& [key, seed] : queued_) {
        TileQuarter q = quarterOf(key);
        if (old == kNoRoom) old = roomAt(q);
        set(seed.room, q);
    }
    if (old != kNoRoom) {
        for (const auto& [key, seed] : queued_) {
            if (seed.noSpread || seed.room == old) continue;
            TileQuarter q = quarterOf(key);
            // Floods start from sides 0 and 1; side 2 would lead through the wall itself.
            spread(old, seed.room, neighbour(q, 0));
            spread(old, seed.room, neighbour(q, 1));
        }
    }
    queued_.clear();
}

void RoomGrid::spread(std::uint16_t from, std::uint16_t to, const TileQuarter& start) {
    if (from == to) return; // nothing would change, and the flood would never end
    // The flood runs on one layer (neighbours never change storey), so the layer's cells are found once.
    if (rooms_->cellSize != kCellBytes) return;
    std::int64_t layer = std::int64_t(start.level) - baseLevel_;
    std::size_t layerCells = std::size_t(rooms_->sizeX) * rooms_->sizeY;
    std::size_t storedCells = rooms_->cells.size() / kCellBytes;
    if (layer < 0 || layer >= std::int64_t(rooms_->levels) || layerCells == 0) return;
    std::size_t firstCell = std::size_t(layer) * layerCells;
    if (firstCell >= storedCells) return;
    // Limits the layer to the cells that are stored, so cellAt cannot reach past the end of a
    // short array.
    layerCells = std::min(layerCells, storedCells - firstCell);
    // Stays valid through the flood, which changes bytes in place and does not resize the array.
    std::uint8_t* cells = rooms_->cells.data() + firstCell * kCellBytes;
    const std::uint32_t sizeX = rooms_->sizeX;
    const std::uint32_t sizeY = rooms_->sizeY;
    auto cellAt = [&](std::int32_t x, std::int32_t y) -> std::uint8_t* {
        if (std::uint32_t(x) >= sizeX || std::uint32_t(y) >= sizeY) return nullptr;
        std::size_t index = std::size_t(x) * sizeY + std::size_t(y);
        return index < layerCells ? cells + index * kCellBytes : nullptr;
    };
    const float lowX = static_cast<float>(bounds_.minX);
    const float lowY = static_cast<float>(bounds_.minY);
    const float highX = upperEdge(bounds_.maxX);
    const float highY = upperEdge(bounds_.maxY);

    // A quarter leaves `from` only once and never comes back to it, so a neighbour that no longer reads `from` is
    // not pushed at all: the same quarters are renumbered, with far fewer pushes.
    auto readsFrom = [&](std::int32_t x, std::int32_t y, std::uint8_t mask) {
        const std::uint8_t* bytes = mask & 0xFu ? cellAt(x, y) : nullptr;
        return bytes && readRoom(bytes, std::countr_zero(unsigned(mask & 0xFu))) == from;
    };
    struct Pending {
        std::int32_t x;
        std::int32_t y;
        std::uint8_t mask;
    };
    // Pending quarters wait in a vector, so a large room does not deepen the call stack.
    std::vector<Pending> stack{{start.x, start.y, start.quarters}};
    while (!stack.empty()) {
        Pending q = stack.back();
        stack.pop_back();
        // Two neighbours can push the same quarter before it is taken off, so it is tested again
        // here. This is also the first test of the start, which may lie outside the grid or in
        // another room.
        if (!readsFrom(q.x, q.y, q.mask)) continue;
        std::uint8_t* bytes = cellAt(q.x, q.y);
        for (int index = 0; index < 4; ++index)
            if (q.mask & (1u << index)) writeRoom(bytes, index, to);
        // A mask without a row has been renumbered but leads nowhere. The range test comes first
        // because it guards the table index.
        if (q.mask >= 16 || kAcross[q.mask][0].mask == 0) continue;
        for (const Across& across : kAcross[q.mask]) {
            std::int32_t x = step(q.x, across.dx);
            std::int32_t y = step(q.y, across.dy);
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            // The flood is held to bounds_ as well as to the grid; the start itself is not tested
            // against bounds_.
            if (fx >= lowX && fx <= highX && fy >= lowY && fy <= highY && readsFrom(x, y, across.mask))
                stack.push_back({x, y, across.mask});
        }
    }
}

} // namespace wrn::content
