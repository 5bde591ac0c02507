/*
 * Answers script questions about lots, apartments and neighborhoods from the running call's world
 * and its saved neighborhood. Arguments are read from stack index 2 on. Lot questions look the lot
 * up in the saved maps, and an unknown lot raises an error in some handlers and gives false or 0
 * in others. Apartment questions first require an apartment lot, then compare door attributes with
 * the data of a person or saved neighbor. Neighborhood questions go through recordOf and
 * currentRecord, where a null record means unknown.
 */
#include "sim/script/script_neighborhood_lots.h"

#include "lua50/lua.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_instance.h"
#include "sim/script/script_objects.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim::lua_detail {
namespace {

constexpr std::int16_t kAttributeError = 6;
constexpr std::size_t kDoorData = 59;
constexpr std::int16_t kDoorKind = 26;
constexpr std::size_t kDoorWord = 75;
constexpr std::uint16_t kApartmentDoorWord = 204;
constexpr std::size_t kResidentData = 31;
constexpr std::size_t kVisitorData = 32;
constexpr std::size_t kApartmentKeyData = 61;
constexpr std::size_t kRoommateData = 84;
constexpr std::int16_t kApartmentResident = 8;
// Door keys from this value up do not settle a match alone; the door's resident must match too.
constexpr std::int16_t kSharedKeys = 32000;
constexpr std::uint8_t kWitchLot = 10;
// A record's type is the position here plus one: 1 is "primary" and 7 is "tropics". Both the type
// names and the count by type depend on this order.
constexpr std::array<const char*, 7> kNeighborhoodTypes{"primary", "university", "downtown", "suburb",
                                                        "asia",    "mountains",  "tropics"};

const SavedNeighborhood* savedOf(lua_State* L) {
    World* world = call(L).world;
    return world ? world->neighborhood.get() : nullptr;
}

// Also proves that the world exists, so callers may use it without another null test once this has
// answered true.
bool onApartmentLot(lua_State* L) {
    World* world = call(L).world;
    return world && (world->lotType == 8 || world->lotType == 9);
}

// The size test must precede the read of the definition word; an object with a shorter definition
// simply is not a door.
bool isDoor(const SimObject& object) {
    return object.objectData[kDoorData] == kDoorKind && object.definition.words.size() > kDoorWord &&
           object.definition.words[kDoorWord] == kApartmentDoorWord;
}

// A person without data reads as 0 in every field, so callers that give 0 a meaning must test
// personData themselves.
std::int16_t dataOf(const SimObject& person, std::size_t field) {
    return person.personData ? (*person.personData)[field] : std::int16_t{0};
}

// Tests bit 11 alone, since the shift binds before the mask: 2048 gives true, 2047 gives false.
bool roommateBit(const SimObject& person) { return (dataOf(person, kRoommateData) >> 11 & 1) != 0; }

// The lot's record must be known; its number for the text.
const SavedNeighborhood& lotOrError(lua_State* L, std::int32_t lot) {
    const SavedNeighborhood* saved = savedOf(L);
    if (!saved || !saved->lotTypes.contains(lot)) scriptCheckError(L, "Lot with id %d does not exist!", lot);
    return *saved;
}

// Keys start at 0, so three values land at 0, 1 and 2. Lua's own array functions start at 1 and
// pass over the first one.
template <typename Value> int pushFromZero(lua_State* L, const std::vector<Value>& values) {
    lua_newtable(L);
    for (std::size_t i = 0; i < values.size(); ++i) {
        lua_pushnumber(L, static_cast<double>(values[i]));
        lua_rawseti(L, -2, static_cast<int>(i));
    }
    return 1;
}

// Shared by the four apartment lists; the column function picks which tenant field is returned.
// The lot is checked first, so an unknown lot raises an error while a known lot without tenants
// gives an empty table.
template <typename Column> int pushApartmentColumn(lua_State* L, Column column) {
    std::int32_t lot = argInt(L, 2);
    lotOrError(L, lot);
    std::vector<std::uint32_t> values;
    for (const nhood::LotDescription::Tenant& tenant : call(L).world->lotApartments(lot))
        values.push_back(column(tenant));
    return pushFromZero(L, values);
}

// Decides whether a door belongs to a neighbor by comparing its attribute 13 with their key and
// its attribute 15 with their resident number. A person on the lot with the neighbor's guid
// supplies live values; otherwise the saved data and the neighbor's own id stand in.
bool apartmentDoorOf(const World& world, const std::vector<std::int16_t>& door, const SavedNeighbor& neighbor,
                     std::int16_t neighborId) {
    const SimObject* person = world.nextAfter(
        0, [&](const SimObject& object) { return isPerson(object) && guidOf(object) == neighbor.guid; });
    // Live data wins over saved data, and saved data too short to hold the key counts as key 0.
    std::int16_t key = person                                           ? dataOf(*person, kApartmentKeyData)
                       : neighbor.personData.size() > kApartmentKeyData ? neighbor.personData[kApartmentKeyData]
                                                                        : std::int16_t{0};
    std::int16_t resident = person ? dataOf(*person, kResidentData) : neighborId;
    // Attribute 15 is read below, so 16 entries are needed. The door search in neighborsApartment
    // relies on this test, having none of its own.
    if (door.size() < 16) return false;
    // With key 120 on both sides the door matches at once; with key 32000 on both sides attribute
    // 15 must also equal the resident.
    if (door[13] == key) return key < kSharedKeys || door[15] == resident;
    // When the keys differ, only a person found in the world can still match: the roommate bit
    // must be set, the door's key must be below 32000 and attribute 15 must equal their resident
    // number.
    return person && door[13] < kSharedKeys && door[15] == resident && roommateBit(*person);
}

const nhoodid::NeighborhoodId* recordOf(lua_State* L, std::int32_t id) {
    const SavedNeighborhood* saved = savedOf(L);
    if (!saved || !saved->neighborhoodRecords) return nullptr;
    auto found = saved->neighborhoodRecords->find(id);
    return found != saved->neighborhoodRecords->end() ? &found->second : nullptr;
}

// Null when the neighborhood id is not set or has no record. A non-null result proves that the
// saved neighborhood and its records exist, which later handlers rely on.
const nhoodid::NeighborhoodId* currentRecord(lua_State* L) {
    const SavedNeighborhood* saved = savedOf(L);
    return saved && saved->neighborhoodId ? recordOf(L, *saved->neighborhoodId) : nullptr;
}

// A null record, type 0 and types above 7 all give "unknown" rather than an error.
int pushTypeName(lua_State* L, const nhoodid::NeighborhoodId* record) {
    const char* name = "unknown";
    if (record && record->type >= 1 && record->type <= kNeighborhoodTypes.size())
        name = kNeighborhoodTypes[record->type - 1];
    lua_pushstring(L, name);
    return 1;
}

} // namespace

int newNeighborhood(lua_State* L) { return pushInstance(L, "Neighborhood", 0); }

// True needs all of: a person on the lot, person data, a visitor field of 0 and the roommate bit.
int isRoommate(lua_State* L) {
    const SimObject* person = personOnLot(call(L), argShort(L, 2));
    lua_pushboolean(L, person && person->personData && dataOf(*person, kVisitorData) == 0 && roommateBit(*person));
    return 1;
}

// An unknown lot, or no neighborhood, answers false here, whereas lotType raises an error for it.
int isValidLot(lua_State* L) {
    const SavedNeighborhood* saved = savedOf(L);
    lua_pushboolean(L, saved && saved->lotsWithPackages.contains(argInt(L, 2)));
    return 1;
}

int isApartmentDoor(lua_State* L) {
    const SimObject* object = onApartmentLot(L) ? call(L).world->findIncludingRemoved(argShort(L, 2)) : nullptr;
    lua_pushboolean(L, object && isDoor(*object));
    return 1;
}

int isApartmentResident(lua_State* L) {
    const SimObject* person = onApartmentLot(L) ? personOnLot(call(L), argShort(L, 2)) : nullptr;
    lua_pushboolean(L, person && dataOf(*person, kVisitorData) == kApartmentResident);
    return 1;
}

int apartmentLinkedLots(lua_State* L) {
    return pushApartmentColumn(L, [](const auto& tenant) { return tenant.lot; });
}
int apartmentLinkedFamilies(lua_State* L) {
    return pushApartmentColumn(L, [](const auto& tenant) { return tenant.family; });
}
int apartmentLinkedControlRooms(lua_State* L) {
    return pushApartmentColumn(L, [](const auto& tenant) { return tenant.controlRoom; });
}
int roommateIds(lua_State* L) {
    return pushApartmentColumn(L, [](const auto& tenant) { return tenant.roommate; });
}

// Two cases are kept apart: an unknown lot raises an error, a known lot without a base lot answers
// 0.
int apartmentBaseLot(lua_State* L) {
    std::int32_t lot = argInt(L, 2);
    const SavedNeighborhood& saved = lotOrError(L, lot);
    auto base = saved.apartmentBaseLots.find(lot);
    lua_pushnumber(L, base != saved.apartmentBaseLots.end() ? base->second : 0);
    return 1;
}

int isNeighborsApartment(lua_State* L) {
    std::int16_t neighborId = argShort(L, 2);
    std::int16_t doorId = argShort(L, 3);
    World* world = call(L).world;
    // Off an apartment lot this stays null, so the world is not touched on the next line either.
    const SimObject* anyDoor = onApartmentLot(L) ? world->findIncludingRemoved(doorId) : nullptr;
    const SavedNeighbor* neighbor = anyDoor && isDoor(*anyDoor) ? world->neighbor(neighborId) : nullptr;
    if (!neighbor) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const SimObject& door = objectOrNamedError(L, doorId);
    // This path raises an error for a door with 16 attributes or fewer instead of answering false.
    if (door.attributes.size() <= 16) gameError(L, kAttributeError);
    lua_pushboolean(L, apartmentDoorOf(*world, door.attributes, *neighbor, neighborId));
    return 1;
}

// Gives the id of the first door that matches, searching from id 0, or 0 when there is none.
int neighborsApartment(lua_State* L) {
    std::int16_t neighborId = argShort(L, 2);
    World* world = call(L).world;
    const SavedNeighbor* neighbor = onApartmentLot(L) ? world->neighbor(neighborId) : nullptr;
    const SimObject* door =
        neighbor ? world->nextAfter(0,
                                    [&](const SimObject& object) {
                                        return isDoor(object) &&
                                               apartmentDoorOf(*world, object.attributes, *neighbor, neighborId);
                                    })
                 : nullptr;
    lua_pushnumber(L, door ? door->id : 0);
    return 1;
}

int lotOwner(lua_State* L) {
    std::int32_t lot = argInt(L, 2);
    const SavedNeighborhood& saved = lotOrError(L, lot);
    auto owner = saved.lotOwners.find(lot);
    lua_pushnumber(L, owner != saved.lotOwners.end() ? owner->second : 0);
    return 1;
}

int witchLotType(lua_State* L) {
    World* world = call(L).world;
    // The 0 serves only as the number in the error text when there is no current lot.
    std::int32_t current = world && world->currentLot ? *world->currentLot : 0;
    const SavedNeighborhood* saved = savedOf(L);
    if (!world || !world->currentLot || !saved || !saved->lotTypes.contains(current))
        scriptCheckError(L, "Lot with id %d does not exist!", current);
    // Type 10 stops the script as unsupported; the other known types answer 0.
    if (saved->lotTypes.at(current) == kWitchLot)
        stopUnsupported(L, "Neighborhood:getWitchLotType on a lot of type 10");
    lua_pushnumber(L, 0);
    return 1;
}

int lotType(lua_State* L) {
    std::int32_t lot = argInt(L, 2);
    lua_pushnumber(L, lotOrError(L, lot).lotTypes.at(lot));
    return 1;
}

// Keys start at 1 here, unlike the apartment lists. Without a world the table is empty.
int lotIdsInAllNeighborhoods(lua_State* L) {
    World* world = call(L).world;
    std::vector<std::int32_t> lots = world ? world->placedLotIds() : std::vector<std::int32_t>{};
    lua_newtable(L);
    for (std::size_t i = 0; i < lots.size(); ++i) {
        lua_pushnumber(L, lots[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int neighborhoodIdFromLotId(lua_State* L) {
    std::int32_t lot = argInt(L, 2);
    const SavedNeighborhood* saved = savedOf(L);
    if (!saved || !saved->lotNeighborhoods.contains(lot))
        scriptCheckError(L, "Unable to find associated neighborhood for lot %d!", lot);
    lua_pushnumber(L, saved->lotNeighborhoods.at(lot));
    return 1;
}

int newNeighborhoodManager(lua_State* L) { return pushInstance(L, "NeighborhoodManager", 0); }

int isValidNeighborhood(lua_State* L) {
    lua_pushboolean(L, recordOf(L, argInt(L, 2)) != nullptr);
    return 1;
}

int neighborhoodType(lua_State* L) { return pushTypeName(L, recordOf(L, argInt(L, 2))); }

int currentNeighborhoodType(lua_State* L) { return pushTypeName(L, currentRecord(L)); }

int seasonOfQuadrant(lua_State* L) {
    const nhoodid::NeighborhoodId* record = recordOf(L, argInt(L, 2));
    // An unknown neighborhood answers -1 before the quadrant is looked at, so a bad quadrant
    // raises nothing there.
    if (!record) {
        lua_pushnumber(L, -1);
        return 1;
    }
    // The unsigned cast lets one comparison catch negatives too: -1 becomes 4294967295, which is
    // above 3.
    auto quadrant = static_cast<std::uint32_t>(argInt(L, 3));
    if (quadrant > 3) stopUnsupported(L, "getSeasonOfQuadrant outside quadrants 0-3");
    lua_pushnumber(L, record->smallValues[quadrant]);
    return 1;
}

// Counts neighborhoods that share the current one's name, optionally narrowed by a type name in
// argument 2 and a kind number in argument 3. Without a current record the count is 0.
int neighborhoodsOfTypeCount(lua_State* L) {
    std::uint32_t wanted = 0;
    if (lua_type(L, 2) == LUA_TSTRING) {
        std::string name(lua_tostring(L, 2), lua_strlen(L, 2));
        // "downtown" at position 2 gives 3. A name not in the list leaves wanted at 0, which means
        // no filter by type.
        for (std::size_t i = 0; i < kNeighborhoodTypes.size(); ++i)
            if (name == kNeighborhoodTypes[i]) wanted = static_cast<std::uint32_t>(i + 1);
    }
    std::optional<std::int64_t> kind;
    if (lua_type(L, 3) == LUA_TNUMBER) kind = argInteger(L, 3);
    const nhoodid::NeighborhoodId* current = currentRecord(L);
    std::size_t count = 0;
    if (current) {
        for (const auto& [id, record] : *savedOf(L)->neighborhoodRecords) {
            // Records with an empty second name are left out whatever the filters say.
            if (record.name != current->name || record.secondName.empty()) continue;
            if (wanted != 0 && record.type != wanted) continue;
            if (kind && static_cast<std::int64_t>(record.kind) != *kind) continue;
            ++count;
        }
    }
    lua_pushnumber(L, static_cast<double>(count));
    return 1;
}

int neighborhoodIds(lua_State* L) {
    const nhoodid::NeighborhoodId* current = currentRecord(L);
    const SavedNeighborhood* saved = savedOf(L);
    lua_newtable(L);
    // A current record implies a saved neighborhood, so saved needs no null test of its own. Every
    // early return here leaves the empty table as the result.
    if (!current || !saved->neighborhoodsByName) return 1;
    auto ids = saved->neighborhoodsByName->find(current->name);
    if (ids == saved->neighborhoodsByName->end()) return 1;
    for (std::size_t i = 0; i < ids->second.size(); ++i) {
        lua_pushnumber(L, ids->second[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

} // namespace wrn::sim::lua_detail
