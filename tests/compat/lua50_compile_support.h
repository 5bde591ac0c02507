// Compiles and runs Lua source in a test state, with a test-only `print' that collects its output.
#pragma once

#include "compat/lua50_vm_support.h"
#include "lua50/wrn_compile.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::test {

// Numbers as "%.14g", the rest as tostring would for strings, booleans and nil; tab between, LF after.
inline int collectingPrint(lua_State* L) {
    lua_pushstring(L, "wrn.output");
    lua_rawget(L, LUA_REGISTRYINDEX);
    std::string line = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) {
            line += '\t';
        }
        int t = lua_type(L, i);
        if (t == LUA_TNUMBER || t == LUA_TSTRING) {
            lua_pushvalue(L, i);
            line += lua_tostring(L, -1);
            lua_pop(L, 1);
        } else if (t == LUA_TNIL) {
            line += "nil";
        } else if (t == LUA_TBOOLEAN) {
            line += lua_toboolean(L, i) ? "true" : "false";
        } else {
            line += lua_typename(L, t);
        }
    }
    line += '\n';
    lua_pushstring(L, "wrn.output");
    lua_pushlstring(L, line.data(), line.size());
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

inline void installPrint(lua_State* L) {
    lua_pushstring(L, "print");
    lua_pushcfunction(L, collectingPrint);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

inline std::string takeOutput(lua_State* L) {
    lua_pushstring(L, "wrn.output");
    lua_rawget(L, LUA_REGISTRYINDEX);
    std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    lua_pushstring(L, "wrn.output");
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return out;
}

inline int appendDumped(lua_State*, const void* bytes, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return 0;
}

// The load status with the error text, or the run's results. What compiles runs from its own dump, so every
// program the tests compile also passes the compiled-chunk check and must behave the same after the round trip.
inline RunResult runSource(lua_State* L, const std::string& source, const char* name = "S") {
    int status = luaL_loadbuffer(L, source.data(), source.size(), name);
    if (status == 0) {
        std::string dumped;
        EXPECT_EQ(lua_dump(L, appendDumped, &dumped), 1);
        lua_pop(L, 1);
        status = luaL_loadbuffer(L, dumped.data(), dumped.size(), name);
        EXPECT_EQ(status, 0) << "the compiled chunk of " << source << " fails the check: " << lua_tostring(L, -1);
    }
    if (status != 0) {
        RunResult failed;
        failed.status = status;
        failed.values.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
        return failed;
    }
    return runTop(L, 0);
}

// The syntax error text, or "" when the text compiles.
inline std::string syntaxErrorOf(const std::string& source, const std::string& name = "S") {
    try {
        lua50::compileSource(source, name);
    } catch (const lua50::SyntaxError& e) {
        return e.what();
    }
    return "";
}

} // namespace wrn::test
