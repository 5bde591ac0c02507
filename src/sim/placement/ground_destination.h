#pragma once

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/rooms/wall_queries.h"
#include "sim/vm/vm.h"

// Where a Zora goes when the player points at the ground: a destination object at the point, moved off the walls.
namespace wrn::sim {

// A point on the ground in the objects' axes, in tiles, on a level counted from 1.
struct GroundPoint {
    float x = 0.0f;
    float y = 0.0f;
    int level = 1;
};

// The GUID of the objects routing makes as places to walk to.
inline constexpr std::uint32_t kDestinationGuid = 0x000007C4;

// The point pushed 0.451 tile away from each wall of its tile that it comes nearer than 0.45; a point off the lot
// stays where it is.
GroundPoint clearOfWalls(const WallQueries& walls, GroundPoint point);

// A new destination object at the point, clear of the World's walls; null without a Zora, for a point off the lot
// and when the object can't be made.
SimObject* groundDestination(Vm& vm, World& world, const SimObject* zora, GroundPoint point);

} // namespace wrn::sim
