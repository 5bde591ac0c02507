// The base library: the global functions every script sees.
#include "lua50/lauxlib.h"
#include "lua50/lualib.h"
#include "work_charge.h"

#include <cstdio>
#include <cstring>

namespace {

int baseAssert(lua_State* L) {
    luaL_checkany(L, 1);
    if (!lua_toboolean(L, 1)) {
        luaL_error(L, "%s", luaL_optstring(L, 2, "assertion failed!"));
    }
    // 5.0 answers the value alone, not every argument.
    lua_settop(L, 1);
    return 1;
}

int baseError(lua_State* L) {
    int level = luaL_optint(L, 2, 1);
    lua_settop(L, 1);
    if (lua_type(L, 1) == LUA_TSTRING && level > 0) {
        wrn::lua50::charge(L, wrn::lua50::Work{.bytes = lua_strlen(L, 1)}); // copied behind the position
        luaL_where(L, level);
        lua_pushvalue(L, 1);
        lua_concat(L, 2);
    }
    lua_error(L);
}

int baseGetmetatable(lua_State* L) {
    luaL_checkany(L, 1);
    if (!lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    luaL_getmetafield(L, 1, "__metatable");
    return 1;
}

int baseSetmetatable(lua_State* L) {
    int t = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argcheck(L, t == LUA_TNIL || t == LUA_TTABLE, 2, "nil or table expected");
    if (luaL_getmetafield(L, 1, "__metatable")) {
        luaL_error(L, "cannot change a protected metatable");
    }
    lua_settop(L, 2);
    lua_setmetatable(L, 1);
    return 1;
}

// Pushes the function that argument 1 names: itself, or the function running at that level (0 pushes nothing).
void pushFunctionArg(lua_State* L) {
    if (lua_isfunction(L, 1)) {
        lua_pushvalue(L, 1);
        return;
    }
    int level = luaL_optint(L, 1, 1);
    luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
    if (level == 0) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        return;
    }
    lua_Debug ar;
    if (!lua_getstack(L, level, &ar)) {
        luaL_argerror(L, 1, "invalid level");
    }
    lua_getinfo(L, "f", &ar);
    if (lua_isnil(L, -1)) {
        luaL_error(L, "no function environment for tail call at level %d", level);
    }
}

int baseGetfenv(lua_State* L) {
    pushFunctionArg(L);
    lua_getfenv(L, -1);
    luaL_getmetafield(L, -1, "__fenv");
    return 1;
}

int baseSetfenv(lua_State* L) {
    luaL_checktype(L, 2, LUA_TTABLE);
    pushFunctionArg(L);
    lua_getfenv(L, -1);
    if (luaL_getmetafield(L, -1, "__fenv")) {
        luaL_error(L, "`setfenv' cannot change a protected environment");
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0) {
        lua_replace(L, LUA_GLOBALSINDEX);
        return 0;
    }
    if (lua_iscfunction(L, -2) || lua_setfenv(L, -2) == 0) {
        luaL_error(L, "`setfenv' cannot change environment of given function");
    }
    return 0;
}

int baseNext(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 2);
    if (wrn::lua50::chargedNext(L, 1)) {
        return 2;
    }
    lua_pushnil(L);
    return 1;
}

// pairs and ipairs hand out the globals of those names as they stand at the call, as 5.0 does.
int basePairs(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushliteral(L, "next");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

int baseIpairs(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    if (lua_isnone(L, 2)) {
        lua_pushliteral(L, "ipairs");
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_pushvalue(L, 1);
        lua_pushnumber(L, 0);
        return 3;
    }
    int i = luaL_checkint(L, 2) + 1;
    lua_pushnumber(L, i);
    lua_rawgeti(L, 1, i);
    return lua_isnil(L, -1) ? 0 : 2;
}

int baseUnpack(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    int n = wrn::lua50::chargedGetn(L, 1);
    if (n <= 0) {
        return 0; // a size set below zero unpacks nothing
    }
    wrn::lua50::charge(L, wrn::lua50::Work{.slots = static_cast<size_t>(n)});
    luaL_checkstack(L, n, "table too big to unpack");
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
    }
    return n;
}

int baseRawequal(lua_State* L) {
    luaL_checkany(L, 1);
    luaL_checkany(L, 2);
    lua_pushboolean(L, lua_rawequal(L, 1, 2));
    return 1;
}

int baseRawget(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    lua_rawget(L, 1);
    return 1;
}

int baseRawset(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    lua_rawset(L, 1);
    return 1;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 99;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An unsigned integer text in `base`, white space allowed around it.
bool parseInBase(const char* s, size_t len, int base, lua_Number* out) {
    const char* end = s + len;
    while (s < end && isSpace(*s)) {
        ++s;
    }
    const char* digits = s;
    lua_Number n = 0;
    for (; s < end && digitValue(*s) < base; ++s) {
        n = n * base + digitValue(*s);
    }
    if (s == digits) {
        return false;
    }
    while (s < end && isSpace(*s)) {
        ++s;
    }
    *out = n;
    return s == end;
}

int baseTonumber(lua_State* L) {
    int base = luaL_optint(L, 2, 10);
    if (lua_type(L, 1) == LUA_TSTRING) {
        wrn::lua50::charge(L, wrn::lua50::Work{.bytes = lua_strlen(L, 1)}); // read to its end
    }
    if (base == 10) {
        luaL_checkany(L, 1);
        if (lua_isnumber(L, 1)) {
            lua_pushnumber(L, lua_tonumber(L, 1));
            return 1;
        }
    } else {
        size_t len;
        const char* s = luaL_checklstring(L, 1, &len);
        luaL_argcheck(L, 2 <= base && base <= 36, 2, "base out of range");
        lua_Number n;
        if (parseInBase(s, len, base, &n)) {
            lua_pushnumber(L, n);
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

int baseTostring(lua_State* L) {
    luaL_checkany(L, 1);
    if (luaL_callmeta(L, 1, "__tostring")) {
        wrn::lua50::charge(L, wrn::lua50::Work{.calls = 1});
        return 1;
    }
    switch (lua_type(L, 1)) {
    case LUA_TNUMBER:
        lua_pushvalue(L, 1);
        lua_tostring(L, -1);
        return 1;
    case LUA_TSTRING:
        lua_pushvalue(L, 1);
        return 1;
    case LUA_TBOOLEAN:
        lua_pushstring(L, lua_toboolean(L, 1) ? "true" : "false");
        return 1;
    case LUA_TNIL:
        lua_pushliteral(L, "nil");
        return 1;
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "%s: %p", lua_typename(L, lua_type(L, 1)), lua_topointer(L, 1));
        lua_pushstring(L, text);
        return 1;
    }
    }
}

int baseType(lua_State* L) {
    luaL_checkany(L, 1);
    lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
    return 1;
}

int basePcall(lua_State* L) {
    luaL_checkany(L, 1);
    wrn::lua50::charge(L, wrn::lua50::Work{.calls = 1});
    int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

int baseXpcall(lua_State* L) {
    luaL_checkany(L, 2);
    wrn::lua50::charge(L, wrn::lua50::Work{.calls = 1});
    lua_settop(L, 2);
    lua_insert(L, 1); // the handler goes below the function
    int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

int baseCollectgarbage(lua_State* L) {
    int limit = luaL_optint(L, 1, 0);
    bool collects = limit <= 0 || static_cast<size_t>(limit) <= (L->g->totalbytes >> 10);
    lua_setgcthreshold(L, limit);
    if (collects) {
        // What survives is what the collection marked.
        wrn::lua50::charge(L, wrn::lua50::Work{.bytes = L->g->totalbytes});
    }
    return 0;
}

int baseGcinfo(lua_State* L) {
    lua_pushnumber(L, lua_getgccount(L));
    lua_pushnumber(L, lua_getgcthreshold(L));
    return 2;
}

// Writes through the global tostring, as 5.0 does, so that a script's own tostring shows.
int basePrint(lua_State* L) {
    int n = lua_gettop(L);
    lua_pushliteral(L, "tostring");
    lua_rawget(L, LUA_GLOBALSINDEX);
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (s == nullptr) {
            luaL_error(L, "`tostring' must return a string to `print'");
        }
        if (i > 1) {
            std::fputc('\t', stdout);
        }
        std::fwrite(s, 1, lua_strlen(L, -1), stdout);
        wrn::lua50::charge(L, wrn::lua50::Work{.bytes = lua_strlen(L, -1), .calls = 1});
        lua_pop(L, 1);
    }
    std::fputc('\n', stdout);
    return 0;
}

const luaL_reg kBaseFunctions[] = {
    {"error", baseError},
    {"getmetatable", baseGetmetatable},
    {"setmetatable", baseSetmetatable},
    {"getfenv", baseGetfenv},
    {"setfenv", baseSetfenv},
    {"next", baseNext},
    {"ipairs", baseIpairs},
    {"pairs", basePairs},
    {"print", basePrint},
    {"tonumber", baseTonumber},
    {"tostring", baseTostring},
    {"type", baseType},
    {"assert", baseAssert},
    {"unpack", baseUnpack},
    {"rawequal", baseRawequal},
    {"rawget", baseRawget},
    {"rawset", baseRawset},
    {"pcall", basePcall},
    {"xpcall", baseXpcall},
    {"collectgarbage", baseCollectgarbage},
    {"gcinfo", baseGcinfo},
    {nullptr, nullptr},
};

} // namespace

int luaopen_base(lua_State* L) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    luaL_openlib(L, nullptr, kBaseFunctions, 0);
    lua_pushliteral(L, "_G");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_rawset(L, -3);
    lua_pushliteral(L, "_VERSION");
    lua_pushliteral(L, LUA_VERSION);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 0;
}
