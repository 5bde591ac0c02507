// Runs a program body of the 5.0/5.1 common subset on our runtime with the sandbox's libraries and on Debian's
// lua5.1 in a separate process, each side timing only the body in processor time (std::clock here, os.clock
// there), and reports both and our speed as a share of lua5.1's.
#pragma once

#include "lua50/lauxlib.h"
#include "lua50/lua.h"
#include "lua50/lualib.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace wrn::bench {

// The number a whole script prints when run by lua5.1, or -1 when lua5.1 is not installed or failed.
inline double lua51Number(const std::string& script) {
    // The process id keeps benchmarks running side by side off each other's files.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wrn_lua50_beside_" + std::to_string(getpid()) + ".lua");
    std::ofstream(file) << script;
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

// lua5.1's processor seconds for the body, or -1 when it is not installed or failed.
inline double lua51Seconds(const std::string& body) {
    return lua51Number("local start = os.clock()\ndo\n" + body + "end\nprint(os.clock() - start)\n");
}

// The process's processor seconds so far, the clock both sides are timed by.
inline double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

inline lua_State* openWithLibraries() {
    lua_State* L = lua_open();
    luaopen_base(L);
    luaopen_table(L);
    luaopen_string(L);
    luaopen_math(L);
    lua_settop(L, 0);
    return L;
}

// Our processor seconds for the body (a `hook', when given, is set with count 1000), or -1 when it failed.
inline double oursSeconds(const std::string& body, lua_Hook hook = nullptr) {
    std::string source = "do\n" + body + "end\n";
    lua_State* L = openWithLibraries();
    if (hook != nullptr) {
        lua_sethook(L, hook, LUA_MASKCOUNT, 1000);
    }
    double seconds = -1;
    if (luaL_loadbuffer(L, source.data(), source.size(), "=bench") == 0) {
        std::clock_t start = std::clock();
        int status = lua_pcall(L, 0, 0, 0);
        seconds = status == 0 ? static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC : -1;
    }
    lua_close(L);
    return seconds;
}

// Answers our speed as a share of lua5.1's, or 0 when a side could not run.
inline double runBeside(benchmark::State& state, const std::string& body) {
    double ours = 0;
    for (auto _ : state) {
        ours = oursSeconds(body);
        if (ours < 0) {
            state.SkipWithError("the program failed on our runtime");
            return 0;
        }
        state.SetIterationTime(ours);
    }
    double reference = lua51Seconds(body);
    if (reference < 0) {
        state.SkipWithError("lua5.1 is not installed (scripts/setup installs it)");
        return 0;
    }
    state.counters["ours_s"] = ours;
    state.counters["lua51_s"] = reference;
    state.counters["speed_vs_lua51"] = reference / ours;
    return reference / ours;
}

} // namespace wrn::bench
