/*
 * Checks the boundary of the script sandbox by comparing the globals of a new LuaRuntime with a
 * fixed list of library names plus the vocabulary the runtime's own tables declare. The comparison
 * is exact, so a global added or lost on either side fails it. Two more tests work from inside a
 * script: one looks for file, loader and coroutine functions, the other calls the printing
 * functions and checks that nothing reaches the output.
 */
#include "sim/script/lua_runtime.h"

#include "sim/script/lua_runtime_fixture.h"
#include "sim/script/script_classes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace wrn::sim {
namespace {

using test_lua::keysOf;
using Names = std::set<std::string>;

// Lua 5.0 carries out the ^ operator through the global __pow, so it belongs to the expected
// names.
const Names kLibraryGlobals{
    "assert", "collectgarbage", "error",  "gcinfo",   "getfenv", "getmetatable", "ipairs",   "next",     "pairs",
    "pcall",  "rawequal",       "rawget", "rawset",   "setfenv", "setmetatable", "tonumber", "tostring", "type",
    "unpack", "xpcall",         "_G",     "_VERSION", "string",  "table",        "math",     "__pow"};

Names vocabularyGlobals() {
    Names names;
    for (const lua_detail::ScriptMethod& row : lua_detail::globalFunctions())
        names.insert(row.name);
    for (const std::string& name : lua_detail::unsupportedGlobals())
        names.insert(name);
    for (const lua_detail::ScriptClass& entry : lua_detail::scriptClasses())
        names.insert(entry.name);
    return names;
}

Names libraryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    // keysOf pushes keys of its own, so it needs the table's absolute index and not -1.
    Names keys = keysOf(L, lua_gettop(L));
    lua_pop(L, 1);
    return keys;
}

TEST(LuaSandbox, holdsExactlyTheFourLibrariesAndTheScriptVocabulary) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    EXPECT_EQ(lua_gettop(L), 0);

    Names vocabulary = vocabularyGlobals();
    // A set drops duplicates, so a name listed twice in the three tables would make the total fall
    // short of 97.
    EXPECT_EQ(vocabulary.size(), 66u + 11u + 20u);
    Names expected = kLibraryGlobals;
    expected.insert(vocabulary.begin(), vocabulary.end());
    EXPECT_EQ(keysOf(L, LUA_GLOBALSINDEX), expected);
    EXPECT_EQ(test_lua::globalString(L, "_VERSION"), "Lua 5.0.2");

    EXPECT_EQ(libraryTable(L, "string"), (Names{"byte", "char", "dump", "find", "format", "gfind", "gsub", "len",
                                                "lower", "rep", "sub", "upper"}));
    EXPECT_EQ(libraryTable(L, "table"),
              (Names{"concat", "foreach", "foreachi", "getn", "insert", "remove", "setn", "sort"}));
    EXPECT_EQ(libraryTable(L, "math"),
              (Names{"abs",   "acos",  "asin",   "atan",       "atan2", "ceil", "cos", "deg", "exp",
                     "floor", "frexp", "ldexp",  "log",        "log10", "max",  "min", "mod", "pi",
                     "pow",   "rad",   "random", "randomseed", "sin",   "sqrt", "tan"}));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaSandbox, scriptsReachNoFileNoLoaderAndNoCoroutine) {
    LuaRuntime runtime;
    ScriptCall call;
    // Level 0 keeps the position out of the error, so the message starts with the name found.
    EXPECT_TRUE(test_lua::runText(runtime, R"(
        for _, name in ipairs({"dofile", "loadfile", "loadlib", "loadstring", "require", "coroutine", "newproxy",
                               "io", "os", "debug", "package"}) do
            if _G[name] ~= nil then error(name .. " is reachable", 0) end
        end)",
                                  call))
        << call.message;
}

TEST(LuaSandbox, theFivePrintingNamesAreOneFunctionThatWritesNothing) {
    LuaRuntime runtime;
    ScriptCall call;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // rawequal compares the functions themselves. A call without results gives nil in an
    // expression, which the last assert uses.
    bool ran = test_lua::runText(runtime, R"(
        print("hello", 1) DumpLuaStack() DebugPrint("x") DebugPrintIf(true, "y") printif(true, "z")
        assert(rawequal(print, DumpLuaStack) and rawequal(print, DebugPrint) and rawequal(print, DebugPrintIf)
               and rawequal(print, printif))
        assert(print("nothing back") == nil))",
                                 call);
    // Reading the captured text also ends the capture, so this comes before the check whose
    // message may need to be printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(ran) << call.message;
}

} // namespace
} // namespace wrn::sim
