/*
 * Hands the sink nine Lua sources as starting inputs: six from the program generator and three
 * written by hand around the string, table and base functions.
 */
#include "seed_sink.h"
#include "support/lua50_program_gen.h"

#include <string>

// Generated programs over the grammar, and a few that lean on each library.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // One number is both the generator's seed and the name's suffix, so generated_3 comes from
        // ProgramGenerator(3).
        seeds.add("generated_" + std::to_string(seed), wrn::test::ProgramGenerator(seed).program(40));
    }
    // The gsub swaps 50 pairs, so n is 50, and the loop then appends 50.00 and a quoted b for each
    // b in s.
    seeds.add("strings.lua",
              "local s = string.rep('ab', 50) local t, n = string.gsub(s, '(a)(b)', '%2%1')\n"
              "for w in string.gfind(s, 'b+') do t = t .. string.format('%5.2f%q', n, w) end\n"
              "return string.find(t, '^(%w+)$'), string.sub(t, -3), string.byte(t, 2), string.char(65)\n");
    // setn claims ten elements where four exist, so the remove and the concat after it meet nil
    // slots.
    seeds.add("tables.lua",
              "local t = {5, 3, 1} table.insert(t, 2, 4) table.sort(t, function(a, b) return a > b end)\n"
              "table.setn(t, 10) local r = table.remove(t) return table.concat(t, ','), table.getn(t), unpack(t)\n");
    // pcall hands back the very table given to error, so e can take a metatable.
    seeds.add("base.lua",
              "local ok, e = pcall(error, {}) setmetatable(e, {__index = function(_, k) return k end})\n"
              "for k, v in pairs({a = 1}) do rawset(e, k, v) end return tostring(1e15), tonumber('z', 36),\n"
              "  xpcall(function() return math.mod(-5, 3) ^ 2 end, print), collectgarbage(), gcinfo()\n");
}
