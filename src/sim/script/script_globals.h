#pragma once

struct lua_State;

// The global functions on the simulator globals and the object constants.
namespace wrn::sim::lua_detail {

int getSimulatorGlobal(lua_State* L);
int setSimulatorGlobal(lua_State* L);
int getConstant(lua_State* L);
int getNumConstants(lua_State* L);
int getConstantWithGuid(lua_State* L);
int getNumConstantsWithGuid(lua_State* L);
int getConstantsTableByGuid(lua_State* L);

} // namespace wrn::sim::lua_detail
