#include "app/neighborhood_ui/neighborhood_ui.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

// The pointer glow of a 400 × 300 card frame for a point 600 units away, beside a plain fill of the same box with
// one distance a pixel. Target: at most 3 times the plain fill.
namespace {

using app::neighborhood_ui_detail::cardGlowPicture;
using app::neighborhood_ui_detail::Glow;
using app::neighborhood_ui_detail::pointerGlowPicture;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1200;
constexpr std::array<float, 4> kFrame{1100, 450, 1500, 750};
constexpr std::int32_t kPointX = 1100 - 600; // 600 left of the frame, level with its middle
constexpr std::int32_t kPointY = 600;

const Glow& cardGlow() {
    static const Glow glow = cardGlowPicture(kFrame, kWidth, kHeight);
    return glow;
}

void pointerGlow(benchmark::State& state) {
    const Glow& card = cardGlow();
    std::size_t pixels = 0;
    for (auto _ : state) {
        Glow glow = pointerGlowPicture(kFrame, kPointX, kPointY, card.picture, {card.x, card.y}, kWidth, kHeight);
        pixels = std::size_t{glow.picture.width} * glow.picture.height;
        benchmark::DoNotOptimize(glow.picture.rgba.data());
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(pointerGlow)->Unit(benchmark::kMicrosecond);

// The same box, white, each alpha from one distance to the point.
void plainFill(benchmark::State& state) {
    const Glow& card = cardGlow();
    const Glow sized = pointerGlowPicture(kFrame, kPointX, kPointY, card.picture, {card.x, card.y}, kWidth, kHeight);
    const std::uint32_t w = sized.picture.width;
    const std::uint32_t h = sized.picture.height;
    for (auto _ : state) {
        std::vector<std::uint8_t> rgba(std::size_t{w} * h * 4, 255);
        std::uint8_t* alpha = rgba.data() + 3;
        for (std::uint32_t row = 0; row < h; ++row) {
            const double dy = sized.y + row + 0.5 - kPointY;
            for (std::uint32_t column = 0; column < w; ++column, alpha += 4) {
                const double dx = sized.x + column + 0.5 - kPointX;
                const double a = std::clamp(1 - std::sqrt(dx * dx + dy * dy) / 600, 0.0, 1.0);
                *alpha = static_cast<std::uint8_t>(std::floor(a * 112 + 0.5));
            }
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    state.counters["pixels"] = static_cast<double>(std::size_t{w} * h);
}
BENCHMARK(plainFill)->Unit(benchmark::kMicrosecond);

} // namespace
