/*
 * Pins down which names a script can reach once openSandboxLibraries has run. The key lists of the
 * global table and of string, table and math are compared whole, so an extra name fails just as a
 * missing one does. A second test then looks up absent names from inside scripts.
 */
#include "compat/lua50_lib_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using wrn::test::LibState;

// The sorted string keys of the table at the top, which is popped.
std::vector<std::string> keysOf(lua_State* L) {
    std::vector<std::string> keys;
    // A nil key asks lua_next for the first entry.
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        // Drops the value and leaves the key on top, where lua_next needs it to find the next
        // entry.
        lua_pop(L, 1);
        // String keys are required here: lua_tostring changes a number key on the stack into a
        // string, and lua_next could not go on from that.
        EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);
        keys.emplace_back(lua_tostring(L, -1));
    }
    // The last lua_next has already taken the key off, so this pops the table.
    lua_pop(L, 1);
    // lua_next gives no fixed order, so the keys are sorted to be comparable.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> keysOfGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    return keysOf(L);
}

TEST(Lua50Sandbox, theGlobalsAreTheKeptLibrariesAndNothingElse) {
    LibState state;
    lua_State* L = state.get();
    EXPECT_EQ(lua_gettop(L), 0);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    // In byte order, as keysOf sorts: capitals, then the underscore, then small letters, hence
    // "_G", "_VERSION", "__pow". A new name has to go in its sorted place.
    const std::vector<std::string> globals = {
        "_G",      "_VERSION",     "__pow",    "assert", "collectgarbage", "error",        "gcinfo",
        "getfenv", "getmetatable", "ipairs",   "math",   "next",           "pairs",        "pcall",
        "print",   "rawequal",     "rawget",   "rawset", "setfenv",        "setmetatable", "string",
        "table",   "tonumber",     "tostring", "type",   "unpack",         "xpcall"};
    EXPECT_EQ(keysOf(L), globals);
    EXPECT_EQ(keysOfGlobal(L, "string"), (std::vector<std::string>{"byte", "char", "dump", "find", "format", "gfind",
                                                                   "gsub", "len", "lower", "rep", "sub", "upper"}));
    EXPECT_EQ(keysOfGlobal(L, "table"),
              (std::vector<std::string>{"concat", "foreach", "foreachi", "getn", "insert", "remove", "setn", "sort"}));
    EXPECT_EQ(keysOfGlobal(L, "math"),
              (std::vector<std::string>{"abs",   "acos",  "asin",   "atan",       "atan2", "ceil", "cos", "deg", "exp",
                                        "floor", "frexp", "ldexp",  "log",        "log10", "max",  "min", "mod", "pi",
                                        "pow",   "rad",   "random", "randomseed", "sin",   "sqrt", "tan"}));
}

// Reading an absent global gives nil and only calling it is an error. The last case covers
// functions that scripts for later Lua versions expect.
TEST(Lua50Sandbox, removedNamesAreAbsentInsideScripts) {
    LibState state;
    state.expectAll({
        {"return dofile, loadfile, loadlib, loadstring, require, coroutine, newproxy",
         "nil, nil, nil, nil, nil, nil, nil"},
        {"loadstring('x = 1')", "error: [string \"N\"]:1: attempt to call global `loadstring' (a nil value)"},
        {"return select, string.match, string.gmatch, string.reverse, table.unpack", "nil, nil, nil, nil, nil"},
    });
}

} // namespace
