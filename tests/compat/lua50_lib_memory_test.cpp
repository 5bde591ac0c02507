#include "compat/lua50_lib_support.h"
#include "compat/lua50_refusing_new.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using wrn::test::LibState;
using wrn::test::RefuseLargeNew;
using wrn::test::setLuaTestCap;

// Library memory is the state's: with the program's operator new refusing anything large, a call past the state's
// cap fails with the memory error alone, and the next call works.
constexpr size_t kLargeNew = 32 * 1024;

struct CapCase {
    const char* name;
    const char* setup;
    const char* call; // needs far more than `slack` bytes of the state's memory
    size_t slack;     // room left under the cap after the setup
    const char* next;
    const char* nextResult;
};

const CapCase kCapCases[] = {
    {"upper", "S = string.rep('a', 2^20)", "return string.upper(S)", 256 * 1024, "return string.upper('abc')",
     "\"ABC\""},
    {"lower", "S = string.rep('A', 2^20)", "return string.lower(S)", 256 * 1024, "return string.lower('ABC')",
     "\"abc\""},
    {"sub", "S = string.rep('A', 2^20)", "return string.sub(S, 2)", 256 * 1024, "return string.sub('ABC', 2)",
     "\"BC\""},
    {"rep", "", "return string.rep('ab', 2^19)", 256 * 1024, "return string.rep('ab', 2)", "\"abab\""},
    {"dump", nullptr, "return string.dump(F)", 128 * 1024, "return string.byte(string.dump(function() end))", "27"},
};

TEST(Lua50LibMemory, aCallPastTheCapFailsWithTheMemoryErrorAndTheNextWorks) {
    for (const CapCase& c : kCapCases) {
        LibState state;
        // A function whose dump is a third of a megabyte.
        std::string setup =
            c.setup != nullptr ? c.setup : "F = function() return '" + std::string(300000, 'x') + "' end";
        ASSERT_EQ(state.outcome(setup), "") << c.name;
        setLuaTestCap(wrn_lua_totalbytes(state.get()) + c.slack);
        {
            RefuseLargeNew refuse(kLargeNew);
            EXPECT_EQ(state.outcome(c.call), "error: not enough memory") << c.name;
            EXPECT_EQ(state.outcome(c.next), c.nextResult) << c.name;
        }
        setLuaTestCap(0);
    }
}

TEST(Lua50LibMemory, charOfManyArgumentsPastTheCapFailsWithTheMemoryError) {
    LibState state;
    // The stack grows to the arguments' size first, so that only the result needs memory under the cap.
    ASSERT_EQ(state.outcome("T = {} for i = 1, 2000 do T[i] = 65 end F = function() return string.char(unpack(T)) end "
                            "return string.len(F())"),
              "2000");
    lua_setgcthreshold(state.get(), 0); // the result made above goes
    setLuaTestCap(wrn_lua_totalbytes(state.get()) + 1200);
    lua_State* L = state.get();
    lua_pushliteral(L, "F");
    lua_rawget(L, LUA_GLOBALSINDEX);
    {
        RefuseLargeNew refuse(1000); // the compiler's own containers are larger: F is called through the API
        EXPECT_EQ(lua_pcall(L, 0, 1, 0), LUA_ERRMEM);
    }
    EXPECT_EQ(wrn::test::luaTopText(L), "not enough memory");
    lua_settop(L, 0);
    EXPECT_EQ(state.outcome("return string.char(72, 105)"), "\"Hi\"");
    setLuaTestCap(0);
}

// A library function whose own containers cannot get memory.
int failingAllocation(lua_State*) { throw std::bad_alloc(); }

long hookCalls = 0;
void failingHook(lua_State*, lua_Debug*) {
    if (++hookCalls == 3) {
        throw std::bad_alloc();
    }
}

TEST(Lua50LibMemory, aBadAllocInsideACallIsTheMemoryErrorAndTheStateGoesOn) {
    const wrn::test::LibCase cases[] = {
        {"return Fail()", "error: not enough memory"},
        {"return pcall(Fail)", "false, \"not enough memory\""},
        {"local function rec(n) if n == 0 then return Fail() end return 1 + rec(n - 1) end return pcall(rec, 100)",
         "false, \"not enough memory\""},
        {"local t = setmetatable({}, {__index = Fail}) return pcall(function() return t.x end)",
         "false, \"not enough memory\""},
        {"return xpcall(Fail, function(e) return 'handled ' .. e end)", "false, \"not enough memory\""},
        {"return table.foreachi({1, 2}, Fail)", "error: not enough memory"},
        {"return string.gsub('abc', '%w', Fail)", "error: not enough memory"},
    };
    LibState state;
    lua_State* L = state.get();
    lua_register(L, "Fail", failingAllocation);
    for (const auto& c : cases) {
        EXPECT_EQ(state.outcome(c.source), c.expected) << c.source;
        EXPECT_EQ(lua_gettop(L), 0) << c.source;
        EXPECT_EQ(state.outcome("local n = 0 for i = 1, 100 do n = n + i end return n"), "5050") << c.source;
    }
    // From the count hook, which the host supplies.
    hookCalls = 0;
    lua_sethook(L, failingHook, LUA_MASKCOUNT, 100);
    EXPECT_EQ(state.outcome("local n = 0 for i = 1, 1000 do n = n + i end return n"), "error: not enough memory");
    lua_sethook(L, nullptr, 0, 0);
    EXPECT_EQ(state.outcome("return string.rep('x', 3)"), "\"xxx\"");
}

} // namespace
