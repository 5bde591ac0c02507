// The register machine that runs Lua functions.
#pragma once

#include "state.h"

namespace wrn::lua50 {

// Runs the Lua frame at L->ci, and every Lua frame it calls, until that frame returns.
void execute(lua_State* L);

// a <= b with the 5.0 rules: __le, else not (b < a) through __lt.
// Resets the countdown and calls the count hook, if hooks are allowed; the hook may raise.
void countHook(lua_State* L);

bool lessEqual(lua_State* L, const Value* a, const Value* b);

} // namespace wrn::lua50
