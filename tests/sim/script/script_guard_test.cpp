/*
 * Registers small C++ functions that fail in different ways and runs them from script text, to
 * check how a C++ failure is carried into Lua. The tests look at both ends: what the ScriptCall
 * records about the run, and what a script sees when it catches the error with pcall. A counter of
 * destroyed locals shows whether the C++ frames were unwound on the way. The last test goes
 * through the plain Lua interface instead, where no ScriptCall is current.
 */
#include "sim/script/script_guard.h"

#include "lua50/wrn_lua.h"
#include "sim/script/lua_runtime_fixture.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace wrn::sim {
namespace {

using namespace lua_detail;

// Shared by the functions below, so a test sets it to 0 right before the run it wants to count.
int destroyedLocals = 0;

// A local of the API function: its destructor must run once however the function ends.
struct CountedLocal {
    ~CountedLocal() { ++destroyedLocals; }
};

// Longer than the 255 characters that are kept, so a message that wasn't cut would differ from the
// expected one.
const std::string kLongText(300, 'w');

int throwStop(lua_State*) {
    CountedLocal local;
    throw ScriptStop(kLongText.c_str());
}
int throwStandard(lua_State*) {
    CountedLocal local;
    throw std::runtime_error(kLongText);
}
int throwOther(lua_State*) {
    CountedLocal local;
    throw 7;
}
int raiseLuaError(lua_State* L) {
    // This local has to be counted too, which needs lua_error to unwind the C++ frame; a bare jump
    // back into the library would pass over the destructor.
    CountedLocal local;
    lua_pushliteral(L, "raised by the library");
    lua_error(L);
}
int outsideCall(lua_State*) { throw std::logic_error("no call"); }
int raiseGameError(lua_State* L) { gameError(L, argShort(L, 1), "Object Error running script!"); }
int raiseUnsupportedCase(lua_State* L) { stopUnsupported(L, "nWorld.GetMinX without the lot's bounds"); }
// CheckError(form): each form of the formatted game error.
int raiseCheckError(lua_State* L) {
    // scriptCheckError doesn't return, so the cases need no break.
    switch (argInt(L, 1)) {
    case 0:
        scriptCheckError(L, "Could not find object!");
    case 1:
        scriptCheckError(L, "short %d", static_cast<std::int16_t>(-5));
    case 2:
        scriptCheckError(L, "Lot with id %d does not exist!", 42);
    default:
        scriptCheckError(L, "%d and %s", 7, "text");
    }
}

struct GuardCase {
    const char* what;
    ApiFunction function;
    std::string message;
};

TEST(ScriptGuard, turnsWhatAFunctionThrowsIntoALuaErrorAfterItsFramesAreLeft) {
    const GuardCase cases[] = {
        {"a stop, cut to 255 characters", throwStop, std::string(255, 'w')},
        {"a standard exception, cut", throwStandard, std::string(255, 'w')},
        {"anything else", throwOther, "unknown error in a script function"},
        {"the library's own error, untouched", raiseLuaError, "raised by the library"},
    };
    for (const GuardCase& c : cases) {
        LuaRuntime runtime;
        test_lua::defineFunction(runtime.state(), "Fails", c.function);
        destroyedLocals = 0;
        ScriptCall call;
        EXPECT_FALSE(test_lua::runText(runtime, "Fails()", call)) << c.what;
        EXPECT_EQ(call.message, c.message) << c.what;
        EXPECT_EQ(destroyedLocals, 1) << c.what;

        // The second run catches the error, so the same text must arrive as the second result of
        // pcall and the run itself must succeed. The destructor count is compared before this
        // point because the function runs again here.
        ScriptCall caught;
        EXPECT_TRUE(test_lua::runText(runtime, "local ok, e = pcall(Fails) Caught = e", caught)) << caught.message;
        EXPECT_EQ(test_lua::globalString(runtime.state(), "Caught"), c.message) << c.what;
        // Neither the failed run nor the caught one may leave values on the Lua stack.
        EXPECT_EQ(lua_gettop(runtime.state()), 0);
    }
}

TEST(ScriptGuard, aStopRecordsWhyTheRunFailed) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    test_lua::defineFunction(L, "GameError", raiseGameError);
    test_lua::defineFunction(L, "UnsupportedCase", raiseUnsupportedCase);

    ScriptCall gameCall;
    // The argument becomes the recorded code. The text given to gameError isn't copied to message,
    // which stays empty; a script that catches the error does get it, as the last part of this
    // test shows.
    EXPECT_FALSE(test_lua::runText(runtime, "GameError(27)", gameCall));
    EXPECT_EQ(gameCall.errorCode, 27);
    EXPECT_EQ(gameCall.message, "");
    EXPECT_EQ(gameCall.unsupportedName, "");

    ScriptCall unsupportedCall;
    EXPECT_FALSE(test_lua::runText(runtime, "UnsupportedCase()", unsupportedCall));
    EXPECT_EQ(unsupportedCall.unsupportedName, "nWorld.GetMinX without the lot's bounds");
    EXPECT_EQ(unsupportedCall.message, "");

    // A later error doesn't hide the unsupported function the script needed.
    ScriptCall hidden;
    EXPECT_FALSE(test_lua::runText(runtime, "pcall(StartSound) error('afterwards')", hidden));
    EXPECT_EQ(hidden.unsupportedName, "StartSound");
    EXPECT_EQ(hidden.message, "");

    // A game error the script caught itself stays recorded in a run that ends well.
    ScriptCall caught;
    EXPECT_TRUE(test_lua::runText(runtime, "local ok, e = pcall(GameError, 6) Caught = e", caught));
    EXPECT_EQ(caught.errorCode, 6);
    EXPECT_EQ(test_lua::globalString(L, "Caught"), "Object Error running script!");
}

TEST(ScriptGuard, formatsCheckErrorsWithCode155) {
    const char* expected[] = {"Could not find object!", "short -5", "Lot with id 42 does not exist!", "7 and text"};
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    test_lua::defineFunction(L, "CheckError", raiseCheckError);
    // Form 3 takes the default branch. The script catches the error each time, so the run succeeds
    // and yet code 155 stays on the call.
    for (int form = 0; form < 4; ++form) {
        ScriptCall call;
        EXPECT_TRUE(test_lua::runText(
            runtime, "local ok, e = pcall(CheckError, " + std::to_string(form) + ") Caught = e", call));
        EXPECT_EQ(call.errorCode, 155);
        EXPECT_EQ(test_lua::globalString(L, "Caught"), expected[form]);
    }
}

TEST(ScriptGuard, anApiFunctionOutsideARunFailsAsALuaError) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    EXPECT_EQ(currentCall(L), nullptr);
    // Without a run, currentCall answers null but call throws, so an API function that needs its
    // call stops at that point.
    EXPECT_THROW(call(L), std::logic_error);
    // The function throws the same type that call does, and it must become a Lua error although
    // there is no ScriptCall to record it on.
    test_lua::defineFunction(L, "OutsideCall", outsideCall);
    // Fetched by name and called with lua_pcall directly, because runText would bring a ScriptCall
    // with it.
    lua_pushliteral(L, "OutsideCall");
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "no call");
    // Drops the error message that lua_pcall left on the stack.
    lua_settop(L, 0);
}

} // namespace
} // namespace wrn::sim
