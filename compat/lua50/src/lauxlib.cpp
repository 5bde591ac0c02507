#include "lua50/lauxlib.h"

#include "calls.h"
#include "memory.h"
#include "work_charge.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Marks the registry entry that holds the sizes luaL_setn recorded (a table with weak keys).
char sizesKey;

constexpr int kFreeListRef = 0;

int absIndex(lua_State* L, int i) { return (i > 0 || i <= LUA_REGISTRYINDEX) ? i : lua_gettop(L) + i + 1; }

void tagError(lua_State* L, int narg, int tag) { luaL_typerror(L, narg, lua_typename(L, tag)); }

void pushSizes(lua_State* L) {
    lua_pushlightuserdata(L, &sizesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1)) {
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "__mode");
    lua_pushliteral(L, "k");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, &sizesKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The numeric field "n" of the table, when there is one (left on the stack either way).
bool pushNField(lua_State* L, int t) {
    lua_pushliteral(L, "n");
    lua_rawget(L, t);
    return lua_type(L, -1) == LUA_TNUMBER;
}

} // namespace

int luaL_numbertoint(lua_Number n) {
    if (std::isnan(n)) {
        return 0;
    }
    if (n > 9e18) {
        n = 9e18;
    } else if (n < -9e18) {
        n = -9e18;
    }
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(n))));
}

void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup) {
    if (libname != nullptr) {
        lua_pushstring(L, libname);
        lua_gettable(L, LUA_GLOBALSINDEX);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, libname);
            lua_pushvalue(L, -2);
            lua_settable(L, LUA_GLOBALSINDEX);
        }
        lua_insert(L, -(nup + 1));
    }
    for (; l->name != nullptr; ++l) {
        lua_pushstring(L, l->name);
        for (int i = 0; i < nup; ++i) {
            lua_pushvalue(L, -(nup + 1));
        }
        lua_pushcclosure(L, l->func, nup);
        lua_settable(L, -(nup + 3));
    }
    lua_pop(L, nup);
}

int luaL_getmetafield(lua_State* L, int obj, const char* event) {
    if (!lua_getmetatable(L, obj)) {
        return 0;
    }
    lua_pushstring(L, event);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return 0;
    }
    lua_remove(L, -2);
    return 1;
}

int luaL_callmeta(lua_State* L, int obj, const char* event) {
    obj = absIndex(L, obj);
    if (!luaL_getmetafield(L, obj, event)) {
        return 0;
    }
    lua_pushvalue(L, obj);
    lua_call(L, 1, 1);
    return 1;
}

int luaL_typerror(lua_State* L, int narg, const char* tname) {
    const char* msg = lua_pushfstring(L, "%s expected, got %s", tname, lua_typename(L, lua_type(L, narg)));
    luaL_argerror(L, narg, msg);
}

int luaL_argerror(lua_State* L, int narg, const char* extramsg) {
    lua_Debug ar;
    if (!lua_getstack(L, 0, &ar)) {
        luaL_error(L, "bad argument #%d (%s)", narg, extramsg);
    }
    lua_getinfo(L, "n", &ar);
    if (std::strcmp(ar.namewhat, "method") == 0) {
        --narg;
        if (narg == 0) {
            luaL_error(L, "calling `%s' on bad self (%s)", ar.name, extramsg);
        }
    }
    luaL_error(L, "bad argument #%d to `%s' (%s)", narg, ar.name != nullptr ? ar.name : "?", extramsg);
}

const char* luaL_checklstring(lua_State* L, int narg, size_t* len) {
    const char* s = lua_tostring(L, narg);
    if (s == nullptr) {
        tagError(L, narg, LUA_TSTRING);
    }
    if (len != nullptr) {
        *len = lua_strlen(L, narg);
    }
    return s;
}

const char* luaL_optlstring(lua_State* L, int narg, const char* def, size_t* len) {
    if (lua_isnoneornil(L, narg)) {
        if (len != nullptr) {
            *len = def != nullptr ? std::strlen(def) : 0;
        }
        return def;
    }
    return luaL_checklstring(L, narg, len);
}

lua_Number luaL_checknumber(lua_State* L, int narg) {
    lua_Number n = lua_tonumber(L, narg);
    if (n == 0 && !lua_isnumber(L, narg)) {
        tagError(L, narg, LUA_TNUMBER);
    }
    return n;
}

lua_Number luaL_optnumber(lua_State* L, int narg, lua_Number def) {
    if (lua_isnoneornil(L, narg)) {
        return def;
    }
    return luaL_checknumber(L, narg);
}

void luaL_checkstack(lua_State* L, int space, const char* msg) {
    if (!lua_checkstack(L, space)) {
        luaL_error(L, "stack overflow (%s)", msg);
    }
}

void luaL_checktype(lua_State* L, int narg, int t) {
    if (lua_type(L, narg) != t) {
        tagError(L, narg, t);
    }
}

void luaL_checkany(lua_State* L, int narg) {
    if (lua_type(L, narg) == LUA_TNONE) {
        luaL_argerror(L, narg, "value expected");
    }
}

int luaL_newmetatable(lua_State* L, const char* tname) {
    lua_pushstring(L, tname);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1)) {
        return 0;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, tname);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -1);
    lua_pushstring(L, tname);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}

void luaL_getmetatable(lua_State* L, const char* tname) {
    lua_pushstring(L, tname);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void* luaL_checkudata(lua_State* L, int ud, const char* tname) {
    ud = absIndex(L, ud);
    if (lua_type(L, ud) != LUA_TUSERDATA || !lua_getmetatable(L, ud)) {
        return nullptr;
    }
    luaL_getmetatable(L, tname);
    bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same ? lua_touserdata(L, ud) : nullptr;
}

void luaL_where(lua_State* L, int level) {
    lua_Debug ar;
    if (lua_getstack(L, level, &ar)) {
        lua_getinfo(L, "Sl", &ar);
        if (ar.currentline > 0) {
            lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
            return;
        }
    }
    lua_pushliteral(L, "");
}

int luaL_error(lua_State* L, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    luaL_where(L, 1);
    lua_pushvfstring(L, fmt, args);
    va_end(args);
    lua_concat(L, 2);
    lua_error(L);
}

int luaL_findstring(const char* name, const char* const list[]) {
    for (int i = 0; list[i] != nullptr; ++i) {
        if (std::strcmp(list[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

namespace {

// The size luaL_getn answers; `scanned` gets the slots a search for the first nil visited.
int sizeOf(lua_State* L, int t, size_t* scanned) {
    t = absIndex(L, t);
    if (pushNField(L, t)) {
        int n = luaL_numbertoint(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return n;
    }
    lua_pop(L, 1);
    pushSizes(L);
    lua_pushvalue(L, t);
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TNUMBER) {
        int n = luaL_numbertoint(lua_tonumber(L, -1));
        lua_pop(L, 2);
        return n;
    }
    lua_pop(L, 2);
    int n = 0;
    while (true) {
        lua_rawgeti(L, t, n + 1);
        bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        ++*scanned;
        if (!present) {
            return n;
        }
        ++n;
    }
}

} // namespace

int luaL_getn(lua_State* L, int t) {
    size_t scanned = 0;
    return sizeOf(L, t, &scanned);
}

int wrn::lua50::chargedGetn(lua_State* L, int t) {
    size_t scanned = 0;
    int n = sizeOf(L, t, &scanned);
    charge(L, Work{.slots = scanned});
    return n;
}

void luaL_setn(lua_State* L, int t, int n) {
    t = absIndex(L, t);
    if (pushNField(L, t)) {
        lua_pop(L, 1);
        lua_pushliteral(L, "n");
        lua_pushnumber(L, n);
        lua_rawset(L, t);
        return;
    }
    lua_pop(L, 1);
    pushSizes(L);
    lua_pushvalue(L, t);
    lua_pushnumber(L, n);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int luaL_ref(lua_State* L, int t) {
    t = absIndex(L, t);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return LUA_REFNIL;
    }
    lua_rawgeti(L, t, kFreeListRef);
    int ref = luaL_numbertoint(lua_tonumber(L, -1));
    lua_pop(L, 1);
    if (ref != 0) {
        lua_rawgeti(L, t, ref);
        lua_rawseti(L, t, kFreeListRef);
    } else {
        ref = luaL_getn(L, t) + 1;
        luaL_setn(L, t, ref);
    }
    lua_rawseti(L, t, ref);
    return ref;
}

void luaL_unref(lua_State* L, int t, int ref) {
    if (ref < 0) {
        return;
    }
    t = absIndex(L, t);
    lua_rawgeti(L, t, kFreeListRef);
    lua_rawseti(L, t, ref);
    lua_pushnumber(L, ref);
    lua_rawseti(L, t, kFreeListRef);
}

namespace {

size_t bufferLength(const luaL_Buffer* B) { return static_cast<size_t>(B->p - B->buffer); }

void freeBlock(luaL_Buffer* B) {
    if (B->block != nullptr) {
        wrn::lua50::reallocBlock(B->L, B->block, B->blockSize, 0);
        B->block = nullptr;
        B->blockUsed = B->blockSize = 0;
    }
}

// Appends to the block, which at least doubles when it must grow, so that growing copies each byte about once.
void appendToBlock(luaL_Buffer* B, const char* s, size_t len) {
    if (len > B->blockSize - B->blockUsed) {
        size_t needed = B->blockUsed + len;
        if (needed < len) {
            wrn::lua50::throwError(B->L, LUA_ERRMEM);
        }
        size_t size = B->blockSize < 2 * LUAL_BUFFERSIZE ? 2 * LUAL_BUFFERSIZE : 2 * B->blockSize;
        size = size < needed ? needed : size;
        B->block = static_cast<char*>(wrn::lua50::reallocBlock(B->L, B->block, B->blockSize, size));
        B->blockSize = size;
    }
    std::memcpy(B->block + B->blockUsed, s, len);
    B->blockUsed += len;
}

void flushBuffer(luaL_Buffer* B) {
    size_t len = bufferLength(B);
    if (len > 0) {
        appendToBlock(B, B->buffer, len);
        B->p = B->buffer;
    }
}

} // namespace

luaL_Buffer::~luaL_Buffer() { freeBlock(this); }

void luaL_buffinit(lua_State* L, luaL_Buffer* B) {
    freeBlock(B);
    B->L = L;
    B->p = B->buffer;
}

char* luaL_prepbuffer(luaL_Buffer* B) {
    flushBuffer(B);
    return B->buffer;
}

void luaL_addlstring(luaL_Buffer* B, const char* s, size_t len) {
    if (len <= LUAL_BUFFERSIZE - bufferLength(B)) {
        std::memcpy(B->p, s, len);
        B->p += len;
        return;
    }
    flushBuffer(B);
    if (len < LUAL_BUFFERSIZE) {
        std::memcpy(B->p, s, len);
        B->p += len;
    } else {
        appendToBlock(B, s, len);
    }
}

void luaL_addstring(luaL_Buffer* B, const char* s) { luaL_addlstring(B, s, std::strlen(s)); }

void luaL_addvalue(luaL_Buffer* B) {
    lua_State* L = B->L;
    luaL_addlstring(B, lua_tostring(L, -1), lua_strlen(L, -1));
    lua_pop(L, 1);
}

void luaL_pushresult(luaL_Buffer* B) {
    if (B->block == nullptr) {
        lua_pushlstring(B->L, B->buffer, bufferLength(B));
    } else {
        flushBuffer(B);
        lua_pushlstring(B->L, B->block, B->blockUsed);
        freeBlock(B);
    }
    B->p = B->buffer;
}
