#include "app/live_lot/lot_life.h"
#include "scene/model/transform.h"
#include "support/live_lot_fixture.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

// A frame in which no tool moves anything: the four placers only work each instance's placement out again and
// compare it with what the instance has, so nothing is listed for the renderer. The plain reference compares as
// many twelve-float placements (64 markers, the box's two instances); the placers should cost at most twice that.
// A third loop does only what the placers can't leave out, as each marker's ground may have moved since the last
// frame: the marker's height, its placement's composition and the comparison.
namespace {

constexpr std::size_t kMarkers = 64;

struct IdleTools {
    IdleTools() {
        app::LotLife& life = *lot.life;
        for (std::size_t i = 0; i < kMarkers; ++i)
            life.toolMarkers.push_back({.model = "stairPreview",
                                        .x = 1.5f + static_cast<float>(i % 8),
                                        .y = 1.5f + static_cast<float>(i / 8),
                                        .level = 1,
                                        .lift = 0.25f,
                                        .facing = static_cast<std::int32_t>(i % 8)});
        life.toolBox = app::LotLife::ToolBox{.x = 2, .y = 2, .sizeX = 3, .sizeY = 2, .top = 0.77f, .placeable = true};
        frame();
        frame();
        if (!life.changedInstances.empty()) throw std::runtime_error("the tools' visuals don't settle");
    }
    void frame() {
        app::LotLife& life = *lot.life;
        life.changedInstances.clear();
        life.placeHandMarker(lot.scene);
        life.placeToolMarkers(lot.scene);
        life.placeToolBox(lot.scene);
        life.placeToolTiles(lot.scene);
    }
    wrn::test::LiveLotFixture lot;
};

IdleTools& idle() {
    static IdleTools tools;
    return tools;
}

void idleToolFrame(benchmark::State& state) {
    IdleTools& tools = idle();
    for (auto _ : state) {
        tools.frame();
        benchmark::DoNotOptimize(tools.lot.life->changedInstances.data());
    }
    if (!tools.lot.life->changedInstances.empty()) state.SkipWithError("an idle frame listed instances");
}

void plainPlacementComparison(benchmark::State& state) {
    std::vector<wrn::scene::Transform> shown(kMarkers + 2);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = wrn::scene::Transform::at(static_cast<float>(i), 2, 3, 0.5f);
    std::vector<wrn::scene::Transform> wanted = shown;
    for (auto _ : state) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            changed += shown[i].m != wanted[i].m;
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
}

// The least an idle frame of the markers can do: ask each marker's ground height, compose its placement behind the
// lot's and compare it with what its instance has, as plain loops over the same lot.
void leastMarkerWork(benchmark::State& state) {
    IdleTools& tools = idle();
    const app::LotLife& life = *tools.lot.life;
    const wrn::scene::Scene& scene = tools.lot.scene;
    std::vector<wrn::scene::Transform> shown;
    for (const auto& [model, pool] : life.markerInstances)
        for (const std::uint64_t instance : pool)
            shown.push_back(scene.instances[instance].transform);
    shown.push_back(scene.instances[life.toolBoxInstances[0]].transform);
    shown.push_back(scene.instances[life.toolBoxInstances[1]].transform);
    const wrn::scene::Transform turn = wrn::scene::Transform::at(0, 0, 0, 0.5f);
    for (auto _ : state) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < life.toolMarkers.size(); ++i) {
            const app::LotLife::ToolMarker& marker = life.toolMarkers[i];
            wrn::scene::Transform local = turn;
            local.m[3] = marker.y;
            local.m[7] = marker.x;
            local.m[11] = scene.heightAt(marker.level, marker.y, marker.x) + marker.lift;
            changed += (life.lotTransform * local).m != shown[i].m;
        }
        for (std::size_t i = life.toolMarkers.size(); i < shown.size(); ++i)
            changed += (life.lotTransform * turn).m != shown[i].m;
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(idleToolFrame);
BENCHMARK(plainPlacementComparison);
BENCHMARK(leastMarkerWork);
