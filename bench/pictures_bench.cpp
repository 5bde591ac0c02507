#include "formats/jpeg_decoder.h"
#include "formats/jpeg_encoder.h"

#include "support/stb_pictures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using wrn::tga::Pixels;

// A photo-like picture: smooth shading with some fine texture, so the entropy data isn't trivially small.
Pixels photo(std::uint32_t width, std::uint32_t height) {
    Pixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels.rgba[(std::size_t(y) * width + x) * 4];
            double shade = 0.5 + 0.5 * std::sin(x * 0.05) * std::cos(y * 0.03);
            int texture = int((x * 7919 + y * 104729) % 23);
            p[0] = std::uint8_t(std::min(255.0, 200 * shade + texture));
            p[1] = std::uint8_t(std::min(255.0, 150 * (1 - shade) + 60 + texture));
            p[2] = std::uint8_t(std::min(255.0, 90 + 100 * shade * shade + texture));
            p[3] = 255;
        }
    }
    return pixels;
}

constexpr std::uint32_t kSide = 512;

// The same files for every decoder: our own 4:2:0 output and stb's 4:4:4 output.
const std::vector<std::uint8_t>& file(int kind) {
    static const std::vector<std::uint8_t> ours = wrn::jpeg::encode(photo(kSide, kSide), 75, {});
    static const std::vector<std::uint8_t> stb444 = wrn::test::stbJpeg(photo(kSide, kSide), 95);
    return kind == 0 ? ours : stb444;
}

void reportMegapixels(benchmark::State& state) {
    state.counters["MP/s"] = benchmark::Counter(double(kSide) * kSide / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void ownJpegDecoder(benchmark::State& state) {
    const auto& bytes = file(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(wrn::jpeg::decode(bytes, 16384));
    reportMegapixels(state);
}

void stbJpegDecoder(benchmark::State& state) {
    const auto& bytes = file(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(wrn::test::stbDecode(bytes));
    reportMegapixels(state);
}

void ownJpegEncoder(benchmark::State& state) {
    Pixels picture = photo(kSide, kSide);
    for (auto _ : state) benchmark::DoNotOptimize(wrn::jpeg::encode(picture, 75, {}));
    reportMegapixels(state);
}

// Argument 0: the system's own 4:2:0 files; 1: stb's 4:4:4 files.
BENCHMARK(ownJpegDecoder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(stbJpegDecoder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ownJpegEncoder)->Unit(benchmark::kMillisecond);

} // namespace
