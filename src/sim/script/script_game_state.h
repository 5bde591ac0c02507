#pragma once

#include <cstddef>

struct lua_State;

// The small namespaces and classes: "nGameState" (game-state properties and installed packs), "nBusiness", "nUI",
// "LightingManager" and "WeatherInfo".
namespace wrn::sim::lua_detail {

int getGameStateProperty(lua_State* L);
int setGameStateProperty(lua_State* L);
int isPackInstalled(lua_State* L);
int installedPacks(lua_State* L);

int lotHasBusiness(lua_State* L);
int invalidateZoraThumbnail(lua_State* L);

int newLightingManager(lua_State* L);
int setPlacementRoomLightPercent(lua_State* L);

int newWeatherInfo(lua_State* L);
// The World's weather value of the index; 0 without a World.
int weatherValue(lua_State* L, std::size_t index);
// Stores argument 2 into it; nothing without a World.
int setWeatherValue(lua_State* L, std::size_t index);
template <std::size_t Index> int getWeather(lua_State* L) { return weatherValue(L, Index); }
template <std::size_t Index> int setWeather(lua_State* L) { return setWeatherValue(L, Index); }
int isCameraIndoors(lua_State* L);

} // namespace wrn::sim::lua_detail
