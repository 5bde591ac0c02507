#include "compat/lua50_lib_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wrn::test::LibState;

// The script runtime's instruction limit: a count hook every 1000 instructions adds 1000 to the run's count and
// stops the run past 10,000,000.
constexpr long kHookCount = 1000;
constexpr long kInstructionLimit = 10000000;
long hookCalls = 0;

void limitHook(lua_State* L, lua_Debug*) {
    ++hookCalls;
    if (hookCalls * kHookCount > kInstructionLimit) {
        lua_pushstring(L, "script ran too long (an endless loop?)");
        lua_error(L);
    }
}

void countingHook(lua_State*, lua_Debug*) { ++hookCalls; }

// A state whose runs each start a fresh count, as the runtime's runs do.
class LimitedState {
public:
    explicit LimitedState(lua_Hook hook = limitHook) { lua_sethook(state_.get(), hook, LUA_MASKCOUNT, kHookCount); }
    lua_State* get() const { return state_.get(); }
    std::string run(const std::string& source) {
        hookCalls = 0;
        return state_.outcome(source);
    }

private:
    LibState state_;
};

// Hook calls for a run: its library work, and a handful of instructions at most.
long hookCallsFor(const std::string& source) {
    LimitedState state(countingHook);
    EXPECT_EQ(state.run(source).rfind("error", 0), std::string::npos) << source;
    return hookCalls;
}

TEST(Lua50Budget, libraryWorkIsChargedAtItsRates) {
    struct Case {
        const char* source;
        long calls; // units / 1000
    };
    const Case cases[] = {
        // 64 bytes a unit: 640,000 bytes are 10 hook calls.
        {"string.rep('x', 640000)", 10},
        {"string.rep('ab', 320000)", 10},
        // A copy of the empty text counts as a byte.
        {"string.rep('', 64000000)", 1000},
        {"string.rep('x', 100000)", 1},
        {"table.concat({string.rep('x', 32000), string.rep('y', 32000)}, '', 1, 2)", 2},
        {"local s = string.rep('x', 320000) local t = s .. s", 15},
        {"local s = string.rep('x', 320000) local t = string.format('%s%s', s, s)", 15},
        {"local s = string.rep('x', 320000) local t = table.concat({s, s})", 15},
        // One unit per step: an item tried at each of 100,001 positions.
        {"string.find(string.rep('a', 128000), '[b]')", 130},
    };
    for (const Case& c : cases) {
        long calls = hookCallsFor(c.source);
        EXPECT_GE(calls, c.calls) << c.source;
        EXPECT_LE(calls, c.calls + 1) << c.source;
    }
}

TEST(Lua50Budget, sortChargesEachComparison) {
    // The comparisons table.sort makes, counted by a comparator that gives the same order.
    LibState counter;
    std::string fill = "T = {} for i = 1, 20000 do T[i] = math.mod(i * 7919, 20011) end ";
    std::string comparisons =
        counter.outcome(fill + "local n = 0 table.sort(T, function(a, b) n = n + 1 return a < b end) return n");
    LimitedState state(countingHook);
    state.run(fill);
    hookCalls = 0;
    EXPECT_EQ(state.run("table.sort(T)"), "");
    long expected = std::stol(comparisons) / 1000;
    EXPECT_GE(hookCalls, expected);
    EXPECT_LE(hookCalls, expected + 1);
}

TEST(Lua50Budget, forcedCollectionsChargeWhatTheyMark) {
    LimitedState state(countingHook);
    state.run("T = {} for i = 1, 2000 do T[i] = string.rep('x', 1000) .. i end");
    hookCalls = 0;
    EXPECT_EQ(state.run("collectgarbage()"), "");
    long marked = static_cast<long>(wrn_lua_totalbytes(state.get()) / 64 / 1000);
    EXPECT_GE(hookCalls, marked - 1);
    EXPECT_LE(hookCalls, marked + 1);
    // A threshold above the count collects nothing and charges nothing.
    hookCalls = 0;
    EXPECT_EQ(state.run("collectgarbage(1000000)"), "");
    EXPECT_LE(hookCalls, 1);
}

TEST(Lua50Budget, withoutACountHookNothingChanges) {
    const char* program =
        "local s = string.rep('ab', 5000) local a, b = string.gsub(s, 'b', 'cc') local t = {} "
        "for i = 1, 3000 do t[i] = math.mod(i * 31, 977) end table.sort(t) collectgarbage() "
        "return string.len(a), b, string.find(s, '(ab)(ab)$'), t[1], t[3000], string.len(table.concat(t, ','))";
    LibState plain;
    LimitedState hooked;
    std::string expected = plain.outcome(program);
    EXPECT_EQ(expected.rfind("error", 0), std::string::npos) << expected;
    EXPECT_EQ(hooked.run(program), expected);
    EXPECT_EQ(lua_gethookmask(plain.get()), 0);
}

TEST(Lua50Budget, runawayLibraryWorkEndsTheRunAndTheStateGoesOn) {
    LimitedState state;
    const char* const runaway[] = {
        "string.find(string.rep('a', 100000), '.-.-.-.-b')",
        "string.rep('', 2^31 - 1)",
        // Charged before it is built, so the limit ends it before any copying or the memory cap.
        "string.rep('ab', 2^30)",
        "local s = string.rep('x', 10^6) while true do string.gsub(s, 'x', 'yy') end",
        "local t = {} for i = 1, 10^6 do t[i] = math.mod(i * 7919, 1000003) end while true do table.sort(t) end",
        "local s = string.rep('x', 10^6) while true do local t = s .. 'y' end",
    };
    for (const char* source : runaway) {
        EXPECT_EQ(state.run(source), "error: script ran too long (an endless loop?)") << source;
        EXPECT_EQ(state.run("local n = 0 for i = 1, 1000 do n = n + i end return n"), "500500") << source;
    }
}

TEST(Lua50Budget, forcedCollectionsOverALargeHeapEndTheRun) {
    LimitedState state;
    // About 100 MB of live strings, built before the loop's run.
    EXPECT_EQ(state.run("Heap = {} for i = 1, 100000 do Heap[i] = string.rep('x', 1000) .. i end"), "");
    EXPECT_GT(wrn_lua_totalbytes(state.get()), 100000000u);
    EXPECT_EQ(state.run("while true do collectgarbage() end"), "error: script ran too long (an endless loop?)");
    EXPECT_EQ(state.run("Heap = nil collectgarbage() return 1"), "1");
    EXPECT_LT(wrn_lua_totalbytes(state.get()), 10000000u);
}

TEST(Lua50Budget, deepPatternsAreTooComplex) {
    LibState state;
    state.expectAll({
        {"return string.find(string.rep('a', 300), string.rep('a?', 300) .. string.rep('a', 300))",
         "error: [string \"N\"]:1: pattern too complex"},
        {"return pcall(string.find, string.rep('a', 300), string.rep('a?', 300))", "false, \"pattern too complex\""},
        {"return string.find(string.rep('a', 200), string.rep('a?', 199))", "1, 199"},
        {"return string.find(string.rep('a', 200), string.rep('a?', 200))",
         "error: [string \"N\"]:1: pattern too complex"},
        {"return string.find(string.rep('a', 150), string.rep('a?', 150))", "1, 150"},
        {"return string.find(string.rep('ab', 150), string.rep('[ab]', 150))", "1, 150"},
        {"return string.find(string.rep('a', 150), string.rep('%a', 150) .. '$')", "1, 150"},
        {"return string.gsub(string.rep('a', 300), string.rep('a?', 250), '')",
         "error: [string \"N\"]:1: pattern too complex"},
        {"local n = 0 for w in string.gfind(string.rep('ab ', 300), '(%a+)') do n = n + 1 end return n", "300"},
        {"return string.find(string.rep('x', 10000), '.-$')", "1, 10000"},
    });
}

TEST(Lua50Budget, memoryCapAndInstructionLimitTogether) {
    LimitedState state;
    lua_State* L = state.get();
    size_t start = wrn_lua_totalbytes(L);
    wrn::test::setLuaTestCap(start + 16 * 1024 * 1024);
    EXPECT_EQ(luaL_loadstring(L, "local t, i = {}, 0 while true do i = i + 1 t[i] = string.rep('x', 1000) .. i end"),
              0);
    hookCalls = 0;
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRMEM);
    EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
    lua_pop(L, 1);
    // The runtime's forced collection after a memory error brings the total back.
    lua_setgcthreshold(L, 0);
    EXPECT_LT(wrn_lua_totalbytes(L), start + 1024 * 1024);
    EXPECT_EQ(state.run("local s = string.rep('y', 100000) return string.len(s)"), "100000");
    EXPECT_EQ(state.run("while true do end"), "error: script ran too long (an endless loop?)");
    // Each run counts from 0: nine million instructions pass after a run that used up its ten.
    EXPECT_EQ(state.run("local n = 0 for i = 1, 4500000 do n = n + 1 end return n"), "4500000");
    wrn::test::setLuaTestCap(0);
}

} // namespace
