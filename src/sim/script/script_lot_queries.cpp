/*
 * Answers script questions about the lot's rooms, floors, walls, bounds and objects, and moves
 * objects. Scripts see the axes swapped and levels one lower than objects store them: script x is
 * the object's y, script y its x, and script level 0 is stored level 1. Stored positions are fixed
 * point, with 65536 to a tile. Where the World lacks the data, queries such as hasStage and
 * isLocked answer false, while those on bounds and walls stop the script as unsupported.
 */
#include "sim/script/script_lot_queries.h"

#include "content/lot/storey_levels.h"
#include "lua50/lua.h"
#include "sim/core/world.h"
#include "sim/placement/placement_code.h"
#include "sim/placement/snap.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_objects.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::sim::lua_detail {
namespace {

constexpr double kOne = 65536.0;
constexpr double kFarthestLocation = 16384.0; // tiles either way; levels reach as far
constexpr double kFarthestFloor = 1000000.0;
constexpr double kFarthestLock = 1048576.0;
constexpr int kRoomQuarter = 3;
constexpr std::uint32_t kStageFloor = 4;
constexpr std::int16_t kCanMoveDirection = 2;

// The World's bounds in their stored order.
enum Bound { kMinX, kMinY, kMaxX, kMaxY, kMinLevel, kMaxLevel };
using Bounds = std::array<std::int32_t, 6>;

World* worldOf(lua_State* L) { return call(L).world; }

int pushBoolean(lua_State* L, bool value) {
    lua_pushboolean(L, value);
    return 1;
}

int pushNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
    return 1;
}

// A place given by (x, y, level) as the move functions read it from arguments 2 to 5; none where no place can be.
std::optional<SnapTarget> scriptLocation(lua_State* L, std::int16_t defaultDirection) {
    const double a = lua_tonumber(L, 2);
    const double b = lua_tonumber(L, 3);
    const std::int32_t level = argInt(L, 4);
    std::int16_t direction = defaultDirection;
    // The direction counts only as a number in argument 5 of exactly five; otherwise the default
    // stays. The mask keeps it within 0 to 7, so 9 becomes 1.
    if (lua_gettop(L) == 5 && lua_type(L, 5) == LUA_TNUMBER) direction = static_cast<std::int16_t>(argShort(L, 5) & 7);
    // Written so that a NaN is too far as well.
    if (!(std::fabs(a) < kFarthestLocation && std::fabs(b) < kFarthestLocation) || level < -kFarthestLocation ||
        level > kFarthestLocation)
        return std::nullopt;
    SnapTarget target;
    // The axes swap and the level moves up one: script (10.5, 3, 0) becomes first 196608, second
    // 688128 and level 1. The range check has to come before this, as it keeps the scaled values
    // below 16384 * 65536, or 2^30, which fits 32 bits.
    target.first = static_cast<std::int32_t>(b * kOne);
    target.second = static_cast<std::int32_t>(a * kOne);
    target.level = level + 1;
    target.facing = direction;
    target.checkRoom = true;
    target.checkWalls = true;
    return target;
}

bool accepts(const World& world, const SimObject& object, const SnapTarget& target) {
    return (placementCode(world, object, target, true) & kPlacementRefused) == 0;
}

// Has to pass before floorAnswer converts to int, which is undefined for NaN, infinity or a number
// too large. The upper limit itself still passes.
bool floorPlace(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && x >= 0 && x <= kFarthestFloor && y >= 0 && y <= kFarthestFloor;
}

// The answer of a floor query for the quarter of the point (x, y, level) in arguments 1 to 3.
template <typename Answer, typename Query> std::optional<Answer> floorAnswer(lua_State* L, const Query& query) {
    const double x = lua_tonumber(L, 1);
    const double y = lua_tonumber(L, 2);
    const std::int32_t level = argInt(L, 3);
    if (!floorPlace(x, y) || !query) return std::nullopt;
    // The fractions pick the quarter and the whole parts the tile: (2.75, 4.25) asks about tile
    // (2, 4) with fractions 0.75 and 0.25. Neither number is negative here, so the casts to int
    // round down just as floor does.
    const int quarter = World::pointQuarter(x - std::floor(x), y - std::floor(y));
    return query(level, static_cast<int>(x), static_cast<int>(y), quarter);
}

std::optional<std::uint16_t> solidFloor(lua_State* L) {
    World* world = worldOf(L);
    if (!world) return std::nullopt;
    return floorAnswer<std::uint16_t>(L, world->solidFloorAt);
}

bool hasFloor(lua_State* L) {
    std::optional<std::uint16_t> floor = solidFloor(L);
    return floor && *floor != 0;
}

// The member pointer chooses the map, so both room functions share the argument order and the
// fixed quarter. Without a World the answer is kNoRoom, and room numbers go out as signed 32 bits.
int pushRoom(lua_State* L, const RoomMap World::*map) {
    const std::int32_t x = argInt(L, 1), y = argInt(L, 2), level = argInt(L, 3);
    World* world = worldOf(L);
    const std::uint32_t room = world ? (world->*map).quarterRoom(level, x, y, kRoomQuarter) : RoomMap::kNoRoom;
    return pushNumber(L, static_cast<std::int32_t>(room));
}

// Missing bounds stop the script with the function's own text.
template <typename Answer> int pushFromBounds(lua_State* L, const char* without, Answer answer) {
    World* world = worldOf(L);
    if (!world || !world->lotBounds) stopUnsupported(L, without);
    const Bounds& bounds = *world->lotBounds;
    return pushNumber(L, static_cast<double>(answer(bounds)));
}

// Widened to 64 bits before the callers add or subtract, so a size such as maximum - minimum + 1
// can't overflow.
std::int64_t bound(const Bounds& bounds, Bound which) { return bounds[which]; }

const std::vector<FullHeightWall>& wallsOrStop(lua_State* L, const char* without) {
    World* world = worldOf(L);
    if (!world || !world->fullHeightWalls) stopUnsupported(L, without);
    return *world->fullHeightWalls;
}

} // namespace

// The shift rounds down, below zero as well: 688128 gives 10, and -32768 gives -1 rather than 0.
// getObjectLocation keeps the fraction and gives 10.5 for the first.
int getObjectTile(lua_State* L) {
    const SimObject& object = objectOrError(L, argShort(L, 1));
    lua_pushnumber(L, object.y >> 16);
    lua_pushnumber(L, object.x >> 16);
    lua_pushnumber(L, object.level - 1);
    return 3;
}

int getObjectLocation(lua_State* L) {
    const SimObject& object = objectOrError(L, argShort(L, 1));
    lua_pushnumber(L, static_cast<float>(object.y) / static_cast<float>(kOne));
    lua_pushnumber(L, static_cast<float>(object.x) / static_cast<float>(kOne));
    lua_pushnumber(L, object.level - 1);
    return 3;
}

int isOutsideForWeather(lua_State* L) {
    const float x = singleOf(lua_tonumber(L, 1));
    const float y = singleOf(lua_tonumber(L, 2));
    const std::int64_t level = argInt(L, 3);
    World* world = worldOf(L);
    // The load-bearing rooms' extent bounds the question before the grid is asked.
    const RoomMap* extent = world ? &world->loadBearingRoomMap : nullptr;
    const int width = extent ? extent->sizeX : 0, depth = extent ? extent->sizeY : 0;
    // Levels run from first to first + count - 1: a lowest level of -1 with three levels allows -1
    // to 1. Without a World the sizes are 0, which no point fits, so the answer is false.
    const std::int64_t first = extent ? extent->lowestLevel : 0, count = extent ? extent->levelCount : 0;
    if (!(x >= 0 && y >= 0 && x < static_cast<float>(width) && y < static_cast<float>(depth)) || level < first ||
        level > first + count - 1 || !world || !world->outsidePools)
        return pushBoolean(L, false);
    return pushBoolean(L, world->outsidePools->open(static_cast<int>(level), x, y).value_or(false));
}

int getLoadBearingRoomAtLocation(lua_State* L) { return pushRoom(L, &World::loadBearingRoomMap); }

int getRoomAtLocation(lua_State* L) { return pushRoom(L, &World::roomMap); }

int canMoveObjectToLocation(lua_State* L) {
    const SimObject& object = objectOrError(L, argShort(L, 1));
    std::optional<SnapTarget> target = scriptLocation(L, kCanMoveDirection);
    return pushBoolean(L, target && accepts(*worldOf(L), object, *target));
}

// Makes the same test as canMoveObjectToLocation, but with the object's own direction as the
// default, so without argument 5 the two can answer differently. A refused place gives false and
// nothing is moved.
int moveObjectToLocation(lua_State* L) {
    SimObject& object = objectOrError(L, argShort(L, 1));
    std::optional<SnapTarget> target = scriptLocation(L, object.objectData[object_data::kDirection]);
    World& world = *worldOf(L);
    if (!target || !accepts(world, object, *target)) return pushBoolean(L, false);
    const ScriptCall& running = call(L);
    if (running.moveObject) {
        // The live lot turns the object itself.
        SnapTarget place = *target;
        // The hook takes the direction as an argument of its own, so the facing is cleared in the
        // copy alone; target still holds it for the next line, and scriptLocation sets one in each
        // target it returns.
        place.facing.reset();
        running.moveObject(object.id, place, *target->facing);
    } else {
        snapTo(world, object, *target);
    }
    return pushBoolean(L, true);
}

int hasSolidFloor(lua_State* L) { return pushBoolean(L, hasFloor(L)); }

int hasSolidGround(lua_State* L) {
    // The ground storey stands on the ground, floor or not.
    if (floorPlace(lua_tonumber(L, 1), lua_tonumber(L, 2)) && argInt(L, 3) == 0) return pushBoolean(L, true);
    return pushBoolean(L, hasFloor(L));
}

int hasStage(lua_State* L) {
    World* world = worldOf(L);
    if (!world) return pushBoolean(L, false);
    // An empty answer never equals the stage kind, so a missing query or a point out of range
    // gives false.
    return pushBoolean(L, floorAnswer<std::uint32_t>(L, world->floorKindAt) == kStageFloor);
}

int isLocked(lua_State* L) {
    const double x = lua_tonumber(L, 1);
    const double y = lua_tonumber(L, 2);
    const std::int32_t level = argInt(L, 3);
    World* world = worldOf(L);
    // Written so that a NaN is too far as well.
    if (!world || !world->lockedTileAt || !(std::fabs(x) < kFarthestLock && std::fabs(y) < kFarthestLock))
        return pushBoolean(L, false);
    return pushBoolean(L, world->lockedTileAt(level, static_cast<int>(x), static_cast<int>(y)).value_or(false));
}

int isBeachLocation(lua_State* L) {
    const double x = lua_tonumber(L, 1);
    const double y = lua_tonumber(L, 2);
    const std::int32_t flags = argInt(L, 3);
    World* world = worldOf(L);
    if (!world || !world->lotBounds) return pushBoolean(L, false);
    const Bounds& b = *world->lotBounds;
    // The stored order has both maxima before the levels, but WorldBounds takes the lowest level
    // right after the two minima. Copying the six values straight across would mix levels with
    // tile bounds.
    const content::WorldBounds bounds{b[kMinX], b[kMinY], b[kMinLevel], b[kMaxX], b[kMaxY], b[kMaxLevel]};
    return pushBoolean(L, content::isBeachLocation(bounds, world->beachSide, x, y, flags));
}

int getObjectsOnTile(lua_State* L) {
    const std::int64_t x = argInt(L, 1), y = argInt(L, 2), level = argInt(L, 3);
    // Only the boolean true asks for hidden objects; a 1 or a string in argument 4 doesn't.
    const bool includeAll = lua_type(L, 4) == LUA_TBOOLEAN && lua_toboolean(L, 4);
    std::vector<std::int16_t> ids;
    if (World* world = worldOf(L)) {
        auto onTile = [&](const SimObject& object) {
            // Script x is matched against tileY and script y against tileX. The level is held in
            // 64 bits, so adding 1 can't overflow.
            return object.onGrid && object.tileY == x && object.tileX == y && object.tileLevel == level + 1 &&
                   (includeAll || !isHidden(object));
        };
        // Each search goes on after the id last found, until null ends the walk.
        for (SimObject* object = world->nextAfter(0, onTile); object; object = world->nextAfter(object->id, onTile))
            ids.push_back(object->id);
    }
    return pushShorts(L, ids);
}

// Gives 0 when the World has no elevation query or the query has no answer, which a script can't
// tell from a real height of 0. The axes swap as in getObjectLocation.
int getTerrainElevationForObject(lua_State* L) {
    const SimObject& object = objectOrError(L, argShort(L, 1));
    const World& world = *worldOf(L);
    if (!world.terrainElevationAt) return pushNumber(L, 0);
    const float x = static_cast<float>(object.y) / static_cast<float>(kOne);
    const float y = static_cast<float>(object.x) / static_cast<float>(kOne);
    return pushNumber(L, world.terrainElevationAt(x, y).value_or(0.0f));
}

int getMinX(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetMinX without the lot's bounds", [](auto& b) { return bound(b, kMinX); });
}
// The stored maximum is the lot's last tile, and scripts get the one past it: 63 gives 64, so that
// maximum minus minimum is the size.
int getMaxX(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetMaxX without the lot's bounds", [](auto& b) { return bound(b, kMaxX) + 1; });
}
int getMinY(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetMinY without the lot's bounds", [](auto& b) { return bound(b, kMinY); });
}
int getMaxY(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetMaxY without the lot's bounds", [](auto& b) { return bound(b, kMaxY) + 1; });
}
int getLotSizeX(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetLotSizeX without the lot's bounds",
                          [](auto& b) { return bound(b, kMaxX) - bound(b, kMinX) + 1; });
}
int getLotSizeY(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetLotSizeY without the lot's bounds",
                          [](auto& b) { return bound(b, kMaxY) - bound(b, kMinY) + 1; });
}
int getMinLevel(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetMinLevel without the lot's bounds",
                          [](auto& b) { return bound(b, kMinLevel); });
}
// Unlike getMaxX, this is the last level itself, with nothing added.
int getMaxLevel(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetMaxLevel without the lot's bounds",
                          [](auto& b) { return bound(b, kMaxLevel); });
}
// Both end levels count: -1 to 3 makes 5.
int getNumLevels(lua_State* L) {
    return pushFromBounds(L, "nWorld.GetNumLevels without the lot's bounds",
                          [](auto& b) { return bound(b, kMaxLevel) - bound(b, kMinLevel) + 1; });
}

int getNumWallSections(lua_State* L) {
    const std::vector<FullHeightWall>& walls = wallsOrStop(L, "nWorld.GetNumWallSections without the lot's walls");
    return pushNumber(L, static_cast<double>(walls.size()));
}

int getRoomOnSideOfWall(lua_State* L) {
    const std::int64_t index = argInt(L, 1);
    const std::int32_t side = argInt(L, 2);
    const std::vector<FullHeightWall>& walls = wallsOrStop(L, "nWorld.GetRoomOnSideOfWall without the lot's walls");
    // The index counts from 0: with four walls, 0 to 3 are allowed. An index outside that, or a
    // wall not marked valid, stops the script instead of giving a room.
    if (index < 0 || index >= static_cast<std::int64_t>(walls.size()))
        stopUnsupported(L, "nWorld.GetRoomOnSideOfWall past the last wall");
    const FullHeightWall& wall = walls[static_cast<std::size_t>(index)];
    if (!wall.valid) stopUnsupported(L, "nWorld.GetRoomOnSideOfWall on a wall the room graph doesn't have");
    const RoomMap& rooms = worldOf(L)->roomMap;
    // The order of the wall's ends tells the side, so swapping them asks about the other one; any
    // side but 0 means the swapped order.
    const std::uint32_t room =
        side == 0 ? roomOnSideOfWall(rooms, wall.from, wall.to) : roomOnSideOfWall(rooms, wall.to, wall.from);
    return pushNumber(L, static_cast<std::int16_t>(room));
}

} // namespace wrn::sim::lua_detail
