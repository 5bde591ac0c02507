#pragma once

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/routing/route_door.h"
#include "sim/routing/route_grid.h"
#include "sim/routing/route_model.h"

#include <cstdint>
#include <span>
#include <vector>

namespace wrn::sim {

// How an object's footprint routes.
struct FootprintRouting {
    bool makesItems = false;
    bool soft = false; // walked through at its cost, with no ring
    float cost = 0.0f;
    std::int32_t block = 0;
    bool hasFunction5 = false; // the type has a routing cost function, which the caller's costs stand for
};

// From the object's data fields 8 (flags), 10 (penalty) and 40 (flags2) and its type's kind.
FootprintRouting footprintRouting(std::uint16_t flags, std::int16_t penalty, std::uint16_t flags2, int objectKind,
                                  bool hasFunction5);

// Whether an object of the type routes as a door: kind 8, without definition word 75's exception.
bool routesAsDoor(const ObjectType& type);

// The square a door's doorway keeps open around a point.
RouteRect doorwaySquare(float x, float y);

// The route items of an object: its placed footprint with rings of clearance, or for a door the items tied to its
// door segments; none for a person, an object off the lot or held in a slot, and kinds that don't route.
std::vector<RouteItem> objectRouteItems(const SimObject& object, const SimObject& lead, const ObjectType& type,
                                        CodeSource& code, const RouteModel* model, std::span<const RouteDoor> doors);

} // namespace wrn::sim
