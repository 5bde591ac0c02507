#pragma once

#include "scene/lighting/floor_light.h"
#include "scene/lighting/wall_light.h"

#include <cstdint>
#include <vector>

// Softens the light where two wall runs meet at a right angle: the texels of a lamplit run beside such a corner
// and the floor cells in front of corners are pulled part of the way back toward the ambient colour.
namespace wrn::scene::lightcorners {

// The tile and level of one wall face, from its key.
struct Tile {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t level = 0;
};

struct Corner {
    std::int32_t x = 0; // the tile of the last face of the run that ends at the corner
    std::int32_t y = 0;
    std::int32_t level = 0;
    std::uint8_t octant = 0; // 0..7, the corner's direction
    bool single = false;     // one of the two runs has exactly one segment

    friend bool operator==(const Corner&, const Corner&) = default;
};

// Whether run b turns right-angled to the right after run a, by their stored angles.
bool turnsAfter(const walllight::Run& a, const walllight::Run& b);

// Pulls the padded panels of lamplit runs beside a right-angle turn from a run that isn't lamplit.
void blendWalls(walllight::Walls& walls);

// The corners where a run turns right-angled into the next and not both are lamplit; tiles holds each run's
// face tiles in run order.
std::vector<Corner> corners(const walllight::Walls& walls, const std::vector<std::vector<Tile>>& tiles);

// Pulls the floor cells in front of the grid level's corners toward their ambient colour.
void blendFloor(floorlight::Grid& grid, const std::vector<Corner>& corners);

} // namespace wrn::scene::lightcorners
