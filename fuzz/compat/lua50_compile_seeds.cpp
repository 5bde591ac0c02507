/*
 * Feeds the sink Lua 5.0 source texts, including forms that later versions dropped: `arg.n`, and
 * `for k, v in t do` over a bare table.
 */
#include "seed_sink.h"

// Small programs over every statement and expression form, so the fuzzer starts from valid grammar.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("statements.lua",
              "local a, b = 1, 'x'\nfunction t.f:m(x, ...) return arg.n, self end\n"
              "for i = 1, 10, 2 do if i > 3 then break elseif i then a = a + i else b = b .. i end end\n"
              "for k, v in t do repeat local z = k until v end\nwhile a < 5 do a = a * 2 end do local function g() end "
              "end\n");
    seeds.add("expressions.lua",
              "x = {1, 2; n = 3, [4] = -5 ^ 2, f(), g{}, h'', [[a[[b]]c]]}\n"
              "y = not a and b or c == d ~= e <= f >= g < h > i .. j .. k / l * m - n + o\nreturn f(x)\n");
    // The inner function reaches `v` one function out, but `u` two out, so `f` must carry `u` as
    // an upvalue of its own.
    seeds.add("closures.lua", "local u function f() local v return function() u = v return u, v end end\n");
    seeds.add("comments.lua", "--[[ long [[ nested ]] ]] -- line\nprint('\\65\\n\\q', \"\\\"\")\n");
}
