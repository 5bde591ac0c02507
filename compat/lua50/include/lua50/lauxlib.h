// The Lua 5.0 auxiliary library of our own runtime.
#pragma once

#include "lua50/lua.h"

#include <cstddef>

#define LUA_NOREF (-2)
#define LUA_REFNIL (-1)

struct luaL_reg {
    const char* name;
    lua_CFunction func;
};

void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup);
int luaL_getmetafield(lua_State* L, int obj, const char* e);
int luaL_callmeta(lua_State* L, int obj, const char* e);
[[noreturn]] int luaL_typerror(lua_State* L, int narg, const char* tname);
[[noreturn]] int luaL_argerror(lua_State* L, int numarg, const char* extramsg);
const char* luaL_checklstring(lua_State* L, int numArg, size_t* l);
const char* luaL_optlstring(lua_State* L, int numArg, const char* def, size_t* l);
lua_Number luaL_checknumber(lua_State* L, int numArg);
lua_Number luaL_optnumber(lua_State* L, int nArg, lua_Number def);

void luaL_checkstack(lua_State* L, int sz, const char* msg);
void luaL_checktype(lua_State* L, int narg, int t);
void luaL_checkany(lua_State* L, int narg);

int luaL_newmetatable(lua_State* L, const char* tname);
void luaL_getmetatable(lua_State* L, const char* tname);
void* luaL_checkudata(lua_State* L, int ud, const char* tname);

// Loads a compiled chunk (first byte 27) or compiles the source text, and pushes its main function; on failure
// pushes the error text and returns LUA_ERRRUN (a compiled chunk), LUA_ERRSYNTAX or LUA_ERRMEM.
int luaL_loadbuffer(lua_State* L, const char* buff, size_t size, const char* name);
int luaL_loadstring(lua_State* L, const char* s);

void luaL_where(lua_State* L, int lvl);
[[noreturn]] int luaL_error(lua_State* L, const char* fmt, ...);

int luaL_findstring(const char* st, const char* const lst[]);

int luaL_ref(lua_State* L, int t);
void luaL_unref(lua_State* L, int t, int ref);

int luaL_getn(lua_State* L, int t);
void luaL_setn(lua_State* L, int t, int n);

// Converts a number to a C int: truncated toward zero, limited to +-9e18 (NaN gives 0), low 32 bits.
int luaL_numbertoint(lua_Number n);

#define luaL_argcheck(L, cond, numarg, extramsg)                                                                       \
    if (!(cond)) luaL_argerror(L, numarg, extramsg)
#define luaL_checkstring(L, n) (luaL_checklstring(L, (n), NULL))
#define luaL_optstring(L, n, d) (luaL_optlstring(L, (n), (d), NULL))
#define luaL_checkint(L, n) (luaL_numbertoint(luaL_checknumber(L, n)))
#define luaL_checklong(L, n) ((long)luaL_numbertoint(luaL_checknumber(L, n)))
#define luaL_optint(L, n, d) (luaL_numbertoint(luaL_optnumber(L, n, (lua_Number)(d))))
#define luaL_optlong(L, n, d) ((long)luaL_numbertoint(luaL_optnumber(L, n, (lua_Number)(d))))

// Builds a string piece by piece: in `buffer`, then, once that is full, in a block of the state's memory that
// doubles as it fills, so that each byte is copied a fixed number of times. The buffer uses no stack slots; an error
// that unwinds through it gives its block back.
#define LUAL_BUFFERSIZE 8192

struct luaL_Buffer {
    char* p; // the next free byte of `buffer`
    lua_State* L;
    char* block = nullptr; // what `buffer` held before, once it overflowed
    size_t blockUsed = 0;
    size_t blockSize = 0;
    char buffer[LUAL_BUFFERSIZE];

    luaL_Buffer() = default;
    ~luaL_Buffer();
    luaL_Buffer(const luaL_Buffer&) = delete;
    luaL_Buffer& operator=(const luaL_Buffer&) = delete;
};

#define luaL_putchar(B, c)                                                                                             \
    ((void)((B)->p < ((B)->buffer + LUAL_BUFFERSIZE) || luaL_prepbuffer(B)), (*(B)->p++ = (char)(c)))
#define luaL_addsize(B, n) ((B)->p += (n))

void luaL_buffinit(lua_State* L, luaL_Buffer* B);
char* luaL_prepbuffer(luaL_Buffer* B);
void luaL_addlstring(luaL_Buffer* B, const char* s, size_t l);
void luaL_addstring(luaL_Buffer* B, const char* s);
void luaL_addvalue(luaL_Buffer* B);
void luaL_pushresult(luaL_Buffer* B);
