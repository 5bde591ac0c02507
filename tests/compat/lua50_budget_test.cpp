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

// The charge rule: 16 bytes scanned, copied or compared make a unit; a table slot visited or moved is 2 units, a
// pattern step or buffer piece 1, a call made from C 8.
struct Work {
    double bytes = 0;
    double slots = 0;
    double steps = 0;
    double calls = 0;
};
double unitsOf(const Work& w) { return w.bytes / 16 + w.slots * 2 + w.steps + w.calls * 8; }

long unitsCounted = 0;
void countEveryUnit(lua_State*, lua_Debug*) { ++unitsCounted; }

// Units a call charges beyond its few instructions: with a count of 1, every instruction and every unit of library
// work is one hook call. The setup runs first, uncounted.
long unitsOfCall(const std::string& setup, const std::string& call) {
    LibState state;
    EXPECT_EQ(state.outcome(setup).rfind("error", 0), std::string::npos) << setup;
    lua_sethook(state.get(), countEveryUnit, LUA_MASKCOUNT, 1);
    unitsCounted = 0;
    EXPECT_EQ(state.outcome(call).rfind("error", 0), std::string::npos) << call;
    return unitsCounted;
}

std::string withSize(std::string text, size_t n) {
    for (size_t at = text.find('N'); at != std::string::npos; at = text.find('N', at)) {
        text.replace(at, 1, std::to_string(n));
    }
    return text;
}

TEST(Lua50Budget, eachLibraryFunctionIsChargedByTheWorkItDoes) {
    struct Case {
        const char* setup; // N stands for the size
        const char* call;
        Work (*work)(double n);
    };
    const Case cases[] = {
        {"S = string.rep('x', N)", "local t = string.sub(S, 2)", [](double n) { return Work{.bytes = n}; }},
        {"S = string.rep('x', N)", "local t = string.upper(S)", [](double n) { return Work{.bytes = 2 * n}; }},
        {"S = string.rep('X', N)", "local t = string.lower(S)", [](double n) { return Work{.bytes = 2 * n}; }},
        {"", "local t = string.rep('x', N)", [](double n) { return Work{.bytes = 2 * n}; }},
        {"", "local t = string.rep('abcd', N)", [](double n) { return Work{.bytes = 8 * n}; }},
        {"S = string.rep('x', N)", "local t = S .. S", [](double n) { return Work{.bytes = 2 * n}; }},
        {"S = string.rep('x', N)", "local t = string.format('%s', S)", [](double n) { return Work{.bytes = n}; }},
        {"S = string.rep('1', N)", "local t = tonumber(S)", [](double n) { return Work{.bytes = n}; }},
        {"S = string.rep('x', N)", "local ok, e = pcall(error, S)",
         [](double n) { return Work{.bytes = n, .calls = 1}; }},
        // Every place where the first byte is found, then 64 bytes compared there.
        {"S = string.rep('a', N) P = string.rep('a', 64) .. 'b'", "local t = string.find(S, P, 1, true)",
         [](double n) { return Work{.bytes = 66 * n, .steps = n}; }},
        {"S = string.rep('a', N)", "local t = string.find(S, '[b]')", [](double n) { return Work{.steps = n}; }},
        {"S = string.rep('x', N)", "local t = string.gsub(S, 'x', 'yy')",
         [](double n) { return Work{.bytes = 2 * n, .steps = 2 * n}; }},
        {"S = string.rep('x', N)", "local t = string.gsub(S, 'x', function(c) end)",
         [](double n) { return Work{.steps = 2 * n, .calls = n}; }},
        {"T = {} for i = 1, N do T[i] = 'ab' end", "local t = table.concat(T, ',')",
         [](double n) { return Work{.bytes = 3 * n, .slots = 2 * n}; }},
        // Without a recorded size, getn looks for the first nil.
        {"T = {} for i = 1, N do T[i] = i end", "local n = table.getn(T)", [](double n) { return Work{.slots = n}; }},
        {"T = {} for i = 1, N do T[i] = i end", "table.insert(T, 1, 0)", [](double n) { return Work{.slots = 2 * n}; }},
        {"T = {} for i = 1, N do T[i] = i end", "table.remove(T, 1)", [](double n) { return Work{.slots = 2 * n}; }},
        {"T = {} table.setn(T, N)", "table.insert(T, 1, 0)", [](double n) { return Work{.slots = n}; }},
        // math.randomseed answers nothing, so that the traversal goes on to the end.
        {"T = {} table.setn(T, N)", "table.foreachi(T, math.randomseed)",
         [](double n) { return Work{.slots = n, .calls = n}; }},
        {"T = {} for i = 1, N do T[i] = i end", "table.foreach(T, math.randomseed)",
         [](double n) { return Work{.slots = n, .calls = n}; }},
        // One key left at the end of a long array part: the step there goes over every slot.
        {"T = {} for i = 1, N do T[i] = i end for i = 1, N - 1 do T[i] = nil end", "local k = next(T)",
         [](double n) { return Work{.slots = n}; }},
    };
    for (const Case& c : cases) {
        for (double n : {4096.0, 32768.0, 262144.0}) {
            std::string setup = withSize(c.setup, static_cast<size_t>(n));
            std::string call = withSize(c.call, static_cast<size_t>(n));
            double expected = unitsOf(c.work(n));
            double charged = static_cast<double>(unitsOfCall(setup, call));
            EXPECT_GE(charged, expected / 2) << call << " with N = " << n << ": " << charged << " for " << expected;
            EXPECT_LE(charged, expected * 2 + 64)
                << call << " with N = " << n << ": " << charged << " for " << expected;
        }
    }
}

TEST(Lua50Budget, sortChargesEachComparisonAndTheSlotsItReads) {
    // The comparisons table.sort makes, counted by a comparator that gives the same order.
    LibState counter;
    // The size is set, so that sort does not look for it.
    std::string fill = "T = {} for i = 1, 20000 do T[i] = math.mod(i * 7919, 20011) end table.setn(T, 20000) ";
    std::string comparisons =
        counter.outcome(fill + "local n = 0 table.sort(T, function(a, b) n = n + 1 return a < b end) return n");
    LimitedState state(countingHook);
    state.run(fill);
    hookCalls = 0;
    EXPECT_EQ(state.run("table.sort(T)"), "");
    // A comparison is a step and two slots read: 5 units.
    long expected = std::stol(comparisons) * 5 / 1000;
    EXPECT_GE(hookCalls, expected);
    EXPECT_LE(hookCalls, expected + 1);
}

TEST(Lua50Budget, forcedCollectionsChargeWhatTheyMark) {
    LimitedState state(countingHook);
    state.run("T = {} for i = 1, 2000 do T[i] = string.rep('x', 1000) .. i end");
    hookCalls = 0;
    EXPECT_EQ(state.run("collectgarbage()"), "");
    long marked = static_cast<long>(wrn_lua_totalbytes(state.get()) / 16 / 1000);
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
        // Charged before it is built, so the limit ends it before any copying or the memory cap.
        "string.rep('ab', 2^30)",
        "local s = string.rep('x', 10^6) while true do string.gsub(s, 'x', 'yy') end",
        "local t = {} for i = 1, 10^6 do t[i] = math.mod(i * 7919, 1000003) end while true do table.sort(t) end",
        "local s = string.rep('x', 10^6) while true do local t = s .. 'y' end",
        // Plain search of a 1 MB subject for a 400 KB pattern that almost matches everywhere.
        "local s = string.rep('a', 2^20) local p = string.rep('a', 4 * 10^5 - 1) .. 'b' string.find(s, p, 1, true)",
        "local t = {} table.setn(t, 2e8) table.foreachi(t, math.randomseed)",
        "local t = {} table.setn(t, 1e8) table.insert(t, 1, 0)",
        "local t = {} table.setn(t, 1e8) table.remove(t, 1)",
        "local s = string.rep('x', 2^20) while true do local t = string.upper(s) end",
        "local s = string.rep('X', 2^20) while true do local t = string.lower(s) end",
        "local s = string.rep('x', 2^20) while true do local t = string.sub(s, 2) end",
        "while true do local t = string.rep('x', 2^20) end",
        "local t = {} for i = 1, 10^5 do t[i] = i end for i = 1, 10^5 - 1 do t[i] = nil end while true do next(t) end",
    };
    for (const char* source : runaway) {
        EXPECT_EQ(state.run(source), "error: script ran too long (an endless loop?)") << source;
        EXPECT_EQ(state.run("local n = 0 for i = 1, 1000 do n = n + i end return n"), "500500") << source;
    }
}

TEST(Lua50Budget, forcedCollectionsOverALargeHeapEndTheRun) {
    LimitedState state;
    // About 100 MB of live strings, built in four runs (each within the limit) before the loop's run.
    EXPECT_EQ(state.run("Heap = {}"), "");
    for (int first = 1; first <= 100000; first += 25000) {
        std::string fill = "for i = " + std::to_string(first) + ", " + std::to_string(first + 24999) +
                           " do Heap[i] = string.rep('x', 1000) .. i end";
        EXPECT_EQ(state.run(fill), "") << fill;
    }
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
