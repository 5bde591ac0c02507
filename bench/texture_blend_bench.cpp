/*
 * Times each blend on noise made from fixed seeds, so runs see the same bytes. Every benchmark
 * builds its own Layers before the timed loop and passes the same picture again in each iteration,
 * without resetting it. After the loop setBytes turns the iteration count into a byte rate.
 */
#include "scene/zora/texture_blend.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// The three layer operations on a 1024 × 1024 skin texture, beside a plain loop that averages the layer into the
// picture byte by byte. Each operation's target is under 4 ms.
namespace {

using wrn::scene::Image;

constexpr std::uint32_t kSide = 1024;

Image pattern(std::uint32_t seed) {
    Image image{.width = kSide, .height = kSide};
    image.pixels.resize(std::size_t(kSide) * kSide * 4);
    std::uint32_t state = seed;
    for (std::uint8_t& byte : image.pixels) {
        // Unsigned arithmetic wraps at 32 bits by rule. The byte is taken from the top, since with
        // this odd multiplier and odd increment the lowest bit just flips at every step.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return image;
}

struct Layers {
    Image picture = pattern(1);
    Image layer = pattern(2);
    Image mask = pattern(3);
};

void setBytes(benchmark::State& state) {
    // Counts the picture alone, 4,194,304 bytes an iteration.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kSide) * kSide * 4);
}

void DrawOver(benchmark::State& state) {
    Layers layers;
    for (auto _ : state) {
        wrn::scene::textureblend::drawOver(layers.picture, layers.layer);
        benchmark::DoNotOptimize(layers.picture.pixels.data());
    }
    setBytes(state);
}

void DrawThroughMask(benchmark::State& state) {
    Layers layers;
    for (auto _ : state) {
        wrn::scene::textureblend::drawThroughMask(layers.picture, layers.layer, layers.mask, 200);
        benchmark::DoNotOptimize(layers.picture.pixels.data());
    }
    setBytes(state);
}

void CoverAlpha(benchmark::State& state) {
    Layers layers;
    for (auto _ : state) {
        wrn::scene::textureblend::coverAlpha(layers.picture, layers.layer, &layers.mask, 200);
        benchmark::DoNotOptimize(layers.picture.pixels.data());
    }
    setBytes(state);
}

void AverageBytes(benchmark::State& state) {
    Layers layers;
    for (auto _ : state) {
        std::uint8_t* to = layers.picture.pixels.data();
        const std::uint8_t* from = layers.layer.pixels.data();
        // The sum is an int, so 255 + 255 doesn't overflow. Repeated passes settle: 200 averaged
        // with 100 goes 150, 125, 112 and on down to 100.
        for (std::size_t i = 0; i < layers.picture.pixels.size(); ++i)
            to[i] = static_cast<std::uint8_t>((to[i] + from[i]) >> 1);
        benchmark::DoNotOptimize(layers.picture.pixels.data());
    }
    setBytes(state);
}

} // namespace

BENCHMARK(DrawOver)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawThroughMask)->Unit(benchmark::kMillisecond);
BENCHMARK(CoverAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(AverageBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
