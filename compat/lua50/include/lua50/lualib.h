// The Lua 5.0 standard libraries of our own runtime: only the four a script sandbox opens.
#pragma once

#include "lua50/lua.h"

#define LUA_STRLIBNAME "string"
#define LUA_TABLIBNAME "table"
#define LUA_MATHLIBNAME "math"

// Each registers its functions (base into the globals, the others into a table of their name) and may leave
// tables on the stack.
int luaopen_base(lua_State* L);
int luaopen_table(lua_State* L);
int luaopen_string(lua_State* L);
int luaopen_math(lua_State* L);
