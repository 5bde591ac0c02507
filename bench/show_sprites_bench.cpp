#include "app/game/ui_sprites.h"

#include "support/allocation_watch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// A frame's 2,000 UI quads into the sprite buffer the game keeps, at a UI scale of 1.5 (every edge snapped): within
// 1.5 times the plain loop beside it, which scales and snaps the same quads into a reserved vector, and no
// allocation in a warm frame.
namespace {

constexpr int kQuads = 2000;
constexpr float kScale = 1.5f;

std::vector<wrn::ui::Quad> frameQuads() {
    std::vector<wrn::ui::Quad> quads(kQuads);
    for (int i = 0; i < kQuads; ++i) {
        wrn::ui::Quad& quad = quads[static_cast<std::size_t>(i)];
        quad.left = static_cast<float>(i % 40) * 20.3f;
        quad.top = static_cast<float>(i / 40) * 12.1f;
        quad.right = quad.left + 18.7f;
        quad.bottom = quad.top + 11.2f;
        quad.texture = i % 64;
        quad.edges = static_cast<std::uint8_t>(i % 16);
    }
    return quads;
}

void BM_ShowSpritesConversion(benchmark::State& state) {
    const std::vector<wrn::ui::Quad> quads = frameQuads();
    std::vector<wrn::render::Sprite> sprites;
    app::spritesFromQuads(quads, kScale, sprites); // the first frame sizes the buffer
    namespace watch = wrn::test::allocation;
    watch::start();
    const std::size_t before = watch::requests.load();
    for (auto _ : state) {
        app::spritesFromQuads(quads, kScale, sprites);
        benchmark::DoNotOptimize(sprites.data());
        benchmark::ClobberMemory();
    }
    const std::size_t allocated = watch::requests.load() - before;
    watch::stop();
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocated));
}
BENCHMARK(BM_ShowSpritesConversion);

// The floor of that work: each edge scaled and floored or ceiled, the texture copied.
void BM_PlainScaleAndSnap(benchmark::State& state) {
    const std::vector<wrn::ui::Quad> quads = frameQuads();
    std::vector<wrn::render::Sprite> sprites;
    sprites.reserve(quads.size());
    for (auto _ : state) {
        sprites.clear();
        for (const wrn::ui::Quad& quad : quads) {
            wrn::render::Sprite& sprite = sprites.emplace_back();
            sprite.x0 = std::floor(quad.left * kScale);
            sprite.y0 = std::floor(quad.top * kScale);
            sprite.x1 = std::ceil(quad.right * kScale);
            sprite.y1 = std::ceil(quad.bottom * kScale);
            sprite.u0 = quad.texLeft;
            sprite.v0 = quad.texTop;
            sprite.u1 = quad.texRight;
            sprite.v1 = quad.texBottom;
            sprite.texture = quad.texture;
        }
        benchmark::DoNotOptimize(sprites.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainScaleAndSnap);

} // namespace
