#include "scene/lot/lot_scene.h"

#include "scene/assets/open_assets.h"
#include "support/lot_builder.h"
#include "support/scene_install.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

// The roof stages of a 64 x 64 lot of two storeys with a gable, a hip, a turned hip and a cone, shaped and placed
// into a fresh builder each time. Beside it, a plain pass writing two triangles per half-tile cell of the same
// footprints into one list. Target: well under the whole lot build's 250 ms on one core.
namespace {

namespace test = wrn::test;
namespace scene = wrn::scene;

constexpr int kSide = 64;

wrn::roofs::Roof entry(std::uint32_t kind, float x1, float y1, float x2, float y2) {
    wrn::roofs::Roof roof;
    roof.x1 = x1, roof.y1 = y1, roof.x2 = x2, roof.y2 = y2;
    roof.level = 2;
    roof.shape = kind;
    roof.slope = 0.5f;
    return roof;
}

struct Lot {
    test::SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    test::LotBuilder lot{kSide, kSide, 2, 0};

    Lot() {
        for (int level = 0; level < 2; ++level)
            for (int x = 0; x <= kSide; ++x)
                for (int y = 0; y <= kSide; ++y)
                    lot.height(level, x, y, 3.0f * float(level));
        lot.roof(entry(4, 4, 4, 28, 20))
            .roof(entry(5, 30, 4, 60, 24))
            .roof(entry(12, 20, 30, 30, 50))
            .roof(entry(7, 44, 40, 52, 48));
        install.scenePackage("The Zora 2", "scene.package", {});
        assets = test::openAssets(install);
    }
};

void LotRoofStages(benchmark::State& state) {
    const Lot lot;
    for (auto _ : state) {
        scene::SceneBuilder builder{.assets = *lot.assets};
        scene::lotscene::LotSceneBuilder stages(builder, lot.lot.lot(), "", false);
        stages.shapeRoofs();
        stages.placeRoofs();
        benchmark::DoNotOptimize(builder.scene.instances.data());
    }
}

// Two triangles a half-tile cell over the four footprints, positions only.
void LotRoofStagesPlain(benchmark::State& state) {
    const float boxes[4][4] = {{4, 4, 28, 20}, {30, 4, 60, 24}, {20, 30, 30, 50}, {44, 40, 52, 48}};
    for (auto _ : state) {
        scene::Primitive primitive;
        for (const auto& box : boxes)
            for (float x = box[0]; x < box[2]; x += 0.5f)
                for (float y = box[1]; y < box[3]; y += 0.5f) {
                    const auto base = std::uint32_t(primitive.positions.size() / 3);
                    for (float corner : {0.0f, 1.0f, 2.0f, 3.0f})
                        primitive.positions.insert(
                            primitive.positions.end(),
                            {x + 0.5f * float(int(corner) % 2), y + 0.5f * float(corner >= 2), 6.0f + 0.1f * x});
                    primitive.indices.insert(primitive.indices.end(),
                                             {base, base + 1, base + 2, base + 2, base + 1, base + 3});
                }
        benchmark::DoNotOptimize(primitive.positions.data());
    }
}

} // namespace

BENCHMARK(LotRoofStages)->Unit(benchmark::kMillisecond);
BENCHMARK(LotRoofStagesPlain)->Unit(benchmark::kMillisecond);
