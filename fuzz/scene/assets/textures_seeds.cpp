/*
 * Builds a texture's resources from a spec and joins them into one input: the LIFO's length, the
 * LIFO, then the TXTR.
 */
#include "support/scene_resources.h"

#include "seed_sink.h"

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A texture's first LIFO, if any, then its TXTR, as the target reads them.
Bytes seedOf(const wrn::test::TextureSpec& spec) {
    const wrn::test::SceneResources resources = wrn::test::textureResources(spec);
    // The TXTR comes first among the resources. One LIFO is enough, as the target stores it under
    // every name the levels give; without one the length is 0 and the TXTR starts at byte 4.
    const Bytes lifo = resources.size() > 1 ? resources[1].bytes : Bytes{};
    const auto lifoSize = static_cast<std::uint32_t>(lifo.size());
    // Low byte first: a length of 300 is written as 44, 1, 0, 0.
    Bytes out{std::uint8_t(lifoSize), std::uint8_t(lifoSize >> 8), std::uint8_t(lifoSize >> 16),
              std::uint8_t(lifoSize >> 24)};
    out.insert(out.end(), lifo.begin(), lifo.end());
    out.insert(out.end(), resources[0].bytes.begin(), resources[0].bytes.end());
    return out;
}

} // namespace

// Textures of each format, a level chain, a LIFO level, heights and a cube.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using wrn::test::TextureSpec;
    seeds.add("bgra.bin", seedOf({.name = "t_txtr", .format = 1, .width = 8, .height = 4, .levels = 3}));
    // Five levels take 16x16 down to 1x1: 16, 8, 4, 2, 1.
    seeds.add("dxt1_chain.bin", seedOf({.name = "t_txtr", .format = 4, .width = 16, .height = 16, .levels = 5}));
    seeds.add("dxt3.bin", seedOf({.name = "t_txtr", .format = 5, .width = 8, .height = 8, .levels = 2}));
    seeds.add("dxt5_lifo.bin",
              seedOf({.name = "t_txtr", .format = 8, .width = 16, .height = 16, .levels = 3, .inLifos = {0}}));
    seeds.add("heights.bin",
              seedOf({.name = "t_txtr", .format = 6, .width = 8, .height = 8, .levels = 4, .strength = 2.0f}));
    // Six faces, for the target's question about a texture's faces.
    seeds.add("cube.bin", seedOf({.name = "t_txtr", .format = 1, .width = 4, .height = 4, .levels = 1, .faces = 6}));
}
