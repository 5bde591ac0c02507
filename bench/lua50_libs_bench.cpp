#include "lua50/wrn_lua.h"
#include "lua50_beside.h"

#include <benchmark/benchmark.h>

#include <string>

// The standard libraries at work from source (a string workload over a 1 MB text, a sort of 10^6 numbers, an
// insert/remove loop), beside Debian's lua5.1 running the same source in a separate process (each side times only
// the program, in processor time: os.clock there, std::clock here). Target: speed_vs_lua51 at least 0.5 on each. The
// *_hook_cost benchmarks run the string and sort work with and without a count hook that is set but never stops the
// run: the charging of library work may cost at most 5% (hook_slowdown at most 0.05). The charge_rate benchmarks
// give the time of a unit of library charge (ns_per_unit) beside the machine's own time per instruction
// (charge_rate/instructions): the rule's rates aim at a unit costing about an instruction, within a small factor.
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}

namespace {

const char* const kStringWork = "local parts = {}\n"
                                "for i = 1, 20000 do parts[i] = string.format('line %d: the quick brown fox %s jumps "
                                "%5.2f', i, 'w' .. i, i / 7) end\n"
                                "local text = table.concat(parts, '\\n')\n"
                                "local n = 0\n"
                                "for round = 1, 5 do\n"
                                "  local out, c = string.gsub(text, '(%w+) fox', '%1 cat')\n"
                                "  n = n + c + string.len(out)\n"
                                "  local pos = 1\n"
                                "  while true do\n"
                                "    local s, e = string.find(text, 'jumps%s+%d+', pos)\n"
                                "    if not s then break end\n"
                                "    n = n + 1 pos = e + 1\n"
                                "  end\n"
                                "end\n";

const char* const kSortWork = "local t = {} local x = 42\n"
                              "for i = 1, 1000000 do x = math.mod(x * 16807, 2147483647) t[i] = x end\n"
                              "table.sort(t)\n";

const char* const kInsertRemoveWork = "local t = {}\n"
                                      "for i = 1, 300000 do table.insert(t, i) end\n"
                                      "for i = 1, 300000 do table.remove(t) end\n"
                                      "for i = 1, 3000 do table.insert(t, 1, i) end\n"
                                      "for i = 1, 3000 do table.remove(t, 1) end\n";

void idleHook(lua_State*, lua_Debug*) {}

// The best of a few runs, so that one slow run does not decide.
double bestSeconds(const std::string& body, lua_Hook hook) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        double seconds = wrn::bench::oursSeconds(body, hook);
        if (seconds < 0) {
            return -1;
        }
        best = seconds < best ? seconds : best;
    }
    return best;
}

void runHookCost(benchmark::State& state, const char* body) {
    double plain = 0;
    double hooked = 0;
    for (auto _ : state) {
        plain = bestSeconds(body, nullptr);
        hooked = bestSeconds(body, idleHook);
        state.SetIterationTime(hooked);
    }
    if (plain < 0 || hooked < 0) {
        state.SkipWithError("the workload failed");
        return;
    }
    state.counters["plain_s"] = plain;
    state.counters["hooked_s"] = hooked;
    state.counters["hook_slowdown"] = hooked / plain - 1;
}

long unitsCharged = 0;
void countingHook(lua_State*, lua_Debug*) { unitsCharged += 1000; }

// Library calls that do much work each, in a loop of few instructions.
struct ChargedWork {
    const char* name;
    const char* body;
};

const ChargedWork kChargedWork[] = {
    {"instructions", "local x = 0 for i = 1, 3e7 do x = x + i end"},
    {"upper", "local s = string.rep('a', 2^20) for i = 1, 200 do local u = string.upper(s) end"},
    {"sub", "local s = string.rep('a', 2^20) for i = 1, 200 do local u = string.sub(s, 2) end"},
    {"rep", "for i = 1, 200 do local u = string.rep('a', 2^20) end"},
    {"concat", "local t = {} for i = 1, 2^16 do t[i] = 'abcdefgh' end for i = 1, 40 do local u = table.concat(t) end"},
    {"find_plain", "local s = string.rep('a', 2^20) local p = string.rep('a', 2^12) .. 'b'\n"
                   "for i = 1, 4 do local u = string.find(s, p, 1, true) end"},
    {"find_pattern", "local s = string.rep('a', 2^20) for i = 1, 20 do local u = string.find(s, '[b]') end"},
    {"gsub", "local s = string.rep('ab', 2^18) for i = 1, 10 do local u = string.gsub(s, 'a', 'xy') end"},
    {"insert_front", "local t = {} for i = 1, 2^17 do t[i] = i end for i = 1, 100 do table.insert(t, 1, i) end"},
    {"foreachi", "local t = {} table.setn(t, 3e6) table.foreachi(t, math.randomseed)"},
    {"sort", "local t = {} local x = 42 for i = 1, 3e5 do x = math.mod(x * 16807, 2147483647) t[i] = x end "
             "table.sort(t)"},
};

void chargeRate(benchmark::State& state, const ChargedWork& work) {
    double seconds = 0;
    for (auto _ : state) {
        unitsCharged = 0;
        seconds = wrn::bench::oursSeconds(std::string(work.body) + "\n", countingHook);
        state.SetIterationTime(seconds > 0 ? seconds : 0);
    }
    if (seconds < 0 || unitsCharged == 0) {
        state.SkipWithError("the workload failed");
        return;
    }
    state.counters["units"] = static_cast<double>(unitsCharged);
    state.counters["ns_per_unit"] = seconds * 1e9 / static_cast<double>(unitsCharged);
}

const bool kChargeRatesRegistered = [] {
    for (const ChargedWork& work : kChargedWork) {
        benchmark::RegisterBenchmark((std::string("lua50_libs/charge_rate/") + work.name).c_str(),
                                     [&work](benchmark::State& state) { chargeRate(state, work); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

void stringWork(benchmark::State& state) { wrn::bench::runBeside(state, kStringWork); }
void stringHookCost(benchmark::State& state) { runHookCost(state, kStringWork); }
void sortHookCost(benchmark::State& state) { runHookCost(state, kSortWork); }
void sortWork(benchmark::State& state) { wrn::bench::runBeside(state, kSortWork); }
void insertRemoveWork(benchmark::State& state) { wrn::bench::runBeside(state, kInsertRemoveWork); }

BENCHMARK(stringWork)->Name("lua50_libs/string_1mb")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sortWork)->Name("lua50_libs/sort_1e6")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(stringHookCost)
    ->Name("lua50_libs/string_hook_cost")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(sortHookCost)
    ->Name("lua50_libs/sort_hook_cost")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(insertRemoveWork)
    ->Name("lua50_libs/insert_remove")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
