/*
 * Checks that the total a Lua state reports matches the blocks the counting allocator holds live,
 * and that growth past a cap ends in LUA_ERRMEM with the state still usable. The limit is
 * wrn_lua_memorycap or a lower one from setLuaTestCap, which is not tied to a state and is lifted
 * with 0 before the test goes on. Outside a protected call the error arrives as a C++ LuaError, so
 * those tests catch it themselves.
 */
#include "compat/lua50_counting_alloc.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

using wrn::lua50::LuaError;
using wrn::test::luaAllocCounts;
using wrn::test::LuaStateHolder;

static_assert(!std::is_base_of_v<std::exception, LuaError>, "Lua errors must pass handlers of std::exception");

TEST(Lua50Memory, totalEqualsTheLiveBlocksAfterEveryCall) {
    // The allocator's counts are not kept per state, so what was live before is subtracted. The
    // inner scope closes the state before the last comparison.
    size_t before = luaAllocCounts().liveBytes;
    {
        LuaStateHolder state;
        lua_State* L = state.get();
        auto check = [&](const char* step) {
            EXPECT_EQ(wrn_lua_totalbytes(L), luaAllocCounts().liveBytes - before) << step;
        };
        check("open");
        lua_newtable(L);
        for (int i = 1; i <= 3000; ++i) {
            lua_pushnumber(L, i);
            lua_rawseti(L, -2, i);
        }
        check("array grown");
        for (int i = 0; i < 2000; ++i) {
            std::string key = "key" + std::to_string(i);
            lua_pushstring(L, key.c_str());
            // Sizes run from 0 to 96, so every 97th userdata has no bytes of its own.
            lua_newuserdata(L, static_cast<size_t>(i % 97));
            lua_rawset(L, -3);
        }
        check("hash grown");
        for (int i = 1; i <= 3000; ++i) {
            lua_pushnil(L);
            lua_rawseti(L, -2, i);
        }
        lua_pushnumber(L, 1e9);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3); // rehashes with the array part empty
        check("array shrunk");
        lua_pushnumber(L, 3.25);
        // Converts the number in its stack slot to the string "3.25"; the concat then makes
        // "3.25x".
        lua_tostring(L, -1);
        lua_pushliteral(L, "x");
        lua_concat(L, 2);
        check("strings made");
        lua_settop(L, 0);
        // A threshold of 0 forces a collection at once, and with the stack emptied the table and
        // its contents are garbage.
        lua_setgcthreshold(L, 0);
        check("collected");
        EXPECT_LT(wrn_lua_totalbytes(L), 64u * 1024);
    }
    EXPECT_EQ(luaAllocCounts().liveBytes, before);
}

// The first 150 MiB string fits under the cap; the second would bring the total to 300 MiB, which
// does not. The error leaves as a C++ exception, so big is destroyed on the way out.
int pushTwoHugeStrings(lua_State* L) {
    std::string big(150u << 20, 'x');
    lua_pushlstring(L, big.data(), big.size());
    big[0] = 'y'; // another string, not the interned first one
    lua_pushlstring(L, big.data(), big.size());
    return 0;
}

TEST(Lua50Memory, growthPastTheCapEndsAProtectedCallWithTheMemoryError) {
    LuaStateHolder state;
    lua_State* L = state.get();
    size_t refusedBefore = luaAllocCounts().refused;
    EXPECT_EQ(wrn::test::luaProtected(L, pushTwoHugeStrings), LUA_ERRMEM);
    EXPECT_EQ(wrn::test::luaTopText(L), "not enough memory");
    EXPECT_GT(luaAllocCounts().refused, refusedBefore);
    lua_pop(L, 1);
    EXPECT_GT(wrn_lua_totalbytes(L), 150u << 20); // the first string is garbage, not yet collected

    // The state still works, and a collection gives the memory back.
    lua_newtable(L);
    lua_pushliteral(L, "after");
    lua_pushnumber(L, 7);
    lua_rawset(L, -3);
    lua_pushliteral(L, "after");
    lua_rawget(L, -2);
    EXPECT_EQ(lua_tonumber(L, -1), 7);
    lua_settop(L, 0);
    lua_setgcthreshold(L, 0);
    EXPECT_LT(wrn_lua_totalbytes(L), 64u * 1024);
}

// wrn_lua_cappedrealloc takes the old size and then the new one. A new size of 0 frees the block
// and answers null, so null is a refusal only when bytes were asked for.
TEST(Lua50Memory, theCapAllowsExactlyUpToItAndAlwaysShrinks) {
    LuaStateHolder state;
    lua_State* L = state.get();
    size_t room = wrn_lua_memorycap - wrn_lua_totalbytes(L);
    // Fill the state to 256 bytes below the cap.
    lua_newuserdata(L, room - 256 - 1024);
    // Measured again because the userdata takes a header besides the requested bytes: about 1280
    // bytes less that header remain. The tests below need the exact figure.
    size_t left = wrn_lua_memorycap - wrn_lua_totalbytes(L);
    ASSERT_LT(left, 2048u);

    EXPECT_EQ(wrn_lua_cappedrealloc(L, nullptr, 0, left + 1), nullptr);
    void* exact = wrn_lua_cappedrealloc(L, nullptr, 0, left);
    EXPECT_NE(exact, nullptr);
    EXPECT_EQ(wrn_lua_cappedrealloc(L, exact, left, 0), nullptr);

    void* block = wrn_lua_cappedrealloc(L, nullptr, 0, 64);
    ASSERT_NE(block, nullptr);
    // Grows the block by left + 1 bytes, one more than was free before the block was made.
    void* grown = wrn_lua_cappedrealloc(L, block, 64, 64 + left + 1);
    EXPECT_EQ(grown, nullptr); // the old block stays valid
    void* shrunk = wrn_lua_cappedrealloc(L, block, 64, 16);
    EXPECT_NE(shrunk, nullptr);
    wrn_lua_cappedrealloc(L, shrunk, 16, 0);

    // Through the state: a small table fits, a big string does not.
    lua_newtable(L);
    // 4096 characters cannot fit, as left was asserted to be below 2048.
    std::string text(4096, 'z');
    bool thrown = false;
    try {
        lua_pushlstring(L, text.data(), text.size());
    } catch (const LuaError& error) {
        thrown = true;
        EXPECT_EQ(error.status(), LUA_ERRMEM);
    }
    EXPECT_TRUE(thrown);
}

TEST(Lua50Memory, anUnprotectedCallThatCannotAllocateThrowsAndLeavesTheStateUsable) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "kept");
    // Leaves 512 bytes of room, too little for the 2048-character string below.
    wrn::test::setLuaTestCap(wrn_lua_totalbytes(L) + 512);
    std::string text(2048, 'q');
    int status = -1;
    try {
        lua_pushlstring(L, text.data(), text.size());
    } catch (const LuaError& error) {
        status = error.status();
    }
    wrn::test::setLuaTestCap(0);
    EXPECT_EQ(status, LUA_ERRMEM);
    // The failed push leaves one value above "kept", the error text, where the string would have
    // been.
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(wrn::test::luaTopText(L), "not enough memory");
    lua_pop(L, 1);
    EXPECT_EQ(wrn::test::luaTopText(L), "kept");
    // The push that failed now succeeds with the cap lifted, so nothing of the failure sticks to
    // the state.
    lua_pushlstring(L, text.data(), text.size());
    EXPECT_EQ(lua_strlen(L, -1), text.size());
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST(Lua50Memory, aTableGrowthThatFailsLeavesTheTableWhole) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_newtable(L);
    for (int i = 1; i <= 64; ++i) {
        lua_pushnumber(L, i * 10);
        lua_rawseti(L, 1, i);
    }
    // The array part grows in powers of two, so 64 entries fill it and key 65 calls for 128 slots,
    // far more than 16 bytes. Pushing the number itself takes no memory from the heap.
    wrn::test::setLuaTestCap(wrn_lua_totalbytes(L) + 16);
    bool thrown = false;
    try {
        lua_pushnumber(L, 650);
        lua_rawseti(L, 1, 65); // needs a bigger array part
    } catch (const LuaError&) {
        thrown = true;
    }
    wrn::test::setLuaTestCap(0);
    EXPECT_TRUE(thrown);
    // Drops whatever the failed store left above the table, so that the table is the top again.
    lua_settop(L, 1);
    for (int i = 1; i <= 64; ++i) {
        lua_rawgeti(L, 1, i);
        EXPECT_EQ(lua_tonumber(L, -1), i * 10) << i;
        lua_pop(L, 1);
    }
    lua_pushnumber(L, 650);
    lua_rawseti(L, 1, 65);
    lua_rawgeti(L, 1, 65);
    EXPECT_EQ(lua_tonumber(L, -1), 650);
}

} // namespace
