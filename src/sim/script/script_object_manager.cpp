/*
 * Answers scripts' searches for objects, persons and neighbors by id, GUID or data, and deletes
 * objects together with what their slots hold. Lua passes the instance a method is called on as
 * argument 1, so the methods read their own arguments from 2 on. The object lists come from one
 * walk over the World's live objects with a test per query, and leave as Lua tables of ids through
 * pushShorts. Deletion goes through a short-lived helper that remembers which ids it has entered.
 */
#include "sim/script/script_object_manager.h"

#include "lua50/lua.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_instance.h"
#include "sim/script/script_objects.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"
#include "sim/slots/container_slots.h"
#include "sim/walking/headings.h"

#include <cmath>
#include <set>
#include <vector>

namespace wrn::sim::lua_detail {
namespace {

// The object first deleted has depth 0, so contents are entered at depths 0 to 15. An object at
// depth 16 is still deleted, but what its own slots hold is left alone.
constexpr int kDeepestContents = 15; // the depth whose contents are still entered
constexpr std::int16_t kDataFieldError = 7;
// Inclusive. The field then indexes objectData with no further check, so objectData must keep at
// least 114 entries.
constexpr std::size_t kHighestQueryField = 113;
// Parts of one multi-tile object share a positive number in this entry of objectData.
constexpr std::size_t kGroupData = 19;
// Positions count 65536 to a tile, so this is tile -1.
constexpr std::int32_t kOffLot = -65536;

enum Query : std::int32_t { kAll = 0, kByGuid = 1, kPartsOfMultiTile = 2, kByDataField = 3 };

// The walk starts after id 0 and resumes after the last id found. Without a World the list is
// empty.
template <typename Test> std::vector<std::int16_t> liveIds(const World* world, Test&& test) {
    std::vector<std::int16_t> ids;
    if (!world) return ids;
    for (SimObject* object = world->nextAfter(0, test); object; object = world->nextAfter(object->id, test))
        ids.push_back(object->id);
    return ids;
}

// Looks at the type itself, because lua_isnumber would also accept a string such as "12".
bool isNumber(lua_State* L, int at) { return lua_type(L, at) == LUA_TNUMBER; }

// Deleting marks the ids under way, so that slot lists in which objects hold each other end the walk.
class Deletion {
public:
    explicit Deletion(World& world) : world_(world) {}

    void remove(SimObject& object, int depth) {
        // Marked before the contents are entered: if A holds B and B holds A, deleting A enters B,
        // finds A marked, deletes B and then finishes A.
        underWay_.insert(object.id);
        if (depth <= kDeepestContents) {
            // A copy, so that the loop doesn't depend on slotContents staying the same while held
            // objects are taken out.
            const std::vector<std::int16_t> contents = object.slotContents;
            for (std::int16_t id : contents) {
                // The id is looked up anew each time, since deleting an earlier entry may have
                // deleted this one too. Ids of 0 or less are passed over.
                SimObject* held = id > 0 && id != object.id ? world_.find(id) : nullptr;
                if (!held || underWay_.contains(id)) continue;
                if (isPerson(*held))
                    takeOutOfSlot(world_, *held);
                else
                    remove(*held, depth + 1);
            }
        }
        takeOutOfSlot(world_, object);
        object.x = object.y = kOffLot;
        object.onGrid = false;
        world_.markFootprintChanged(object.id);
        // A part of a group deleted through its contents is gone already.
        if (!object.removed) world_.remove(object);
    }

private:
    World& world_;
    // Ids stay in the set after their object is gone, so one Deletion serves a single call.
    std::set<std::int16_t> underWay_;
};

struct IdsQuery {
    std::int32_t query = kAll;
    std::vector<std::int64_t> numbers;
    bool includeAll = false;
};

// Arguments (3, 20, 5, true) give query 3, numbers 20 and 5, and includeAll. The first boolean
// ends the reading; a third number and values of other types are passed over.
IdsQuery readIdsQuery(lua_State* L) {
    IdsQuery read;
    int count = lua_gettop(L);
    if (count < 2) return read;
    read.query = argInt(L, 2);
    for (int at = 3; at <= count; ++at) {
        if (lua_isboolean(L, at)) {
            read.includeAll = lua_toboolean(L, at) != 0;
            break;
        }
        if (isNumber(L, at) && read.numbers.size() < 2) read.numbers.push_back(argInteger(L, at));
    }
    return read;
}

// The lead object's group number picks out the other parts. With a group of 0 or less, only the
// lead itself can match.
std::vector<std::int16_t> partsOf(lua_State* L, const World* world, const IdsQuery& read) {
    if (read.numbers.empty())
        scriptCheckError(L, "Missing object id parameter searching for parts of multi-tile object.");
    std::int16_t id = static_cast<std::int16_t>(read.numbers[0]);
    const SimObject& lead = objectOrNamedError(L, id);
    if (lead.definition.words.size() <= kMultiTileWord || lead.definition.words[kMultiTileWord] == 0)
        scriptCheckError(L, "Object is not a multi-tile object.");
    std::int16_t group = lead.objectData[kGroupData];
    std::vector<std::int16_t> parts = liveIds(world, [&](const SimObject& object) {
        if (!read.includeAll && isHidden(object)) return false;
        if (object.id == lead.id) return true;
        return group > 0 && object.objectData[kGroupData] == group &&
               definitionWord(object.definition, kMultiTileWord) != 0;
    });
    // The last part found comes first, the reverse of the other searches.
    return {parts.rbegin(), parts.rend()};
}

// The first live object of argument 2's GUID, hidden or not; the code source must know the type.
int pushFirstOfGuid(lua_State* L, bool personsOnly) {
    std::uint32_t guid = argUnsigned(L, 2);
    typeOrError(L, guid);
    const World* world = call(L).world;
    auto test = [&](const SimObject& o) { return (!personsOnly || isPerson(o)) && guidOf(o) == guid; };
    const SimObject* found = world ? world->nextAfter(0, test) : nullptr;
    // 0 means that the type is known but no live object matches; an unknown GUID has already ended
    // in the game error.
    lua_pushnumber(L, found ? found->id : 0);
    return 1;
}

} // namespace

void deleteWithContents(World& world, SimObject& object) { Deletion(world).remove(object, 0); }

int newObjectManager(lua_State* L) { return pushInstance(L, "ObjectManager", 0); }

int verifyObjectId(lua_State* L) {
    World* world = call(L).world;
    lua_pushboolean(L, world && world->find(argShort(L, 2)) != nullptr);
    return 1;
}

// Answers 1 whether or not there was an object to delete.
int removeObjectInstance(lua_State* L) {
    World* world = call(L).world;
    if (SimObject* object = world ? world->find(argShort(L, 2)) : nullptr) deleteWithContents(*world, *object);
    lua_pushnumber(L, 1);
    return 1;
}

int verifyNeighborId(lua_State* L) {
    World* world = call(L).world;
    lua_pushboolean(L, world && world->neighbor(argShort(L, 2)) != nullptr);
    return 1;
}

// Asks for the type, not for a live object, so a GUID with no object on the lot is valid too.
int isValidObjectGuid(lua_State* L) {
    CodeSource* code = call(L).codeSource;
    lua_pushboolean(L, code && code->objectType(argUnsigned(L, 2)) != nullptr);
    return 1;
}

int getObjectGuidFromObjectId(lua_State* L) {
    lua_pushnumber(L, static_cast<std::int32_t>(guidOf(objectOrError(L, argShort(L, 2)))));
    return 1;
}

int getObjectIdFromGuid(lua_State* L) { return pushFirstOfGuid(L, false); }

int getPersonIdFromGuid(lua_State* L) { return pushFirstOfGuid(L, true); }

int getDirectionToObject(lua_State* L) {
    const SimObject& from = objectOrNamedError(L, argShort(L, 2));
    const SimObject& to = objectOrNamedError(L, argShort(L, 3));
    // Widened to 64 bits so that the difference can't overflow. From 131072 to 327680 is 196608,
    // or 3 tiles.
    auto tiles = [](std::int32_t a, std::int32_t b) { return static_cast<float>(std::int64_t{b} - a) / 65536.0f; };
    lua_pushnumber(L, octant(tiles(from.x, to.x), tiles(from.y, to.y)));
    return 1;
}

// Both arguments are optional: without the boolean hidden persons are left out, and without the
// mask every species passes.
int getPersonIds(lua_State* L) {
    bool includeAll = lua_isboolean(L, 2) && lua_toboolean(L, 2) != 0;
    std::uint32_t mask = isNumber(L, 3) ? argUnsigned(L, 3) : 0;
    return pushShorts(L, liveIds(call(L).world, [&](const SimObject& object) {
                          return isPerson(object) && (includeAll || !isHidden(object)) &&
                                 speciesPasses(mask, speciesOf(object));
                      }));
}

int getObjectIds(lua_State* L) {
    IdsQuery read = readIdsQuery(L);
    const World* world = call(L).world;
    auto shown = [&](const SimObject& object) { return read.includeAll || !isHidden(object); };
    switch (read.query) {
    case kAll:
        return pushShorts(L, liveIds(world, shown));
    case kByGuid: {
        // Compared as 32 bits, so 2147483649 and -2147483647 both name GUID 0x80000001.
        auto guid = static_cast<std::int32_t>(read.numbers.empty() ? 0 : read.numbers[0]);
        return pushShorts(L, liveIds(world, [&](const SimObject& object) {
                              return shown(object) && static_cast<std::int32_t>(guidOf(object)) == guid;
                          }));
    }
    case kPartsOfMultiTile:
        return pushShorts(L, partsOf(L, world, read));
    case kByDataField: {
        // A negative field becomes a huge unsigned one, so the single comparison below rejects it
        // as well.
        auto field = static_cast<std::uint64_t>(read.numbers.empty() ? 0 : read.numbers[0]);
        if (field > kHighestQueryField) gameError(L, kDataFieldError);
        // Cut to 16 bits like the stored data: 65535 is compared as -1.
        auto value = static_cast<std::int16_t>(read.numbers.size() < 2 ? 0 : read.numbers[1]);
        return pushShorts(L, liveIds(world, [&](const SimObject& object) {
                              return shown(object) && object.objectData[field] == value;
                          }));
    }
    default:
        stopUnsupported(L, "ObjectManager:getObjectIds(kQuery_ByAccessibleRooms)");
    }
}

int getNeighborIds(lua_State* L) {
    std::int32_t mask = 0;
    if (isNumber(L, 2)) {
        double value = lua_tonumber(L, 2);
        // Converting a double outside the 32-bit range is undefined, so such a value, or a NaN,
        // becomes the lowest integer. As a mask that has bit 31 alone, while 6.9 becomes 6 and
        // passes species 1 and 2.
        mask = value > -2147483649.0 && value < 2147483648.0 ? static_cast<std::int32_t>(std::trunc(value))
                                                             : std::int32_t{-2147483647 - 1};
    }
    const ScriptCall& current = call(L);
    std::vector<std::int16_t> ids;
    if (current.world && current.world->neighborhood) {
        const World& world = *current.world;
        for (const auto& [id, neighbor] : world.neighborhood->neighbors) {
            if (isFamilyTreeOnly(world, current.codeSource, id)) continue;
            const std::vector<std::int16_t>* data = world.livePersonData(id);
            // A neighbor without person data, or with too little of it, counts as species 0.
            std::int16_t species = data && data->size() > kSpeciesData ? (*data)[kSpeciesData] : 0;
            if (speciesPasses(static_cast<std::uint32_t>(mask), species)) ids.push_back(id);
        }
    }
    return pushShorts(L, ids);
}

int getObjectDefinitionGuids(lua_State* L) {
    CodeSource* code = call(L).codeSource;
    std::vector<std::uint32_t> guids = code ? code->objectDefinitionGuids() : std::vector<std::uint32_t>{};
    lua_newtable(L);
    for (std::size_t i = 0; i < guids.size(); ++i) {
        pushUnsigned(L, guids[i]);
        // lua_rawseti pops the GUID, which leaves the table on top for the next round.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

} // namespace wrn::sim::lua_detail
