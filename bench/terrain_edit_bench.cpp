#include "content/terrain/terrain_edit.h"
#include "content/terrain/terrain_fixture.h"

#include <benchmark/benchmark.h>

// The terrain editor's two hot paths: a levelling move whose water refill floods a large pond, and a full check
// with a list at a busy corner. Each iteration starts from the same terrain.
namespace {

using wrn::content::TerrainChanges;
using wrn::content::TerrainEdit;
using wrn::content::TerrainObject;
using wrn::content::TerrainRefusal;
using wrn::content::testing::TerrainLot;

// 127 tiles a side, so the water array has 128 x 128 corners; the low-x half is a pond at water 0 over ground -1.
struct HalfWet : TerrainLot {
    HalfWet() : TerrainLot(0, 0, 127) {
        addWater(-0.5f);
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y <= 127; ++y) {
                setHeight(x, y, 0, -1);
                setWater(x, y, 0);
            }
    }
};

void BM_PutCornerRefillingHalfWetLot(benchmark::State& state) {
    HalfWet lot;
    TerrainEdit& edit = lot.make();
    std::size_t wetCells = 0;
    for (auto _ : state) {
        // Lowering the first dry corner beside the pond floods the whole pond again.
        edit.putCorner({64, 64, 0}, -1, false);
        state.PauseTiming();
        wetCells = lot.changes.water().size();
        lot.changes.toggle(lot.lot());
        lot.changes = TerrainChanges{};
        state.ResumeTiming();
    }
    state.counters["water_cells_changed"] = double(wetCells);
}
BENCHMARK(BM_PutCornerRefillingHalfWetLot)->Unit(benchmark::kMillisecond);

// Two storeys of 32 tiles; four objects on each tile round corner (16, 16), four walls leaving it and the four
// diagonals round it, none of which refuses, so every test runs to its end.
struct BusyCorner : TerrainLot {
    BusyCorner() : TerrainLot(0, 1, 32) {
        style(10, false, false);
        for (int dx = -1; dx <= 0; ++dx)
            for (int dy = -1; dy <= 0; ++dy)
                for (int i = 0; i < 4; ++i) {
                    TerrainObject object;
                    object.flags = TerrainObject::kTerrainMoves | TerrainObject::kBaseOnGround;
                    object.definitionType = i % 2 == 0 ? 11 : 7;
                    object.direction = 2 * i;
                    object.x = float(16 + dx) + 0.25f + 0.15f * float(i);
                    object.y = float(16 + dy) + 0.5f;
                    object.base = 5;
                    object.stretches = true;
                    objects[{16 + dx, 16 + dy, 0}].push_back(object);
                }
    }
};

void BM_CheckBusyCornerWithList(benchmark::State& state) {
    BusyCorner lot;
    TerrainEdit& edit = lot.make();
    for (auto [x1, y1, x2, y2] : {std::array<float, 4>{16, 16, 17, 16},
                                  {16, 16, 16, 17},
                                  {16, 16, 15, 16},
                                  {16, 16, 16, 15},
                                  {16, 17, 15, 16},
                                  {15, 16, 16, 15},
                                  {16, 15, 17, 16},
                                  {17, 16, 16, 17}})
        lot.walls.manager->add(10, "", "", {x1, y1, x2, y2, 0});
    std::vector<TerrainRefusal> refusals;
    bool passed = false;
    for (auto _ : state) {
        refusals.clear();
        passed = edit.check({16, 16, 0}, 1, TerrainEdit::kMoveFlags, &refusals);
        benchmark::DoNotOptimize(passed);
    }
    state.counters["refusals"] = double(refusals.size());
    state.counters["passed"] = passed;
}
BENCHMARK(BM_CheckBusyCornerWithList)->Unit(benchmark::kMicrosecond);

} // namespace
