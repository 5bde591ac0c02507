/*
 * Checks the registry and the auxiliary functions built on it or near it: named metatables, light
 * userdata as keys, references and recorded table sizes. Each test opens its own state and
 * addresses values by stack position, so the pushes and pops of each call matter to the lines
 * after it.
 */
#include "compat/lua50_counting_alloc.h"

#include <gtest/gtest.h>

namespace {

using wrn::test::LuaStateHolder;

TEST(Lua50Registry, newmetatableMakesOneTableAndNamesItBothWays) {
    LuaStateHolder state;
    lua_State* L = state.get();
    EXPECT_EQ(luaL_newmetatable(L, "Widget"), 1);
    // The second call finds the name taken, returns 0 and pushes the existing table, so indices 1
    // and 2 hold the same one.
    EXPECT_EQ(luaL_newmetatable(L, "Widget"), 0);
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    // The registry also maps the table back to its name, so the table itself serves as the key
    // here.
    lua_pushvalue(L, 1);
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_EQ(wrn::test::luaTopText(L), "Widget");
    luaL_getmetatable(L, "Widget");
    EXPECT_TRUE(lua_rawequal(L, 1, -1));

    void* block = lua_newuserdata(L, 12);
    lua_pushvalue(L, 1);
    EXPECT_EQ(lua_setmetatable(L, -2), 1);
    EXPECT_EQ(luaL_checkudata(L, -1, "Widget"), block);
    // A wrong or unknown name gives a null pointer and raises no error; the same holds below for a
    // value that is not a userdata.
    EXPECT_EQ(luaL_checkudata(L, -1, "Gadget"), nullptr);
    lua_pushnumber(L, 1);
    EXPECT_EQ(luaL_checkudata(L, -1, "Widget"), nullptr);
}

TEST(Lua50Registry, onlyTablesAndFullUserdataTakeMetatables) {
    LuaStateHolder state;
    lua_State* L = state.get();
    int marker = 0;
    lua_pushlightuserdata(L, &marker);
    lua_pushnumber(L, 5);
    lua_newtable(L); // 3: the metatable
    struct Case {
        const char* name;
        int index;
        int answer;
    };
    for (const Case& c : {Case{"light userdata", 1, 0}, Case{"number", 2, 0}}) {
        int top = lua_gettop(L);
        // lua_setmetatable pops the metatable even when it refuses, so each case works on a copy
        // and index 3 stays valid.
        lua_pushvalue(L, 3);
        EXPECT_EQ(lua_setmetatable(L, c.index), c.answer) << c.name;
        EXPECT_EQ(lua_gettop(L), top) << c.name << ": the metatable is popped all the same";
        EXPECT_EQ(lua_getmetatable(L, c.index), 0) << c.name;
        EXPECT_EQ(lua_gettop(L), top) << c.name << ": nothing is pushed";
    }
    lua_newtable(L); // 4
    EXPECT_EQ(lua_getmetatable(L, 4), 0);
    EXPECT_EQ(lua_gettop(L), 4);
    lua_pushvalue(L, 3);
    EXPECT_EQ(lua_setmetatable(L, 4), 1);
    EXPECT_EQ(lua_getmetatable(L, 4), 1);
    EXPECT_TRUE(lua_rawequal(L, -1, 3));
    lua_pop(L, 1);
    // Setting nil takes the metatable off again, after which there is none to push.
    lua_pushnil(L);
    EXPECT_EQ(lua_setmetatable(L, 4), 1);
    EXPECT_EQ(lua_getmetatable(L, 4), 0);
}

TEST(Lua50Registry, lightUserdataKeysAreEqualExactlyWhenTheirPointersAre) {
    LuaStateHolder state;
    lua_State* L = state.get();
    // Two static objects have different addresses for the whole run; their contents are never
    // used.
    static char first;
    static char second;
    lua_pushlightuserdata(L, &first);
    lua_pushliteral(L, "first");
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &second);
    lua_pushliteral(L, "second");
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, &first);
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_EQ(wrn::test::luaTopText(L), "first");
    lua_pushlightuserdata(L, &second);
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_EQ(wrn::test::luaTopText(L), "second");
    lua_pushlightuserdata(L, &first + 1);
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L, -1) || lua_touserdata(L, -1) == &second);

    lua_pushlightuserdata(L, &first);
    lua_pushlightuserdata(L, &first);
    lua_pushlightuserdata(L, &second);
    EXPECT_TRUE(lua_rawequal(L, -3, -2));
    EXPECT_FALSE(lua_rawequal(L, -3, -1));
}

TEST(Lua50Registry, referencesReuseFreedSlots) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "a");
    // Pops the value and stores it in the registry under a positive integer, which is the
    // reference.
    int a = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushliteral(L, "b");
    int b = luaL_ref(L, LUA_REGISTRYINDEX);
    EXPECT_NE(a, b);
    EXPECT_GT(a, 0);
    lua_getref(L, a);
    EXPECT_EQ(wrn::test::luaTopText(L), "a");
    lua_pop(L, 1);
    luaL_unref(L, LUA_REGISTRYINDEX, a);
    lua_pushliteral(L, "c");
    // The freed slot is handed out again before a new one is made, so "c" gets the number "a" had
    // while b is still in use.
    EXPECT_EQ(luaL_ref(L, LUA_REGISTRYINDEX), a);
    lua_pushnil(L);
    // nil takes no slot: it gives the fixed LUA_REFNIL, but is popped like any other value.
    EXPECT_EQ(luaL_ref(L, LUA_REGISTRYINDEX), LUA_REFNIL);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(Lua50Registry, getnReadsTheFieldNThenTheRecordedSizeThenCounts) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_newtable(L);
    for (int i = 1; i <= 4; ++i) {
        lua_pushnumber(L, i);
        lua_rawseti(L, 1, i);
    }
    // With neither a field n nor a recorded size, the elements are counted up to the first nil,
    // giving 4.
    EXPECT_EQ(luaL_getn(L, 1), 4);
    // The table has no field n, so the size is recorded elsewhere and wins over the count of 4.
    luaL_setn(L, 1, 2);
    EXPECT_EQ(luaL_getn(L, 1), 2);
    lua_pushliteral(L, "n");
    // The field wins over the recorded 2, and its fraction is cut off: 9.7 reads as 9.
    lua_pushnumber(L, 9.7);
    lua_rawset(L, 1);
    EXPECT_EQ(luaL_getn(L, 1), 9);
    // Since the table now has a numeric n, the new size is written into that field, as the rawget
    // below shows.
    luaL_setn(L, 1, 3);
    lua_pushliteral(L, "n");
    lua_rawget(L, 1);
    EXPECT_EQ(lua_tonumber(L, -1), 3);
    EXPECT_EQ(lua_gettop(L), 2);
}

} // namespace
