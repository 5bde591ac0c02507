/*
 * Weighs what the script runtime adds to plain Lua, in two pairs of benchmarks. The first pair
 * runs one loop that calls a small C function, registered either through the guard or directly.
 * The second pair loads the same generated scripts, once through the runtime's own load and once
 * as already converted chunks through luaL_loadbuffer. Within a pair the scripts and the kind of
 * Lua state are the same, so the difference in time is the cost under test.
 */
#include "sim/script/lua_runtime.h"

#include "lua50/lauxlib.h"
#include "lua50/lua.h"
#include "lua50/wrn_compile.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_guard.h"
#include "support/lua50_chunk.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// The cost of the script runtime over the bare library. A script calls an API function that reads one temporary
// 10^6 times, through the guard beside the same function registered without it (target: within 1.3x); loading
// 1000 object-script chunks beside luaL_loadbuffer of the same chunks already in the native layout (target: within
// 1.2x).
namespace {

using wrn::sim::LuaRuntime;
using wrn::sim::ScriptCall;

// Dereferences the current call's `temps` without a check, so a script that uses it must run under
// a ScriptCall whose `temps` is set.
int readTemp(lua_State* L) {
    lua_pushnumber(L, (*wrn::sim::lua_detail::call(L).temps)[0]);
    return 1;
}

// Stores the total in a global at the end; with the first temporary at 3 it comes to 3,000,000.
constexpr const char* kLoop = "local sum = 0 for i = 1, 1000000 do sum = sum + GetTemp0() end Sum = sum";

void callLoop(benchmark::State& state, bool guarded) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    lua_pushliteral(L, "GetTemp0");
    if (guarded) {
        wrn::sim::lua_detail::pushGuarded(L, readTemp);
    } else {
        lua_pushcfunction(L, readTemp);
    }
    lua_rawset(L, LUA_GLOBALSINDEX);
    // Sets the first temporary to 3 and the rest to 0. It is declared outside the loop because
    // each call only points to it.
    std::array<std::int16_t, 8> temps{3};
    for (auto _ : state) {
        // A new call for each run, so no message from an earlier run is carried over.
        ScriptCall call;
        call.temps = &temps;
        if (!runtime.runSource("loop", kLoop, call)) state.SkipWithError(call.message.c_str());
    }
    // The rate counter multiplies by the iterations and divides by the time: 50 ms a run shows as
    // 20 million calls a second. The 1e6 must match the loop bound in kLoop.
    state.counters["calls/s"] = benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void GuardedCalls(benchmark::State& state) { callLoop(state, true); }
void UnguardedCalls(benchmark::State& state) { callLoop(state, false); }
BENCHMARK(GuardedCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(UnguardedCalls)->Unit(benchmark::kMillisecond);

constexpr int kChunks = 1000;

// Object scripts of a few functions each, in the game's layout.
std::vector<wrn::luascript::Script> objectScripts() {
    std::vector<wrn::luascript::Script> scripts;
    for (int n = 0; n < kChunks; ++n) {
        std::string i = std::to_string(n);
        // For n = 7 the script defines Value7, and its function `use` adds 7 to the temporary. The
        // number keeps globals and constants distinct between scripts.
        std::string source = "local function use(o) return GetTemp0() + " + i +
                             " end\n"
                             "Value" +
                             i +
                             " = {count = 0}\n"
                             "if Value" +
                             i + ".count < 10 then Value" + i +
                             ".count = use(1) end\n"
                             "SetScriptReturnValue(Value" +
                             i + ".count > 0)\n";
        scripts.push_back({1, "Script" + i, wrn::test::lua50Chunk(wrn::lua50::compileSource(source, "=s" + i), 4)});
    }
    return scripts;
}

void LoadObjectScripts(benchmark::State& state) {
    const std::vector<wrn::luascript::Script> scripts = objectScripts();
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Created while the clock is paused and held in an inner block, so that its
            // destruction also falls between a pause and the next resume.
            auto runtime = std::make_unique<LuaRuntime>();
            state.ResumeTiming();
            runtime->load({}, scripts, nullptr);
            if (!runtime->problems.empty()) state.SkipWithError(runtime->problems.front().c_str());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["chunks/s"] = benchmark::Counter(kChunks, benchmark::Counter::kIsIterationInvariantRate);
}

void LoadNativeChunks(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> chunks;
    for (const wrn::luascript::Script& script : objectScripts()) {
        // Converted before the loop, so the timed part holds no layout conversion.
        chunks.push_back(wrn::luascript::nativeChunk(script.chunk));
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            LuaRuntime runtime;
            lua_State* L = runtime.state();
            state.ResumeTiming();
            for (const std::vector<std::uint8_t>& chunk : chunks) {
                if (luaL_loadbuffer(L, reinterpret_cast<const char*>(chunk.data()), chunk.size(), "s") != 0) {
                    state.SkipWithError("a chunk did not load");
                }
                // luaL_loadbuffer pushes one value either way, the function or an error message,
                // so one pop keeps the stack level across the thousand chunks.
                lua_pop(L, 1);
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["chunks/s"] = benchmark::Counter(kChunks, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(LoadObjectScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadNativeChunks)->Unit(benchmark::kMillisecond);

} // namespace
