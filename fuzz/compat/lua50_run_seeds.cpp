/*
 * Gives the sink Lua programs to be run, not just compiled. `writeSeeds` first adds the re-entrant
 * programs, then generated ones, then hand-written ones on the string, table and base libraries.
 * Most of the re-entrant texts start with the same recursive helper, which sets how deep the calls
 * go.
 */
#include "seed_sink.h"
#include "support/lua50_program_gen.h"

#include <string>

namespace {

// Programs that go back into the machine from C (library calls, metamethods, protected calls) at depth, so that
// mutations reach calls past the frames a thread starts with.
void writeReentrantSeeds(wrn::fuzz::SeedSink& seeds) {
    // `rec(n)` returns `n`, but the pending `1 +` rules out a tail call, so `rec(40)` holds 41
    // frames at once.
    const std::string rec = "local function rec(n) if n == 0 then return 0 end return 1 + rec(n - 1) end\n";
    seeds.add("reentry_pcall.lua", rec + "local ok, v = pcall(rec, 40) return xpcall(function() return rec(v) end, "
                                         "function(e) return e end)\n");
    // `t[30]` asks for `t[29]` inside its own `__index`, and so on down to 0, giving 30 nested
    // metamethod calls and the value 30.
    seeds.add("reentry_index.lua",
              rec + "local t t = setmetatable({}, {__index = function(_, k) if k == 0 then return 0 end "
                    "return t[k - 1] + 1 end, __newindex = function(_, k, v) rawset(_, k, rec(v)) end})\n"
                    "t.x = 30 return t[30], t.x\n");
    seeds.add("reentry_events.lua",
              rec + "local mt = {__add = function(a, b) return rec(20) end, __concat = function(a, b) return rec(20) "
                    "end, __lt = function(a, b) return rec(20) > 0 end, __call = function(s, n) return rec(n) end,\n"
                    "  __unm = function(a) return rec(20) end, __eq = function() return true end}\n"
                    "local a, b = setmetatable({}, mt), setmetatable({}, mt)\n"
                    "return a + 1, a .. 'x', a < b, a == b, -a, a(25)\n");
    seeds.add("reentry_libraries.lua",
              rec + "local t = {5, 2, 9, 1} table.sort(t, function(x, y) return rec(x) < rec(y) end)\n"
                    "table.foreachi(t, function(i, v) t[i] = rec(v * 3) end)\n"
                    "return string.gsub('abc', '%w', function(c) return rec(30) end), table.concat(t, ',')\n");
    // Each level catches the error from below and raises it again; level 0 in `error` adds no
    // position, so 'bottom' arrives unchanged through all the protected calls.
    seeds.add("reentry_nested_pcall.lua",
              "local function nest(d) if d == 0 then error('bottom', 0) end local ok, e = pcall(nest, d - 1) "
              "error(e, 0) end\n"
              "return pcall(nest, 60)\n");
    // The first call fails 120 levels down with a table as its error value. In the second,
    // `tostring` is its own `__tostring`, so it calls itself until the nesting limit raises an
    // error.
    seeds.add("reentry_deep_error.lua",
              "local function dive(n) if n == 0 then error({}) end return 1 + dive(n - 1) end\n"
              "local t = setmetatable({}, {__index = function(_, k) return dive(k) end, __tostring = tostring})\n"
              "return pcall(function() return t[120] end), pcall(tostring, t)\n");
}

} // namespace

// Generated programs over the grammar, a few that lean on each library, and re-entrant ones.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    writeReentrantSeeds(seeds);
    // The name carries the generator's seed, so an input can be traced back to the program that
    // made it.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        seeds.add("generated_" + std::to_string(seed), wrn::test::ProgramGenerator(seed).program(40));
    }
    seeds.add("strings.lua",
              "local s = string.rep('ab', 50) local t, n = string.gsub(s, '(a)(b)', '%2%1')\n"
              "for w in string.gfind(s, 'b+') do t = t .. string.format('%5.2f%q', n, w) end\n"
              "return string.find(t, '^(%w+)$'), string.sub(t, -3), string.byte(t, 2), string.char(65)\n");
    // `setn` claims 10 elements where 4 exist, so `remove` and `concat` meet absent ones.
    seeds.add("tables.lua",
              "local t = {5, 3, 1} table.insert(t, 2, 4) table.sort(t, function(a, b) return a > b end)\n"
              "table.setn(t, 10) local r = table.remove(t) return table.concat(t, ','), table.getn(t), unpack(t)\n");
    seeds.add("base.lua",
              "local ok, e = pcall(error, {}) setmetatable(e, {__index = function(_, k) return k end})\n"
              "for k, v in pairs({a = 1}) do rawset(e, k, v) end return tostring(1e15), tonumber('z', 36),\n"
              "  xpcall(function() return math.mod(-5, 3) ^ 2 end, print), collectgarbage(), gcinfo()\n");
}
