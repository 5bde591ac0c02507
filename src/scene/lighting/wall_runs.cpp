/*
 * Turns a lot's wall graph into whole-tile walls and names each face by the tile it looks into.
 * `keyOf` makes that name from a directed piece, and `quarters` turns it into a mask of tile
 * quarters, on which both the room lookup and the floor test rest. The side constants, the half
 * numbers and the mask bits therefore have to change together. `portalSample` goes the other way,
 * from a key back to the light of its face.
 */
#include "scene/lighting/wall_runs.h"

#include "content/lot/storey_levels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>

namespace wrn::scene::wallruns {
namespace {

constexpr float kMaxCorner = 256;

// Quarter bit b of a face's mask is pattern number index b of a floor cell.
constexpr std::array<int, 4> kQuarterBits{1, 2, 4, 8};

// A NaN fails the first comparison. What passes converts to an integer exactly.
bool wholeCorner(float v) { return v >= 0 && v <= kMaxCorner && std::floor(v) == v; }

} // namespace

// Low byte first: quarter 2 reads bytes 4 and 5, and 0x34, 0x12 give 0x1234. The cell must hold
// `kFloorCellSize` bytes, which is not checked here.
std::uint16_t floorPatternOf(std::span<const std::uint8_t> cell, int quarter) {
    const auto at = std::size_t(2 * quarter);
    return std::uint16_t(cell[at] | (cell[at + 1] << 8));
}

// Direction picks the face: (3, 5) to (3, 6) gives tile (3, 5) with kLowX, and the way back gives
// tile (2, 5) with kHighX. Both describe the same piece of wall.
Key keyOf(std::int32_t level, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    const std::int64_t dx = std::int64_t(x1) - x0, dy = std::int64_t(y1) - y0;
    Key key{.level = level};
    if (dx == 0) {
        key.x = dy <= 0 ? x0 - 1 : x0;
        key.y = std::min(y0, y1);
        key.side = dy > 0 ? kLowX : kHighX;
    } else if (dy == 0) {
        key.x = std::min(x0, x1);
        key.y = dx >= 0 ? y0 - 1 : y0;
        key.side = dx < 0 ? kLowY : kHighY;
    } else {
        key.x = std::min(x0, x1);
        key.y = std::min(y0, y1);
        // Opposite signs mean a falling diagonal: (3, 5) to (4, 4) gives tile (3, 4), half 2, and
        // the way back half 4.
        if ((dx < 0) != (dy < 0)) {
            key.side = kFalling;
            key.half = dy <= 0 ? 2 : 4;
        } else {
            key.side = kRising;
            key.half = dy > 0 ? 1 : 3;
        }
    }
    return key;
}

// Diagonals look into two quarters, so their masks are sums: falling half 2 is low x and low y, 1
// + 8 = 9.
int quarters(const Key& key) {
    switch (key.side) {
    case kLowY:
        return 8;
    case kLowX:
        return 1;
    case kHighY:
        return 2;
    case kHighX:
        return 4;
    case kFalling:
        return key.half == 2 ? 9 : 6;
    case kRising:
        return key.half == 1 ? 12 : 3;
    default:
        return 0;
    }
}

std::int16_t roomInFront(const Key& key, const RoomAt& roomAt) {
    if (!roomAt) return 0;
    const int mask = quarters(key);
    // Starts at the tile's centre and moves toward each quarter in the mask. Tile (3, 5) with
    // kLowX is sampled at about (3.17, 5.5), and rising half 1, mask 12, at about (3.83, 5.17).
    float x = float(key.x) + 0.5f, y = float(key.y) + 0.5f;
    if (mask & 1) x -= kQuarterShift;
    if (mask & 4) x += kQuarterShift;
    if (mask & 2) y += kQuarterShift;
    if (mask >= 8) y -= kQuarterShift;
    return roomAt(key.level, x, y);
}

FloorSolid floorSolidOf(const content::Lot& lot) {
    const auto found = lot.grids.find(0);
    // Without a floor grid only the ground storey counts as solid.
    if (found == lot.grids.end()) return [](std::int32_t level, const Key&) { return level == 0; };
    // Shared, so copies of the returned function use one grid, which lives as long as any of them.
    const auto grid = std::make_shared<const array3d::Array3D>(found->second);
    const std::int32_t ground = content::groundGridLevel(lot);
    return [grid, ground](std::int32_t level, const Key& key) {
        if (level == 0) return true;
        const int mask = quarters(key);
        if (mask == 0) return false;
        // Levels count from the ground storey, grid storeys from the lowest: with ground at 2,
        // level -1 is storey 1. The sum is 64-bit so that it cannot overflow before the range
        // test.
        const std::int64_t storey = std::int64_t(level) + ground;
        if (storey < 0 || storey > INT32_MAX || !grid->contains(int(storey), key.x, key.y)) return false;
        const std::span<const std::uint8_t> cell = grid->at(int(storey), key.x, key.y);
        if (cell.size() < kFloorCellSize) return false;
        // Every quarter the face looks into needs a floor; a diagonal with one of its two empty is
        // not solid.
        for (std::size_t q = 0; q < kQuarterBits.size(); ++q)
            if ((mask & kQuarterBits[q]) && floorPatternOf(cell, int(q)) == 0) return false;
        return true;
    };
}

std::vector<Wall> wallsOf(const content::Lot& lot, const LayerFilter& filter) {
    std::vector<Wall> out;
    if (!lot.wallGraph) return out;
    std::map<std::uint32_t, std::uint32_t> layer;
    // When a wall has several entries, the last one wins.
    for (const walllayer::Entry& entry : lot.roomWallCoverings)
        layer[entry.wallId] = entry.style;
    const wallgraph::PointIndex points(*lot.wallGraph);
    for (const wallgraph::Wall& wall : lot.wallGraph->walls) {
        const wallgraph::Point* from = points(wall.from);
        const wallgraph::Point* to = points(wall.to);
        if (!from || !to || from->level != to->level) continue;
        const auto value = layer.find(wall.id);
        // A wall without a layer entry is dropped even when no filter is given.
        if (value == layer.end() || (filter && !filter(value->second))) continue;
        if (!wholeCorner(from->x) || !wholeCorner(from->y) || !wholeCorner(to->x) || !wholeCorner(to->y)) continue;
        out.push_back({from->level, std::int32_t(from->x), std::int32_t(from->y), std::int32_t(to->x),
                       std::int32_t(to->y), value->second});
    }
    return out;
}

std::array<float, 3> portalSample(const std::vector<walllight::Run>& runs, const Layout& layout, const Key& key,
                                  bool outdoorOnly, const std::array<float, 3>& colour, float amount) {
    // A linear search that stops at the first matching face. Both sizes are tested, so keys and
    // runs of unequal length are not read past their ends.
    for (std::size_t r = 0; r < runs.size() && r < layout.keys.size(); ++r) {
        const std::vector<walllight::Segment>& segments = runs[r].segments;
        const std::vector<Key>& keys = layout.keys[r];
        for (std::size_t i = 0; i < segments.size() && i < keys.size(); ++i) {
            if (!(keys[i] == key)) continue;
            const walllight::Pixel pixel = segments[i].light[1][3];
            std::array<float, 3> out{float(pixel.r) / 255, float(pixel.g) / 255, float(pixel.b) / 255};
            // The result may go negative: a byte of 51 is 0.2, and less 0.5 x 1 it becomes -0.3.
            if (outdoorOnly && runs[r].room == 0)
                for (std::size_t c = 0; c < 3; ++c)
                    out[c] -= amount * colour[c];
            return out;
        }
    }
    return {0, 0, 0};
}

} // namespace wrn::scene::wallruns
