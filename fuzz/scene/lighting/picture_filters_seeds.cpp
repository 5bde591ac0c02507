#include "seed_sink.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The target's header (sides, strength, scale, bias), then the picture's bytes.
Bytes seedOf(std::uint16_t width, std::uint16_t height, float strength, float scale, float bias, const Bytes& picture) {
    Bytes out(16);
    std::memcpy(out.data(), &width, 2);
    std::memcpy(out.data() + 2, &height, 2);
    std::memcpy(out.data() + 4, &strength, 4);
    std::memcpy(out.data() + 8, &scale, 4);
    std::memcpy(out.data() + 12, &bias, 4);
    out.insert(out.end(), picture.begin(), picture.end());
    return out;
}

Bytes ramp(std::size_t count) {
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::uint8_t(i * 37 % 251);
    return out;
}

} // namespace

// Flat and ramp pictures, read as heights of one byte and as light maps of four.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("flat_heights.bin", seedOf(8, 8, 10, 20, 1, Bytes(64, 90)));
    seeds.add("ramp_heights.bin", seedOf(16, 8, 2.5f, 20, 1, ramp(128)));
    seeds.add("flat_light.bin", seedOf(4, 4, 10, 20, 1, Bytes(64, 200)));
    seeds.add("ramp_light.bin", seedOf(6, 5, 10, 3.5f, 0.25f, ramp(120)));
    seeds.add("one_pixel.bin", seedOf(1, 1, 1000, 0.5f, -2, Bytes{7}));
}
