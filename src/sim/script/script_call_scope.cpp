#include "sim/script/script_call_scope.h"

#include "lua50/lua.h"

#include <stdexcept>

namespace wrn::sim::lua_detail {
namespace {

// Its address is the registry key of the current call.
const char kCallKey = 0;

// The slot always holds a light userdata (null for none): writing an existing key with a non-nil value never
// grows the registry, so neither a scope nor its destructor can run out of memory.
void storeCall(lua_State* L, ScriptCall* call) {
    lua_pushlightuserdata(L, const_cast<char*>(&kCallKey));
    lua_pushlightuserdata(L, call);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

ScriptCall* currentCall(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kCallKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* call = static_cast<ScriptCall*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return call;
}

ScriptCall& call(lua_State* L) {
    ScriptCall* current = currentCall(L);
    if (current == nullptr) throw std::logic_error("script function called outside a script run");
    return *current;
}

void prepareCallSlot(lua_State* L) { storeCall(L, nullptr); }

CallScope::CallScope(lua_State* L, ScriptCall* call) : L_(L), previous_(currentCall(L)) { storeCall(L, call); }

CallScope::~CallScope() { storeCall(L_, previous_); }

} // namespace wrn::sim::lua_detail
