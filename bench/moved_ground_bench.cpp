#include "scene/lot/lot_scene.h"
#include "scene/lot/terrain.h"
#include "support/lot_builder.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// Build mode's brush over a 64 x 64 lot with four paints and one curved pool corner: each round raises or lowers
// a 5 x 5 block of corners and moves the drawn ground in place with a list of changed runs. Beside it, a plain
// move that takes the new grid's heights and normals and writes them into every ground primitive whole, with no
// floors kept, no runs and no checks. Target: under 3 ms on one core.
namespace {

using namespace wrn;

constexpr int kSide = 64;
constexpr int kBrush = 5;

struct Ground {
    test::SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    test::LotBuilder lot{kSide, kSide};
};

std::unique_ptr<Ground> builtGround() {
    auto ground = std::make_unique<Ground>();
    test::SceneResources resources;
    const std::vector<std::string> paints{"lottexture-a", "lottexture-b", "lottexture-c", "lottexture-d"};
    for (const std::string& name : {std::string("lotbase"), std::string("floor-grid")})
        for (test::SceneResource& r : test::textureResources({.name = name + "_txtr", .width = 4, .height = 4}))
            resources.push_back(std::move(r));
    for (const std::string& name : paints)
        for (test::SceneResource& r : test::textureResources({.name = name + "_txtr", .width = 4, .height = 4}))
            resources.push_back(std::move(r));
    ground->install.scenePackage("The Zora 2", "ground.package", resources);
    ground->install.loadDownloads();
    ground->assets = std::make_unique<scene::Assets>(ground->install.install());
    ground->builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *ground->assets});
    ground->lot.terrainTexture("lotbase");
    for (const std::string& name : paints)
        ground->lot.paint(name, 120);
    ground->lot.poolCorner(20, 20, 4);
    scene::lotscene::LotSceneBuilder stages(*ground->builder, ground->lot.lot(), {}, false);
    stages.drawTerrain();
    return ground;
}

void brush(test::LotBuilder& lot, int round) {
    const float rise = round % 2 == 0 ? 0.5f : 0.0f;
    for (int x = 30; x < 30 + kBrush; ++x)
        for (int y = 30; y < 30 + kBrush; ++y)
            lot.height(0, x, y, rise);
}

void MovedGround(benchmark::State& state) {
    std::unique_ptr<Ground> ground = builtGround();
    scene::VertexRuns runs;
    int round = 0;
    for (auto _ : state) {
        brush(ground->lot, round++);
        std::vector<std::size_t> meshes = scene::moveLotGround(ground->builder->scene, ground->lot.lot(), &runs);
        benchmark::DoNotOptimize(meshes.data());
        benchmark::DoNotOptimize(runs.data());
    }
}

void MovedGroundPlain(benchmark::State& state) {
    std::unique_ptr<Ground> ground = builtGround();
    scene::Scene& scene = ground->builder->scene;
    const scene::LotGround& kept = *scene.lotGround;
    int round = 0;
    for (auto _ : state) {
        brush(ground->lot, round++);
        const scene::Heights heights(ground->lot.lot());
        const std::vector<float> grid = heights.drawnGrid(kept.level, kept.subdivisions, std::nullopt);
        const scene::GroundVertices made =
            scene::groundVertices(grid, kept.subdivisions, kept.pointsX, kept.pointsY, kept.between);
        for (int mesh : kept.meshes)
            for (scene::Primitive& p : scene.meshes[std::size_t(mesh)].primitives) {
                for (std::size_t v = 0; v < made.heights.size(); ++v)
                    p.positions[3 * v + 2] = made.heights[v];
                p.normals = made.normals;
            }
        benchmark::DoNotOptimize(scene.meshes.data());
    }
}

BENCHMARK(MovedGround)->Unit(benchmark::kMillisecond);
BENCHMARK(MovedGroundPlain)->Unit(benchmark::kMillisecond);

} // namespace
