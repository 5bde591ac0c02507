/*
 * Checks tables through the C API: which number keys are the same entry, which keys are refused,
 * the order and robustness of traversal, and the contents after many insertions and removals. Most
 * tests keep the table at index 1 and push keys and values above it. Calls expected to raise go
 * through luaProtected with a small C function, which gets a copy of the table so that the
 * original survives the call.
 */
#include "compat/lua50_counting_alloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using wrn::test::LuaStateHolder;

// A value is stored under setKey and looked up under getKey; sameEntry tells whether the lookup
// must find it.
struct KeyCase {
    const char* name;
    double setKey;
    double getKey;
    bool sameEntry;
};

// Number keys go through rawset and rawget of a fresh table each.
const KeyCase kKeyCases[] = {
    {"one and one point zero", 1, 1.0, true},
    {"minus zero and zero", -0.0, 0.0, true},
    {"zero and minus zero", 0.0, -0.0, true},
    {"a fraction is its own key", 1.5, 1, false},
    {"a large integer in the hash part", 1e15, 1e15, true},
    {"a negative integer", -3, -3.0, true},
    {"neighbours differ", 2, 3, false},
};

TEST(Lua50Table, numberKeysAreTheirValue) {
    for (const KeyCase& c : kKeyCases) {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_newtable(L);
        lua_pushnumber(L, c.setKey);
        lua_pushliteral(L, "v");
        lua_rawset(L, 1);
        lua_pushnumber(L, c.getKey);
        lua_rawget(L, 1);
        // The stored value is a string and a missing entry reads as nil, so this tells found from
        // not found.
        EXPECT_EQ(lua_isstring(L, -1) != 0, c.sameEntry) << c.name;
        lua_pop(L, 1);
        // The array part and the hash part answer alike for integer keys.
        if (c.getKey == std::floor(c.getKey) && std::fabs(c.getKey) < 1e9) {
            // lua_rawgeti takes an int, and the bound in the condition keeps 1e15 out of the cast.
            // For the pair 1.5 and 1 it must find nothing, just as the rawget did.
            lua_rawgeti(L, 1, static_cast<int>(c.getKey));
            EXPECT_EQ(lua_isstring(L, -1) != 0, c.sameEntry) << c.name << " (rawgeti)";
            lua_pop(L, 1);
        }
        lua_pushnil(L);
        ASSERT_TRUE(lua_next(L, 1)) << c.name;
        // Holds for both zeros, since -0.0 == 0. Only the sign bit can tell them apart, so the key
        // that comes back from the traversal is checked with it.
        if (c.setKey == 0) {
            EXPECT_FALSE(std::signbit(lua_tonumber(L, -2))) << c.name << ": -0 is stored as 0";
        }
    }
}

// Assigns through lua_settable, where its twin below uses lua_rawset. Both must refuse the key
// with the same message.
int setWithKeyOnTop(lua_State* L) {
    // Arguments: the table, the key.
    lua_pushvalue(L, 2);
    lua_pushliteral(L, "v");
    lua_settable(L, 1);
    return 0;
}

int rawsetWithKeyOnTop(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_pushliteral(L, "v");
    lua_rawset(L, 1);
    return 0;
}

TEST(Lua50Table, nilAndNaNKeysAreRefusedOnAssignmentAndReadAsNil) {
    struct Case {
        const char* name;
        bool nan;
        lua_CFunction setter;
        const char* message;
    };
    const Case cases[] = {
        {"settable nil", false, setWithKeyOnTop, "table index is nil"},
        {"rawset nil", false, rawsetWithKeyOnTop, "table index is nil"},
        {"settable NaN", true, setWithKeyOnTop, "table index is NaN"},
        {"rawset NaN", true, rawsetWithKeyOnTop, "table index is NaN"},
    };
    for (const Case& c : cases) {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_newtable(L);
        // Pushes a fresh key for each use, because the protected call and both kinds of read
        // consume it.
        auto pushKey = [&] {
            if (c.nan) {
                lua_pushnumber(L, std::numeric_limits<double>::quiet_NaN());
            } else {
                lua_pushnil(L);
            }
        };
        // The copy and the key are the two arguments that the call uses up; the table stays at
        // index 1 for the reads that follow.
        lua_pushvalue(L, 1);
        pushKey();
        EXPECT_EQ(wrn::test::luaProtected(L, c.setter, 2), LUA_ERRRUN) << c.name;
        EXPECT_EQ(wrn::test::luaTopText(L), c.message) << c.name;
        lua_settop(L, 1);
        // Reading is not an error with these keys: both the plain and the raw read give nil.
        pushKey();
        lua_gettable(L, 1);
        EXPECT_TRUE(lua_isnil(L, -1)) << c.name;
        pushKey();
        lua_rawget(L, 1);
        EXPECT_TRUE(lua_isnil(L, -1)) << c.name;
    }
}

// `t' must be a positive index, because the keys and values pushed here would shift what a
// negative one refers to.
std::vector<std::string> traversal(lua_State* L, int t) {
    std::vector<std::string> keys;
    lua_pushnil(L);
    // Takes the previous key from the stack and pushes the next key and value. At the end it
    // pushes nothing, so the stack is back to its old height.
    while (lua_next(L, t)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1); // a copy, so that converting it leaves the key alone
        keys.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    return keys;
}

// Both ends are included; a `last' below `first' gives an empty list.
std::vector<std::string> numbersFrom(int first, int last) {
    std::vector<std::string> texts;
    for (int i = first; i <= last; ++i) {
        texts.push_back(std::to_string(i));
    }
    return texts;
}

TEST(Lua50Table, traversalVisitsTheArrayPartInOrderBeforeAnyHashKey) {
    struct Case {
        const char* name;
        int integerKeys;
        int stringKeys;
    };
    const Case cases[] = {
        {"rawseti 1..1000", 1000, 0},
        {"1..10 then ten strings", 10, 10},
        {"1..3 then a hundred strings", 3, 100},
    };
    for (const Case& c : cases) {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_newtable(L);
        // The integer keys go in first and in rising order, and the strings follow.
        for (int i = 1; i <= c.integerKeys; ++i) {
            lua_pushboolean(L, 1);
            lua_rawseti(L, 1, i);
        }
        for (int i = 0; i < c.stringKeys; ++i) {
            lua_pushstring(L, ("s" + std::to_string(i)).c_str());
            lua_pushboolean(L, 1);
            lua_rawset(L, 1);
        }
        std::vector<std::string> keys = traversal(L, 1);
        ASSERT_EQ(keys.size(), static_cast<size_t>(c.integerKeys + c.stringKeys)) << c.name;
        // Only the leading integers have a fixed order. In the case of ten and ten, the first ten
        // keys must be 1 to 10, while the strings are merely counted.
        std::vector<std::string> head(keys.begin(), keys.begin() + c.integerKeys);
        EXPECT_EQ(head, numbersFrom(1, c.integerKeys)) << c.name;
    }
}

TEST(Lua50Table, clearingEntriesDuringATraversalKeepsItGoing) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_newtable(L);
    for (int i = 1; i <= 50; ++i) {
        lua_pushnumber(L, i);
        lua_rawseti(L, 1, i);
        lua_pushstring(L, ("k" + std::to_string(i)).c_str());
        lua_pushnumber(L, i);
        lua_rawset(L, 1);
    }
    int visited = 0;
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        ++visited;
        lua_pop(L, 1);
        // The rawset consumes this copy, and the original key stays on the stack for the next
        // lua_next.
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, 1);         // clears the entry just visited
        // A threshold of 0 lies below the memory in use and so starts a collection, while lua_next
        // must still find its place from a key whose entry is now empty.
        lua_setgcthreshold(L, 0); // a collection in between changes nothing either
    }
    // 50 integer keys and 50 string keys, each seen once although its entry is cleared during the
    // walk.
    EXPECT_EQ(visited, 100);
    lua_pushnil(L);
    // With all values cleared the table counts as empty: the starting nil is popped and nothing is
    // pushed.
    EXPECT_EQ(lua_next(L, 1), 0);
    EXPECT_EQ(lua_gettop(L), 1);
}

// The table arrives as the only argument. A key that was never in it gives lua_next no place to go
// on from, so it raises.
int nextWithAbsentKey(lua_State* L) {
    lua_pushliteral(L, "absent");
    lua_next(L, 1);
    return 0;
}

TEST(Lua50Table, nextWithAKeyNotInTheTableFails) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_newtable(L);
    lua_pushliteral(L, "present");
    lua_pushnumber(L, 1);
    lua_rawset(L, 1);
    lua_pushvalue(L, 1);
    EXPECT_EQ(wrn::test::luaProtected(L, nextWithAbsentKey, 1), LUA_ERRRUN);
    EXPECT_EQ(wrn::test::luaTopText(L), "invalid key for `next'");
}

TEST(Lua50Table, manyKeysOfEveryKindSurviveGrowthAndShrinking) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_newtable(L);
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) {
        // The keys run from -2000 to 12997 in steps of 3, so they are too sparse to fill an array
        // without gaps.
        lua_pushnumber(L, i * 3 - 2000); // negative, zero and positive integers
        lua_pushnumber(L, i);
        lua_rawset(L, 1);
        lua_pushstring(L, ("s" + std::to_string(i)).c_str());
        lua_pushnumber(L, i);
        lua_rawset(L, 1);
        // Halves never equal an integer key, so the three kinds give 15000 separate entries.
        lua_pushnumber(L, i + 0.5);
        lua_pushnumber(L, i);
        lua_rawset(L, 1);
    }
    // Clears the strings with an even number, 2500 of them, and leaves the other two kinds alone.
    for (int i = 0; i < kCount; i += 2) {
        lua_pushstring(L, ("s" + std::to_string(i)).c_str());
        lua_pushnil(L);
        lua_rawset(L, 1);
    }
    for (int i = 0; i < kCount; ++i) {
        lua_pushnumber(L, i * 3 - 2000);
        lua_rawget(L, 1);
        ASSERT_EQ(lua_tonumber(L, -1), i);
        lua_pushstring(L, ("s" + std::to_string(i)).c_str());
        lua_rawget(L, 1);
        // Even strings must be gone and odd ones present, while the checks around it show that no
        // number key was lost with them.
        ASSERT_EQ(lua_isnil(L, -1) != 0, i % 2 == 0) << i;
        lua_pushnumber(L, i + 0.5);
        lua_rawget(L, 1);
        ASSERT_EQ(lua_tonumber(L, -1), i);
        lua_settop(L, 1);
    }
    // 15000 entries less the 2500 cleared leave 12500, which also shows that the traversal skips
    // empty entries.
    EXPECT_EQ(traversal(L, 1).size(), static_cast<size_t>(kCount * 3 - kCount / 2));
}

} // namespace
