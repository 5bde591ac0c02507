/*
 * Drives the Lua 5.0 collector through the C API and checks what it frees, when finalizers run and
 * how the threshold moves. Tracked userdata carry an int id, which their __gc function appends to
 * the shared vector finalized, so a test can read the order of finalization. Setting the threshold
 * to 0 forces a collection at a chosen point. The counts from luaAllocCounts show the same events
 * from the allocator's side; the leak checks compare them before a state is built and after it is
 * gone.
 */
#include "compat/lua50_counting_alloc.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using wrn::test::luaAllocCounts;
using wrn::test::LuaStateHolder;

// Shared by the tests that call pushTracked; each clears it before its first userdata, or ids from
// an earlier test would break the comparisons.
std::vector<int> finalized;

// Each test userdata holds its id; its finalizer records it.
int recordId(lua_State* L) {
    finalized.push_back(*static_cast<int*>(lua_touserdata(L, 1)));
    return 0;
}

// Records before raising, so the id is kept although the call fails. luaL_error jumps out, which
// is why no return follows.
int recordIdThenRaise(lua_State* L) {
    recordId(L);
    luaL_error(L, "finalizer failed");
}

// Leaves just the new userdata on the stack. Each one gets a metatable of its own, so finalizers
// can differ from object to object.
void pushTracked(lua_State* L, int id, lua_CFunction finalizer = recordId) {
    *static_cast<int*>(lua_newuserdata(L, sizeof(int))) = id;
    lua_newtable(L);
    lua_pushliteral(L, "__gc");
    lua_pushcfunction(L, finalizer);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
}

TEST(Lua50Collector, unreachableUserdataAreFinalizedNewestFirstAndFreedAtTheNextCollection) {
    LuaStateHolder state;
    lua_State* L = state.get();
    finalized.clear();
    lua_newtable(L); // 1: keeps some of them reachable
    // Even ids move into table 1 and stay reachable; odd ids are popped, so 1, 3 and 5 are garbage
    // when the threshold is set.
    for (int id = 1; id <= 5; ++id) {
        pushTracked(L, id);
        if (id % 2 == 0) {
            lua_rawseti(L, 1, id);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(finalized, (std::vector<int>{5, 3, 1}));
    // The first collection only finalizes, as a finalizer needs its object; the memory of 5, 3 and
    // 1 is still counted here.
    size_t blocksAfterFirst = luaAllocCounts().liveBlocks;

    lua_setgcthreshold(L, 0);
    EXPECT_EQ(finalized, (std::vector<int>{5, 3, 1})) << "a finalizer runs once";
    // Each freed userdata gives back its block and its metatable's (table, node and closure blocks stay counted
    // until their owner goes, so only the lower bound is exact).
    EXPECT_LE(luaAllocCounts().liveBlocks + 3, blocksAfterFirst);

    // With table 1 off the stack, the close finalizes the two survivors, 4 before 2.
    lua_settop(L, 0);
    state.close();
    EXPECT_EQ(finalized, (std::vector<int>{5, 3, 1, 4, 2}));
}

TEST(Lua50Collector, weakTablesDropExactlyWhatTheirModeAllows) {
    struct Case {
        const char* mode;
        std::set<std::string> kept;
    };
    const std::set<std::string> all = {"garbage key", "garbage value", "garbage both",
                                       "kept both",   "strings",       "garbage in the array"};
    // A table can be dropped from a weak side, a string cannot: under "v" the entry "garbage key"
    // stays because its value is a string, though nothing else refers to its key.
    const Case cases[] = {
        {nullptr, all},
        {"k", {"garbage value", "kept both", "strings", "garbage in the array"}},
        {"v", {"garbage key", "kept both", "strings"}},
        {"kv", {"kept both", "strings"}},
    };
    for (const Case& c : cases) {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_newtable(L); // 1: the weak table
        lua_newtable(L); // 2: what stays reachable
        if (c.mode != nullptr) {
            lua_newtable(L);
            lua_pushliteral(L, "__mode");
            lua_pushstring(L, c.mode);
            lua_rawset(L, -3);
            lua_setmetatable(L, 1);
        }
        // Each entry's value (or key) is a table holding the entry's name, so that survivors can be named.
        auto pushNamed = [&](const char* name) {
            lua_newtable(L);
            lua_pushliteral(L, "name");
            lua_pushstring(L, name);
            lua_rawset(L, -3);
        };
        int kept = 0;
        auto keep = [&] {
            lua_pushvalue(L, -1);
            lua_rawseti(L, 2, ++kept);
        };
        pushNamed("garbage key");
        lua_pushliteral(L, "garbage key");
        lua_rawset(L, 1);
        lua_pushliteral(L, "garbage value");
        pushNamed("garbage value");
        lua_rawset(L, 1);
        pushNamed("garbage both");
        pushNamed("garbage both");
        lua_rawset(L, 1);
        pushNamed("kept both");
        keep();
        pushNamed("kept both");
        keep();
        lua_rawset(L, 1);
        lua_pushliteral(L, "strings");
        lua_pushliteral(L, "strings");
        lua_rawset(L, 1);
        pushNamed("garbage in the array");
        lua_rawseti(L, 1, 1);
        // Only the two tables may stay on the stack, since a value in a stack slot counts as
        // reachable.
        lua_settop(L, 2);

        lua_setgcthreshold(L, 0);

        std::set<std::string> survivors;
        lua_pushnil(L);
        while (lua_next(L, 1)) {
            // The entry's name: from a string value, else from the named table on either side.
            if (lua_type(L, -1) == LUA_TSTRING) {
                survivors.insert(lua_tostring(L, -1));
            } else {
                lua_pushliteral(L, "name");
                lua_rawget(L, -2);
                survivors.insert(lua_tostring(L, -1));
                lua_pop(L, 1);
            }
            // Pops the value but leaves the key, which lua_next needs to find the following entry.
            lua_pop(L, 1);
        }
        EXPECT_EQ(survivors, c.kept) << (c.mode != nullptr ? c.mode : "strong");
    }
}

TEST(Lua50Collector, theThresholdIsTwiceTheCountAfterEachCollection) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_newtable(L);
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 3000 * (round + 1); ++i) {
            lua_pushstring(L, ("v" + std::to_string(round) + "_" + std::to_string(i)).c_str());
            // Rounds write to separate key ranges, 1 to 3000, then 100001 to 106000 and so on, so
            // the live data grows each time.
            lua_rawseti(L, 1, round * 100000 + i + 1);
        }
        lua_setgcthreshold(L, 0);
        EXPECT_EQ(lua_getgcthreshold(L), 2 * lua_getgccount(L)) << round;
        EXPECT_EQ(static_cast<size_t>(lua_getgccount(L)), wrn_lua_totalbytes(L) >> 10);
    }
}

TEST(Lua50Collector, collectionsRunByThemselvesWhenTheCountReachesTheThreshold) {
    LuaStateHolder state;
    lua_State* L = state.get();
    size_t highest = 0;
    // The threshold reads back in whole kilobytes, so the bound below adds one for the part cut
    // off: a threshold of 20 allows 21 * 1024 + 256 = 21760 bytes.
    for (int i = 0; i < 200000; ++i) {
        lua_newtable(L);
        lua_pushstring(L, std::to_string(i).c_str());
        lua_rawseti(L, -2, 1);
        lua_pop(L, 1);
        highest = std::max(highest, wrn_lua_totalbytes(L));
        // The collector looks at the count after each call that makes an object, so one call may pass the threshold.
        ASSERT_LE(wrn_lua_totalbytes(L), static_cast<size_t>(lua_getgcthreshold(L) + 1) * 1024 + 256) << i;
    }
    // Keeping all 200000 tables below 1 MiB would leave about 5 bytes for each, so this fails
    // unless garbage is collected during the loop.
    EXPECT_LT(highest, 1u << 20);
}

TEST(Lua50Collector, closeCallsEveryFinalizerOnceEvenWhenSomeRaise) {
    finalized.clear();
    size_t blocksBefore = luaAllocCounts().liveBlocks;
    {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_newtable(L);
        for (int id = 0; id < 90; ++id) {
            pushTracked(L, id, id % 3 == 0 ? recordIdThenRaise : recordId);
            if (id % 2 == 0) {
                lua_rawseti(L, 1, id + 1);
            } else {
                lua_pop(L, 1);
            }
            if (id == 40) {
                lua_setgcthreshold(L, 0); // some are finalized before the close
            }
        }
    }
    std::set<int> ids(finalized.begin(), finalized.end());
    // Both sizes are needed: one id recorded twice and another missed would still make 90 records,
    // but only 89 distinct ids.
    EXPECT_EQ(finalized.size(), 90u);
    EXPECT_EQ(ids.size(), 90u);
    EXPECT_EQ(luaAllocCounts().liveBlocks, blocksBefore);
}

TEST(Lua50Collector, aStateHoldingAMillionObjectsClosesWithoutLeaks) {
    size_t bytesBefore = luaAllocCounts().liveBytes;
    {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_newtable(L);
        for (int i = 1; i <= 1000000; ++i) {
            switch (i % 3) {
            case 0:
                lua_newtable(L);
                break;
            case 1:
                lua_newuserdata(L, 8);
                break;
            default:
                lua_pushstring(L, std::to_string(i).c_str());
                break;
            }
            lua_rawseti(L, 1, i);
        }
        // The state's own byte count must equal the growth the allocator saw while all the objects
        // are alive.
        EXPECT_EQ(wrn_lua_totalbytes(L), luaAllocCounts().liveBytes - bytesBefore);
    }
    EXPECT_EQ(luaAllocCounts().liveBytes, bytesBefore);
}

} // namespace
