#pragma once

#include "sim/script/script_call.h"

struct lua_State;

namespace wrn::sim::lua_detail {

// The run in progress, kept in the state's registry so that API functions and the count hook find it; null
// outside runs.
ScriptCall* currentCall(lua_State* L);
// The current run for an API function; throws std::logic_error outside a run, which the guard turns into a Lua
// error.
ScriptCall& call(lua_State* L);

// Creates the registry slot the scopes write, so that installing a call later never allocates.
void prepareCallSlot(lua_State* L);

// Installs a call for its lifetime and puts the one before it back, also when an exception leaves.
class CallScope {
public:
    CallScope(lua_State* L, ScriptCall* call);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    lua_State* L_;
    ScriptCall* previous_;
};

} // namespace wrn::sim::lua_detail
