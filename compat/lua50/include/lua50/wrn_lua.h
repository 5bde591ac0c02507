// What this runtime adds to the 5.0 API: the program's allocation function, the per-state byte total it reads,
// and the exception type that carries Lua errors through C++ frames.
#pragma once

#include "lua50/lua.h"

#include <cstddef>

// Supplied by the program: every allocation, growth, shrink (new size 0 frees) of a state goes through it.
// `L` is null only for the one block that holds the state itself, requested before the state exists.
// Returns null to refuse; a refused shrink or free is a fault of the function.
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize);

// Bytes the state holds in live blocks, the state's own block included.
size_t wrn_lua_totalbytes(lua_State* L);

// The standard policy the program's function may forward to: serve with the C library, but refuse a growth
// that would take the state's total past `wrn_lua_memorycap` (shrinking and freeing are always served).
constexpr size_t wrn_lua_memorycap = 0x10000000;
void* wrn_lua_cappedrealloc(lua_State* L, void* block, size_t oldSize, size_t newSize);

namespace wrn::lua50 {

// Thrown for every Lua error; the error value sits on the top of the thread's stack. Deliberately not derived
// from std::exception, so that handlers for the program's own exceptions let it pass.
class LuaError {
public:
    explicit LuaError(int status) : status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

} // namespace wrn::lua50
