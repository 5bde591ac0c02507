#include "app/live_lot/lot_life.h"
#include "scene/model/transform.h"
#include "support/live_lot_fixture.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

// A frame in which no tool moves anything: the four placers only work each instance's placement out again and
// compare it with what the instance has, so nothing is listed for the renderer. The plain reference compares as
// many twelve-float placements (64 markers, the box's two instances); the placers should cost at most twice that.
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

} // namespace

BENCHMARK(idleToolFrame);
BENCHMARK(plainPlacementComparison);
