/*
 * Runs C functions that raise errors inside a Lua state and checks what the caller finds
 * afterwards: the status, the stack and the C++ objects of the frames left behind. Guard objects
 * count themselves in two globals, so a test sets destroyedGuards to zero before the call and
 * expects liveGuards to be back at zero after it. The tests read the error from the top of the
 * stack, and several then call again to show that the state still works.
 */
#include "compat/lua50_counting_alloc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wrn::lua50::LuaError;
using wrn::test::LuaStateHolder;

// Goes back to zero only if each frame left by an error ran its destructors; a jump that skipped
// them would leave it positive.
int liveGuards = 0;
// Only grows until a test resets it. It shows that the guarded frames were really entered, which a
// liveGuards of zero alone would not.
int destroyedGuards = 0;

struct Guard {
    Guard() { ++liveGuards; }
    ~Guard() {
        --liveGuards;
        ++destroyedGuards;
    }
    // An implicit copy would not raise liveGuards, yet its destructor would lower it, so copying
    // is ruled out.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

int raiseATable(lua_State* L) {
    Guard guard;
    std::string owned(100, 'o'); // heap memory that only the unwinding frees
    // The error value is the table {tag = 42} itself, which shows that a value other than a string
    // reaches the catcher unchanged.
    lua_newtable(L);
    lua_pushliteral(L, "tag");
    lua_pushnumber(L, 42);
    lua_rawset(L, -3);
    lua_error(L);
}

int raiseWithLuaLError(lua_State* L) {
    Guard guard;
    luaL_error(L, "bad %s number %d", "thing", 7);
}

int raiseThroughLuaCall(lua_State* L) {
    Guard guard;
    // lua_call does not catch, so the error passes through this frame too and two guards are
    // destroyed: this one and the one in raiseWithLuaLError.
    lua_pushcfunction(L, raiseWithLuaLError);
    lua_call(L, 0, 0);
    return 0;
}

// Leaves the stack as it was: the rawget replaces the pushed key by its value, and the pop takes
// that off again.
std::string errorDescription(lua_State* L) {
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, "tag");
        lua_rawget(L, -2);
        std::string text = "table tag=" + std::to_string(static_cast<int>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
        return text;
    }
    return wrn::test::luaTopText(L);
}

TEST(Lua50Pcall, aRaisingCFunctionUnwindsItsFramesAndReturnsStatusOne) {
    struct Case {
        const char* name;
        lua_CFunction body;
        int guards;
        const char* error;
    };
    const Case cases[] = {
        {"lua_error with a table", raiseATable, 1, "table tag=42"},
        {"luaL_error", raiseWithLuaLError, 1, "bad thing number 7"},
        {"through an unprotected lua_call", raiseThroughLuaCall, 2, "bad thing number 7"},
    };
    for (const Case& c : cases) {
        LuaStateHolder state;
        lua_State* L = state.get();
        // A marker under the called function. After the failure the stack must hold just this and
        // the error value, hence the top of 2.
        lua_pushliteral(L, "below");
        destroyedGuards = 0;
        EXPECT_EQ(wrn::test::luaProtected(L, c.body), LUA_ERRRUN) << c.name;
        EXPECT_EQ(liveGuards, 0) << c.name;
        EXPECT_EQ(destroyedGuards, c.guards) << c.name;
        ASSERT_EQ(lua_gettop(L), 2) << c.name;
        EXPECT_EQ(errorDescription(L), c.error) << c.name;
        lua_pop(L, 1);
        EXPECT_EQ(wrn::test::luaTopText(L), "below") << c.name;
    }
}

int innerFails(lua_State* L) { luaL_error(L, "inner"); }

// Catches one error and then raises another, so the outer protected call must see only the second.
int outerCatchesThenFails(lua_State* L) {
    Guard guard;
    lua_pushliteral(L, "outer local");
    lua_pushcfunction(L, innerFails);
    // The failed call takes its function off and leaves one message, so index 1 is still the local
    // string and index 2 is "inner".
    int status = lua_pcall(L, 0, 0, 0);
    EXPECT_EQ(status, LUA_ERRRUN);
    EXPECT_EQ(wrn::test::luaTopText(L), "inner");
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(std::string(lua_tostring(L, 1)), "outer local");
    // A successful call right after a caught one; its result lands at index 3 and leaves "inner"
    // at index 2 for the last message.
    lua_pushcfunction(L, [](lua_State* L) {
        lua_pushnumber(L, 5);
        return 1;
    });
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 5);
    luaL_error(L, "outer after %s", lua_tostring(L, 2));
}

TEST(Lua50Pcall, aNestedPcallKeepsBothLevelsSeparate) {
    LuaStateHolder state;
    lua_State* L = state.get();
    destroyedGuards = 0;
    EXPECT_EQ(wrn::test::luaProtected(L, outerCatchesThenFails), LUA_ERRRUN);
    EXPECT_EQ(wrn::test::luaTopText(L), "outer after inner");
    // The local string, the inner message and the 5 went away with the failed frame; only the
    // final message is left.
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(destroyedGuards, 1);
    EXPECT_EQ(liveGuards, 0);
}

int returnThree(lua_State* L) {
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    return 3;
}

TEST(Lua50Pcall, resultsAreAdjustedToTheCountAsked) {
    struct Case {
        int nresults;
        int top;
    };
    // With three values returned, asking for 1 keeps the first, asking for 5 adds two nils, and
    // LUA_MULTRET keeps all three.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{LUA_MULTRET, 3}}) {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_pushcfunction(L, returnThree);
        EXPECT_EQ(lua_pcall(L, 0, c.nresults, 0), 0);
        EXPECT_EQ(lua_gettop(L), c.top) << c.nresults;
        if (c.top >= 1) {
            EXPECT_EQ(lua_tonumber(L, 1), 1);
        }
        if (c.top == 5) {
            EXPECT_TRUE(lua_isnil(L, 5));
        }
    }
}

// The error arrives at index 1. The insert moves the prefix below it, so the concatenation gives
// "handled: inner".
int handlerWraps(lua_State* L) {
    lua_pushliteral(L, "handled: ");
    lua_insert(L, 1);
    lua_concat(L, 2);
    return 1;
}

int handlerFails(lua_State* L) { luaL_error(L, "handler broke"); }

TEST(Lua50Pcall, theErrorHandlerSeesTheErrorAndAFailingOneGivesStatusFive) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushcfunction(L, handlerWraps);
    lua_pushcfunction(L, innerFails);
    // The last argument is the stack index of the handler, which must lie below the function. The
    // call removes the function but not the handler.
    EXPECT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRRUN);
    EXPECT_EQ(wrn::test::luaTopText(L), "handled: inner");
    lua_settop(L, 0);
    lua_pushcfunction(L, handlerFails);
    lua_pushcfunction(L, innerFails);
    // An error in the handler gives its own status and a fixed message, so neither "inner" nor
    // "handler broke" is seen.
    EXPECT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRERR);
    EXPECT_EQ(wrn::test::luaTopText(L), "error in error handling");
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST(Lua50Pcall, callingANonFunctionFailsAndCallUsesTheCallMetamethod) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushnumber(L, 3);
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
    EXPECT_EQ(wrn::test::luaTopText(L), "attempt to call a number value");
    lua_settop(L, 0);

    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushliteral(L, "__call");
    // The called object is put in front of the arguments, so one argument makes a top of 2 and
    // "arg" is at index 2.
    lua_pushcfunction(L, [](lua_State* L) {
        lua_pushnumber(L, lua_gettop(L)); // the object itself, then the arguments
        lua_pushvalue(L, 2);
        return 2;
    });
    lua_rawset(L, -3);
    lua_setmetatable(L, 1);
    lua_pushliteral(L, "arg");
    // The argument count covers "arg" only. Both results take the place of the object and its
    // argument, so the count is read at index 1.
    EXPECT_EQ(lua_pcall(L, 1, 2, 0), 0);
    EXPECT_EQ(lua_tonumber(L, 1), 2);
    EXPECT_EQ(wrn::test::luaTopText(L), "arg");
}

TEST(Lua50Pcall, anUnprotectedErrorReachesTheCallerAsTheLibrarysException) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "below");
    lua_pushcfunction(L, raiseWithLuaLError);
    destroyedGuards = 0;
    int status = 0;
    try {
        lua_call(L, 0, 0);
    } catch (const std::exception&) {
        ADD_FAILURE() << "caught as std::exception";
    } catch (const LuaError& error) {
        status = error.status();
    }
    EXPECT_EQ(status, LUA_ERRRUN);
    EXPECT_EQ(destroyedGuards, 1);
    // The message is already on the stack, above the marker, when the exception reaches the C++
    // caller.
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(wrn::test::luaTopText(L), "bad thing number 7");
    lua_pushcfunction(L, returnThree);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_gettop(L), 3);
}

// Has no end of its own: each level enters the machine again from C until the limit on nested C
// calls raises the error.
int recurseIntoC(lua_State* L) {
    lua_pushcfunction(L, recurseIntoC);
    lua_call(L, 0, 0);
    return 0;
}

TEST(Lua50Pcall, endlessNestingOfCCallsEndsWithCStackOverflow) {
    LuaStateHolder state;
    lua_State* L = state.get();
    EXPECT_EQ(wrn::test::luaProtected(L, recurseIntoC), LUA_ERRRUN);
    EXPECT_EQ(wrn::test::luaTopText(L), "C stack overflow");
    lua_settop(L, 0);
    lua_pushcfunction(L, returnThree);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
}

TEST(Lua50Pcall, argumentErrorsNameTheArgument) {
    LuaStateHolder state;
    lua_State* L = state.get();
    // The function is called from C and so has no name, which the message shows as `?'. Only one
    // argument is passed, so the second counts as "no value".
    lua_pushcfunction(L, [](lua_State* L) {
        luaL_checknumber(L, 2);
        return 0;
    });
    lua_pushliteral(L, "x");
    EXPECT_EQ(lua_pcall(L, 1, 0, 0), LUA_ERRRUN);
    EXPECT_EQ(wrn::test::luaTopText(L), "bad argument #2 to `?' (number expected, got no value)");
}

} // namespace
