#include "compat/lua50_lib_support.h"
#include "compat/lua50_refusing_new.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Every byte the state allocates while building a string is written, so the bytes allocated measure the bytes
// copied: building a result of any length costs a fixed multiple of it, not a multiple that grows with its length.
TEST(Lua50LibMemory, buildingALongStringCopiesEachByteAFixedNumberOfTimes) {
    struct Case {
        const char* setup; // N stands for the count
        const char* call;
        size_t bytesPerN; // of the result
    };
    const Case cases[] = {
        {"T = {} for i = 1, N do T[i] = 'abcdefgh' end", "R = table.concat(T)", 8},
        {"S = string.rep('x', N)", "R = string.gsub(S, 'x', 'yz')", 2},
        {"S = string.rep('x', N)", "R = string.format('%s%s%s', S, S, S)", 3},
    };
    for (const Case& c : cases) {
        for (size_t n : {size_t(1) << 13, size_t(1) << 16, size_t(1) << 19}) {
            LibState state;
            std::string setup = c.setup;
            setup.replace(setup.find('N'), 1, std::to_string(n));
            ASSERT_EQ(state.outcome(setup), "") << setup;
            size_t before = wrn::test::luaAllocCounts().grownBytes;
            ASSERT_EQ(state.outcome(c.call), "") << c.call;
            size_t allocated = wrn::test::luaAllocCounts().grownBytes - before;
            size_t result = c.bytesPerN * n;
            // The block that doubles (under twice the result), then the result itself, and the call's own chunk.
            EXPECT_LE(allocated, 3 * result + 16 * 1024) << c.call << " with N = " << n;
            EXPECT_GE(allocated, result) << c.call << " with N = " << n;
        }
    }
}

long collections = 0;

// A finalizer that counts the collection it ran in and leaves a new userdata for the next one.
int countCollection(lua_State* L);

void armCollectionCounter(lua_State* L) {
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushliteral(L, "__gc");
    lua_pushcfunction(L, countCollection);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

int countCollection(lua_State* L) {
    ++collections;
    armCollectionCounter(L);
    return 0;
}

// The collector waits for the heap to double after each collection, so a script that keeps what it allocates
// starts a number of collections that grows with the logarithm of its heap, never one per allocation.
TEST(Lua50LibMemory, collectionsGrowWithTheLogarithmOfTheHeap) {
    LibState state;
    lua_State* L = state.get();
    armCollectionCounter(L);
    lua_setgcthreshold(L, 0);
    size_t start = wrn_lua_totalbytes(L);
    collections = 0;
    ASSERT_EQ(state.outcome("Kept = {} for i = 1, 60000 do Kept[i] = string.rep('x', 1000) .. i end"), "");
    size_t end = wrn_lua_totalbytes(L);
    ASSERT_GT(end, 60000u * 1000);
    double doublings = std::log2(static_cast<double>(end) / static_cast<double>(start));
    EXPECT_GE(collections, static_cast<long>(doublings) - 2);
    EXPECT_LE(collections, static_cast<long>(doublings) + 2);
}

} // namespace
