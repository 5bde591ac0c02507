#pragma once

#include "content/lot/lot.h"
#include "scene/lighting/wall_light.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// A lot's walls as the wall light works on them: every one-tile piece has two faces, traced into closed loops
// around rooms and the outdoors, cut into straight runs with a key per face and linked to the same face one
// storey up or down where no solid floor separates them.
namespace wrn::scene::wallruns {

// One straight wall between two tile corners.
struct Wall {
    std::int32_t level = 0; // storey, 0 the ground storey
    std::int32_t x0 = 0;    // start corner, tiles
    std::int32_t y0 = 0;
    std::int32_t x1 = 0; // end corner, tiles
    std::int32_t y1 = 0;
    std::uint32_t layer = 0; // the wall's value in the lot's wall layer

    friend bool operator==(const Wall&, const Wall&) = default;
};

// Which edge or diagonal of a tile a face stands on.
inline constexpr std::int32_t kLowY = 1;
inline constexpr std::int32_t kLowX = 2;
inline constexpr std::int32_t kHighY = 4;
inline constexpr std::int32_t kHighX = 8;
inline constexpr std::int32_t kFalling = 16; // from the low-x/high-y corner to the high-x/low-y corner
inline constexpr std::int32_t kRising = 32;  // from the low-x/low-y corner to the high-x/high-y corner

// One face of one one-tile piece of wall, ordered as a tuple in field order.
struct Key {
    std::int32_t x = 0; // the tile the face looks into
    std::int32_t y = 0;
    std::int32_t level = 0;
    std::int32_t side = 0; // 0 none
    std::int32_t half = 0; // for diagonals, the half of the tile it looks into (1 to 4); 0 for straight sides

    friend auto operator<=>(const Key&, const Key&) = default;
};

struct Layout {
    std::vector<walllight::Run> runs;
    std::vector<std::vector<Key>> keys; // parallel to runs and their segments
    bool complete = true;               // false when the face limit stopped the build
};

// The room in front of a point: (level, x, y in tiles) to a room number, 0 outdoors.
using RoomAt = std::function<std::int16_t(std::int32_t level, float x, float y)>;
// Whether the floor of `level` under a face is solid.
using FloorSolid = std::function<bool(std::int32_t level, const Key& key)>;
// Whether a wall with this wall-layer value takes part.
using LayerFilter = std::function<bool(std::uint32_t value)>;

// How far, in tiles, a point in a tile quarter lies from the tile's centre toward the quarter's edge.
inline constexpr float kQuarterShift = 0.33333334f;

// A floor grid cell holds four 16-bit pattern numbers, one per quarter (0 low x, 1 high y, 2 high x, 3 low y),
// 0 meaning no floor.
inline constexpr std::size_t kFloorCellSize = 8;
std::uint16_t floorPatternOf(std::span<const std::uint8_t> cell, int quarter);

// The face on the right-hand side of the piece from (x0, y0) to (x1, y1), x growing rightwards and y upwards.
Key keyOf(std::int32_t level, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

// The tile quarters a face looks into: 1 low x, 2 high y, 4 high x, 8 low y; 0 for no side.
int quarters(const Key& key);

std::int16_t roomInFront(const Key& key, const RoomAt& roomAt);

// From the lot's floor grid; it keeps its own copy of the grid.
FloorSolid floorSolidOf(const content::Lot& lot);

// The main wall graph's walls that have a layer entry the filter (when given) accepts, whole corners 0 to 256.
std::vector<Wall> wallsOf(const content::Lot& lot, const LayerFilter& filter);

Layout build(const std::vector<Wall>& walls, const RoomAt& roomAt, const FloorSolid& floorSolid);

// The light of a face as (r, g, b) from column 1, row 3, out of 255; (0, 0, 0) when no face has the key. With
// outdoorOnly, an outdoor face gives its light less amount x colour, unclamped.
std::array<float, 3> portalSample(const std::vector<walllight::Run>& runs, const Layout& layout, const Key& key,
                                  bool outdoorOnly, const std::array<float, 3>& colour, float amount);

} // namespace wrn::scene::wallruns
