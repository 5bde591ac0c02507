#pragma once

#include "content/lot/lot.h"
#include "scene/lighting/floor_light.h"
#include "scene/lighting/wall_runs.h"

#include <cstdint>
#include <functional>
#include <vector>

// One level of a lot made into the empty floor-light grid the floor light spreads on.
namespace wrn::scene::lightgrid {

// Wall bits of a tile, as the wall runs number a tile's sides.
inline constexpr std::uint8_t kLowYEdge = 1;
inline constexpr std::uint8_t kLowXEdge = 2;
inline constexpr std::uint8_t kHighYEdge = 4;
inline constexpr std::uint8_t kHighXEdge = 8;
inline constexpr std::uint8_t kFallingDiagonal = 16; // from the tile's corner (x, y + 1) to (x + 1, y)
inline constexpr std::uint8_t kRisingDiagonal = 32;  // from (x, y) to (x + 1, y + 1)

// Room number at a point of the level, in tiles.
using RoomAt = std::function<std::int16_t(float x, float y)>;

// A level's floors and walls; empty (0 by 0) when the level can't be lit.
struct LevelInput {
    std::int32_t level = 0;              // storey, 0 the ground storey
    std::int32_t width = 0;              // tiles along x, 1..256 when valid
    std::int32_t height = 0;             // tiles along y, 1..256 when valid
    std::vector<std::uint8_t> floor;     // 1 where the tile has a floor; tile (x, y) at y * width + x
    std::vector<std::uint8_t> wallSides; // the wall bits above, same order
    RoomAt roomAt;                       // may be empty: every half is then outdoors
};

// The level's floors (a floor of the storey or of the one above counts) and the walls of `walls` on it. The
// caller installs `roomAt`.
LevelInput fromLot(const content::Lot& lot, int level, const std::vector<wallruns::Wall>& walls);

// The level's cells with the directions light may take, diagonal halves paired across tiles, and rooms.
floorlight::Grid build(const LevelInput& input);

} // namespace wrn::scene::lightgrid
