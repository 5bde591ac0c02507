#pragma once

struct lua_State;

// "CachedFamily", "CachedNeighbor" and "CachedPerson", and the global functions on neighbors' person data and
// relationships. What they change goes into the World's own copy of the neighborhood.
namespace wrn::sim::lua_detail {

int newCachedFamily(lua_State* L);
int familyId(lua_State* L);
int familyLotId(lua_State* L);
int familyCurrentLotId(lua_State* L);
int familyVacationLotId(lua_State* L);
int familyMembers(lua_State* L);
int familyMemberCount(lua_State* L);
int familyLastSavedFunds(lua_State* L);

int newCachedNeighbor(lua_State* L);
int neighborPersonData(lua_State* L);
int setNeighborPersonDataOf(lua_State* L);
int neighborGuid(lua_State* L);
int neighborOutfitProperty(lua_State* L);
int neighborFullName(lua_State* L);

int newCachedPerson(lua_State* L);
int personData(lua_State* L);
int setPersonDataOf(lua_State* L);
int queuedInteractionCount(lua_State* L);
int queuedInteractionId(lua_State* L);
int queuedInteractionObjectId(lua_State* L);
int personGuid(lua_State* L);
int unlockVacationCollectible(lua_State* L);
int isQueuedObjectAdvertisingFor(lua_State* L);
int isAccessibleRoom(lua_State* L);
int friendsRequiredForPromotion(lua_State* L);

int getNeighborPersonData(lua_State* L);
int setNeighborPersonData(lua_State* L);
int getNeighborData(lua_State* L);
int getNeighborRelationship(lua_State* L);
int setNeighborRelationship(lua_State* L);

} // namespace wrn::sim::lua_detail
