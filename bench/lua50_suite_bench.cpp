/*
 * Times ten Lua programs against a reference interpreter and measures how fast compiled chunks
 * load. The program table drives registration: each entry becomes a benchmark that runs its body
 * through runBeside and adds a positive speed ratio to one shared list. The geometric mean
 * benchmark reads that list, so it has to run after the programs and reports an error when the
 * list is empty. The chunk benchmark stands apart: it compiles and dumps a thousand small scripts
 * first, then times only loading and storing them in a fresh state.
 */
#include "lua50/wrn_lua.h"
#include "lua50_beside.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

// The whole runtime on ten programs of the 5.0/5.1 common subset, from source, beside Debian's lua5.1 running the
// same source in a separate process (each side times only the program, in processor time: os.clock there, std::clock
// here). Targets: speed_vs_lua51 at least 0.5 on each program and at least 0.7 as their geometric mean
// (lua50_suite/geomean); loading 1,000 compiled object-script chunks within 100 ms (lua50_suite/load_1000_chunks,
// load_ms).
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    // Defined at global scope, outside the anonymous namespace, so that callers in other
    // translation units can link to it.
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    const char* name;
    const char* body;
};

// Both sides must do identical work, so the bodies are deterministic. In table_fill_lookup the
// fill writes keys k0 to k999, and 'k' .. i - 1 reads exactly those, since the subtraction binds
// tighter than the concatenation. In sort the sequence starts 7, 117649; the products stay below
// 2^53, so doubles hold them exactly and both sides sort the same numbers.
const Program kPrograms[] = {
    {"fib", "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
            "local r = fib(27)\n"},
    {"numeric_loops", "local s = 0\n"
                      "for i = 1, 3000 do for j = 1, 1000 do s = s + i * j - j / 3 end end\n"},
    {"table_fill_lookup",
     "local t, u = {}, {}\n"
     "for i = 1, 500000 do t[i] = i * 2 u['k' .. math.mod(i, 1000)] = i end\n"
     "local s = 0\n"
     "for r = 1, 4 do for i = 1, 500000 do s = s + t[i] end for i = 1, 1000 do s = s + u['k' .. i - 1] end end\n"},
    {"string_building", "local parts = {}\n"
                        "for i = 1, 200000 do parts[i] = 'item ' .. i .. ';' end\n"
                        "local text = table.concat(parts, ',')\n"
                        "local s = '' for i = 1, 3000 do s = s .. 'x' end\n"},
    {"gsub", "local text = string.rep('the quick brown fox jumps over the lazy dog ', 20000)\n"
             "for r = 1, 3 do local out = string.gsub(text, '(%w+)', '<%1>') end\n"},
    {"find", "local text = string.rep('alpha beta gamma delta 12345 ', 20000)\n"
             "local n = 0\n"
             "for r = 1, 3 do local pos = 1 while true do local s, e = string.find(text, '%d+', pos) "
             "if not s then break end n = n + 1 pos = e + 1 end end\n"},
    {"sort", "local t = {} local x = 7\n"
             "for i = 1, 300000 do x = math.mod(x * 16807, 2147483647) t[i] = x end\n"
             "table.sort(t)\n"
             "table.sort(t, function(a, b) return a > b end)\n"},
    {"closures", "local function make(k) return function(x) return x + k end end\n"
                 "local s = 0\n"
                 "for i = 1, 1000000 do local f = make(i) s = s + f(1) end\n"},
    {"method_calls", "local Point = {} Point.__index = Point\n"
                     "function Point.new(x, y) return setmetatable({x = x, y = y}, Point) end\n"
                     "function Point:len2() return self.x * self.x + self.y * self.y end\n"
                     "local p = Point.new(3, 4) local s = 0\n"
                     "for i = 1, 2000000 do s = s + p:len2() end\n"},
    {"object_simulation",
     "local Zora = {} Zora.__index = Zora\n"
     "function Zora.new(id) return setmetatable({id = id, x = id, y = 0, hunger = 50, mood = 0}, Zora) end\n"
     "function Zora:tick(dt)\n"
     "  self.hunger = self.hunger - dt\n"
     "  if self.hunger < 10 then self.hunger = 100 self.mood = self.mood + 1 end\n"
     "  self.x = self.x + math.mod(self.id, 3) - 1\n"
     "  self.y = self.y + dt\n"
     "end\n"
     "local people = {} for i = 1, 200 do people[i] = Zora.new(i) end\n"
     "for t = 1, 2000 do for i = 1, 200 do people[i]:tick(0.5) end end\n"},
};

// Shared between the program benchmarks and the mean. Entries are only appended, so a repeated run
// of a program counts once more in the mean.
std::vector<double>& ratios() {
    static std::vector<double> collected;
    return collected;
}

void runProgram(benchmark::State& state, const Program& program) {
    double ratio = wrn::bench::runBeside(state, program.body);
    // Zero or a negative value has no usable logarithm, so such a result stays out of the mean.
    if (ratio > 0) {
        ratios().push_back(ratio);
    }
}

void geometricMean(benchmark::State& state) {
    for (auto _ : state) {
        // Manual timing needs a time for the iteration; this fixed one measures nothing, and the
        // result is in the counters.
        state.SetIterationTime(0.001);
    }
    // Happens, for example, when a filter selects this benchmark alone; it also keeps the division
    // below from dividing by zero.
    if (ratios().empty()) {
        state.SkipWithError("no program ran beside lua5.1");
        return;
    }
    // Averaging logarithms gives the geometric mean without a long product: ratios 0.5 and 0.8
    // give exp((ln 0.5 + ln 0.8) / 2), about 0.632.
    double logSum = 0;
    for (double r : ratios()) {
        logSum += std::log(r);
    }
    // Shows how many ratios entered the mean, so a mean over fewer than ten programs can be
    // recognized.
    state.counters["programs"] = static_cast<double>(ratios().size());
    state.counters["speed_vs_lua51"] = std::exp(logSum / static_cast<double>(ratios().size()));
}

// lua_dump delivers a chunk in pieces, so each call appends to the string behind `out`; returning
// 0 reports success.
int appendBytes(lua_State*, const void* p, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
    return 0;
}

// An object script as the game ships them: a compiled chunk that defines a few functions of one object.
std::string objectScriptChunk(lua_State* L, int n) {
    std::string id = std::to_string(n);
    // The number makes each chunk differ in its constants and its global: n = 7 sets state to 7
    // and defines Object7.
    std::string source = "local M = {}\n"
                         "function M.init(self) self.state = " +
                         id +
                         " self.items = {1, 2, 3} end\n"
                         "function M.update(self, dt) if self.state > 10 then self.state = self.state - dt end end\n"
                         "function M.describe(self) return 'object " +
                         id +
                         ": ' .. self.state end\n"
                         "Object" +
                         id + " = M\n";
    luaL_loadbuffer(L, source.data(), source.size(), ("=object" + id).c_str());
    std::string chunk;
    lua_dump(L, appendBytes, &chunk);
    // lua_dump leaves the function on the stack; popping it keeps the stack level over a thousand
    // calls on one state.
    lua_pop(L, 1);
    return chunk;
}

void loadThousandChunks(benchmark::State& state) {
    lua_State* maker = wrn::bench::openWithLibraries();
    std::vector<std::string> chunks;
    for (int i = 0; i < 1000; ++i) {
        chunks.push_back(objectScriptChunk(maker, i));
    }
    // The dumped chunks are plain strings that no longer depend on the state that compiled them.
    lua_close(maker);
    double seconds = 0;
    for (auto _ : state) {
        lua_State* L = wrn::bench::openWithLibraries();
        auto start = Clock::now();
        for (size_t i = 0; i < chunks.size(); ++i) {
            if (luaL_loadbuffer(L, chunks[i].data(), chunks[i].size(), "object") != 0) {
                state.SkipWithError(lua_tostring(L, -1));
                // Leaves only the inner loop, so the state is still closed below.
                break;
            }
            lua_pushfstring(L, "script%d", static_cast<int>(i));
            // lua_rawset expects the key beneath the value, but the function was pushed first, so
            // the name is moved under it. Storing script0, script1 and so on empties the stack and
            // keeps the loaded functions reachable for the collector.
            lua_insert(L, -2);
            lua_rawset(L, LUA_GLOBALSINDEX);
        }
        // Overwritten in each iteration, so load_ms shows the last of the five, while the
        // library's own figure covers them all.
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        lua_close(L);
    }
    state.counters["load_ms"] = seconds * 1000;
}

// Registered in this order, so that the geometric mean runs after the programs it summarizes.
const bool kRegistered = [] {
    for (const Program& program : kPrograms) {
        // The lambda keeps a reference into the static table, which outlives registration. The
        // iteration count is fixed because the library would otherwise call the function
        // repeatedly to find one, and each call would append another ratio.
        benchmark::RegisterBenchmark((std::string("lua50_suite/") + program.name).c_str(),
                                     [&program](benchmark::State& state) { runProgram(state, program); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("lua50_suite/geomean", geometricMean)->UseManualTime()->Iterations(1);
    benchmark::RegisterBenchmark("lua50_suite/load_1000_chunks", loadThousandChunks)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
