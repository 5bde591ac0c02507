#pragma once

#include "sim/routing/lot_routes_fixture.h"

#include "sim/routing/portal_lot.h"
#include "sim/routing/portals.h"
#include "sim/routing/route_world.h"
#include "support/fake_slot_searches.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

inline constexpr std::uint32_t kWalker = 0x0000B0B0;
inline constexpr std::uint32_t kTarget = 0x00007A76;
inline constexpr std::size_t kPortalCost = 53;

// A plain routing slot at an offset: a point slot, or swept toward the facings of `directions`.
inline slot::Entry offsetSlot(float x, float y, std::uint32_t directions = 0) {
    slot::Entry entry;
    entry.type = 3;
    entry.x = x;
    entry.y = y;
    entry.routeFlags = directions;
    return entry;
}

// Slot routing over the lot routes fixture: the route sources set, the goal searches and planners recorded, a
// walking Zora type, and stairs and doors whose joints come from `bones` by name.
class SlotRoutingTest : public LotRoutesTest {
protected:
    SlotRoutingTest() {
        routes.setRouteSources(sources());
        searches.install(routes.slotSearches);
        world.modelJoint = [this](std::int16_t, const std::string& name) -> std::optional<sim::ModelBone> {
            auto found = bones.find(name);
            if (found == bones.end()) return std::nullopt;
            return found->second;
        };
        code.texts[{kRunGroup, 144}] = {"stair_bottom", "stair_top", "door_nw", "door_se", "seat"};
        zoraType = &boxType(kWalker, 0, {}, true);
        targetType = &boxType(kTarget);
    }

    sim::SimObject& zoraAt(float x, float y, int level = 1) { return place(*zoraType, x, y, level); }
    sim::SimObject& targetAt(float x, float y, int level = 1) { return place(*targetType, x, y, level); }

    // A type of the kind with the routing slots and object functions (16, with 15 the portal) given; every type
    // shares the joint names of list 144.
    const sim::ObjectType& portalType(std::uint32_t guid, std::uint16_t kind, std::vector<slot::Entry> slots) {
        addType(guid, 16, {15});
        sim::ObjectType& type = code.types.at(guid);
        type.definition.words[sim::kKindWord] = kind;
        type.routingSlots = std::move(slots);
        return type;
    }

    // A stair whose ends are its bones "stair_bottom" and "stair_top", at slots 1 and 2.
    sim::SimObject& stairAt(float x, float y) {
        if (!code.objectType(kStair)) portalType(kStair, kStairKind, {offsetSlot(0, 0), boneSlot(0), boneSlot(1)});
        return place(code.types.at(kStair), x, y);
    }
    // A door whose portal runs from its bone "door_nw" to "door_se".
    sim::SimObject& doorAt(float x, float y, std::uint32_t guid = kDoor) {
        if (!code.objectType(guid)) portalType(guid, kDoorKind, {boneSlot(2), boneSlot(3)});
        return place(code.types.at(guid), x, y);
    }
    // A door's side item in a route level's grid, as the route world lays one.
    void doorItem(int level, unsigned id, sim::RouteRect rect) {
        sim::RouteItem item = sim::routeItemOf(sim::RouteItemKind::DoorSide, rect, 1.0f, 0, id);
        routes.routeWorldState->grid(level)->add(item);
    }

    static constexpr std::uint32_t kStair = 0x00057A12;
    static constexpr std::uint32_t kDoor = 0x0000D00E;

    FakeSlotSearches searches;
    std::map<std::string, sim::ModelBone> bones;
    const sim::ObjectType* zoraType = nullptr;
    const sim::ObjectType* targetType = nullptr;
};

// A plan step of a kind at a point, carrying a portal or a door.
inline sim::RouteWaypoint stepOf(sim::WaypointKind kind, float x, float y, int portal = -1, unsigned door = 0) {
    sim::RouteWaypoint step;
    step.kind = kind;
    step.x = x;
    step.y = y;
    step.portal = portal;
    step.door = door;
    return step;
}

} // namespace wrn::test
