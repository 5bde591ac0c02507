/*
 * Gives scripts access to families, saved neighbors and people on the lot. A CachedFamily,
 * CachedNeighbor or CachedPerson instance holds only an id: it is checked when the instance is
 * made and looked up again by later calls, so no pointer outlives a call. Where the lookup fails,
 * most family and neighbor getters answer 0 or an empty value, while the CachedPerson functions
 * raise an error. The last functions take neighbor ids as plain arguments, read or write neighbor
 * data and relationships directly, and are stricter about bad input.
 */
#include "sim/script/script_neighbors.h"

#include "formats/code/ttab.h"
#include "lua50/lua.h"
#include "sim/autonomy/advertisement_group.h"
#include "sim/autonomy/advertisements.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/primitives/dialogs/object_names.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_instance.h"
#include "sim/script/script_objects.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace wrn::sim::lua_detail {
namespace {

constexpr std::int16_t kNoFamilyError = 154;
constexpr std::int16_t kNeighborDataIndexError = 33;
constexpr std::int16_t kNeighborFieldError = 20;
// CachedNeighbor reads and writes end at index 230 even where the data is longer. The
// plain-argument functions use the full length instead.
constexpr std::size_t kNeighborDataShown = 231;
constexpr std::size_t kOwnNeighborData = 31;
constexpr std::size_t kCareerLevelData = 57;
constexpr std::size_t kCareerLowData = 89;
constexpr std::size_t kCareerHighData = 90;
constexpr std::uint16_t kCareerConstants = 0x1003;
constexpr std::uint32_t kFriendGuid = 0x53FEA775;
constexpr std::uint32_t kEnemyGuid = 0x74BF3B69;

// Identifiers that count for hair, skin and eye colour, results 2 to 7.
constexpr std::array<std::array<const char*, 6>, 3> kColourIds{{
    {"00000001-0000-0000-0000-000000000000", "00000002-0000-0000-0000-000000000000",
     "00000003-0000-0000-0000-000000000000", "00000004-0000-0000-0000-000000000000",
     "00000005-0000-0000-0000-000000000000", "00000006-0000-0000-0000-000000000000"},
    {"00000001-0000-0000-0000-000000000000", "00000002-0000-0000-0000-000000000000",
     "00000003-0000-0000-0000-000000000000", "00000004-0000-0000-0000-000000000000",
     "6baf064a-85ad-4e37-8d81-a987e9f8da46", "b6ee1dbc-5bb3-4146-8315-02bd64eda707"},
    {"51c4a750-c9f4-4cfe-801c-898efc360cb7", "32dee745-b6ce-419f-9e86-ae93802d2682",
     "e43f3360-3a08-4755-8b83-a0d37a6c424b", "2d6839c5-0b7c-48a1-9c55-4bd9cc873b0f",
     "0758508c-7111-40f9-b33b-706464626ac9", "12d4f3e1-fdbe-4fe7-ace3-46dd9ff52b51"},
}};
constexpr std::array<const char*, 3> kColourKeys{"haircolor", "skincolor", "eyecolor"};

// The instance's value; 0 without an instance.
std::int32_t selfValue(lua_State* L) {
    ScriptInstance* self = selfInstance(L);
    return self ? self->value : 0;
}

// The family's saved-neighborhood facts, when there is an instance with a non-negative id and a neighborhood.
const SavedNeighborhood* familyNeighborhood(lua_State* L, std::int32_t family) {
    World* world = call(L).world;
    return family >= 0 && world ? world->neighborhood.get() : nullptr;
}

// Position 0, 1 or 2 in the world's list for the family picks the lot; a shorter list, a negative
// family or no world gives 0.
int pushFamilyLot(lua_State* L, std::size_t which) {
    std::int32_t family = selfValue(L);
    World* world = call(L).world;
    std::uint32_t lot = 0;
    if (family >= 0 && world) {
        std::vector<std::uint32_t> lots = world->familyLotIds(static_cast<std::uint32_t>(family));
        if (which < lots.size()) lot = lots[which];
    }
    // Lot ids go to scripts as signed numbers, so 0xFFFFFFFF arrives as -1.
    lua_pushnumber(L, static_cast<std::int32_t>(lot));
    return 1;
}

// Looks the person up afresh on each call, so an instance whose person has left the lot raises an
// error here. Callers can use the reference without a test.
SimObject& cachedPerson(lua_State* L) {
    SimObject* person = personOnLot(call(L), static_cast<std::int16_t>(selfValue(L)));
    if (!person) gameError(L, kNotAPersonError);
    return *person;
}

// Positions count from 0: a queue of three accepts 0, 1 and 2, and an empty queue accepts none.
const QueuedInteraction& queuedAt(lua_State* L, const SimObject& person) {
    auto index = static_cast<std::int16_t>(argInt(L, 2));
    if (index < 0 || static_cast<std::size_t>(index) >= person.queue.size())
        scriptCheckError(L, "No interaction at index %d.", index);
    return person.queue[static_cast<std::size_t>(index)];
}

// Callers pass the text to stop with, so the message names the script function that needed the
// neighborhood.
World& neighborhoodWorld(lua_State* L, const char* withoutNeighborhood) {
    World* world = call(L).world;
    if (!world || !world->neighborhood) stopUnsupported(L, withoutNeighborhood);
    return *world;
}

// Returns the vector the world points to, so setNeighborPersonData can write through this
// reference.
std::vector<std::int16_t>& neighborDataOrError(lua_State* L, std::int16_t neighbor) {
    World* world = call(L).world;
    std::vector<std::int16_t>* data = world ? world->neighborPersonData(neighbor) : nullptr;
    if (!data) gameError(L, kMissingNeighborError);
    return *data;
}

// The limit is the data's real length, and an index outside it raises an error, where the
// CachedNeighbor functions answer 0 or ignore the write.
std::size_t neighborDataIndex(lua_State* L, const std::vector<std::int16_t>& data) {
    std::int16_t index = argShort(L, 2);
    if (index < 0 || static_cast<std::size_t>(index) >= data.size()) gameError(L, kNeighborDataIndexError);
    return static_cast<std::size_t>(index);
}

// The relationship values from a to b, checked as both relationship functions check them.
struct RelationshipArgs {
    World& world;
    std::int16_t a, b, index;
};

// Both neighbors must exist, in that order of checks after the neighborhood itself. The index is
// passed on untested because the two callers handle a negative one in their own way.
RelationshipArgs relationshipArgs(lua_State* L, const char* withoutNeighborhood) {
    World& world = neighborhoodWorld(L, withoutNeighborhood);
    std::int16_t a = argShort(L, 1), b = argShort(L, 2);
    if (!world.neighbor(a) || !world.neighbor(b)) gameError(L, kMissingNeighborError);
    return {world, a, b, argShort(L, 3)};
}

// A relationship keeps at most 256 values; a longer list would fail every later save of the neighborhood.
constexpr std::int16_t kRelationshipValues = 256;

// Makes the list long enough for the index and returns it: index 5 on an empty list gives six
// zeros, and existing values stay. The index must not be negative; both callers return before that
// case, since the cast to an unsigned size would spoil the comparison.
std::vector<std::int32_t>& valuesReaching(lua_State* L, RelationshipArgs& args) {
    if (args.index >= kRelationshipValues)
        scriptCheckError(L, "Relationship index %d is past the 256 values a relationship keeps.", args.index);
    std::vector<std::int32_t>& values = args.world.neighborRelationship(args.a, args.b);
    if (values.size() <= static_cast<std::size_t>(args.index)) values.resize(static_cast<std::size_t>(args.index) + 1);
    return values;
}

// Turns a colour identifier into a script number: the first in its column gives 2, the sixth gives
// 7. A missing property or an identifier outside the column gives 1.
int colourOf(const propset::Map& age, std::size_t property) {
    auto found = age.find(kColourKeys[property]);
    std::string id = found != age.end() ? found->second : std::string();
    // The table is in lower case, so the stored text must be lowered before comparing. Taking
    // unsigned char keeps tolower defined for bytes above 127.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto& column = kColourIds[property];
    auto match = std::find(column.begin(), column.end(), id);
    return match != column.end() ? static_cast<int>(match - column.begin()) + 2 : 1;
}

// Friend tokens of the person's neighbor inventory, less enemy tokens.
int friendCount(World& world, const PersonData& data, std::uint32_t career) {
    Inventory* inventory = world.inventory(inventory_kind::kNeighbor, data[kOwnNeighborData]);
    if (!inventory) return 0;
    // Token properties are 16-bit, so the career guid is split to match them: 0x00010002 gives low
    // 2 and high 1.
    auto low = static_cast<std::int16_t>(career), high = static_cast<std::int16_t>(career >> 16);
    int count = 0;
    for (const auto& token : inventory->singularTokens) {
        // Empty slots and tokens with a flag or category other than 0 do not count either way.
        if (!token || token->flags != 0 || token->category != 0) continue;
        const std::vector<std::int16_t>& p = token->properties;
        // Properties past the end of a short list read as 0, which the career test below rejects.
        auto property = [&](std::size_t i) { return i < p.size() ? p[i] : std::int16_t{0}; };
        // Enemy tokens are not balanced against zero, so the result can be negative.
        if (token->guid == kEnemyGuid) --count;
        if (token->guid != kFriendGuid) continue;
        // A friend token without properties counts once.
        if (p.empty()) {
            ++count;
        } else if (property(0) <= 2) {
            // A first property of 0 or 1 counts once and 2 counts nothing here; above 2 the token
            // is skipped altogether.
            if (property(0) != 2) ++count;
            // A career match adds one more: a token with properties 1, low, high counts twice, one
            // with 2, low, high counts once. Both halves must be non-zero, so a career guid with a
            // zero half gets no bonus.
            if (property(1) == low && property(2) == high && property(1) != 0 && property(2) != 0) ++count;
        }
    }
    return count;
}

} // namespace

int newCachedFamily(lua_State* L) {
    std::int32_t family = argInt(L, 1);
    const SavedNeighborhood* saved = familyNeighborhood(L, family);
    // A negative id is caught by the null result, so the cast to unsigned only sees valid ids.
    if (!saved || !saved->familyLots.contains(static_cast<std::uint32_t>(family))) gameError(L, kNoFamilyError);
    return pushInstance(L, "CachedFamily", family);
}

int familyId(lua_State* L) {
    lua_pushnumber(L, selfValue(L));
    return 1;
}

int familyLotId(lua_State* L) { return pushFamilyLot(L, 0); }
int familyCurrentLotId(lua_State* L) { return pushFamilyLot(L, 1); }
int familyVacationLotId(lua_State* L) { return pushFamilyLot(L, 2); }

// Turns the family's stored guids into neighbor ids. The list can be shorter than
// familyMemberCount reports, because entries are dropped here that the count includes.
int familyMembers(lua_State* L) {
    std::int32_t family = selfValue(L);
    const SavedNeighborhood* saved = familyNeighborhood(L, family);
    std::vector<std::int16_t> ids;
    if (saved) {
        auto members = saved->familyMembers.find(static_cast<std::uint32_t>(family));
        const World& world = *call(L).world;
        for (std::uint32_t guid :
             members != saved->familyMembers.end() ? members->second : std::vector<std::uint32_t>{}) {
            if (guid == 0) continue;
            std::int16_t id = world.neighborWithGuid(guid);
            // Id 0 means no neighbor has this guid. Neighbors that exist only for the family tree
            // are left out as well.
            if (id != 0 && !isFamilyTreeOnly(world, call(L).codeSource, id)) ids.push_back(id);
        }
    }
    return pushShorts(L, ids);
}

// Counts the stored entries as they are, including zero guids and members without a neighbor.
int familyMemberCount(lua_State* L) {
    std::int32_t family = selfValue(L);
    const SavedNeighborhood* saved = familyNeighborhood(L, family);
    std::size_t count = 0;
    if (saved) {
        auto members = saved->familyMembers.find(static_cast<std::uint32_t>(family));
        if (members != saved->familyMembers.end()) count = members->second.size();
    }
    lua_pushnumber(L, static_cast<double>(count));
    return 1;
}

int familyLastSavedFunds(lua_State* L) {
    auto family = static_cast<std::uint32_t>(selfValue(L));
    World* world = call(L).world;
    std::int64_t funds = 0;
    if (world) {
        // A figure held by the world itself wins over the one stored with the neighborhood, which
        // is only a fallback.
        if (auto own = world->lastSavedFunds.find(family); own != world->lastSavedFunds.end()) {
            funds = own->second;
        } else if (world->neighborhood && world->neighborhood->familyLots.contains(family)) {
            // The stored number is read as signed 32-bit, so 0xFFFFFF9C comes out as -100. A known
            // family without an entry keeps 0.
            const auto& stored = world->neighborhood->familyLastSavedFunds;
            if (auto entry = stored.find(family); entry != stored.end())
                funds = static_cast<std::int32_t>(entry->second);
        }
    }
    lua_pushnumber(L, static_cast<double>(funds));
    return 1;
}

int newCachedNeighbor(lua_State* L) {
    std::int16_t id = argShort(L, 1);
    World* world = call(L).world;
    if (!world || !world->neighbor(id)) gameError(L, kMissingNeighborError);
    return pushInstance(L, "CachedNeighbor", id);
}

int neighborPersonData(lua_State* L) {
    World* world = call(L).world;
    // The instance is tested separately because selfValue answers 0 without one, and 0 would then
    // be looked up like a real id.
    std::vector<std::int16_t>* data =
        selfInstance(L) && world ? world->neighborPersonData(static_cast<std::int16_t>(selfValue(L))) : nullptr;
    std::int16_t index = argShort(L, 2);
    // An index outside the data or the 231 shown values answers 0, the same as a field that holds
    // 0.
    bool inside = data && index >= 0 && static_cast<std::size_t>(index) < std::min(data->size(), kNeighborDataShown);
    lua_pushnumber(L, inside ? (*data)[static_cast<std::size_t>(index)] : 0);
    return 1;
}

int setNeighborPersonDataOf(lua_State* L) {
    World* world = call(L).world;
    std::vector<std::int16_t>* data =
        selfInstance(L) && world ? world->neighborPersonData(static_cast<std::int16_t>(selfValue(L))) : nullptr;
    std::int16_t index = argShort(L, 2);
    // A write outside the range is dropped without an error, and the third argument is then not
    // read.
    if (data && index >= 0 && static_cast<std::size_t>(index) < std::min(data->size(), kNeighborDataShown))
        (*data)[static_cast<std::size_t>(index)] = argShort(L, 3);
    return 0;
}

int neighborGuid(lua_State* L) {
    World* world = call(L).world;
    const SavedNeighbor* neighbor = world ? world->neighbor(static_cast<std::int16_t>(selfValue(L))) : nullptr;
    lua_pushnumber(L, neighbor ? static_cast<std::int32_t>(neighbor->guid) : 0);
    return 1;
}

// Properties 0 to 2 are hair, skin and eye colour, worked out here from the age data. Property 8
// and those from 12 up answer 0, and the rest are left to the world's neighborOutfitProperty
// callback.
int neighborOutfitProperty(lua_State* L) {
    const ScriptCall& current = call(L);
    auto id = static_cast<std::int16_t>(selfValue(L));
    const SavedNeighbor* neighbor = selfInstance(L) && current.world ? current.world->neighbor(id) : nullptr;
    // Each step depends on the one before, so a missing neighbor, type or code source ends as a
    // null age and a result of 0.
    const ObjectType* type = neighbor && current.codeSource ? current.codeSource->objectType(neighbor->guid) : nullptr;
    const propset::Map* age = type ? current.codeSource->ageData(type->group) : nullptr;
    std::int32_t outfit = argInt(L, 2);
    // The cast turns a negative property into a large one, which falls outside the range below and
    // answers 0.
    auto property = static_cast<std::uint16_t>(argInt(L, 3));
    int result = 0;
    if (age && property < 12 && property != 8) {
        if (property < 3) {
            result = colourOf(*age, property);
        } else {
            std::optional<std::int16_t> answer;
            if (current.world->neighborOutfitProperty)
                answer = current.world->neighborOutfitProperty(id, outfit, property);
            // No callback and a callback without an answer are treated alike: the script stops
            // with the property number in the text.
            if (!answer) stopUnsupported(L, ("CachedNeighbor:getOutfitProperty " + std::to_string(property)).c_str());
            result = *answer;
        }
    }
    lua_pushnumber(L, result);
    return 1;
}

int neighborFullName(lua_State* L) {
    const ScriptCall& current = call(L);
    auto id = static_cast<std::int16_t>(selfValue(L));
    const SavedNeighbor* neighbor = selfInstance(L) && current.world ? current.world->neighbor(id) : nullptr;
    std::string name;
    // A neighbor whose object type cannot be found gets an empty name, as does one without stored
    // names.
    if (neighbor && current.codeSource && current.codeSource->objectType(neighbor->guid))
        if (auto names = vm_detail::neighborNames(*current.world, *current.codeSource, id))
            name = vm_detail::fullName(names->first, names->second);
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int newCachedPerson(lua_State* L) {
    std::int16_t id = argShort(L, 1);
    // The check here covers only the moment of creation; cachedPerson repeats it on later use.
    if (!personOnLot(call(L), id)) gameError(L, kNotAPersonError);
    return pushInstance(L, "CachedPerson", id);
}

int personData(lua_State* L) { return pushPersonDataAt(L, cachedPerson(L), 2); }

int setPersonDataOf(lua_State* L) {
    setPersonDataAt(L, cachedPerson(L), 2);
    return 0;
}

int queuedInteractionCount(lua_State* L) {
    lua_pushnumber(L, static_cast<double>(cachedPerson(L).queue.size()));
    return 1;
}

// This is the interaction's index within its target's table, not its place in the queue, which is
// what the argument gives.
int queuedInteractionId(lua_State* L) {
    lua_pushnumber(L, queuedAt(L, cachedPerson(L)).index);
    return 1;
}

int queuedInteractionObjectId(lua_State* L) {
    lua_pushnumber(L, queuedAt(L, cachedPerson(L)).target);
    return 1;
}

int personGuid(lua_State* L) {
    lua_pushnumber(L, static_cast<std::int32_t>(guidOf(cachedPerson(L))));
    return 1;
}

int unlockVacationCollectible(lua_State* L) {
    SimObject& person = cachedPerson(L);
    // Numbers start at 1 and fill two 32-bit masks: 1 sets bit 0 of the first, 32 its bit 31, and
    // 33 gives n = 32, which sets bit 0 of the second. Setting a bit twice changes nothing.
    std::int32_t n = argInt(L, 2) - 1;
    if (n >= 0 && n <= 31)
        person.collectibleMasks[0] |= 1u << n;
    else
        person.collectibleMasks[1] |= 1u << (n & 31);
    lua_pushboolean(L, 1);
    return 1;
}

// Goes through the person's queue and answers true at the first interaction that advertises the
// motive to the person's group. Without a code source or world the answer is false.
int isQueuedObjectAdvertisingFor(lua_State* L) {
    SimObject& person = cachedPerson(L);
    if (speciesOf(person) != 0) stopUnsupported(L, "CachedPerson:isQueuedObjAdvertisingForX for a pet");
    auto motive = static_cast<std::uint32_t>(argInt(L, 2));
    const ScriptCall& current = call(L);
    bool advertises = false;
    if (current.codeSource && current.world) {
        const std::size_t group = advertisementGroup(person);
        for (const QueuedInteraction& entry : person.queue) {
            const SimObject* target = current.world->find(entry.target);
            // A queued target may no longer exist, so such an entry is passed over instead of
            // ending the search.
            if (!target) continue;
            ObjectInteractions table = interactionsOf(*current.codeSource, *target);
            // The queue entry holds only an index, so the interaction must be found again in the
            // target's own table; no table or no entry means no match.
            const ttab::Interaction* interaction = table.table ? ttab::find(*table.table, entry.index) : nullptr;
            if (interaction && advertisesTo(*interaction, group, motive)) {
                advertises = true;
                break;
            }
        }
    }
    lua_pushboolean(L, advertises);
    return 1;
}

int isAccessibleRoom(lua_State* L) {
    SimObject& person = cachedPerson(L);
    std::int32_t room = argInt(L, 2);
    const ScriptCall& current = call(L);
    // The range test keeps the cast honest: 65537 would otherwise become room 1. Without the
    // accessibleRooms callback no room counts as accessible.
    bool inside = room >= -32768 && room <= 32767 && current.accessibleRooms &&
                  current.accessibleRooms(person.id).contains(static_cast<std::int16_t>(room));
    lua_pushboolean(L, inside);
    return 1;
}

// Takes the friends needed for the next career level, subtracts friendCount and never answers
// below 0.
int friendsRequiredForPromotion(lua_State* L) {
    SimObject& person = cachedPerson(L);
    const PersonData& data = person.ensurePersonData();
    // Both halves pass through uint16 first, or a negative low half would spread its sign over the
    // high bits. A low half of -1 contributes just 0xFFFF.
    std::uint32_t career = static_cast<std::uint16_t>(data[kCareerLowData]) |
                           static_cast<std::uint32_t>(static_cast<std::uint16_t>(data[kCareerHighData])) << 16;
    CodeSource* code = call(L).codeSource;
    const ObjectType* type = career != 0 && code ? code->objectType(career) : nullptr;
    const std::vector<std::int16_t>* constants = type ? code->constants(type->group, kCareerConstants) : nullptr;
    std::int32_t required = 0;
    if (constants) {
        // Entry level + 1 describes the next level, so level 2 reads entry 3. Past the end of the
        // table nothing is needed.
        std::size_t at = static_cast<std::size_t>(data[kCareerLevelData] + 1);
        std::int32_t needed = at < constants->size() ? (*constants)[at] : 0;
        World* world = call(L).world;
        // Needing 5 with a count of 3 gives 2; a count of -1 raises it to 6. A count above the
        // need goes negative and is lifted to 0 below.
        required = static_cast<std::int16_t>(needed - (world ? friendCount(*world, data, career) : 0));
    }
    lua_pushnumber(L, std::max(required, 0));
    return 1;
}

int getNeighborPersonData(lua_State* L) {
    std::vector<std::int16_t>& data = neighborDataOrError(L, argShort(L, 1));
    lua_pushnumber(L, data[neighborDataIndex(L, data)]);
    return 1;
}

int setNeighborPersonData(lua_State* L) {
    std::vector<std::int16_t>& data = neighborDataOrError(L, argShort(L, 1));
    // The index is checked before the write, so a bad one raises an error and changes nothing.
    data[neighborDataIndex(L, data)] = argShort(L, 3);
    return 0;
}

int getNeighborData(lua_State* L) {
    std::int16_t field = argShort(L, 2);
    // The field is judged before the neighborhood: above 10 raises an error and below 0 answers 0,
    // even when no neighborhood is loaded.
    if (field > 10) gameError(L, kNeighborFieldError);
    if (field < 0) {
        lua_pushnumber(L, 0);
        return 1;
    }
    World& world = neighborhoodWorld(L, "GetNeighborData without a neighborhood");
    std::optional<std::uint16_t> value = world.neighborData(argShort(L, 1), static_cast<std::uint16_t>(field));
    // A field within 0 to 10 for which the world has no value stops the script with the field's
    // number.
    if (!value) stopUnsupported(L, ("GetNeighborData field " + std::to_string(field)).c_str());
    lua_pushnumber(L, *value);
    return 1;
}

int getNeighborRelationship(lua_State* L) {
    RelationshipArgs args = relationshipArgs(L, "GetNeighborRelationship without a neighborhood");
    const std::vector<std::int32_t>* values = args.world.neighborRelationshipIfAny(args.a, args.b);
    // A true fourth argument asks for the value to be made if absent: the list is grown, so a new
    // value reads as 0 instead of false.
    if (lua_toboolean(L, 4)) {
        // With that flag a negative index returns no result at all; without it the answer is
        // false.
        if (args.index < 0) return 0;
        values = &valuesReaching(L, args);
    }
    // False tells the script that there is no such value, which a plain 0 could not, being a valid
    // one.
    if (!values || args.index < 0 || static_cast<std::size_t>(args.index) >= values->size()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    pushUnsigned(L, static_cast<std::uint32_t>((*values)[static_cast<std::size_t>(args.index)]));
    return 1;
}

int setNeighborRelationship(lua_State* L) {
    RelationshipArgs args = relationshipArgs(L, "SetNeighborRelationship without a neighborhood");
    // A negative index is ignored, which also keeps it away from valuesReaching.
    if (args.index < 0) return 0;
    // Writing past the end grows the list first. The value is read as a 16-bit argument, though
    // the list holds 32-bit ones.
    valuesReaching(L, args)[static_cast<std::size_t>(args.index)] = argShort(L, 4);
    return 0;
}

} // namespace wrn::sim::lua_detail
