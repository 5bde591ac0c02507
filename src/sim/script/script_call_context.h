#pragma once

struct lua_State;

// The global functions that work on the run itself: its return value, the primitive's parameters, the running
// frame's temporaries, locals and tree parameters, the ids of the running objects, running behaviour trees and
// scaling the running interaction's advertisements.
namespace wrn::sim::lua_detail {

int setScriptReturnValue(lua_State* L);
int setCacheable(lua_State* L);
int setCacheableTemps(lua_State* L);
int getStackObjectId(lua_State* L);
int getRunningObjectId(lua_State* L);
int getRunningOnObjectId(lua_State* L);
int getPrimitiveParameter(lua_State* L);
int getTemp(lua_State* L);
int setTemp(lua_State* L);
int getLocal(lua_State* L);
int setLocal(lua_State* L);
int getTreeParameter(lua_State* L);
int setTreeParameter(lua_State* L);
int runTree(lua_State* L);
int runTreeWithGuid(lua_State* L);
int multiplyAdValues(lua_State* L);

} // namespace wrn::sim::lua_detail
