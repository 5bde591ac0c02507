/*
 * Times scene::addLotSkirt on one fixed set of inputs, once with sea and roads and once without.
 * skirtInputs writes textures into a synthetic install, loads them as assets and fills terrain,
 * footprint and roads before timing starts. run then gives each pass a fresh SceneBuilder, so no
 * pass adds to the scene of the one before it, while the assets are shared by all passes.
 */
#include "scene/skirt/lot_skirt.h"
#include "scene/skirt/sea.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The skirt as a beach lot is entered: a 50 x 50 tile lot (5 x 5 cells) with margin 8 on a 257 x 257 terrain,
// pool-style sea with caustics, a road through the skirt, then the baked sea depth. Beside it, the same skirt over
// dry ground without roads: the difference is the water and roads. Target: under 300 ms on one core, Release.
namespace {

using namespace wrn;

constexpr std::uint32_t kTerrainSide = 257;
constexpr int kMargin = 8;
constexpr float kLotFrom = 1000;
constexpr float kLotSide = 50;

// Holds what the passes share. install is declared before assets, so the assets, made from its
// folder, are destroyed first.
struct Skirt {
    test::SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    scene::PaintedTerrain terrain;
    scene::LotFootprint footprint;
    std::map<std::string, std::string> roads;
};

// Heights stay between 7 and 17 (12, give or take 3 and 2); at (0, 0) the result is 12 + 0 + 2 =
// 14.
float rolling(int x, int y) { return 12 + 3 * std::sin(float(x) * 0.3f) + 2 * std::cos(float(y) * 0.2f); }

std::unique_ptr<Skirt> skirtInputs(float waterLevel) {
    auto s = std::make_unique<Skirt>();
    test::SceneResources resources;
    for (const char* name :
         {"nhood-grass", "lot-sand-02", "terrain-deepwatersand", "poolShape-body-bump", "causticsTiled", "road-a"})
        for (test::SceneResource& r : test::textureResources({.name = std::string(name) + "_txtr"}))
            resources.push_back(std::move(r));
    for (test::SceneResource& r : test::textureResources({.name = "neighborhood-sky2-envcube_txtr", .faces = 6}))
        resources.push_back(std::move(r));
    s->install.scenePackage("The Zora 2", "skirt.package", resources);
    s->install.loadDownloads();
    s->assets = std::make_unique<scene::Assets>(s->install.install());
    s->terrain.width = s->terrain.height = kTerrainSide;
    s->terrain.waterLevel = waterLevel;
    // Rows of y with x running fastest, one height and three normal components per point.
    for (std::uint32_t y = 0; y < kTerrainSide; ++y)
        for (std::uint32_t x = 0; x < kTerrainSide; ++x) {
            s->terrain.heights.push_back(rolling(int(x), int(y)));
            s->terrain.normals.insert(s->terrain.normals.end(), {0, 0, 1});
        }
    s->footprint = {.fromX = kLotFrom, .fromY = kLotFrom, .toX = kLotFrom + kLotSide, .toY = kLotFrom + kLotSide};
    s->footprint.placement = scene::Transform::at(kLotFrom, kLotFrom, 0, 0);
    s->footprint.groundTexture = "nhood-grass";
    s->footprint.beachSide = 1;
    // 21 quads of 10 x 10 units cover x from 920 to 1130, which is 80 units past the lot on both
    // sides (1000 - 80 and 1050 + 80).
    for (float x = kLotFrom - 80; x < kLotFrom + 130; x += 10) {
        scene::PaintedTerrain::RoadQuad q;
        q.roadId = 1;
        q.corners = {{{x, 960, 0, 0, 0}, {x + 10, 960, 0, 1, 0}, {x + 10, 970, 0, 1, 1}, {x, 970, 0, 0, 1}}};
        s->terrain.roadQuads.push_back(q);
    }
    s->roads = {{"lotSkirtRoad_Temperate_00000001", "road-a"}};
    return s;
}

void run(benchmark::State& state, float waterLevel, bool water) {
    std::unique_ptr<Skirt> s = skirtInputs(waterLevel);
    const content::WorldBounds bounds{.maxX = 49, .maxY = 49};
    for (auto _ : state) {
        scene::SceneBuilder builder{.assets = *s->assets};
        builder.poolStyleSea = water;
        // The choice between the map and an empty one yields a value, so a pass with water also
        // copies the one-entry road map inside the timed part.
        scene::addLotSkirt(builder, s->terrain, s->footprint, kMargin, "Temperate",
                           water ? s->roads : std::map<std::string, std::string>{}, nullptr, 0,
                           water ? std::optional(bounds) : std::nullopt, std::nullopt);
        if (water) scene::bakeSeaDepth(s->terrain, s->footprint, nullptr, 0, false);
        benchmark::DoNotOptimize(builder.scene.meshes.data());
    }
}

// Level 13 lies inside the 7 to 17 range of the heights, so the ground is partly under water; -100
// lies below all of it.
void SkirtWater(benchmark::State& state) { run(state, 13, true); }
void SkirtDryGround(benchmark::State& state) { run(state, -100, false); }

BENCHMARK(SkirtWater)->Unit(benchmark::kMillisecond);
BENCHMARK(SkirtDryGround)->Unit(benchmark::kMillisecond);

} // namespace
