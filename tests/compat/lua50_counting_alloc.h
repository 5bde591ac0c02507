// The test program's allocation function for Lua states: it counts every live block and can be told to refuse.
#pragma once

#include "lua50/lauxlib.h"
#include "lua50/lua.h"
#include "lua50/wrn_lua.h"

#include <cstddef>
#include <string>

namespace wrn::test {

struct LuaAllocCounts {
    size_t liveBlocks = 0;
    size_t liveBytes = 0;
    size_t calls = 0;
    size_t refused = 0;
    size_t grownBytes = 0; // added up over every growth served: new size less old size
};

// Over every state of the process.
LuaAllocCounts luaAllocCounts();

// Refuses every growth that would take a state past `bytes` (0: only the standard cap applies).
void setLuaTestCap(size_t bytes);

// Opens a state and closes it when the fixture ends.
class LuaStateHolder {
public:
    LuaStateHolder();
    ~LuaStateHolder();
    LuaStateHolder(const LuaStateHolder&) = delete;
    LuaStateHolder& operator=(const LuaStateHolder&) = delete;
    lua_State* get() const { return state_; }
    void close();

private:
    lua_State* state_;
};

// Runs `body` as a C function under lua_pcall; returns the status and leaves the error value (if any) on top.
int luaProtected(lua_State* L, lua_CFunction body, int nargs = 0, int nresults = 0);

// The string on the top, or a description of what is there instead.
std::string luaTopText(lua_State* L);

} // namespace wrn::test
