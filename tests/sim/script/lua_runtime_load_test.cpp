/*
 * Tests LuaRuntime::load, which runs global scripts at once and only stores object scripts for a
 * later run by name. Small compiled sources go in, and the results are read back from Lua globals,
 * from runtime.problems and from the variable seen, which the API function SeeCall fills. Two
 * helpers make chunks that fail at different stages, so that one bad script can be shown not to
 * stop the others. Checks of the stack top and the current call confirm that a load restores both.
 */
#include "sim/script/lua_runtime.h"

#include "sim/script/lua_runtime_fixture.h"
#include "sim/script/script_call_scope.h"
#include "support/lua50_asm.h"
#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using luascript::Script;
using test_lua::compiledScript;
using Scripts = std::vector<Script>;

// What the global scripts saw of their call.
struct SeenCall {
    int calls = 0;
    const CodeSource* codeSource = nullptr;
    bool onlyCodeSource = false;
};
SeenCall seen;

int seeCall(lua_State* L) {
    const ScriptCall& current = lua_detail::call(L);
    ++seen.calls;
    seen.codeSource = current.codeSource;
    // returnValue is true in a fresh ScriptCall, so true here means it is untouched.
    seen.onlyCodeSource = current.world == nullptr && current.temps == nullptr && current.locals == nullptr &&
                          current.globals == nullptr && current.runningObjectId == 0 && !current.runTree &&
                          !current.hasParameters && current.returnValue;
    return 0;
}

// A chunk that passes the layout conversion but not the loader's structural check: a jump far past its code.
Script refusedByTheLoader(const std::string& name) {
    test::LuaFunction main;
    main.source = "=" + name + '\0';
    // The jump aims 1000 instructions ahead in a function that has two.
    main.code = {test::lua50asm::jmp(1000), test::lua50asm::ret(0, 1)};
    main.lines = {1, 1};
    return {1, name, test::lua50Chunk(main, 4)};
}

Script badLayout(const std::string& name) {
    Script script = compiledScript(name, "");
    // The Lua 5.0 header has its signature in bytes 0 to 3, the version in 4 and the byte order in
    // 5, so byte 6 is the size of int.
    script.chunk[6] = 2; // an integer width of its own
    return script;
}

TEST(LuaRuntimeLoad, runsTheGlobalScriptsInOrderWithACallOfOnlyTheCodeSource) {
    LuaRuntime runtime;
    test_lua::defineFunction(runtime.state(), "SeeCall", seeCall);
    test::MemoryCodeSource source;
    seen = {};
    // B and C append to Order, which fails on nil, so a wrong order would show as a problem as
    // well as in the text.
    runtime.load({compiledScript("A", "Order = 'a' SeeCall()"), compiledScript("B", "Order = Order .. 'b'"),
                  compiledScript("C", "Order = Order .. 'c'")},
                 {}, &source);
    EXPECT_TRUE(runtime.problems.empty()) << runtime.problems.front();
    EXPECT_EQ(test_lua::globalString(runtime.state(), "Order"), "abc");
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.codeSource, &source);
    EXPECT_TRUE(seen.onlyCodeSource);
    EXPECT_EQ(lua_detail::currentCall(runtime.state()), nullptr);
    EXPECT_EQ(lua_gettop(runtime.state()), 0);
}

TEST(LuaRuntimeLoad, describesEveryFailedScriptAndLoadsTheRest) {
    LuaRuntime runtime;
    runtime.load({compiledScript("Thrown", "error('boom', 0)"), compiledScript("Needs", "StartSound()"),
                  compiledScript("Table", "error({})"), badLayout("Layout"), refusedByTheLoader("Checked"),
                  compiledScript("Fine", "Fine = 1")},
                 {badLayout("Lamp"), refusedByTheLoader("Chair"), compiledScript("Sofa", "Sofa = 1")}, nullptr);
    // Five global scripts fail, then two object scripts, and problems keeps that order; Fine and
    // Sofa add nothing.
    ASSERT_EQ(runtime.problems.size(), 7u);
    EXPECT_EQ(runtime.problems[0], "module Thrown: boom");
    EXPECT_EQ(runtime.problems[1], "module Needs: needs StartSound");
    EXPECT_EQ(runtime.problems[2], "module Table: (an error that isn't text)");
    EXPECT_EQ(runtime.problems[3], "module Layout: luascript: unsupported chunk layout");
    // rfind with position 0 tests for a prefix; the loader's own wording is left open and only has
    // to be there.
    EXPECT_EQ(runtime.problems[4].rfind("module Checked: ", 0), 0u) << runtime.problems[4];
    EXPECT_GT(runtime.problems[4].size(), std::string("module Checked: ").size());
    EXPECT_EQ(runtime.problems[5], "script Lamp: luascript: unsupported chunk layout");
    EXPECT_EQ(runtime.problems[6].rfind("script Chair: ", 0), 0u) << runtime.problems[6];
    EXPECT_EQ(test_lua::globalNumber(runtime.state(), "Fine"), 1);
    EXPECT_TRUE(runtime.hasScript("Sofa"));
    for (const char* name : {"Lamp", "Chair"}) {
        EXPECT_FALSE(runtime.hasScript(name));
        ScriptCall call;
        EXPECT_FALSE(runtime.run(name, call));
        EXPECT_EQ(call.message, std::string("no script named ") + name);
    }
    EXPECT_EQ(lua_gettop(runtime.state()), 0);
}

TEST(LuaRuntimeLoad, globalScriptsShareOneInstructionBudget) {
    LuaRuntime runtime;
    // An empty loop costs about one instruction a round: First uses some 6 million of about 10
    // million, and Second would bring the total to 12 million, so it is stopped. On budgets of
    // their own both would finish.
    runtime.load({compiledScript("First", "for i = 1, 6000000 do end"),
                  compiledScript("Second", "for i = 1, 6000000 do end"), compiledScript("Small", "Small = 1")},
                 {}, nullptr);
    EXPECT_EQ(runtime.problems, (std::vector<std::string>{"module Second: script ran too long (an endless loop?)"}));
    EXPECT_EQ(test_lua::globalNumber(runtime.state(), "Small"), 1);
}

TEST(LuaRuntimeLoad, storesObjectScriptsUncalledTheLastOfANameWinning) {
    LuaRuntime runtime;
    // The global function Lamp shares the name but is not what run finds: stored scripts are kept
    // apart from globals.
    runtime.load({compiledScript("Defines", "function Lamp() Which = 'global' end")},
                 {compiledScript("Lamp", "Which = 'first'"), compiledScript("Lamp", "Which = 'second'")}, nullptr);
    EXPECT_TRUE(runtime.problems.empty());
    // Still nil, so load called neither Lamp script.
    EXPECT_EQ(test_lua::globalType(runtime.state(), "Which"), LUA_TNIL);
    ScriptCall call;
    EXPECT_TRUE(runtime.run("Lamp", call)) << call.message;
    EXPECT_EQ(test_lua::globalString(runtime.state(), "Which"), "second");
}

// NestedLoad(): loads a global script from inside a run, recording whether the run's call is back afterwards.
bool outerCallBack = false;
int nestedLoad(lua_State* L) {
    ScriptCall* outer = lua_detail::currentCall(L);
    int top = lua_gettop(L);
    lua_detail::runtime(L).load({compiledScript("Inner", "SeeCall()")}, {compiledScript("Later", "")}, nullptr);
    outerCallBack = lua_detail::currentCall(L) == outer && lua_gettop(L) == top;
    return 0;
}

TEST(LuaRuntimeLoad, putsThePreviousCallBack) {
    LuaRuntime runtime;
    test_lua::defineFunction(runtime.state(), "SeeCall", seeCall);
    test_lua::defineFunction(runtime.state(), "NestedLoad", nestedLoad);
    seen = {};
    outerCallBack = false;
    ScriptCall call;
    // A nonzero id marks the outer call: if Inner saw that call and not a fresh one,
    // onlyCodeSource would be false.
    call.runningObjectId = 5;
    EXPECT_TRUE(test_lua::runText(runtime, "NestedLoad()", call)) << call.message;
    EXPECT_TRUE(outerCallBack);
    EXPECT_TRUE(seen.onlyCodeSource);
    EXPECT_TRUE(runtime.hasScript("Later"));
}

} // namespace
} // namespace wrn::sim
