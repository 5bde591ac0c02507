#include "app/tools/rebuilt_walls.h"
#include "scene/lot/lot_scene.h"
#include "support/lot_builder.h"
#include "support/lot_scene_install.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A wall edit redraws the walls only and merges them into the shown lot scene, which must find every unchanged
// wall mesh by its content. A 64 x 64 lot of two storeys with 1,000 one-tile walls (2,000 wall sides) in crossing
// runs of four coverings is built whole; its walls are rebuilt unchanged, and each run merges a copy of that rebuild
// into a copy of the shown scene (the copies untimed). Beside it, the least the merge must do: compare the shown and
// the rebuilt wall meshes value by value, on fresh copies as the merge sees them, and once more over warm scenes.
// The target is at most twice the comparison.
namespace {

using namespace wrn;
using I = test::LotSceneInstall;

constexpr int kSide = 64;
constexpr int kRuns = 10;     // of each direction on each storey
constexpr int kRunTiles = 25; // one-tile walls a run

struct Built {
    I install;
    test::TempFolder folder;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<test::LotBuilder> lot;
    scene::Scene shown;
    scene::Scene rebuilt;
    std::vector<std::string> imageKeys;
};

// Runs along x from 10 to 35 at y = 10, 14 ... 46 and along y at x = 10, 14 ... 46, on both storeys.
std::unique_ptr<Built> built() {
    auto made = std::make_unique<Built>();
    made->lot = std::make_unique<test::LotBuilder>(kSide, kSide, 2, 0);
    test::LotBuilder& lot = *made->lot;
    I::addTypes(lot);
    for (int x = 0; x <= kSide; ++x)
        for (int y = 0; y <= kSide; ++y)
            lot.height(0, x, y, 0).height(1, x, y, 3);
    std::uint32_t id = 1;
    for (int storey = 0; storey < 2; ++storey)
        for (int run = 0; run < kRuns; ++run)
            for (int t = 0; t < kRunTiles; ++t) {
                const float across = float(10 + 4 * run), along = float(10 + t);
                const auto a = std::int16_t(1 + (t + run) % 4), b = std::int16_t(1 + (t + run + 1) % 4);
                lot.wall(id++, storey, {along, across}, {along + 1, across}, I::kPlainStyle, a, b);
                lot.wall(id++, storey, {across, along}, {across, along + 1}, I::kPlainStyle, b, a);
            }
    const std::filesystem::path file = made->folder / "Hood" / "Lots" / "Hood_Lot1.package";
    std::filesystem::create_directories(file.parent_path());
    lot.package().write(file);
    made->assets = made->install.open();
    scene::SceneBuilder whole{.assets = *made->assets};
    scene::addLot(whole, lot.lot(), file, false);
    made->shown = std::move(whole.scene);
    scene::SceneBuilder walls{.assets = *made->assets};
    scene::rebuildLotWalls(walls, lot.lot(), *made->shown.lotWalls, *made->shown.lightMaps, nullptr);
    made->imageKeys = walls.imageKeys();
    made->rebuilt = std::move(walls.scene);
    return made;
}

void MergeUnchangedWalls(benchmark::State& state) {
    const std::unique_ptr<Built> made = built();
    const app::StandingTest standing = [](std::size_t) { return std::optional<bool>(true); };
    std::size_t sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<scene::Scene>(made->shown);
        auto rebuilt = std::make_unique<scene::Scene>(made->rebuilt);
        app::ImageIndexByKey keys;
        state.ResumeTiming();
        const app::WallUploads uploads = app::putRebuiltWalls(*shown, *rebuilt, made->imageKeys, keys, standing);
        benchmark::DoNotOptimize(uploads.instances.data());
        state.PauseTiming();
        sent = uploads.meshes.size();
        shown.reset();
        rebuilt.reset();
        state.ResumeTiming();
    }
    state.counters["wall instances"] = double(made->shown.lotWalls->instances.size());
    state.counters["walls"] = double(made->shown.lotWalls->walls.size());
    state.counters["meshes sent"] = double(sent);
}

// The shown wall instances' meshes against the rebuilt ones in order, every value compared; how many are the same.
std::size_t sameWallMeshes(const scene::Scene& shown, const scene::Scene& rebuilt) {
    const std::vector<std::size_t>& instances = shown.lotWalls->instances;
    std::size_t same = 0;
    for (std::size_t i = 0; i < instances.size() && i < rebuilt.instances.size(); ++i) {
        const int shownMesh = shown.instances[instances[i]].mesh, rebuiltMesh = rebuilt.instances[i].mesh;
        if (shownMesh < 0 || rebuiltMesh < 0) continue;
        const scene::Mesh& a = shown.meshes[std::size_t(shownMesh)];
        const scene::Mesh& b = rebuilt.meshes[std::size_t(rebuiltMesh)];
        bool equal = a.primitives.size() == b.primitives.size();
        for (std::size_t p = 0; equal && p < a.primitives.size(); ++p) {
            const scene::Primitive& x = a.primitives[p];
            const scene::Primitive& y = b.primitives[p];
            equal = x.name == y.name && x.positions == y.positions && x.normals == y.normals && x.uvs == y.uvs &&
                    x.uvs2 == y.uvs2 && x.indices == y.indices;
        }
        same += equal;
    }
    return same;
}

// On fresh copies of the two scenes, as the merge sees them.
void CompareWallMeshesOnly(benchmark::State& state) {
    const std::unique_ptr<Built> made = built();
    std::size_t same = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<scene::Scene>(made->shown);
        auto rebuilt = std::make_unique<scene::Scene>(made->rebuilt);
        state.ResumeTiming();
        same = sameWallMeshes(*shown, *rebuilt);
        benchmark::DoNotOptimize(same);
        state.PauseTiming();
        shown.reset();
        rebuilt.reset();
        state.ResumeTiming();
    }
    state.counters["same meshes"] = double(same);
}

// The same comparison over the same two scenes again and again, their meshes warm in the caches.
void CompareWarmWallMeshesOnly(benchmark::State& state) {
    const std::unique_ptr<Built> made = built();
    for (auto _ : state)
        benchmark::DoNotOptimize(sameWallMeshes(made->shown, made->rebuilt));
}

BENCHMARK(MergeUnchangedWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompareWallMeshesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompareWarmWallMeshesOnly)->Unit(benchmark::kMicrosecond);

} // namespace
