/*
 * Builds narrow and wide chunks from four generated trees, one chunk of nested functions, and a
 * resource that puts a default function's chunk behind a short prefix.
 */
#include "seed_sink.h"
#include "support/lua_chunk.h"

#include <string>

// Generated function trees in both string-length widths, and one script resource around a chunk.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        test::LuaFunction main = test::generatedLuaFunction(seed, 2);
        seeds.add("tree-" + std::to_string(seed) + "-narrow.luac", test::luaChunk(main, 4));
        seeds.add("tree-" + std::to_string(seed) + "-wide.luac", test::luaChunk(main, 8));
    }
    seeds.add("nested.luac", test::luaChunk(test::nestedLuaFunctions(8), 4));
    // Four zero bytes, a little-endian 3 and the three letters it counts make 11 bytes before the
    // chunk.
    std::vector<std::uint8_t> resource{0, 0, 0, 0, 3, 0, 0, 0, 'o', 'b', 'j'};
    std::vector<std::uint8_t> chunk = test::luaChunk(test::LuaFunction{}, 4);
    resource.insert(resource.end(), chunk.begin(), chunk.end());
    seeds.add("resource.script", resource);
}
