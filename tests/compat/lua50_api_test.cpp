/*
 * Calls the Lua 5.0 C API directly and checks return values, stack heights and slot contents. Each
 * test opens its own LuaStateHolder, so literal indices count from that test's first push. The
 * table-driven tests push one value per row, examine it at -1 and pop it, while others let values
 * pile up, so that a later check can depend on an earlier push. Two C functions run inside Lua
 * calls to test the frame and the upvalues that a called function has.
 */
#include "compat/lua50_counting_alloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using wrn::test::LuaStateHolder;

int doNothing(lua_State*) { return 0; }

TEST(Lua50Api, everyTypeHasItsCodeAndName) {
    LuaStateHolder state;
    lua_State* L = state.get();
    int anchor = 0;
    struct Case {
        const char* name;
        void (*push)(lua_State*, void*);
        int type;
    };
    // Light and full userdata have different type codes but share one name, so "userdata" appears
    // twice.
    const Case cases[] = {
        {"nil", [](lua_State* L, void*) { lua_pushnil(L); }, LUA_TNIL},
        {"boolean", [](lua_State* L, void*) { lua_pushboolean(L, 0); }, LUA_TBOOLEAN},
        {"userdata", [](lua_State* L, void* p) { lua_pushlightuserdata(L, p); }, LUA_TLIGHTUSERDATA},
        {"number", [](lua_State* L, void*) { lua_pushnumber(L, 2); }, LUA_TNUMBER},
        {"string", [](lua_State* L, void*) { lua_pushliteral(L, "s"); }, LUA_TSTRING},
        {"table", [](lua_State* L, void*) { lua_newtable(L); }, LUA_TTABLE},
        {"function", [](lua_State* L, void*) { lua_pushcfunction(L, doNothing); }, LUA_TFUNCTION},
        {"userdata", [](lua_State* L, void*) { lua_newuserdata(L, 4); }, LUA_TUSERDATA},
    };
    for (const Case& c : cases) {
        c.push(L, &anchor);
        EXPECT_EQ(lua_type(L, -1), c.type) << c.name;
        EXPECT_STREQ(lua_typename(L, lua_type(L, -1)), c.name);
        lua_pop(L, 1);
    }
    // Each row popped its value, so the stack is empty and even index 1 holds nothing.
    EXPECT_EQ(lua_type(L, 1), LUA_TNONE);
    EXPECT_EQ(lua_type(L, 100), LUA_TNONE);
    EXPECT_STREQ(lua_typename(L, LUA_TNONE), "no value");
    EXPECT_STREQ(lua_typename(L, LUA_TTHREAD), "thread");
    EXPECT_EQ(LUA_TTHREAD, 8);
    EXPECT_EQ(lua_type(L, LUA_REGISTRYINDEX), LUA_TTABLE);
    EXPECT_EQ(lua_type(L, LUA_GLOBALSINDEX), LUA_TTABLE);
}

TEST(Lua50Api, numberAndStringTestsFollowTheCoercionRules) {
    struct Case {
        const char* name;
        void (*push)(lua_State*);
        bool isNumber;
        bool isString;
        double number;
    };
    const Case cases[] = {
        {"number", [](lua_State* L) { lua_pushnumber(L, 4.5); }, true, true, 4.5},
        {"numeric string", [](lua_State* L) { lua_pushliteral(L, " 7 "); }, true, true, 7},
        {"other string", [](lua_State* L) { lua_pushliteral(L, "7x"); }, false, true, 0},
        {"boolean", [](lua_State* L) { lua_pushboolean(L, 1); }, false, false, 0},
        {"nil", [](lua_State* L) { lua_pushnil(L); }, false, false, 0},
        {"table", [](lua_State* L) { lua_newtable(L); }, false, false, 0},
    };
    LuaStateHolder state;
    lua_State* L = state.get();
    for (const Case& c : cases) {
        c.push(L);
        EXPECT_EQ(lua_isnumber(L, -1) != 0, c.isNumber) << c.name;
        EXPECT_EQ(lua_isstring(L, -1) != 0, c.isString) << c.name;
        EXPECT_EQ(lua_tonumber(L, -1), c.number) << c.name;
        // Has to come last: lua_tostring turns a number into a string in its slot, so the checks
        // above would no longer see the number row's number.
        EXPECT_EQ(lua_tostring(L, -1) != nullptr, c.isString) << c.name;
        lua_pop(L, 1);
    }
    EXPECT_FALSE(lua_isnumber(L, 5));
    EXPECT_FALSE(lua_isstring(L, 5));
}

TEST(Lua50Api, readingAndPushingFollowTheFiveZeroRules) {
    LuaStateHolder state;
    lua_State* L = state.get();

    lua_pushnumber(L, 12.5);
    EXPECT_STREQ(lua_tostring(L, -1), "12.5");
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING) << "lua_tostring converts the slot itself";
    EXPECT_EQ(lua_strlen(L, -1), 4u);

    lua_pushlstring(L, "a\0b", 3);
    EXPECT_EQ(lua_strlen(L, -1), 3u);
    // Compares four bytes for a string of three: the fourth is the terminating zero that Lua keeps
    // after the contents, separate from the embedded one.
    EXPECT_EQ(std::memcmp(lua_tostring(L, -1), "a\0b", 4), 0);

    lua_pushstring(L, nullptr);
    EXPECT_TRUE(lua_isnil(L, -1));

    int top = lua_gettop(L);
    // With nothing to join, lua_concat pushes an empty string and the height grows by one. With
    // one value it leaves the stack as it is, hence top + 1 both times.
    lua_concat(L, 0);
    EXPECT_EQ(lua_gettop(L), top + 1);
    EXPECT_EQ(wrn::test::luaTopText(L), "");
    lua_concat(L, 1);
    EXPECT_EQ(lua_gettop(L), top + 1);

    lua_pushliteral(L, "x=");
    lua_pushnumber(L, 3);
    lua_pushliteral(L, ";");
    lua_concat(L, 3);
    EXPECT_EQ(wrn::test::luaTopText(L), "x=3;");

    EXPECT_EQ(lua_toboolean(L, -1), 1);
    lua_pushboolean(L, 0);
    EXPECT_EQ(lua_toboolean(L, -1), 0);
    EXPECT_EQ(lua_toboolean(L, 99), 0);

    // Index 1 still holds the string "12.5" from the start, while the stack is six high and 99 is
    // past its top. An absent slot equals nothing, not even itself.
    EXPECT_EQ(lua_rawequal(L, 1, 99), 0);
    EXPECT_EQ(lua_rawequal(L, 99, 99), 0);
    EXPECT_EQ(lua_rawequal(L, 1, 1), 1);
    EXPECT_EQ(lua_equal(L, 1, 99), 0);
    EXPECT_EQ(lua_lessthan(L, 1, 99), 0);

    EXPECT_STREQ(lua_pushfstring(L, "%s|%d|%f|%c|%%", "t", -4, 0.25, 'z'), "t|-4|0.25|z|%");
}

TEST(Lua50Api, stackManipulationMovesTheRightSlots) {
    LuaStateHolder state;
    lua_State* L = state.get();
    for (int i = 1; i <= 5; ++i) {
        lua_pushnumber(L, i);
    }
    lua_insert(L, 2);  // 1 5 2 3 4
    lua_remove(L, -2); // 1 5 2 4
    lua_pushnumber(L, 9);
    lua_replace(L, 1);   // 9 5 2 4
    lua_pushvalue(L, 2); // 9 5 2 4 5
    std::string order;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        order += std::to_string(static_cast<int>(lua_tonumber(L, i)));
    }
    EXPECT_EQ(order, "95245");
    lua_settop(L, 7);
    EXPECT_TRUE(lua_isnil(L, 7));
    // A negative index counts from the top: 7 - 3 + 1 = 5.
    lua_settop(L, -3); // drops two
    EXPECT_EQ(lua_gettop(L), 5);
}

int fillTheFrame(lua_State* L) {
    // A C function starts with LUA_MINSTACK free slots and may ask for up to 2048 in all.
    EXPECT_EQ(lua_checkstack(L, 2048), 1);
    EXPECT_EQ(lua_checkstack(L, 2049), 0);
    // These pushes rely on the room reserved above; without it only LUA_MINSTACK slots are
    // promised. They leave 2048 - 2000 = 48, so a request for 48 passes and one for 49 does not.
    for (int i = 0; i < 2000; ++i) {
        lua_pushnumber(L, i);
    }
    EXPECT_EQ(lua_checkstack(L, 48), 1);
    EXPECT_EQ(lua_checkstack(L, 49), 0);
    EXPECT_EQ(lua_checkstack(L, 3), 1);
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    // The loop counts from 0 and indices from 1, so slot 2000 holds 1999. Both ends must have
    // survived the growth of the stack.
    EXPECT_EQ(lua_tonumber(L, 1), 0);
    EXPECT_EQ(lua_tonumber(L, 2000), 1999);
    lua_pushboolean(L, 1);
    return 1;
}

TEST(Lua50Api, checkstackAnswersZeroPastTwoThousandFortyEightSlotsInOneFrame) {
    LuaStateHolder state;
    lua_State* L = state.get();
    ASSERT_EQ(wrn::test::luaProtected(L, fillTheFrame, 0, 1), 0);
    EXPECT_EQ(lua_toboolean(L, -1), 1);
    // The more than 2000 slots of the call went with its frame, leaving just its one result.
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST(Lua50Api, userdataBlocksSuitAnyType) {
    LuaStateHolder state;
    lua_State* L = state.get();
    for (size_t size : {size_t(0), size_t(1), size_t(3), size_t(8), size_t(17), size_t(100)}) {
        void* block = lua_newuserdata(L, size);
        // Sizes such as 1, 3 and 17 are no multiples of the alignment, so the block's address must
        // not depend on the size being a round one.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
        EXPECT_EQ(lua_touserdata(L, -1), block);
        std::memset(block, 0xAB, size);
    }
    int marker = 0;
    lua_pushlightuserdata(L, &marker);
    EXPECT_EQ(lua_touserdata(L, -1), &marker);
    EXPECT_EQ(lua_topointer(L, -1), &marker);
    lua_pushcfunction(L, doNothing);
    EXPECT_EQ(lua_tocfunction(L, -1), &doNothing);
    EXPECT_TRUE(lua_iscfunction(L, -1));
    EXPECT_EQ(lua_touserdata(L, -1), nullptr);
}

int readUpvalues(lua_State* L) {
    // Works on copies, because lua_concat replaces the values on top of the stack with the result.
    // The number 1 is converted on the way, which gives "up1".
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_concat(L, 2);
    EXPECT_TRUE(lua_isnone(L, lua_upvalueindex(3)));
    return 1;
}

TEST(Lua50Api, closuresReachTheirUpvalues) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "up");
    lua_pushnumber(L, 1);
    lua_pushcclosure(L, readUpvalues, 2);
    // lua_pushcclosure takes the two values off the stack and leaves only the closure.
    EXPECT_EQ(lua_gettop(L), 1);
    lua_call(L, 0, 1);
    EXPECT_EQ(wrn::test::luaTopText(L), "up1");
}

} // namespace
