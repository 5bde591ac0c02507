// A table keyed by 100 strings, 100 numbers and 100 tables (and, when given an array of 100 bytes, 100 light
// userdata pointing into it), and its traversal order as text.
#pragma once

#include "lua50/lua.h"
#include "lua50/wrn_lua.h"

#include <string>
#include <vector>

namespace wrn::test {

// Pushes the table; returns the address of its first table key.
inline const void* pushMixedKeyTable(lua_State* L, char* lightKeys = nullptr) {
    lua_newtable(L);
    int t = lua_gettop(L);
    const void* firstTableKey = nullptr;
    for (int i = 0; i < 100; ++i) {
        lua_pushstring(L, ("name" + std::to_string(i * 7919 % 1000)).c_str());
        lua_pushnumber(L, i);
        lua_rawset(L, t);
        lua_pushnumber(L, i * 2.5 - 40);
        lua_pushnumber(L, i);
        lua_rawset(L, t);
        lua_newtable(L);
        lua_pushliteral(L, "id");
        lua_pushnumber(L, i);
        lua_rawset(L, -3);
        if (firstTableKey == nullptr) {
            firstTableKey = lua_topointer(L, -1);
        }
        lua_pushnumber(L, i);
        lua_rawset(L, t);
        if (lightKeys != nullptr) {
            lua_pushlightuserdata(L, lightKeys + i * 37 % 100);
            lua_pushnumber(L, i);
            lua_rawset(L, t);
        }
    }
    return firstTableKey;
}

inline std::vector<std::string> traversalOrder(lua_State* L, int t, const char* lightKeys = nullptr) {
    if (t < 0) {
        t = lua_gettop(L) + t + 1;
    }
    std::vector<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, t)) {
        lua_pop(L, 1);
        if (lua_istable(L, -1)) {
            lua_pushliteral(L, "id");
            lua_rawget(L, -2);
            keys.push_back("table " + std::string(lua_tostring(L, -1)));
            lua_pop(L, 1);
        } else if (lua_islightuserdata(L, -1)) {
            keys.push_back("light " + std::to_string(static_cast<const char*>(lua_touserdata(L, -1)) - lightKeys));
        } else {
            lua_pushvalue(L, -1);
            keys.push_back(std::string(lua_typename(L, lua_type(L, -1))) + " " + lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }
    return keys;
}

} // namespace wrn::test
