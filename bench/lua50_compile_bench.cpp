/*
 * Times wrn::lua50::compileSource on a generated Lua text, then has luac5.1 parse the same text
 * and divides the two times. The wall clock brackets only the compile call, and that figure is
 * handed to the library as the iteration's time. The reference runs once, after the loop; when it
 * fails, the benchmark ends in an error with no counters set.
 */
#include "lua50/wrn_compile.h"
#include "lua50/wrn_lua.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Compiling a generated 1 MB source of the 5.0/5.1 common subset, beside `luac5.1 -p' on the same file (its time
// measured around the whole process, so lua5.1's start-up counts against it; on 1 MB that is small). Target: at
// least 0.5 of luac5.1's speed (speed_vs_luac51).
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}

namespace {

using Clock = std::chrono::steady_clock;

std::string generatedSource(size_t bytes) {
    std::string source;
    // The size is tested before each append, so the text ends on a whole function and passes the
    // requested size by at most one. The index gives every function its own name, number and
    // string key.
    for (int i = 0; source.size() < bytes; ++i) {
        std::string n = std::to_string(i);
        source +=
            "function f" + n + "(a, b)\n  local t = {a, b, x = " + n + ", [\"k" + n +
            "\"] = 'v'}\n  for i = 1, 10 do\n    if a < b and t.x ~= nil or not b then\n      a = a + i * 2 - b / 3\n"
            "    elseif a == b then\n      return t[1] .. 'x' .. n" +
            "\n    end\n  end\n  while a > 0 do a = a - 1 end\n"
            "  return g(a, t.x, h(b))\nend\n";
    }
    return source;
}

double luac51Seconds(const std::string& source) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "wrn_lua50_compile_bench.lua";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the command reads the file.
    std::ofstream(file, std::ios::binary) << source;
    std::string command = "luac5.1 -p '" + file.string() + "' 2>/dev/null";
    auto start = Clock::now();
    int status = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove(file);
    // A missing tool and a rejected source both give a non-zero status, hence -1.
    return status == 0 ? seconds : -1;
}

void compileOneMegabyte(benchmark::State& state) {
    std::string source = generatedSource(1 << 20);
    double ours = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto plan = wrn::lua50::compileSource(source, "=bench");
        ours = std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(plan);
        state.SetIterationTime(ours);
    }
    double reference = luac51Seconds(source);
    if (reference < 0) {
        state.SkipWithError("luac5.1 is not installed (scripts/setup installs it)");
        return;
    }
    state.counters["ours_s"] = ours;
    state.counters["luac51_s"] = reference;
    state.counters["speed_vs_luac51"] = reference / ours;
}

} // namespace

BENCHMARK(compileOneMegabyte)->Name("lua50_compile/one_megabyte")->UseManualTime()->Unit(benchmark::kMillisecond);
