#include "scene/lighting/light_grid.h"
#include "scene/lighting/lot_lighting.h"
#include "support/furnished_lot.h"

#include <benchmark/benchmark.h>

#include <vector>

// The whole lot's light on the furnished 64 x 64 two-storey lot with its 40 lamps and 20 windows and doors,
// beside a plain version that builds and lights the two floor grids with the lamps once. The live lot solves again
// whenever its lighting state changes: the target is under 200 ms on one core.
namespace {

using namespace wrn::scene;

void LotLighting(benchmark::State& state) {
    const wrn::test::FurnishedLot lot = wrn::test::furnishedLot(1);
    for (auto _ : state) {
        lotlighting::Result result = lotlighting::compute(lot.inputs, lot.settings);
        benchmark::DoNotOptimize(result.floors.data());
    }
}

// Only the floors, lit once by the lamps, with no walls, portals, ground around or rooms.
void LotLightingFloorsOnce(benchmark::State& state) {
    const wrn::test::FurnishedLot lot = wrn::test::furnishedLot(1);
    const std::vector<wallruns::Wall> walls = wallruns::wallsOf(*lot.inputs.lot, lot.inputs.wallFilter);
    for (auto _ : state) {
        for (int level = 0; level < 2; ++level) {
            floorlight::Grid grid = lightgrid::build(lightgrid::fromLot(*lot.inputs.lot, level, walls));
            floorlight::light(grid, lot.inputs.lights, {});
            benchmark::DoNotOptimize(grid.cells.data());
        }
    }
}

BENCHMARK(LotLighting)->Unit(benchmark::kMillisecond);
BENCHMARK(LotLightingFloorsOnce)->Unit(benchmark::kMillisecond);

} // namespace
