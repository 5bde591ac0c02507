#include "scene/lighting/light_map_texels.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/shadows/lot_shadow.h"
#include "support/furnished_lot.h"
#include "support/light_map_layout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The light maps written from one solve of the furnished 64 x 64 two-storey lot: two 512 x 512 floor maps, the wall
// map and the 768 x 768 ground map with their incidence pictures, shaded by a low morning sun over the lot and the
// ground around it; beside a plain version that only interpolates the two floors' texels. The live lot writes them
// after every solve: the target is under 100 ms on one core.
namespace {

using namespace wrn::scene;

struct Solved {
    wrn::test::FurnishedLot lot = wrn::test::furnishedLot(1);
    lotlighting::Result result = lotlighting::compute(lot.inputs, lot.settings);
    Scene scene;
    lotshadow::Inputs shadowInputs;
    lotshadow::Inputs aroundInputs;
    lotshadow::Grid grid;
    lotshadow::Grid aroundGrid;
    lotlightmaps::GroundNormals normals;
    lotlightmaps::Sunlight sunlight;

    Solved() {
        wrn::test::addFloorLightMaps(scene, result);
        wrn::test::addWallLightMap(scene, result);
        lotlightmaps::addSkirtLamps(scene);
        shadowInputs = lotshadow::fromLot(*lot.inputs.lot, {}, {});
        aroundInputs =
            lotshadow::around(shadowInputs, lotlighting::aroundMargin(shadowInputs.width, shadowInputs.height));
        const float length = std::sqrt(0.8f * 0.8f + 0.3f * 0.3f + 0.25f * 0.25f);
        const std::array<float, 3> morning{-0.8f / length, 0.3f / length, 0.25f / length};
        grid = lotshadow::build(shadowInputs, morning);
        aroundGrid = lotshadow::build(aroundInputs, morning);
        normals = lotlightmaps::groundNormals(shadowInputs);
        sunlight = {&grid,
                    &shadowInputs,
                    1,
                    [](int, int) { return true; },
                    [this](float x, float y) { return normals.at(x, y); },
                    &aroundGrid};
    }
};

void LotLightMaps(benchmark::State& state) {
    Solved solved;
    if (solved.scene.images.size() != 7 || solved.grid.width == 0 || solved.aroundGrid.width == 0) {
        state.SkipWithError("the light maps or sun-shadow grids were not made");
        return;
    }
    for (auto _ : state) {
        lotlightmaps::fill(solved.scene, solved.result, solved.lot.settings, &solved.sunlight);
        benchmark::DoNotOptimize(solved.scene.images.data());
    }
}

// Only the two floors' texels, with no room, outdoor, wall, ground or incidence work.
void LotLightMapsFloorTexelsOnly(benchmark::State& state) {
    Solved solved;
    for (auto _ : state)
        for (const floorlight::Grid& floor : solved.result.floors) {
            lightmaptexels::FloorImage image = lightmaptexels::floorTexels(floor, {0x80, 0x80, 0x80, 0xFF});
            benchmark::DoNotOptimize(image.texels.data());
        }
}

BENCHMARK(LotLightMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(LotLightMapsFloorTexelsOnly)->Unit(benchmark::kMillisecond);

} // namespace
