#pragma once

#include "content/build/stairs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// The tile geometry that stair building shares between finding the bottom and laying the run.
namespace wrn::content::stairs_detail {

inline constexpr float kStepDrop = 0.1875f; // a step's fall; four steps a tile
inline constexpr float kTileDrop = 0.75f;   // a tile's fall, and a stage's height over its corners
inline constexpr float kQuarter = 0.25f;
inline constexpr float kSlack = 0.001f;
inline constexpr float kGroundSlack = 0.09375f; // half a step: how far a step may stand off the ground

// A side of a tile as the way a run leaves it.
struct Heading {
    int dx = 0;
    int dy = 0;
    int direction = 0; // 0, 2, 4 or 6
};

inline Heading headingOf(std::uint8_t side) {
    switch (side) {
    case 1:
        return {-1, 0, 2};
    case 2:
        return {0, 1, 0};
    case 4:
        return {1, 0, 6};
    case 8:
        return {0, -1, 4};
    default:
        return {0, 0, 0};
    }
}

inline std::uint8_t oppositeSide(std::uint8_t side) {
    switch (side) {
    case 1:
        return 4;
    case 2:
        return 8;
    case 4:
        return 1;
    case 8:
        return 2;
    default:
        return side;
    }
}

// Tiles come from points far outside any lot too; a step past the int32 range stays at its end, as tileUnder does.
inline std::int32_t stepped(std::int32_t value, int step) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} + step,
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

inline StairTile moved(StairTile tile, int dx, int dy) {
    return {stepped(tile.x, dx), stepped(tile.y, dy), tile.level};
}

// A tile's corners c0 = (x, y + 1), c1 = (x, y), c2 = (x + 1, y), c3 = (x + 1, y + 1).
inline std::array<StairTile, 4> cornersOf(StairTile tile) {
    const std::int32_t x1 = stepped(tile.x, 1);
    const std::int32_t y1 = stepped(tile.y, 1);
    return {{{tile.x, y1, tile.level}, {tile.x, tile.y, tile.level}, {x1, tile.y, tile.level}, {x1, y1, tile.level}}};
}

// The corners of a tile as a run in that direction sees them: the front edge is the one it leaves through.
struct RunCorners {
    StairTile front0; // c[k]
    StairTile front3; // c[k + 3]
    StairTile back1;  // c[k + 1]
    StairTile back2;  // c[k + 2]
};

inline RunCorners runCorners(StairTile tile, int direction) {
    const std::array<StairTile, 4> c = cornersOf(tile);
    const int k = (direction / 2) & 3;
    return {c[k], c[(k + 3) & 3], c[(k + 1) & 3], c[(k + 2) & 3]};
}

// The four corners in the order the water and flatness tests walk them.
inline std::array<StairTile, 4> cornersInGridOrder(StairTile tile) {
    const std::int32_t x1 = stepped(tile.x, 1);
    const std::int32_t y1 = stepped(tile.y, 1);
    return {{{tile.x, tile.y, tile.level}, {x1, tile.y, tile.level}, {tile.x, y1, tile.level}, {x1, y1, tile.level}}};
}

inline StairPoint centreOf(StairTile tile) {
    return {static_cast<float>(tile.x) + 0.5f, static_cast<float>(tile.y) + 0.5f, tile.level};
}

// Saturates instead of overflowing, so a point far outside any lot still names a (far away) tile; NaN gives 0.
inline std::int32_t toInt32(double value) {
    if (!(value == value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

inline StairTile tileUnder(StairPoint point) {
    return {toInt32(std::floor(point.x)), toInt32(std::floor(point.y)), point.level};
}

inline void failAt(std::vector<StairError>& errors, std::int32_t reason, StairTile tile) {
    const StairPoint centre = centreOf(tile);
    errors.push_back({reason, centre.x, centre.y, tile.level});
}

inline void fail(std::vector<StairError>& errors, std::int32_t reason, StairPoint point) {
    errors.push_back({reason, point.x, point.y, point.level});
}

} // namespace wrn::content::stairs_detail
