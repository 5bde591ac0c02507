// Scripts, test API functions and state reads shared by the script runtime's tests.
#pragma once

#include "formats/code/luascript.h"
#include "lua50/lua.h"
#include "lua50/wrn_compile.h"
#include "sim/script/lua_runtime.h"
#include "sim/script/script_guard.h"
#include "support/lua50_chunk.h"

#include <set>
#include <string>
#include <string_view>

namespace wrn::sim::test_lua {

// A script resource as the game compiles it: 4-byte string lengths.
inline luascript::Script compiledScript(const std::string& name, std::string_view source) {
    return {1, name, test::lua50Chunk(lua50::compileSource(source, "=" + name), 4)};
}

inline void defineFunction(lua_State* L, const char* name, lua_detail::ApiFunction function) {
    lua_pushstring(L, name);
    lua_detail::pushGuarded(L, function);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// Runs a text under a name of its own.
inline bool runText(LuaRuntime& runtime, std::string_view text, ScriptCall& call) {
    static int counter = 0;
    return runtime.runSource("text" + std::to_string(++counter), text, call);
}

inline bool runText(LuaRuntime& runtime, std::string_view text) {
    ScriptCall call;
    return runText(runtime, text, call);
}

inline int globalType(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

inline std::string globalString(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    std::string text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(not a string)";
    lua_pop(L, 1);
    return text;
}

inline double globalNumber(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : -12345.0;
    lua_pop(L, 1);
    return value;
}

// The string keys of the table at the index, which is absolute or a pseudo-index.
inline std::set<std::string> keysOf(lua_State* L, int index) {
    std::set<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        keys.insert(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(not a string)");
    }
    return keys;
}

} // namespace wrn::sim::test_lua
