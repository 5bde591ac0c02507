#pragma once

#include "app/tools/floor_spots.h"
#include "content/build/stairs.h"

#include <functional>

namespace wrn::content {
struct Lot;
class TerrainEdit;
class WallManager;
} // namespace wrn::content

// The stairs model's view of the played lot: its floors, terrain corners, platforms, walls and the live lot's stair
// pieces. Stair tiles and points hold the route plane's coordinates, y first: a tile's x is the lot's y.
namespace app {

class LotLife;

// Everything the answers read; all of it must outlive the world made from it.
struct StairWorldInputs {
    wrn::content::Lot& lot;
    wrn::content::TerrainEdit& edit; // corner heights, checks and moves over the same lot
    const wrn::content::WallManager& walls;
    LotLife& life; // tests stair pieces for blocking
    // Whether a floor quarter has a surface that takes a floor.
    std::function<bool(const FloorSpot&)> floorSurface;
};

wrn::content::StairWorld stairWorld(const StairWorldInputs& inputs);

} // namespace app
