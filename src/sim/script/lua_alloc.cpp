#include "lua50/wrn_lua.h"

// Every byte of the simulation's Lua states: no state grows past the library's cap of 256 MiB.
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}
