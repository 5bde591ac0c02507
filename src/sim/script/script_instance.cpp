#include "sim/script/script_instance.h"

#include "lua50/lauxlib.h"
#include "lua50/lua.h"
#include "sim/core/sim_object.h"

#include <new>
#include <utility>

namespace wrn::sim::lua_detail {
namespace {

using TokenHandle = std::shared_ptr<InventoryToken>;

TokenHandle* tokenHandleAt(lua_State* L, int index) {
    if (!isClassUserdata(L, index, kTokenClass)) return nullptr;
    return static_cast<TokenHandle*>(lua_touserdata(L, index));
}

} // namespace

int pushInstance(lua_State* L, const char* className, std::int32_t value) {
    void* block = lua_newuserdata(L, sizeof(ScriptInstance));
    new (block) ScriptInstance{value, 0, 0};
    luaL_getmetatable(L, className);
    lua_setmetatable(L, -2);
    return 1;
}

bool isClassUserdata(lua_State* L, int index, const char* className) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    luaL_getmetatable(L, className);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

ScriptInstance* selfInstance(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA || !lua_getmetatable(L, 1)) return nullptr;
    lua_pushliteral(L, "__wrninstance");
    lua_rawget(L, -2);
    bool instance = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
    lua_pop(L, 2);
    return instance ? static_cast<ScriptInstance*>(lua_touserdata(L, 1)) : nullptr;
}

int pushToken(lua_State* L, std::shared_ptr<InventoryToken> token) {
    void* block = lua_newuserdata(L, sizeof(TokenHandle));
    luaL_getmetatable(L, kTokenClass);
    // Made only once nothing more can raise, so that an error never leaves a reference nobody releases.
    new (block) TokenHandle(std::move(token));
    lua_setmetatable(L, -2);
    return 1;
}

std::shared_ptr<InventoryToken> tokenAt(lua_State* L, int index) {
    TokenHandle* handle = tokenHandleAt(L, index);
    return handle ? *handle : nullptr;
}

// Reached only as the handles' own "__gc" (scripts see the class name, never the metatable), so it doesn't look
// the metatable up again: while the state closes, the registry may already be gone.
int releaseToken(lua_State* L) {
    if (lua_type(L, 1) == LUA_TUSERDATA) static_cast<TokenHandle*>(lua_touserdata(L, 1))->reset();
    return 0;
}

} // namespace wrn::sim::lua_detail
