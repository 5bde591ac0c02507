/*
 * Turns each script into two fuzz inputs, its source text and its compiled chunk, so both paths of
 * the target start from working Lua. A leading byte, read by its parity, picks the path.
 */
#include "lua50/wrn_compile.h"
#include "seed_sink.h"
#include "support/lua50_chunk.h"

#include <string>
#include <vector>

namespace {

// Scripts that reach the vocabulary: unsupported names, the printing names, class tables and their metatables,
// errors of every kind, and loops that meet the limit.
const char* const kScripts[] = {
    "print('x') DebugPrint(1) local ok, e = pcall(StartSound) Seen = e",
    "local t = {} for k, v in pairs(_G) do t[k] = type(v) end return t",
    "for name, class in pairs({ObjectManager = ObjectManager, nWorld = nWorld}) do local ok = pcall(class.new) end",
    "local ok, e = pcall(CachedFamily.getName) error(e)",
    "error({})",
    "function Lamp() Lit = (Lit or 0) + 1 end Lamp()",
    "local s = string.rep('ab', 1000) return string.find(s, '(a-)(b-)c')",
    "local n = 0 while n < 100000 do n = n + 1 end",
    "return getmetatable(nGameState), rawequal(IsFlagSet, IsBitSet), InventoryToken.kFlagShopping",
    "BusinessInfo.new()",
};

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    int n = 0;
    for (const char* script : kScripts) {
        std::string name = "script" + std::to_string(n++);
        // 1 is odd, so the target runs what follows as source text.
        std::string text = std::string(1, '\x01') + script;
        seeds.add(name + "_source.lua", text);
        // 0 is even, so the target loads what follows as an object script chunk.
        std::vector<std::uint8_t> chunk{0};
        // Lua shows a chunk name that starts with "=" as it stands without the sign, so errors
        // name script0, not a quoted piece of source.
        std::vector<std::uint8_t> compiled = test::lua50Chunk(lua50::compileSource(script, "=" + name), 4);
        chunk.insert(chunk.end(), compiled.begin(), compiled.end());
        seeds.add(name + "_chunk.bin", chunk);
    }
}
