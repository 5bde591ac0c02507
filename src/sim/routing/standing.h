#pragma once

#include "sim/routing/route_grid.h"

#include <cstdint>
#include <optional>

namespace wrn::sim {

// How closely a standing Zora may come to objects.
enum class GoalFit : std::uint8_t {
    Overlap = 0, // only footprints overlapping the Zora's standing square are in the way
    Margin = 1,  // footprints within 0.3 tile of the point are in the way
    Solid = 2,   // every blocking item of the standing cell counts, footprints included
};

// Whether a Zora may stand at a point of a level. `self` is the asker, whose own footprint never counts; an item
// with `costFromCaller` that `costFor` gives a value for counts as open.
bool canStandAt(const RouteGrid& grid, float x, float y, unsigned self, const RouteCostFunction& costFor, GoalFit fit);

// The id of the first object whose footprint a Zora standing at the point would touch.
std::optional<unsigned> objectInTheWayOfZora(const RouteGrid& grid, float x, float y, unsigned self,
                                             const RouteCostFunction& costFor, GoalFit fit);

bool floorAt(const RouteGrid& grid, float x, float y);
// The cost factor of walking at a point: 1 outside the grid and on a blocked cell.
float floorCostAt(const RouteGrid& grid, float x, float y);

// The eight-way direction (0 to 7, odd values diagonal) that points along (dx, dy) in object axes.
int eighthToward(float dx, float dy);

} // namespace wrn::sim
