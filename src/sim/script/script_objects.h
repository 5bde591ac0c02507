#pragma once

#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct lua_State;

namespace wrn::sim {
class CodeSource;
struct ObjectType;
class World;
struct ScriptCall;
struct SimObject;
} // namespace wrn::sim

// The rules the script API shares about the lot's objects, and the global functions and "ObjectDefinition"
// methods that read and change them.
namespace wrn::sim::lua_detail {

inline constexpr std::int16_t kMissingObjectError = 155;
inline constexpr std::int16_t kUnknownTypeError = 122;
inline constexpr std::int16_t kNotAPersonError = 28;
inline constexpr std::int16_t kMissingNeighborError = 55;
inline constexpr std::size_t kSpeciesData = 186; // of person data

// The entry of the index in argument `at`, read as unsigned so that a negative one lies past every end; past the
// end, the game error.
template <typename Values> std::int16_t& entryOrError(lua_State* L, Values& values, std::int16_t code, int at) {
    std::uint32_t index = argUnsigned(L, at);
    if (index >= values.size()) gameError(L, code);
    return values[index];
}

// The World's live person of the id; null without a World, for a missing object or one that is not a person.
SimObject* personOnLot(const ScriptCall& call, std::int16_t id);
// The World's live object of the id; without a World or the object, game error 155 "Could not find object!".
SimObject& objectOrError(lua_State* L, std::int16_t id);
// The same, failing with "Could not find object: %d" and the id.
SimObject& objectOrNamedError(lua_State* L, std::int16_t id);
// The code source's type of the GUID; without a code source or the type, game error 122.
const ObjectType& typeOrError(lua_State* L, std::uint32_t guid);
// Object data 56 bit 0 or bit 2: searches pass over it unless they include all.
bool isHidden(const SimObject& object);
// Person data 186; 0 without person data.
std::int16_t speciesOf(const SimObject& object);
// A mask of 0 passes everyone; otherwise bit (species & 31) must be set.
bool speciesPasses(std::uint32_t mask, std::int16_t species);
// Unlinked on this lot, or of a type that is kept only for the family tree (definition field 9 = 17).
bool isFamilyTreeOnly(const World& world, CodeSource* code, std::int16_t neighbor);

// Person data as "GetPersonData" and "SetPersonData" read and write them, the index in argument `at`.
int pushPersonDataAt(lua_State* L, SimObject& person, int at);
void setPersonDataAt(lua_State* L, SimObject& person, int at);
// The values under keys 1 to n.
int pushShorts(lua_State* L, const std::vector<std::int16_t>& values);

int getObjectName(lua_State* L);
int getObjectGroupId(lua_State* L);
int getObjectAttribute(lua_State* L);
int setObjectAttribute(lua_State* L);
int getObjectSemiAttribute(lua_State* L);
int setObjectSemiAttribute(lua_State* L);
int getObjectData(lua_State* L);
int setObjectData(lua_State* L);
int getObjectIdInSlot(lua_State* L);
int getNumObjectArrays(lua_State* L);
int getObjectArrayCopy(lua_State* L);
int setObjectArray(lua_State* L);
int getObjectDefinitionField(lua_State* L);
int getString(lua_State* L);
int getStringBySelector(lua_State* L);
int getPersonMotive(lua_State* L);
int setPersonMotive(lua_State* L);
int getPersonData(lua_State* L);
int setPersonData(lua_State* L);

int newObjectDefinition(lua_State* L);
int definitionField(lua_State* L);

} // namespace wrn::sim::lua_detail
