#pragma once

struct lua_State;

// "Neighborhood" and "NeighborhoodManager": the lots of the neighborhood (valid lots, types, owners, apartments and
// their doors, roommates) and the save folder's neighborhoods.
namespace wrn::sim::lua_detail {

int newNeighborhood(lua_State* L);
int isRoommate(lua_State* L);
int isValidLot(lua_State* L);
int isApartmentDoor(lua_State* L);
int isApartmentResident(lua_State* L);
int apartmentLinkedLots(lua_State* L);
int apartmentLinkedFamilies(lua_State* L);
int apartmentLinkedControlRooms(lua_State* L);
int roommateIds(lua_State* L);
int apartmentBaseLot(lua_State* L);
int isNeighborsApartment(lua_State* L);
int neighborsApartment(lua_State* L);
int lotOwner(lua_State* L);
int witchLotType(lua_State* L);
int lotType(lua_State* L);
int lotIdsInAllNeighborhoods(lua_State* L);
int neighborhoodIdFromLotId(lua_State* L);

int newNeighborhoodManager(lua_State* L);
int isValidNeighborhood(lua_State* L);
int neighborhoodType(lua_State* L);
int currentNeighborhoodType(lua_State* L);
int seasonOfQuadrant(lua_State* L);
int neighborhoodsOfTypeCount(lua_State* L);
int neighborhoodIds(lua_State* L);

} // namespace wrn::sim::lua_detail
