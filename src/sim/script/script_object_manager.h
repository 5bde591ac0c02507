#pragma once

struct lua_State;

namespace wrn::sim {
class World;
struct SimObject;
} // namespace wrn::sim

// "ObjectManager": the lists of objects, persons and neighbors scripts search, and deleting objects.
namespace wrn::sim::lua_detail {

// Deletes the object and, down to 16 levels of nested containers, the objects in its slots; a person in a slot is
// only taken out of it. An object already being deleted is not entered again.
void deleteWithContents(World& world, SimObject& object);

int newObjectManager(lua_State* L);
int verifyObjectId(lua_State* L);
int removeObjectInstance(lua_State* L);
int verifyNeighborId(lua_State* L);
int isValidObjectGuid(lua_State* L);
int getObjectGuidFromObjectId(lua_State* L);
int getObjectIdFromGuid(lua_State* L);
int getDirectionToObject(lua_State* L);
int getPersonIdFromGuid(lua_State* L);
int getPersonIds(lua_State* L);
int getObjectIds(lua_State* L);
int getNeighborIds(lua_State* L);
int getObjectDefinitionGuids(lua_State* L);

} // namespace wrn::sim::lua_detail
