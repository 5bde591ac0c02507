#pragma once

struct lua_State;

// "nWorld": where objects are and what the lot is like at a place, in the scripts' own order: a script's x is the
// objects' y, its y their x, and its levels count from 0.
namespace wrn::sim::lua_detail {

int getObjectTile(lua_State* L);
int getObjectLocation(lua_State* L);
int isOutsideForWeather(lua_State* L);
int getLoadBearingRoomAtLocation(lua_State* L);
int getRoomAtLocation(lua_State* L);
int canMoveObjectToLocation(lua_State* L);
int moveObjectToLocation(lua_State* L);
int hasSolidFloor(lua_State* L);
int hasSolidGround(lua_State* L);
int hasStage(lua_State* L);
int isLocked(lua_State* L);
int isBeachLocation(lua_State* L);
int getObjectsOnTile(lua_State* L);
int getTerrainElevationForObject(lua_State* L);
int getMinX(lua_State* L);
int getMaxX(lua_State* L);
int getMinY(lua_State* L);
int getMaxY(lua_State* L);
int getLotSizeX(lua_State* L);
int getLotSizeY(lua_State* L);
int getMinLevel(lua_State* L);
int getMaxLevel(lua_State* L);
int getNumLevels(lua_State* L);
int getNumWallSections(lua_State* L);
int getRoomOnSideOfWall(lua_State* L);

} // namespace wrn::sim::lua_detail
