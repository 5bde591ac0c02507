#include "sim/script/lua_sandbox.h"

#include "lua50/lua.h"
#include "lua50/lualib.h"
#include "lua50/wrn_lua.h"
#include "sim/script/script_call_scope.h"

#include <stdexcept>

namespace wrn::sim::lua_detail {
namespace {

// Outside a run nothing is counted.
void countInstructions(lua_State* L, lua_Debug*) {
    ScriptCall* current = currentCall(L);
    if (current == nullptr) return;
    current->instructions += kHookInterval;
    if (current->instructions > kInstructionLimit) {
        lua_pushstring(L, kTooLongMessage);
        lua_error(L);
    }
}

// The base library doesn't define all of them; they are cleared all the same, so that no later library change
// can let one through.
constexpr const char* kRemovedGlobals[] = {"dofile",  "loadfile",  "loadlib", "loadstring",
                                           "require", "coroutine", "newproxy"};

void openLibraries(lua_State* L) {
    luaopen_base(L);
    luaopen_table(L);
    luaopen_string(L);
    luaopen_math(L);
    lua_settop(L, 0);
    lua_sethook(L, countInstructions, LUA_MASKCOUNT, kHookInterval);
    for (const char* name : kRemovedGlobals) {
        lua_pushstring(L, name);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

} // namespace

lua_State* openSandbox() {
    lua_State* L = lua_open();
    if (L == nullptr) throw std::runtime_error("script runtime: no memory for a Lua state");
    try {
        openLibraries(L);
    } catch (const lua50::LuaError&) {
        lua_close(L);
        throw std::runtime_error("script runtime: not enough memory");
    }
    return L;
}

} // namespace wrn::sim::lua_detail
