/*
 * Times triangleShrink against a box average on one fixed pseudo-random RGBA picture. The picture
 * is built once per benchmark, outside the timed loop, while the box average allocates its
 * half-size result in every pass, as triangleShrink returns a new picture by value. The two
 * filters weigh pixels differently, so only their times can be compared.
 */
#include "scene/assets/textures.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// A composed layer's shrink: a 1024 × 1024 picture to 512 × 512 with the triangle filter, beside a plain 2 × 2 box
// average of the same bytes. The shrink's target is under 30 ms on one core.
namespace {

using wrn::scene::Image;

constexpr std::uint32_t kSide = 1024;

Image pattern() {
    Image image{.width = kSide, .height = kSide};
    image.pixels.resize(std::size_t(kSide) * kSide * 4);
    std::uint32_t state = 7;
    for (std::uint8_t& byte : image.pixels) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return image;
}

void TriangleShrink(benchmark::State& state) {
    const Image picture = pattern();
    for (auto _ : state) {
        Image shrunk = wrn::scene::triangleShrink(picture, kSide / 2, kSide / 2);
        benchmark::DoNotOptimize(shrunk.pixels.data());
    }
}

void BoxAverage(benchmark::State& state) {
    const Image picture = pattern();
    const std::uint32_t half = kSide / 2;
    for (auto _ : state) {
        Image shrunk{.width = half, .height = half};
        shrunk.pixels.resize(std::size_t(half) * half * 4);
        const std::uint8_t* from = picture.pixels.data();
        for (std::uint32_t y = 0; y < half; ++y)
            for (std::uint32_t x = 0; x < half; ++x)
                for (std::uint32_t c = 0; c < 4; ++c) {
                    // Byte offset of channel c in the block's top left pixel: x = 1, y = 1, c = 0
                    // gives (2048 + 2) * 4 = 8200. The right neighbour is 4 bytes on and the row
                    // below 4096 bytes on.
                    const std::size_t top = (std::size_t(2 * y) * kSide + 2 * x) * 4 + c;
                    const std::size_t bottom = top + std::size_t(kSide) * 4;
                    const unsigned sum = from[top] + from[top + 4] + from[bottom] + from[bottom + 4];
                    // Adding 2 rounds to the nearest value: a sum of 7 gives 2, and the largest
                    // sum, 1020, gives 255 without overflow.
                    shrunk.pixels[(std::size_t(y) * half + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
        benchmark::DoNotOptimize(shrunk.pixels.data());
    }
}

} // namespace

BENCHMARK(TriangleShrink)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxAverage)->Unit(benchmark::kMillisecond);
