#include "lua50/lauxlib.h"
#include "lua50/lua.h"
#include "lua50/lualib.h"
#include "lua50/wrn_lua.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

// The standard libraries at work from source (a string workload over a 1 MB text, a sort of 10^6 numbers, an
// insert/remove loop), beside Debian's lua5.1 running the same source in a separate process (each side times only
// the program, in processor time: os.clock there, std::clock here). Target: speed_vs_lua51 at least 0.5 on each. The *_hook_cost benchmarks run the
// string and sort work with and without a count hook that is set but never stops the run: the charging of library
// work may cost at most 5% (hook_slowdown at most 0.05).
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}

namespace {

using Clock = std::chrono::steady_clock;

const char* const kStringWork =
    "local parts = {}\n"
    "for i = 1, 20000 do parts[i] = string.format('line %d: the quick brown fox %s jumps %5.2f', i, 'w' .. i, i / 7) end\n"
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

const char* const kSortWork =
    "local t = {} local x = 42\n"
    "for i = 1, 1000000 do x = math.mod(x * 16807, 2147483647) t[i] = x end\n"
    "table.sort(t)\n";

const char* const kInsertRemoveWork =
    "local t = {}\n"
    "for i = 1, 300000 do table.insert(t, i) end\n"
    "for i = 1, 300000 do table.remove(t) end\n"
    "for i = 1, 3000 do table.insert(t, 1, i) end\n"
    "for i = 1, 3000 do table.remove(t, 1) end\n";

double lua51Seconds(const std::string& body) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "wrn_lua50_libs_bench.lua";
    std::ofstream(file) << "local start = os.clock()\ndo\n" << body << "end\nprint(os.clock() - start)\n";
    std::string command = "lua5.1 '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    double result = -1;
    if (pipe != nullptr) {
        if (std::fscanf(pipe, "%lf", &result) != 1) {
            result = -1;
        }
        pclose(pipe);
    }
    std::filesystem::remove(file);
    return result;
}

lua_State* openWithLibraries() {
    lua_State* L = lua_open();
    luaopen_base(L);
    luaopen_table(L);
    luaopen_string(L);
    luaopen_math(L);
    lua_settop(L, 0);
    return L;
}

void runBeside(benchmark::State& state, const char* body) {
    std::string source = std::string("do\n") + body + "end\n";
    double ours = 0;
    for (auto _ : state) {
        lua_State* L = openWithLibraries();
        if (luaL_loadbuffer(L, source.data(), source.size(), "=bench") != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_close(L);
            return;
        }
        std::clock_t start = std::clock();
        int status = lua_pcall(L, 0, 0, 0);
        ours = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        if (status != 0) {
            state.SkipWithError(lua_tostring(L, -1));
        }
        state.SetIterationTime(ours);
        lua_close(L);
    }
    double reference = lua51Seconds(body);
    if (reference < 0) {
        state.SkipWithError("lua5.1 is not installed (scripts/setup installs it)");
        return;
    }
    state.counters["ours_s"] = ours;
    state.counters["lua51_s"] = reference;
    state.counters["speed_vs_lua51"] = reference / ours;
}

void idleHook(lua_State*, lua_Debug*) {}

// The best of a few runs, so that one slow run does not decide.
double bestSeconds(const std::string& source, bool hooked) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        lua_State* L = openWithLibraries();
        if (hooked) {
            lua_sethook(L, idleHook, LUA_MASKCOUNT, 1000);
        }
        luaL_loadbuffer(L, source.data(), source.size(), "=bench");
        std::clock_t start = std::clock();
        int status = lua_pcall(L, 0, 0, 0);
        double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        lua_close(L);
        if (status != 0) {
            return -1;
        }
        best = seconds < best ? seconds : best;
    }
    return best;
}

void runHookCost(benchmark::State& state, const char* body) {
    std::string source = std::string("do\n") + body + "end\n";
    double plain = 0;
    double hooked = 0;
    for (auto _ : state) {
        plain = bestSeconds(source, false);
        hooked = bestSeconds(source, true);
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

void stringWork(benchmark::State& state) { runBeside(state, kStringWork); }
void stringHookCost(benchmark::State& state) { runHookCost(state, kStringWork); }
void sortHookCost(benchmark::State& state) { runHookCost(state, kSortWork); }
void sortWork(benchmark::State& state) { runBeside(state, kSortWork); }
void insertRemoveWork(benchmark::State& state) { runBeside(state, kInsertRemoveWork); }

BENCHMARK(stringWork)->Name("lua50_libs/string_1mb")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sortWork)->Name("lua50_libs/sort_1e6")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(stringHookCost)->Name("lua50_libs/string_hook_cost")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sortHookCost)->Name("lua50_libs/sort_hook_cost")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(insertRemoveWork)
    ->Name("lua50_libs/insert_remove")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
