#pragma once

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Stairs and doors as portals: pairs of standing points a Zora passes between, worked out from the objects' bone
// slots each time they are asked for. Positions are in the objects' axes, levels count from 1.
namespace wrn::sim {

// One end of a portal: where a Zora stands and which slot of which object makes it.
struct PortalEnd {
    float x = 0.0f;
    float y = 0.0f;
    int level = 1;
    std::int16_t object = 0;
    int slot = 0; // in the object type's routing slots
    std::uint8_t facing = 0;
    bool hasFacing = false;
};

struct StairPortal {
    PortalEnd a;
    PortalEnd b;
    bool twoWay = false;   // both ends come from slots other than 0: the planner may go from b to a
    bool forward = false;  // a to b is passable
    bool backward = false; // b to a is passable
    std::int16_t leader = 0;
};

// Whether the type's definition is long enough to hold its kind and names a door.
bool isDoor(const ObjectType& type);
// Whether the type's object functions have more than 15 entries and function 15 has an action tree.
bool isPortalObject(CodeSource& code, const ObjectType& type);
// The same for an object, by its type; false without one.
bool isPortalObject(CodeSource& code, const SimObject& object);

// The group an object belongs to: its multi-tile lead (object data 19), or itself when that is 0.
std::int16_t portalGroupOf(const SimObject& object);

// The portals of every stair-like object on the lot, by group in ascending group id.
std::vector<StairPortal> stairPortals(const World& world, CodeSource& code);
// The portals of one door: `door` is its lead part.
std::vector<StairPortal> doorPortals(const World& world, CodeSource& code, const SimObject& door);
// The stair portals, then the portals of every door group in ascending group id: what doorPortals gives for the
// lead of each group that a door belongs to. One pass over the lot.
std::vector<StairPortal> stairAndDoorPortals(const World& world, CodeSource& code);
// The same into `portals`, emptied first: a caller that asks often keeps its room.
void stairAndDoorPortals(const World& world, CodeSource& code, std::vector<StairPortal>& portals);

// The name of the slot at the other end ("door_nw" to "door_se"), or empty when the name has no known suffix.
std::string partnerSlotName(std::string_view name);

} // namespace wrn::sim
