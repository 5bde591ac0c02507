// A state with the standard libraries opened as the script sandbox opens them, and a runner that answers a
// program's results (or its error) as one line of text.
#pragma once

#include "compat/lua50_compile_support.h"
#include "lua50/lualib.h"

#include <string>

namespace wrn::test {

// The libraries the sandbox keeps, then the names it removes set to nil, in its order.
inline void openSandboxLibraries(lua_State* L) {
    luaopen_base(L);
    luaopen_table(L);
    luaopen_string(L);
    luaopen_math(L);
    lua_settop(L, 0);
    for (const char* name : {"dofile", "loadfile", "loadlib", "loadstring", "require", "coroutine", "newproxy"}) {
        lua_pushstring(L, name);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

// The results joined by ", " (strings quoted, as luaValueText gives them), or "error: " + the error text.
inline std::string outcomeOf(lua_State* L, const std::string& source, const char* name = "N") {
    RunResult result = runSource(L, source, name);
    if (result.status != 0) {
        return "error: " + result.error();
    }
    std::string joined;
    for (const std::string& value : result.values) {
        joined += (joined.empty() ? "" : ", ") + value;
    }
    return joined;
}

struct LibCase {
    const char* source;
    const char* expected; // outcomeOf's text
};

class LibState {
public:
    LibState() { openSandboxLibraries(holder_.get()); }
    lua_State* get() const { return holder_.get(); }
    std::string outcome(const std::string& source) { return outcomeOf(holder_.get(), source); }
    void expectAll(std::initializer_list<LibCase> cases) {
        for (const LibCase& c : cases) {
            EXPECT_EQ(outcome(c.source), c.expected) << c.source;
        }
    }

private:
    LuaStateHolder holder_;
};

} // namespace wrn::test
