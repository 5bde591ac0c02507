#pragma once

#include <string>

struct lua_State;

namespace wrn::sim::lua_detail {

// A script API function: reads its arguments from the state, pushes its results and answers their count.
using ApiFunction = int (*)(lua_State* L);

// Pushes the closure scripts call for the function: it runs the function and turns whatever the function throws,
// apart from the library's own errors, into a Lua error.
void pushGuarded(lua_State* L, ApiFunction function);
// Pushes the closure of a name that exists but isn't supported: calling it records the name in the current call
// and raises "unsupported script function".
void pushUnsupported(lua_State* L, const std::string& name);

} // namespace wrn::sim::lua_detail
