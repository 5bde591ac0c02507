#include "scene/lot/lot_scene.h"
#include "support/lot_builder.h"
#include "support/scene_install.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Redrawing a played lot's walls: a 64 x 64 lot of two storeys with 300 one-tile wall segments in crossing runs,
// 40 doors and windows cutting them and 4 coverings, built once over warm assets, then `rebuildLotWalls` with its
// kept walls and the doors' openings, each time on a copy of the built builder (the copy untimed). Beside it, a plain
// version that only joins the kept walls and draws each full and cut down. The target is under 16 ms on one core.
namespace {

using namespace wrn;

constexpr std::uint32_t kStyle = 1;
constexpr int kRuns = 5;      // of each direction on each storey
constexpr int kRunTiles = 15; // one-tile segments a run

test::SceneResources resources() {
    test::SceneResources out;
    for (const char* name : {"c1", "c2", "c3", "c4", "doormask", "windowmask"}) {
        test::SceneResources texture =
            test::textureResources({.name = std::string(name) + "_txtr", .width = 8, .height = 8});
        out.insert(out.end(), texture.begin(), texture.end());
    }
    for (const char* name : {"c1", "c2", "c3", "c4"})
        out.push_back(test::materialResource({.name = std::string("wall_") + name + "_txmt",
                                              .type = "Wallpaper",
                                              .properties = {{"stdMatBaseTextureName", name}}}));
    out.push_back(test::materialResource(
        {.name = "door_0_0_0_n_wallmask_txmt", .properties = {{"stdMatBaseTextureName", "doormask"}}}));
    out.push_back(test::materialResource(
        {.name = "window_0_0_0_n_wallmask_txmt", .properties = {{"stdMatBaseTextureName", "windowmask"}}}));
    return out;
}

struct Built {
    test::SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<test::LotBuilder> lot;
    std::unique_ptr<scene::SceneBuilder> builder;
    std::vector<scene::Doorway> doorways;
    std::uint64_t cuts = 0;
};

// Runs x from 10 to 25 at y = 10, 14 ... 26, and y from 10 to 25 at x = 10, 14 ... 26, on both storeys; a door or
// window under every other horizontal tile of the first two runs of each storey.
std::unique_ptr<Built> built() {
    auto made = std::make_unique<Built>();
    made->install.scenePackage("The Zora 2", "walls.package", resources());
    made->install.loadDownloads();
    made->assets = std::make_unique<scene::Assets>(made->install.install());
    made->assets->buildScripts.wallStyles[kStyle] = {};
    made->assets->materialNames = {"door_0_0_0_n_wallmask_txmt", "window_0_0_0_n_wallmask_txmt"};
    made->lot = std::make_unique<test::LotBuilder>(64, 64, 2);
    test::LotBuilder& lot = *made->lot;
    for (const char* name : {"c1", "c2", "c3", "c4"})
        lot.wallPattern(std::uint16_t(name[1] - '0'), name);
    for (int x = 0; x <= 64; ++x)
        for (int y = 0; y <= 64; ++y)
            lot.height(0, x, y, 0).height(1, x, y, 3);
    std::uint32_t id = 1;
    for (int storey = 0; storey < 2; ++storey)
        for (int run = 0; run < kRuns; ++run)
            for (int t = 0; t < kRunTiles; ++t) {
                const float across = float(10 + 4 * run);
                const float along = float(10 + t);
                const std::int16_t a = std::int16_t(1 + (t + run) % 4);
                const std::int16_t b = std::int16_t(1 + (t + run + 1) % 4);
                lot.wall(id++, storey, {along, across}, {along + 1, across}, kStyle, a, b);
                lot.wall(id++, storey, {across, along}, {across, along + 1}, kStyle, b, a);
            }
    made->builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *made->assets});
    scene::lotscene::LotSceneBuilder lotScene(*made->builder, lot.lot(), {}, false);
    lotScene.collectWalls();
    lotScene.placeFencePosts();
    lotScene.placeArches();
    // The doors stand north of the first two runs; shown objects are what the object stage would leave.
    std::vector<std::size_t> instances;
    for (int storey = 0; storey < 2; ++storey)
        for (int k = 0; k < 20; ++k) {
            content::LotObject object;
            object.instance = std::uint32_t(lot.lot().objects.size() + 1);
            object.saved.valueA = storey + 1;
            lot.lot().objects.push_back(object);
            const float x = float(10 + k % 10) + 0.5f;
            made->doorways.push_back({x, float(10 + 4 * (k / 10)), storey, object.instance});
            instances.push_back(made->builder->scene.instances.size());
            made->builder->scene.instances.emplace_back();
        }
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const scene::Doorway& at = made->doorways[i];
        lotScene.shownObjects.push_back({.object = &lot.lot().objects[i],
                                         .modelName = i % 2 ? "door" : "window",
                                         .place = scene::Transform::at(at.x, at.y + 0.5f, 0, 0),
                                         .instance = instances[i]});
    }
    lotScene.cutWalls();
    made->cuts = lotScene.stats.wallCuts;
    lotScene.drawWalls();
    lotScene.keepWalls();
    return made;
}

void RebuildLotWalls(benchmark::State& state) {
    const std::unique_ptr<Built> made = built();
    const scene::LotWalls kept = *made->builder->scene.lotWalls;
    const scene::LightMaps maps = *made->builder->scene.lightMaps;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<scene::SceneBuilder>(*made->builder);
        state.ResumeTiming();
        scene::rebuildLotWalls(*copy, made->lot->lot(), kept, maps, &made->doorways);
        benchmark::DoNotOptimize(copy->scene.instances.data());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["walls"] = double(kept.walls.size());
    state.counters["cuts"] = double(made->cuts);
}

// Only joining the kept walls and drawing them full and cut down into primitives, none placed.
void DrawKeptWallsOnly(benchmark::State& state) {
    const std::unique_ptr<Built> made = built();
    const scene::LotWalls& kept = *made->builder->scene.lotWalls;
    for (auto _ : state) {
        std::vector<scene::ThickWall> walls = kept.walls;
        scene::joinWalls(walls);
        std::size_t vertices = 0;
        for (const scene::ThickWall& wall : walls)
            for (float cut : {0.0f, 0.2f}) {
                std::map<int, scene::Primitive> primitives;
                scene::addThickWall(*made->builder, primitives, wall, 0, cut, nullptr);
                for (const auto& [material, primitive] : primitives)
                    vertices += primitive.positions.size();
            }
        benchmark::DoNotOptimize(vertices);
    }
}

BENCHMARK(RebuildLotWalls)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawKeptWallsOnly)->Unit(benchmark::kMillisecond);

} // namespace
