#include "scene/lot/lot_scene.h"

#include "scene/assets/open_assets.h"
#include "support/lot_builder.h"
#include "support/scene_install.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>

// A 64 x 64 lot of two storeys floored everywhere in four coverings, with 300 walls; storey 1's floors, ceilings,
// edges and grid redrawn into a copy of the built builder (the copy untimed). Beside it, a plain pass that writes
// the same quarter triangles into one list with none of the lookups. Target: under 10 ms on one core.
namespace {

namespace test = wrn::test;
namespace scene = wrn::scene;

constexpr int kSide = 64;
constexpr int kWalls = 300;
const std::array<std::string, 4> kCoverings{"stone", "wood", "tile", "carpet"};

test::LotBuilder floored() {
    test::LotBuilder lot(kSide, kSide, 2, 0);
    for (std::size_t i = 0; i < kCoverings.size(); ++i)
        lot.floorPattern(std::uint16_t(i + 1), kCoverings[i]);
    for (int level = 0; level < 2; ++level) {
        for (int x = 0; x <= kSide; ++x)
            for (int y = 0; y <= kSide; ++y)
                lot.height(level, x, y, 3.0f * float(level));
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
                for (int quarter = 0; quarter < 4; ++quarter)
                    lot.floor(level, x, y, quarter, std::int16_t(1 + (x + y + quarter) % 4));
    }
    for (int i = 0; i < kWalls; ++i) {
        const float x = float(i % 60 + 2);
        const float y = float(i / 60 * 12 + 2);
        lot.wall(std::uint32_t(i + 1), 0, {x, y}, {x, y + 1}, 1);
    }
    return lot;
}

struct Built {
    test::SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    test::LotBuilder lot = floored();

    Built() {
        test::SceneResources resources;
        for (const std::string& covering : kCoverings)
            resources.push_back(test::materialResource({.name = "floor_" + covering + "_txmt",
                                                        .type = "StandardMaterial",
                                                        .properties = {{"floorMaterialScaleU", "2"}}}));
        for (const char* picture : {"floor-edge_txtr", "floor-grid_txtr", "floor-grid-active_txtr"})
            for (test::SceneResource& resource : test::textureResources({.name = picture}))
                resources.push_back(std::move(resource));
        install.scenePackage("The Zora 2", "scene.package", resources);
        assets = test::openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        builder->gridTileShown = [](int, int, int) { return true; };
        // Every storey's floors drawn as a build draws them.
        scene::rebuildLotFloors(*builder, lot.lot(), scene::LightMaps{}, {});
    }
};

void RebuildLotFloors(benchmark::State& state) {
    const Built built;
    const std::set<int> storey{1};
    for (auto _ : state) {
        state.PauseTiming();
        scene::SceneBuilder copy = *built.builder;
        state.ResumeTiming();
        scene::rebuildLotFloors(copy, built.lot.lot(), *built.builder->scene.lightMaps, storey);
        benchmark::DoNotOptimize(copy.scene.instances.data());
        state.PauseTiming();
        copy.scene = scene::Scene{}; // freeing the copy isn't the rebuild's time
        state.ResumeTiming();
    }
}

// The quarter triangles of one storey with positions, normals, uvs and second uvs, nothing looked up.
void RebuildLotFloorsPlain(benchmark::State& state) {
    for (auto _ : state) {
        scene::Primitive primitive;
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
                for (int k = 0; k < 4; ++k) {
                    const std::array<std::array<float, 2>, 4> corners{{{float(x), float(y)},
                                                                       {float(x + 1), float(y)},
                                                                       {float(x + 1), float(y + 1)},
                                                                       {float(x), float(y + 1)}}};
                    for (const std::array<float, 2>& p : {corners[std::size_t(k)], corners[std::size_t(k + 1) % 4],
                                                          std::array<float, 2>{float(x) + 0.5f, float(y) + 0.5f}}) {
                        scene::addVertex(primitive, {p[0], p[1], 3.004f}, {0, 0, 1}, {p[1] / 2, p[0]});
                        primitive.uvs2.insert(primitive.uvs2.end(), {p[0] / kSide, p[1] / kSide});
                    }
                }
        benchmark::DoNotOptimize(primitive.positions.data());
    }
}

} // namespace

BENCHMARK(RebuildLotFloors)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildLotFloorsPlain)->Unit(benchmark::kMillisecond);
