/*
 * Times three table workloads through the C API: filling and summing by integer key, the same by
 * string key, and one collection over a million tables. Each iteration opens a new state, keeps
 * its table at stack index 1 and stops the clock before lua_close. The last time goes to report
 * with a Lua script of the same work. The loop counts stand in both places, so a change to kCount
 * needs the same change in the script.
 */
#include "lua50/lua.h"
#include "lua50/wrn_lua.h"
#include "lua50_beside.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The core of our Lua runtime driven through the C API, beside Debian's lua5.1 doing the same work in a script run
// as a separate process (each side times only its work, in processor time: std::clock here, os.clock there, so
// start-up is not counted). The counters give both times and our speed as a share of lua5.1's. Target: at least
// 0.5 on each.
// Uncapped: 10^7 integer keys need an array part of 2^24 slots, past the game's 256 MiB per state.
void* wrn_lua_realloc(lua_State*, void* block, size_t, size_t newSize) {
    // What realloc does with size 0 differs between C libraries, so that request is freed here and
    // answered with null.
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

namespace {

// The script must print its own elapsed seconds, since that number is the reference. With ours at
// 0.4 and a reference of 0.3 the share is 0.75.
void report(benchmark::State& state, double ours, const std::string& script) {
    double reference = wrn::bench::lua51Number(script);
    if (reference < 0) {
        state.SkipWithError("lua5.1 is not installed (scripts/setup installs it)");
        return;
    }
    state.counters["ours_s"] = ours;
    state.counters["lua51_s"] = reference;
    state.counters["speed_vs_lua51"] = reference / ours;
}

void integerKeys(benchmark::State& state) {
    constexpr int kCount = 10000000;
    double ours = 0;
    for (auto _ : state) {
        lua_State* L = lua_open();
        lua_newtable(L);
        const double start = wrn::bench::processorSeconds();
        for (int i = 1; i <= kCount; ++i) {
            lua_pushnumber(L, i);
            lua_rawseti(L, 1, i);
        }
        double sum = 0;
        for (int i = 1; i <= kCount; ++i) {
            lua_rawgeti(L, 1, i);
            sum += lua_tonumber(L, -1);
            // Drops the fetched value and keeps the table; otherwise the stack would grow by a
            // slot on each of the 10^7 reads.
            lua_settop(L, 1);
        }
        ours = wrn::bench::processorSeconds() - start;
        state.SetIterationTime(ours);
        benchmark::DoNotOptimize(sum);
        lua_close(L);
    }
    report(state, ours,
           "local t = {}\n"
           "local start = os.clock()\n"
           "for i = 1, 10000000 do t[i] = i end\n"
           "local sum = 0\n"
           "for i = 1, 10000000 do sum = sum + t[i] end\n"
           "print(os.clock() - start)\n");
}

void stringKeys(benchmark::State& state) {
    constexpr int kCount = 1000000;
    double ours = 0;
    for (auto _ : state) {
        lua_State* L = lua_open();
        lua_newtable(L);
        char key[32];
        const double start = wrn::bench::processorSeconds();
        for (int i = 1; i <= kCount; ++i) {
            // Formatting is inside the timed span because the script also builds its keys there.
            // The longest key, k1000000, takes 9 of the 32 bytes with its terminator.
            std::snprintf(key, sizeof key, "k%d", i);
            lua_pushstring(L, key);
            lua_pushnumber(L, i);
            lua_rawset(L, 1);
        }
        double sum = 0;
        for (int i = 1; i <= kCount; ++i) {
            std::snprintf(key, sizeof key, "k%d", i);
            lua_pushstring(L, key);
            lua_rawget(L, 1);
            sum += lua_tonumber(L, -1);
            lua_settop(L, 1);
        }
        ours = wrn::bench::processorSeconds() - start;
        state.SetIterationTime(ours);
        benchmark::DoNotOptimize(sum);
        lua_close(L);
    }
    report(state, ours,
           "local t = {}\n"
           "local start = os.clock()\n"
           "for i = 1, 1000000 do t['k' .. i] = i end\n"
           "local sum = 0\n"
           "for i = 1, 1000000 do sum = sum + t['k' .. i] end\n"
           "print(os.clock() - start)\n");
}

void fullCollection(benchmark::State& state) {
    constexpr int kCount = 1000000;
    double ours = 0;
    for (auto _ : state) {
        lua_State* L = lua_open();
        lua_newtable(L);
        for (int i = 1; i <= kCount; ++i) {
            lua_newtable(L);
            lua_rawseti(L, 1, i);
        }
        const double start = wrn::bench::processorSeconds();
        // A threshold below the bytes in use makes Lua 5.0 collect at once, so this call is the
        // whole timed work. The inner tables are reachable from the one at index 1, so they are
        // marked and survive.
        lua_setgcthreshold(L, 0);
        ours = wrn::bench::processorSeconds() - start;
        state.SetIterationTime(ours);
        lua_close(L);
    }
    report(state, ours,
           "local t = {}\n"
           "for i = 1, 1000000 do t[i] = {} end\n"
           "local start = os.clock()\n"
           "collectgarbage('collect')\n"
           "print(os.clock() - start)\n");
}

// Manual time reports what SetIterationTime was given, which leaves out opening and closing the
// state.
BENCHMARK(integerKeys)
    ->Name("lua50_core/rawseti_rawgeti_1e7")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stringKeys)
    ->Name("lua50_core/string_keys_1e6")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fullCollection)
    ->Name("lua50_core/full_collection_1e6_tables")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
