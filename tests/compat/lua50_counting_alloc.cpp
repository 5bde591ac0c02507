/*
 * Serves the memory requests of Lua states through wrn_lua_cappedrealloc while keeping a record of
 * each live block and its size. A request is first checked against that record, then against the
 * test cap, and only a served one changes the live totals. Record, counts and cap are shared by
 * all states in the process, so a cap stays in force until it is set again.
 */
#include "compat/lua50_counting_alloc.h"

#include <unordered_map>

namespace {

std::unordered_map<void*, size_t>& liveBlocks() {
    // Sized once for the largest test (a million objects), so that the map never rehashes on the way.
    static std::unordered_map<void*, size_t> blocks = [] {
        std::unordered_map<void*, size_t> map;
        map.reserve(1u << 21);
        return map;
    }();
    return blocks;
}

wrn::test::LuaAllocCounts counts;
size_t testCap = 0;

} // namespace

void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    ++counts.calls;
    auto& blocks = liveBlocks();
    if (block != nullptr) {
        auto found = blocks.find(block);
        // A block we did not hand out, or given back with another size, is the library's fault.
        if (found == blocks.end() || found->second != oldSize) {
            std::abort();
        }
    } else if (oldSize != 0) {
        std::abort();
    }
    // Tests the total as it would be afterwards: with 1000 bytes in use and a cap of 1100, growing
    // a block from 100 to 300 gives 1200 and is refused. Without a state there is no total to
    // test.
    if (newSize > oldSize && testCap != 0 && L != nullptr && wrn_lua_totalbytes(L) - oldSize + newSize > testCap) {
        ++counts.refused;
        return nullptr;
    }
    void* result = wrn_lua_cappedrealloc(L, block, oldSize, newSize);
    // Null is a failure only if memory was asked for; the old block then stays on record.
    if (result == nullptr && newSize != 0) {
        ++counts.refused;
        return nullptr;
    }
    if (block != nullptr) {
        blocks.erase(block);
        counts.liveBytes -= oldSize;
        --counts.liveBlocks;
    }
    if (result != nullptr) {
        counts.grownBytes += newSize > oldSize ? newSize - oldSize : 0;
        blocks[result] = newSize;
        counts.liveBytes += newSize;
        ++counts.liveBlocks;
    }
    return result;
}

namespace wrn::test {

LuaAllocCounts luaAllocCounts() { return counts; }

void setLuaTestCap(size_t bytes) { testCap = bytes; }

LuaStateHolder::LuaStateHolder() : state_(lua_open()) {}

LuaStateHolder::~LuaStateHolder() { close(); }

void LuaStateHolder::close() {
    if (state_ != nullptr) {
        lua_close(state_);
        state_ = nullptr;
    }
}

int luaProtected(lua_State* L, lua_CFunction body, int nargs, int nresults) {
    lua_pushcfunction(L, body);
    // Puts the function below its arguments, as lua_pcall expects.
    lua_insert(L, -(nargs + 1));
    return lua_pcall(L, nargs, nresults, 0);
}

std::string luaTopText(lua_State* L) {
    if (lua_type(L, -1) != LUA_TSTRING) {
        return std::string("<") + lua_typename(L, lua_type(L, -1)) + ">";
    }
    return std::string(lua_tostring(L, -1), lua_strlen(L, -1));
}

} // namespace wrn::test
