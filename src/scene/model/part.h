#pragma once

#include <cstdint>

namespace wrn::scene {

// The kind of a scene instance; visibility, merging and picking go by it.
enum class Part : std::uint8_t {
    kScenery = 0, // terrain, curved pool corners, skirt pieces, seas, ponds and the neighborhood's things
    kObject = 1,  // lot objects, Zora, fence posts, arches, railings
    kFloor = 2,   // floors, ceilings, pool and pond water
    kRoof = 3,
    kWall = 4,
    kWallHub = 5,
    kLotSkirt = 6,   // the rest of the lot skirt
    kGroundGrid = 7, // the ground and pool grids
    kGridBelow = 8,  // an upper storey's grid, shown while a higher storey is viewed
    kGridLevel = 9,  // an upper storey's grid, shown while that storey is viewed
};

} // namespace wrn::scene
