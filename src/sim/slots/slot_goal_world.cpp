/*
 * Connects the search for slot goals to the live lot. walkGoalWorld bundles questions about walls,
 * floor, standing room, nearby people and seats into the callbacks of a SlotGoalWorld, and seatsAt
 * answers the last of them from the world's objects. The callbacks look at the world when they are
 * called, not when they are made. They hold this object, the grid and the zora by reference, so
 * the result must not outlive them.
 */
#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/standing.h"
#include "sim/slots/slot_joints.h"

#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::size_t kObjectFlagsData = 8;
constexpr std::int16_t kLetsThrough = 0x14; // data 8 bits 2 and 4: others pass through it
constexpr std::uint16_t kTypeEight = 8;     // definition word 9 of the objects goals keep away from
constexpr std::size_t kSitFunction = 26;
constexpr std::size_t kSeatKindFunction = 27;
constexpr float kZoraReach = 0.283f;
constexpr float kFixed = 65536.0f;

// Positions have 65536 units to a tile: 98304 is 1.5 tiles.
float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / kFixed; }

// Whether the object stands on the tile of a route level.
bool onTile(const SimObject& object, int level, int tileX, int tileY) {
    // Route levels start one lower than object levels, so route level 0 matches objects on level
    // 1. Flooring, unlike truncating, puts -0.5 on tile -1 instead of tile 0.
    return object.level == level + 1 && hasPlace(object) && std::floor(tiles(object.x)) == float(tileX) &&
           std::floor(tiles(object.y)) == float(tileY);
}

bool hasAction(const std::vector<objf::Function>* functions, std::size_t index) {
    // A function list too short to have the index counts as no action.
    return functions && functions->size() > index && (*functions)[index].actionTree != 0;
}

} // namespace

std::vector<Seat> LotRoutes::seatsAt(int level, int tileX, int tileY) const {
    std::vector<Seat> seats;
    for (const auto& [id, entry] : world_.objects) {
        const SimObject& object = *entry;
        // Either of the two bits is enough to skip the object.
        if (object.removed || (object.objectData[kObjectFlagsData] & kLetsThrough) != 0 ||
            !onTile(object, level, tileX, tileY))
            continue;
        // Added before the type is looked up, so an object without a type is still listed, with no
        // slots.
        Seat& seat = seats.emplace_back();
        seat.object = &object;
        const ObjectType* type = code_.objectType(guidOf(object));
        if (!type) continue;
        const std::vector<objf::Function>* functions = code_.objectFunctions(*type);
        seat.hasFunction26 = hasAction(functions, kSitFunction);
        seat.hasFunction27 = hasAction(functions, kSeatKindFunction);
        // Routing slots and their joints are gathered only for objects with an action in function
        // 26.
        if (!seat.hasFunction26) continue;
        for (const slot::Entry& slot : type->routingSlots)
            seat.slots.push_back({slot, slotJoints(world_, code_, object, slot, type->group)});
    }
    return seats;
}

SlotGoalWorld LotRoutes::walkGoalWorld(const SimObject& zora, const RouteGrid& grid, const IntersectionTest& test) {
    SlotGoalWorld goals;
    goals.walls = world_.walls.get();
    goals.typeEightAt = [this](int level, int tileX, int tileY) {
        for (const auto& [id, entry] : world_.objects) {
            const SimObject& object = *entry;
            // People are passed over here even if their kind word matches; zoraTooClose deals with
            // them.
            if (!object.removed && !isPerson(object) && definitionWord(object.definition, kKindWord) == kTypeEight &&
                onTile(object, level, tileX, tileY))
                return true;
        }
        return false;
    };
    // The grid is the goal object's level's whatever level is asked.
    goals.floorCost = [&grid](int, float x, float y) { return floorCostAt(grid, x, y); };
    goals.hasFloor = [&grid](int, float x, float y) { return floorAt(grid, x, y); };
    // The test is copied into the callback, unlike the grid, so the caller's test may go away
    // first.
    goals.canStand = [&grid, test](int, float x, float y, unsigned id, GoalFit fit) {
        return canStandAt(grid, x, y, id, test, fit);
    };
    goals.zoraTooClose = [this, &zora, test](int level, float x, float y, int ignored) {
        for (const auto& [id, entry] : world_.objects) {
            SimObject& other = *entry;
            // The distance check comes before the closer look by zoraInTheWay. A person 0.2 tiles
            // off on both axes is about 0.2828 away and just within reach. The walking zora and
            // the ignored id never count.
            if (other.removed || !isPerson(other) || id == ignored || id == zora.id || other.level != level + 1 ||
                !hasPlace(other) || !(std::hypot(tiles(other.x) - x, tiles(other.y) - y) < kZoraReach))
                continue;
            if (zoraInTheWay(zora, other, test)) return true;
        }
        return false;
    };
    goals.seatsAt = [this](int level, int tileX, int tileY) { return seatsAt(level, tileX, tileY); };
    // Keeps slotStraightTest on its full path with walls and crowding; when placing it asks only
    // about standing room.
    goals.placing = false;
    return goals;
}

} // namespace wrn::sim
