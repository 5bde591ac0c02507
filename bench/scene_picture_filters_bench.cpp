/*
 * Times bumpNormals and incidenceMap on fixed noise, each against a hand-written loop over the
 * same kind of gradient. The input is made before the timed loop; the plain loops allocate their
 * output inside it, as the filters return theirs by value. Both plain loops join the gradient to a
 * constant third component, scale the vector to length 127.5 and store it around 128 with alpha
 * 255. Only time is measured: the two outputs are never compared.
 */
#include "scene/lighting/bump_normals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The two picture filters on 2048 x 2048 pictures, each beside a plain version that normalises every pixel with
// its own square root. The assets convert every level of every bump texture while a lot loads: each filter's
// target is under 60 ms on one core.
namespace {

using wrn::scene::Image;

constexpr std::uint32_t kSide = 2048;

// The fixed seed gives the same bytes on every run. The top byte of the state is taken because the
// low bits of such a generator repeat quickly: the lowest one merely alternates.
std::vector<std::uint8_t> noise(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    std::uint32_t state = 11;
    for (std::uint8_t& byte : out) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

// The clamp has to come before the cast: 255.5 would round to 256 and wrap to 0 as a byte.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 255.0f))); }

void BumpNormals(benchmark::State& state) {
    const std::vector<std::uint8_t> heights = noise(std::size_t(kSide) * kSide);
    for (auto _ : state) {
        std::vector<std::uint8_t> normals = wrn::scene::bumpNormals(heights, kSide, kSide, 10);
        benchmark::DoNotOptimize(normals.data());
    }
}

// The normal of the same wrapped gradient, with a square root per pixel.
void BumpNormalsPlain(benchmark::State& state) {
    const std::vector<std::uint8_t> heights = noise(std::size_t(kSide) * kSide);
    // The constant third component also keeps the root at 102 or more, so flat heights never
    // divide by zero: they give 127.5 / 102 = 1.25 and the pixel 128, 128, 255.
    const float k = 102;
    for (auto _ : state) {
        std::vector<std::uint8_t> normals(heights.size() * 4);
        for (std::uint32_t y = 0; y < kSide; ++y) {
            // Adding kSide before taking 1 away keeps the unsigned sum from going below zero: row
            // 0 has row 2047 above it, and row 2047 has row 0 below.
            const std::uint32_t up = (y + kSide - 1) % kSide, down = (y + 1) % kSide;
            for (std::uint32_t x = 0; x < kSide; ++x) {
                const std::uint32_t left = (x + kSide - 1) % kSide, right = (x + 1) % kSide;
                const auto at = [&](std::uint32_t cx, std::uint32_t cy) { return float(heights[cy * kSide + cx]); };
                // Only the four diagonal neighbours count, so each difference lies within
                // -510..510.
                const float gx = at(left, up) + at(left, down) - at(right, up) - at(right, down);
                const float gy = at(left, up) + at(right, up) - at(left, down) - at(right, down);
                const float inverse = 127.5f / std::sqrt(gx * gx + gy * gy + k * k);
                std::uint8_t* pixel = &normals[(std::size_t(y) * kSide + x) * 4];
                pixel[0] = toByte(gx * inverse + 128);
                pixel[1] = toByte(gy * inverse + 128);
                pixel[2] = toByte(k * inverse + 128);
                pixel[3] = 255;
            }
        }
        benchmark::DoNotOptimize(normals.data());
    }
}

Image lightMap() { return Image{.width = kSide, .height = kSide, .pixels = noise(std::size_t(kSide) * kSide * 4)}; }

void IncidenceMap(benchmark::State& state) {
    const Image light = lightMap();
    for (auto _ : state) {
        Image incidence = wrn::scene::incidenceMap(light, 20, 1);
        benchmark::DoNotOptimize(incidence.pixels.data());
    }
}

// The same 2 x 2 luminance gradient, with a square root per output pixel.
void IncidenceMapPlain(benchmark::State& state) {
    const Image light = lightMap();
    const std::uint32_t half = kSide / 2;
    for (auto _ : state) {
        std::vector<std::uint8_t> out(std::size_t(half) * half * 4);
        for (std::uint32_t y = 0; y < half; ++y)
            for (std::uint32_t x = 0; x < half; ++x) {
                const auto lum = [&](std::uint32_t cx, std::uint32_t cy) {
                    const std::uint8_t* p = &light.pixels[(std::size_t(cy) * kSide + cx) * 4];
                    // The weights add up to 64, so the luminance runs from 0 to 16320; alpha is
                    // left out.
                    return 19.0f * float(p[0]) + 38.0f * float(p[1]) + 7.0f * float(p[2]);
                };
                // Each output pixel has its own 2 x 2 block. The last one reads column 2 * 1023 +
                // 1 = 2047, so nothing has to wrap here.
                const float tl = lum(2 * x, 2 * y), tr = lum(2 * x + 1, 2 * y);
                const float bl = lum(2 * x, 2 * y + 1), br = lum(2 * x + 1, 2 * y + 1);
                const float g = tr + br - tl - bl, h = bl + br - tl - tr;
                const float inverse = 127.5f / std::sqrt(g * g + h * h + 650250.0f);
                std::uint8_t* pixel = &out[(std::size_t(y) * half + x) * 4];
                pixel[0] = toByte(g * inverse + 128);
                pixel[1] = toByte(h * inverse + 128);
                pixel[2] = toByte(806.0f * inverse + 128);
                pixel[3] = 255;
            }
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

BENCHMARK(BumpNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BumpNormalsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(IncidenceMap)->Unit(benchmark::kMillisecond);
BENCHMARK(IncidenceMapPlain)->Unit(benchmark::kMillisecond);
