#include "content/ui/ui_pictures.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

// The portrait shadow per pixel at two widths (radius 4 and 36): running sums keep the time per pixel flat.
// The cubic filter from 1024 × 1024 to 256 × 256 should stay under 15 ms.
namespace {

wrn::tga::Pixels noise(std::uint32_t side) {
    std::mt19937 random(side);
    wrn::tga::Pixels picture{side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 4)};
    for (std::uint8_t& byte : picture.rgba)
        byte = static_cast<std::uint8_t>(random() & 0xFF);
    return picture;
}

void silhouette(benchmark::State& state) {
    wrn::tga::Pixels picture = noise(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        wrn::tga::Pixels shadow = wrn::content::portraitSilhouette(picture);
        benchmark::DoNotOptimize(shadow.rgba.data());
    }
    // Items are pixels, so the report's time per item compares the two widths directly.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(silhouette)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

void cubicQuarter(benchmark::State& state) {
    wrn::tga::Pixels picture = noise(1024);
    for (auto _ : state) {
        wrn::tga::Pixels small = wrn::content::cubicScaled(picture, 256, 256);
        benchmark::DoNotOptimize(small.rgba.data());
    }
}
BENCHMARK(cubicQuarter)->Unit(benchmark::kMillisecond);

} // namespace
