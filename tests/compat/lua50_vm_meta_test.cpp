/*
 * Runs hand-assembled Lua 5.0 bytecode against tables whose metatables hold C functions or further
 * tables, and checks what the VM hands back. Tests open a fresh state, set up values through the C
 * API, assemble a prototype that reaches them by name, and compare the results as text. In that
 * text strings are quoted and numbers are bare. Where a comparison is tested, a jump and two
 * LOADBOOLs turn the branch taken into a returned boolean.
 */
#include "compat/lua50_vm_support.h"

#include <gtest/gtest.h>

namespace {

using namespace wrn::test::lua50asm;
using wrn::test::function;
using wrn::test::LuaStateHolder;
using wrn::test::num;
using wrn::test::ProtoConstant;
using wrn::test::ProtoPlan;
using wrn::test::runProto;
using wrn::test::RunResult;
using wrn::test::str;

// Gives the global table `name` a metatable with one C function under `event`.
void globalWithMetamethod(lua_State* L, const char* name, const char* event, lua_CFunction f) {
    // The name goes on the stack first, so it lies just below the finished table and the last
    // rawset can take both as key and value. The stack ends as it began.
    lua_pushstring(L, name);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, event);
    lua_pushcfunction(L, f);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// Receives the table and the missing key; two copies of the key are joined, so "ab" answers
// "abab".
int indexAnswersKeyTwice(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 2);
    lua_concat(L, 2);
    return 1;
}

// Receives the table, the key and the value, so a write of 21 is stored as 42.
int newindexStoresDoubled(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_pushnumber(L, lua_tonumber(L, 3) * 2);
    // The store must be raw: an ordinary one would find the key still missing and call this
    // handler again without end.
    lua_rawset(L, 1);
    return 0;
}

TEST(Lua50VmMeta, indexAndNewindexFunctionsAnswerForMissingKeys) {
    LuaStateHolder state;
    lua_State* L = state.get();
    globalWithMetamethod(L, "t", "__index", indexAnswersKeyTwice);
    globalWithMetamethod(L, "u", "__newindex", newindexStoresDoubled);
    // Register 1 gets t.ab through __index. Then u.ab = 21 goes through __newindex, and the
    // following read finds the stored 42 without a handler, since u has no __index. ret(1, 3)
    // returns two values, registers 1 and 2.
    ProtoPlan plan = function({getglobal(0, 0), gettable(1, 0, k(2)), getglobal(2, 1), settable(2, k(2), k(3)),
                               gettable(2, 2, k(2)), ret(1, 3)},
                              {str("t"), str("u"), str("ab"), num(21)});
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"\"abab\"", "42"}));
}

// A chain of `length` tables, each the __index and __newindex of the one before; the last has "end" = 1.
void chainOfTables(lua_State* L, int length) {
    // The chain is built from its last table backwards, and the name waits underneath until the
    // first table is ready to become the global. A length of 1 skips the loop and leaves one table
    // without a metatable.
    lua_pushliteral(L, "chain");
    lua_newtable(L);
    lua_pushliteral(L, "end");
    lua_pushnumber(L, 1);
    lua_rawset(L, -3);
    for (int i = 1; i < length; ++i) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushliteral(L, "__index");
        // At -4 lies the table made in the round before, under the new table, its metatable and
        // the event name.
        lua_pushvalue(L, -4);
        lua_rawset(L, -3);
        lua_pushliteral(L, "__newindex");
        lua_pushvalue(L, -4);
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
        // The previous table stays alive through the new metatable, so its stack slot can go;
        // every round thus ends with one table above the name.
        lua_remove(L, -2);
    }
    lua_rawset(L, LUA_GLOBALSINDEX);
}

TEST(Lua50VmMeta, aHundredTablesAreFollowedAndOneMoreIsALoop) {
    struct Case {
        int length;
        const char* getError;
        const char* setError;
    };
    // The two lengths sit on either side of the limit. With 100 tables, "end" is found in the last
    // one, and a write of "new" misses everywhere and lands there too.
    for (const Case& c : {Case{100, "", ""}, Case{101, "loop in gettable", "loop in settable"}}) {
        LuaStateHolder state;
        lua_State* L = state.get();
        chainOfTables(L, c.length);
        RunResult get =
            runProto(L, function({getglobal(0, 0), gettable(0, 0, k(1)), ret(0, 2)}, {str("chain"), str("end")}));
        // This runs on the same state even after a failed read, because runTop calls under
        // lua_pcall and cuts the stack back afterwards.
        RunResult set =
            runProto(L, function({getglobal(0, 0), settable(0, k(1), k(1)), ret(0, 1)}, {str("chain"), str("new")}));
        if (*c.getError == '\0') {
            EXPECT_EQ(get.values, (std::vector<std::string>{"1"})) << c.length << ": " << get.error();
            // ret(0, 1) returns nothing, so a successful write shows only in the status.
            EXPECT_EQ(set.status, 0) << c.length << ": " << set.error();
        } else {
            EXPECT_EQ(get.error(), c.getError) << c.length;
            EXPECT_EQ(set.error(), c.setError) << c.length;
        }
    }
}

int alwaysEqual(lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
}

// Gives the same answer as alwaysEqual but is a different function, so the two handlers differ as
// values.
int alsoAlwaysEqual(lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
}

TEST(Lua50VmMeta, eqIsTriedOnlyWithTheSameHandler) {
    LuaStateHolder state;
    lua_State* L = state.get();
    // a and b share one metatable; c has another whose __eq is another function.
    lua_newtable(L);
    lua_pushliteral(L, "__eq");
    lua_pushcfunction(L, alwaysEqual);
    lua_rawset(L, -3);
    // An absolute index, because the loop pushes names and tables that would shift a relative one.
    int shared = lua_gettop(L);
    for (const char* name : {"a", "b"}) {
        lua_pushstring(L, name);
        lua_newtable(L);
        lua_pushvalue(L, shared);
        lua_setmetatable(L, -2);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    // This handler would also answer true, so a false from a == c shows that it wasn't asked.
    globalWithMetamethod(L, "c", "__eq", alsoAlwaysEqual);
    // Returns (a == b), (a == c) as booleans.
    ProtoPlan plan =
        function({getglobal(0, 0), getglobal(1, 1), getglobal(2, 2), eq(1, 0, 1), jmp(1), loadbool(3, 0, 1),
                  loadbool(3, 1, 0), eq(1, 0, 2), jmp(1), loadbool(4, 0, 1), loadbool(4, 1, 0), ret(3, 3)},
                 {str("a"), str("b"), str("c")});
    // When the comparison holds, jmp(1) skips the first LOADBOOL and the second stores true.
    // Otherwise the JMP itself is skipped, and the first stores false and steps over the second.
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"true", "false"}));
}

// Each rawget replaces the pushed "v" with the field's value, leaving the left operand's at -2 and
// the right one's at -1.
int lessByField(lua_State* L) {
    lua_pushliteral(L, "v");
    lua_rawget(L, 1);
    lua_pushliteral(L, "v");
    lua_rawget(L, 2);
    lua_pushboolean(L, lua_tonumber(L, -2) < lua_tonumber(L, -1));
    return 1;
}

// The metatable has no __le, so x <= y is answered as not (y < x). For big <= small that is not (1
// < 5), false; for small <= big it is not (5 < 1), true.
TEST(Lua50VmMeta, leFallsBackToNotLtWithTheOperandsSwapped) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_newtable(L);
    lua_pushliteral(L, "__lt");
    lua_pushcfunction(L, lessByField);
    lua_rawset(L, -3);
    int mt = lua_gettop(L);
    for (auto [name, v] : {std::pair{"small", 1}, std::pair{"big", 5}}) {
        lua_pushstring(L, name);
        lua_newtable(L);
        lua_pushliteral(L, "v");
        lua_pushnumber(L, v);
        lua_rawset(L, -3);
        lua_pushvalue(L, mt);
        lua_setmetatable(L, -2);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    // small < big, big <= small, small <= big
    ProtoPlan plan = function({getglobal(0, 0), getglobal(1, 1), lt(1, 0, 1), jmp(1), loadbool(2, 0, 1),
                               loadbool(2, 1, 0), le(1, 1, 0), jmp(1), loadbool(3, 0, 1), loadbool(3, 1, 0),
                               le(1, 0, 1), jmp(1), loadbool(4, 0, 1), loadbool(4, 1, 0), ret(2, 4)},
                              {str("small"), str("big")});
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"true", "false", "true"}));
}

int concatNames(lua_State* L) {
    lua_pushliteral(L, "joined");
    return 1;
}

// The result needn't be a number: UNM stores whatever the handler returns.
int negate(lua_State* L) {
    lua_pushliteral(L, "negated");
    return 1;
}

TEST(Lua50VmMeta, concatAndUnmUseTheirMetamethods) {
    LuaStateHolder state;
    lua_State* L = state.get();
    globalWithMetamethod(L, "t", "__concat", concatNames);
    globalWithMetamethod(L, "u", "__unm", negate);
    ProtoPlan plan = function(
        {loadk(0, 2), getglobal(1, 0), loadk(2, 2), concat(3, 0, 2), getglobal(4, 1), unm(4, 4), ret(3, 2 + 1)},
        {str("t"), str("u"), str("s")});
    // CONCAT works from the right: t .. "s" calls the handler and gives "joined", then "s" ..
    // "joined" is a plain string join. Working from the left would give "joineds".
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"\"sjoined\"", "\"negated\""}));
}

TEST(Lua50VmMeta, theEnvironmentAnswersGlobalsAndNewClosuresInheritIt) {
    LuaStateHolder state;
    lua_State* L = state.get();
    // inner() returns the global "x"; outer makes it and calls it.
    ProtoPlan inner = function({getglobal(0, 0), ret(0, 2)}, {str("x")}, 2);
    inner.source = "";
    ProtoPlan outer = function({closure(0, 0), call(0, 1, 2), getglobal(1, 0), ret(0, 3)}, {str("x")});
    outer.protos = {inner};
    // The function is pushed without being run, so that its environment can be changed before the
    // call.
    wrn::lua50::pushPrototype(L, outer);
    lua_getfenv(L, -1);
    EXPECT_TRUE(lua_rawequal(L, -1, LUA_GLOBALSINDEX)) << "a new function starts with the thread's globals";
    lua_pop(L, 1);
    // An environment whose __index answers every name with "from env".
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "__index");
    lua_pushcfunction(L, [](lua_State* L) {
        lua_pushliteral(L, "from env");
        return 1;
    });
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    // The function lies below the new table, which the call pops, leaving the function on top as
    // runTop needs it. This must come before the run, since the inner closure takes its
    // environment from the outer function when CLOSURE executes.
    EXPECT_EQ(lua_setfenv(L, -2), 1);
    RunResult result = wrn::test::runTop(L, 0);
    // The first value is the inner function's lookup and the second the outer one's. The thread's
    // globals have no "x", so a lookup there would have given nil.
    EXPECT_EQ(result.values, (std::vector<std::string>{"\"from env\"", "\"from env\""}));
}

} // namespace
