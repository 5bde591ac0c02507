/*
 * Tests how LuaRuntime runs scripts: by name, from source text and from chunks it already holds,
 * and how it stops those that use too many instructions or too much memory. A run reports its
 * message and instruction count through its ScriptCall, while Lua globals persist in the state and
 * serve to show what ran. Nested runs go through a C function that scripts call. The later tests
 * fill the state on purpose, then check that the stack, the current call and the memory in use
 * recover, so that the same runtime can go on.
 */
#include "sim/script/lua_runtime.h"

#include "lua50/lauxlib.h"
#include "lua50/wrn_lua.h"
#include "sim/script/lua_runtime_fixture.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wrn::sim {
namespace {

using test_lua::compiledScript;
using test_lua::runText;

constexpr const char* kTooLong = "script ran too long (an endless loop?)";

TEST(LuaRuntimeRun, runsAnObjectScriptByName) {
    LuaRuntime runtime;
    runtime.load({}, {compiledScript("Lamp", "Lit = (Lit or 0) + 1")}, nullptr);
    ScriptCall call;
    EXPECT_TRUE(runtime.run("Lamp", call)) << call.message;
    EXPECT_TRUE(runtime.run("Lamp", call)) << call.message;
    // Globals last from one run to the next, so Lit counts both runs.
    EXPECT_EQ(test_lua::globalNumber(runtime.state(), "Lit"), 2);
    EXPECT_EQ(lua_detail::currentCall(runtime.state()), nullptr);

    ScriptCall missing;
    EXPECT_FALSE(runtime.run("Chair", missing));
    EXPECT_EQ(missing.message, "no script named Chair");
    EXPECT_EQ(lua_gettop(runtime.state()), 0);
}

TEST(LuaRuntimeRun, stopsAnEndlessLoopAtTheInstructionLimitAndGoesOn) {
    LuaRuntime runtime;
    ScriptCall call;
    EXPECT_FALSE(runtime.runSource("loop", "while true do end", call));
    EXPECT_EQ(call.message, kTooLong);
    // An exact count: a change to the limit shows here and in the nested test.
    EXPECT_EQ(call.instructions, 10'001'000u);

    ScriptCall next;
    EXPECT_TRUE(runText(runtime, "After = 1", next)) << next.message;
    EXPECT_LT(next.instructions, 1'000'000u);
    EXPECT_EQ(lua_gettop(runtime.state()), 0);
}

// RunInner(endless): runs the script "inner" (or "endless") in a call of its own from inside a run.
ScriptCall innerCall;
bool innerRan = false;
bool outerBack = false;
int runInner(lua_State* L) {
    ScriptCall* outer = lua_detail::currentCall(L);
    // innerCall is shared by the rounds of the test, so the last message and count are cleared
    // first.
    innerCall = {};
    innerRan = lua_detail::runtime(L).run(lua_toboolean(L, 1) ? "endless" : "inner", innerCall);
    outerBack = lua_detail::currentCall(L) == outer;
    return 0;
}

TEST(LuaRuntimeRun, aNestedRunCountsFromZeroAndPutsTheOuterCallBack) {
    LuaRuntime runtime;
    test_lua::defineFunction(runtime.state(), "RunInner", runInner);
    runtime.load({}, {compiledScript("inner", "Inner = 1"), compiledScript("endless", "while true do end")}, nullptr);
    for (bool endless : {false, true}) {
        ScriptCall outer;
        // The loop spends about 300,000 instructions before the inner run. The outer total stays
        // under 400,000 even when the inner run uses over ten million, so the inner count is not
        // added to it.
        std::string script = std::string("for i = 1, 300000 do end RunInner(") + (endless ? "true" : "false") + ")";
        EXPECT_TRUE(runText(runtime, script, outer)) << outer.message;
        EXPECT_EQ(innerRan, !endless);
        EXPECT_TRUE(outerBack);
        EXPECT_EQ(innerCall.message, endless ? kTooLong : "");
        if (endless) {
            EXPECT_EQ(innerCall.instructions, 10'001'000u);
        } else {
            // Below what the outer loop had already spent, which shows the inner count began at
            // zero.
            EXPECT_LT(innerCall.instructions, 300'000u);
        }
        EXPECT_GE(outer.instructions, 300'000u);
        EXPECT_LT(outer.instructions, 400'000u);
    }
}

TEST(LuaRuntimeRun, refusesSourceTextsThatAreTooLongOrCompiled) {
    LuaRuntime runtime;
    struct Case {
        const char* name;
        std::string text;
        bool ran;
    };
    // With the two dashes the first text has 65,536 characters and still runs; the second has
    // 65,537 and is refused. The third begins with the signature of a compiled chunk.
    const Case cases[] = {
        {"longest", "--" + std::string(65534, 'x'), true},
        {"tooLong", "--" + std::string(65535, 'x'), false},
        {"compiled", std::string("\x1bLua") + "x = 1", false},
    };
    for (const Case& c : cases) {
        ScriptCall call;
        EXPECT_EQ(runtime.runSource(c.name, c.text, call), c.ran) << c.name;
        EXPECT_EQ(call.message, c.ran ? "" : std::string("script text not usable: ") + c.name);
    }
}

TEST(LuaRuntimeRun, compilesASourceTextOncePerName) {
    LuaRuntime runtime;
    ScriptCall call;
    EXPECT_TRUE(runtime.runSource("count", "Count = (Count or 0) + 1", call));
    // The name decides, not the text: the stored first chunk runs again, which gives 2 and not
    // 100.
    EXPECT_TRUE(runtime.runSource("count", "Count = 100", call));
    EXPECT_TRUE(runtime.hasScript("count"));
    EXPECT_EQ(test_lua::globalNumber(runtime.state(), "Count"), 2);

    ScriptCall syntax;
    EXPECT_FALSE(runtime.runSource("broken", "\n\nx = = 1", syntax));
    EXPECT_EQ(syntax.message.rfind("[string \"broken\"]:3:", 0), 0u) << syntax.message;
    EXPECT_FALSE(runtime.hasScript("broken"));

    ScriptCall failing;
    // This text compiles and fails only when run, so its chunk stays stored.
    EXPECT_FALSE(runtime.runSource("failing", "error('once')", failing));
    EXPECT_EQ(failing.message, "[string \"failing\"]:1: once");
    EXPECT_TRUE(runtime.hasScript("failing"));
}

TEST(LuaRuntimeRun, runsACompiledChunkOnlyWhenOneIsStoredUnderTheName) {
    LuaRuntime runtime;
    ScriptCall call;
    // No value means no chunk of that name, so nothing ran; the false further down means a stored
    // chunk ran and failed.
    EXPECT_EQ(runtime.runCompiled("count", call), std::nullopt);
    EXPECT_FALSE(runtime.hasScript("count"));
    EXPECT_TRUE(runtime.runSource("count", "Count = (Count or 0) + 1", call));
    EXPECT_EQ(runtime.runCompiled("count", call), std::optional<bool>(true));
    EXPECT_EQ(test_lua::globalNumber(runtime.state(), "Count"), 2);

    ScriptCall first;
    EXPECT_FALSE(runtime.runSource("failing", "error('once')", first));
    ScriptCall again;
    EXPECT_EQ(runtime.runCompiled("failing", again), std::optional<bool>(false));
    EXPECT_EQ(again.message, "[string \"failing\"]:1: once");
    EXPECT_EQ(lua_gettop(runtime.state()), 0);
    EXPECT_EQ(lua_detail::currentCall(runtime.state()), nullptr);
}

TEST(LuaRuntimeRun, libraryWorkEndsWithinTheLimits) {
    struct Case {
        const char* what;
        const char* script;
    };
    // Each script is a few Lua instructions with the work inside library calls. The first asks for
    // 256 MiB; the second has no b to find, so the matcher would try a huge number of ways to
    // split 200 letters among five captures.
    const Case cases[] = {
        {"a string of 2^28 bytes", "local s = string.rep('x', 2^28)"},
        {"a backtracking pattern", "string.find(string.rep('a', 200), '(.-)(.-)(.-)(.-)(.-)b')"},
    };
    LuaRuntime runtime;
    for (const Case& c : cases) {
        ScriptCall call;
        EXPECT_FALSE(runText(runtime, c.script, call)) << c.what;
        EXPECT_TRUE(call.message == kTooLong || call.message == "not enough memory") << c.what << ": " << call.message;
        EXPECT_LE(call.instructions, 10'001'000u) << c.what;
        EXPECT_LT(wrn_lua_totalbytes(runtime.state()), 16u << 20) << c.what;
        EXPECT_TRUE(runText(runtime, "After = 1")) << c.what;
    }
}

// Each run keeps another 32 MiB string until the state's memory runs out; a run's own peak is twice that.
constexpr const char* kGrow = "Held = Held or {} table.insert(Held, string.rep('x', 2^25) .. table.getn(Held))";

TEST(LuaRuntimeRun, growthPastTheCapFailsAndACollectionFollows) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    ScriptCall call;
    int runs = 0;
    // The bound of 16 ends the loop if no cap takes effect. On failure the body is skipped, so
    // call keeps the message checked below.
    while (runs < 16 && runtime.runSource("grow", kGrow, call)) {
        ++runs;
        call = {};
    }
    // By the sizes above, the fourth run peaks near 3 * 32 + 64 = 160 MiB and an eighth would near
    // 288, so the cap must lie between.
    EXPECT_GE(runs, 4);
    EXPECT_LT(runs, 8);
    EXPECT_EQ(call.message, "not enough memory");
    EXPECT_TRUE(runText(runtime, "Held = nil"));

    // The status the library gives, and what the collection after it frees.
    luaL_loadbuffer(L, kGrow, std::string(kGrow).size(), "direct");
    int status = 0;
    for (int i = 0; i < 16 && status == 0; ++i) {
        // lua_pcall removes the function it calls, so each round calls a copy and the chunk stays
        // at index 1.
        lua_pushvalue(L, 1);
        status = lua_pcall(L, 0, 0, 0);
    }
    EXPECT_EQ(status, LUA_ERRMEM);
    EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
    lua_settop(L, 0);
    EXPECT_TRUE(runText(runtime, "Held = nil"));
    std::size_t before = wrn_lua_totalbytes(L);
    // In Lua 5.0 a threshold of 0 starts a full collection at once.
    lua_setgcthreshold(L, 0);
    EXPECT_LT(wrn_lua_totalbytes(L), before);
    EXPECT_LT(wrn_lua_totalbytes(L), 16u << 20);
    EXPECT_TRUE(runText(runtime, "After = 1"));
}

// Fills the state to within one small table of its cap: big strings first, run after run, then tables that
// leave no garbage behind. Answers whether the state got full.
bool fillTheState(LuaRuntime& runtime) {
    // The three globals get their slots while memory is free; false also counts as unset for Big
    // or {}.
    EXPECT_TRUE(runText(runtime, "Hold = false Big = false Full = false"));
    ScriptCall call;
    for (int i = 0;
         i < 16 &&
         runtime.runSource("big", "Big = Big or {} table.insert(Big, string.rep('x', 2^25) .. table.getn(Big))", call);
         ++i) {
        call = {};
    }
    for (int i = 0; i < 8; ++i) {
        ScriptCall fill;
        // The script catches its own memory error, so the run succeeds and Full tells whether
        // memory was the cause. Each new table holds the one before, so the collector can free
        // none of them, and a further round carries on from Hold. The comma expression pushes Full
        // before lua_toboolean reads index -1.
        if (runtime.runSource("fill", R"(
                local ok, e = pcall(function() while true do Hold = {Hold, 1} end end)
                Full = e == "not enough memory")",
                              fill) &&
            lua_toboolean(runtime.state(), (lua_pushliteral(runtime.state(), "Full"),
                                            lua_rawget(runtime.state(), LUA_GLOBALSINDEX), -1))) {
            lua_settop(runtime.state(), 0);
            return true;
        }
        lua_settop(runtime.state(), 0);
    }
    return false;
}

void emptyTheState(lua_State* L) {
    // Overwriting existing globals with false needs no new table slot, which matters in a full
    // state.
    for (const char* name : {"Hold", "Big"}) {
        lua_pushstring(L, name);
        lua_pushboolean(L, 0);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    lua_setgcthreshold(L, 0);
}

TEST(LuaRuntimeRun, memoryThatRunsOutOutsideTheScriptFailsTheRunAndLeavesTheStateSound) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    ASSERT_TRUE(fillTheState(runtime));
    // Lua 5.0 keeps one copy of each string, so a name it has not met needs an allocation, and 300
    // characters are more than the full state has left.
    const std::string unseen(300, 'n');

    ScriptCall byName;
    EXPECT_FALSE(runtime.run(unseen, byName));
    EXPECT_EQ(byName.message, "not enough memory");
    ScriptCall bySource;
    EXPECT_FALSE(runtime.runSource(unseen, "x = 1", bySource));
    EXPECT_EQ(bySource.message, "not enough memory");
    ScriptCall compiled;
    // The answer is false and not empty: short of memory, the runtime doesn't claim that no chunk
    // is stored.
    EXPECT_EQ(runtime.runCompiled(unseen, compiled), std::optional<bool>(false));
    EXPECT_EQ(compiled.message, "not enough memory");
    EXPECT_FALSE(runtime.hasScript(unseen));
    runtime.load({compiledScript(unseen, "x = 1")}, {compiledScript("Later" + unseen, "")}, nullptr);
    EXPECT_EQ(runtime.problems, (std::vector<std::string>{"module " + unseen + ": not enough memory",
                                                          "script Later" + unseen + ": not enough memory"}));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(lua_detail::currentCall(L), nullptr);

    emptyTheState(L);
    EXPECT_LT(wrn_lua_totalbytes(L), 16u << 20);
    ScriptCall after;
    EXPECT_TRUE(runtime.runSource(unseen, "After = 1", after)) << after.message;
}

} // namespace
} // namespace wrn::sim
