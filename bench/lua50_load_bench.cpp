#include "lua50/lauxlib.h"
#include "lua50/lua.h"
#include "lua50/wrn_lua.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Loading 1,000 compiled chunks of 2-20 KB each, every one through the structural check, beside lua5.1 loading
// luac5.1's chunks of the same sources with `loadstring' in a process of its own (timed inside it, the files read
// beforehand). Both take the best of several rounds. Targets: the 1,000 in at most 100 ms (ours_ms), and at least
// 0.5 of lua5.1's speed (speed_vs_lua51).
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kChunks = 1000;
constexpr int kRounds = 5;

// One function of the common subset: locals, a table constructor, loops, branches, calls, closures and strings.
std::string functionSource(int n) {
    std::string i = std::to_string(n);
    return "function f" + i + "(a, b)\n  local t = {a, b, x = " + i + ", [\"k" + i + "\"] = 'v" + i +
           "'}\n  local function g(c) return c * " + i +
           " + a end\n  for i = 1, 10 do\n"
           "    if a < b and t.x ~= nil or not b then\n      a = a + g(i) * 2 - b / 3\n"
           "    elseif a == b then\n      return t[1] .. 'x" +
           i +
           "' .. tostring(b)\n    end\n  end\n"
           "  while a > 0 do a = a - 1 end\n  return h(a, t.x, t[\"k" +
           i + "\"])\nend\n";
}

// Sources whose chunks run from about 2 KB to 20 KB, three to twenty-two functions each.
std::vector<std::string> generatedSources() {
    std::vector<std::string> sources;
    for (int chunk = 0, next = 0; chunk < kChunks; ++chunk) {
        std::string source;
        for (int count = 3 + chunk % 20; count > 0; --count)
            source += functionSource(next++);
        sources.push_back(std::move(source));
    }
    return sources;
}

int appendBytes(lua_State*, const void* bytes, size_t size, void* out) {
    auto* chunk = static_cast<std::string*>(out);
    chunk->append(static_cast<const char*>(bytes), size);
    return 0;
}

// Our compiled chunk of each source: compiled, then dumped.
std::vector<std::string> ourChunks(const std::vector<std::string>& sources) {
    std::vector<std::string> chunks;
    lua_State* L = lua_open();
    for (const std::string& source : sources) {
        std::string chunk;
        if (luaL_loadbuffer(L, source.data(), source.size(), "=bench") != 0 || lua_dump(L, appendBytes, &chunk) == 0) {
            chunks.clear();
            break;
        }
        lua_settop(L, 0);
        chunks.push_back(std::move(chunk));
    }
    lua_close(L);
    return chunks;
}

const char* kReferenceScript = R"(
local dir, n, rounds = arg[1], tonumber(arg[2]), tonumber(arg[3])
local chunks = {}
for i = 1, n do
  local f = assert(io.open(dir .. "/" .. i .. ".luac", "rb"))
  chunks[i] = f:read("*a")
  f:close()
end
local best = math.huge
for r = 1, rounds do
  local start = os.clock()
  for i = 1, n do assert(loadstring(chunks[i])) end
  best = math.min(best, os.clock() - start)
  collectgarbage()
end
print(string.format("%.9f", best))
)";

// luac5.1 compiles every source to a file; lua5.1 then loads them all. Negative when either tool can't run.
double lua51Seconds(const std::vector<std::string>& sources) {
    fs::path dir = fs::temp_directory_path() / "wrn_lua50_load_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::ofstream(dir / (std::to_string(i + 1) + ".lua"), std::ios::binary) << sources[i];
    }
    std::ofstream(dir / "load.lua", std::ios::binary) << kReferenceScript;
    std::string quoted = "'" + dir.string() + "'";
    std::string compile = "cd " + quoted + " && for i in $(seq 1 " + std::to_string(sources.size()) +
                          "); do luac5.1 -o $i.luac $i.lua || exit 1; done 2>/dev/null";
    double seconds = -1;
    if (std::system(compile.c_str()) == 0) {
        std::string run = "lua5.1 " + quoted + "/load.lua " + quoted + " " + std::to_string(sources.size()) + " " +
                          std::to_string(kRounds) + " 2>/dev/null";
        if (FILE* pipe = popen(run.c_str(), "r")) {
            if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
            if (pclose(pipe) != 0) seconds = -1;
        }
    }
    fs::remove_all(dir);
    return seconds;
}

void thousandChunks(benchmark::State& state) {
    std::vector<std::string> sources = generatedSources();
    std::vector<std::string> chunks = ourChunks(sources);
    if (chunks.size() != sources.size()) {
        state.SkipWithError("a generated source did not compile and dump");
        return;
    }
    lua_State* L = lua_open();
    double best = 1e9;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const std::string& chunk : chunks) {
            if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=bench") != 0) {
                state.SkipWithError(lua_tostring(L, -1));
                break;
            }
            lua_settop(L, 0);
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
        lua_setgcthreshold(L, 0); // collect the loaded functions outside the timed part, as the reference does
    }
    lua_close(L);
    std::size_t smallest = chunks[0].size(), largest = 0, total = 0;
    for (const std::string& chunk : chunks) {
        smallest = std::min(smallest, chunk.size());
        largest = std::max(largest, chunk.size());
        total += chunk.size();
    }
    state.counters["chunk_min_kb"] = double(smallest) / 1024;
    state.counters["chunk_max_kb"] = double(largest) / 1024;
    state.counters["ours_ms"] = best * 1e3;
    state.SetBytesProcessed(std::int64_t(state.iterations() * total));
    double reference = lua51Seconds(sources);
    if (reference < 0) {
        state.SkipWithError("luac5.1 or lua5.1 is not installed (scripts/setup installs them)");
        return;
    }
    state.counters["lua51_ms"] = reference * 1e3;
    state.counters["speed_vs_lua51"] = reference / best;
}

} // namespace

BENCHMARK(thousandChunks)->Name("lua50_load/thousand_chunks")->UseManualTime()->Unit(benchmark::kMillisecond);
