#include "lua50/wrn_lua.h"

// Every state of the Lua runtime's targets allocates through the runtime's capped allocator.
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}
