/*
 * Makes starting inputs for the texture look target: a six-byte header laid out as that target
 * reads it, then patterned level bytes, each added to the sink under its own name.
 */
#include "seed_sink.h"

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes seedOf(std::uint8_t format, std::uint16_t width, std::uint16_t height, std::uint8_t split, const Bytes& levels) {
    Bytes out{format, std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height), std::uint8_t(height >> 8),
              split};
    out.insert(out.end(), levels.begin(), levels.end());
    return out;
}

Bytes ramp(std::size_t count) {
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::uint8_t(i * 37 % 251);
    return out;
}

} // namespace

// Block and RGBA textures whole, short and with a large first level.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("bc1_whole.bin", seedOf(4, 8, 8, 255, ramp(32)));
    seeds.add("bc1_short.bin", seedOf(4, 16, 4, 255, ramp(20)));
    seeds.add("bc2_two_levels.bin", seedOf(5, 128, 4, 200, ramp(640)));
    seeds.add("bc3_whole.bin", seedOf(8, 4, 4, 255, ramp(16)));
    // 768 * 170 / 255 is 512, the 128 by 1 texels at four bytes each, so 256 bytes remain for the
    // further level.
    seeds.add("rgba_with_mip.bin", seedOf(0, 128, 1, 170, ramp(768)));
    seeds.add("rgba_short.bin", seedOf(0, 4, 4, 255, ramp(13)));
}
