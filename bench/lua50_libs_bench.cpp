#include "lua50/wrn_lua.h"
#include "lua50_beside.h"

#include <benchmark/benchmark.h>

#include <string>

// The standard libraries at work from source (a string workload over a 1 MB text, a sort of 10^6 numbers, an
// insert/remove loop), beside Debian's lua5.1 running the same source in a separate process (each side times only
// the program, in processor time: os.clock there, std::clock here). Target: speed_vs_lua51 at least 0.5 on each. The
// *_hook_cost benchmarks run the string and sort work with and without a count hook that is set but never stops the
// run: the charging of library work may cost at most 5% (hook_slowdown at most 0.05).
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
