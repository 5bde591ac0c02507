#include "content/build/wall_manager.h"
#include "content/lot/lot.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

// One wall that splits a room in all three room grids, then saving every layer, on a 64 by 64 lot of four storeys
// with about 5,000 walls. The reference saves the same layers without the wall.
namespace {

using wrn::content::WallManager;
using wrn::content::WallSegment;

constexpr std::uint32_t kSide = 64;
constexpr int kStoreys = 4;
constexpr int kRoom = 6; // tiles across each room
constexpr unsigned kWall = 1;

wrn::array3d::Array3D outsideRooms() {
    wrn::array3d::Array3D rooms;
    rooms.levels = kStoreys;
    rooms.sizeX = kSide;
    rooms.sizeY = kSide;
    rooms.cellSize = 8;
    rooms.cells.assign(std::size_t(kStoreys) * kSide * kSide * 8, 0);
    return rooms;
}

// Nine by nine rooms on every storey, each with two short walls standing free inside, and a cut across one room
// that lacks its last tile.
struct Lot {
    Lot() {
        for (std::uint32_t instance : wrn::content::kWallLayerInstances) {
            wrn::wallgraph::WallGraph graph;
            graph.className = "cWallGraph";
            graph.values = {0};
            lot.wallGraphs[instance] = graph;
        }
        for (std::uint32_t instance : {9u, 10u, 11u})
            lot.grids[instance] = outsideRooms();
        lot.worldBounds = wrn::content::WorldBounds{0, 0, 0, int(kSide) - 1, int(kSide) - 1, kStoreys - 1};
        scripts.wallStyles[kWall] = wrn::content::WallStyle{};
        manager = std::make_unique<WallManager>(lot.wallGraphs, lot.grids, lot.wallLayer, lot.wallPatterns,
                                                wrn::content::wallBoundsOf(lot), scripts);
        for (int level = 0; level < kStoreys; ++level) {
            for (int line = 2; line <= 2 + 9 * kRoom; line += kRoom)
                for (int along = 2; along < 2 + 9 * kRoom; ++along) {
                    add({float(line), float(along), float(line), float(along + 1), level});
                    add({float(along), float(line), float(along + 1), float(line), level});
                }
            for (int x = 2; x < 2 + 9 * kRoom; x += kRoom)
                for (int y = 2; y < 2 + 9 * kRoom; y += kRoom) {
                    add({float(x + 1), float(y + 1), float(x + 2), float(y + 1), level});
                    add({float(x + 4), float(y + 4), float(x + 4), float(y + 5), level});
                }
        }
        const float cutX = 2 + 4 * kRoom + 3;
        const float low = 2 + 4 * kRoom;
        for (float y = low; y < low + kRoom - 1; ++y)
            add({cutX, y, cutX, y + 1, 1});
        last = {cutX, low + kRoom - 1, cutX, low + kRoom, 1};
    }
    void add(const WallSegment& segment) {
        manager->add(kWall, "plaster", "paint", segment);
        ++walls;
    }

    wrn::content::Lot lot;
    wrn::content::BuildScripts scripts;
    std::unique_ptr<WallManager> manager;
    WallSegment last;
    int walls = 0;
};

void BM_SplittingWallAndSave(benchmark::State& state) {
    Lot lot;
    for (auto _ : state) {
        lot.manager->add(kWall, "plaster", "paint", lot.last);
        lot.manager->save();
        state.PauseTiming();
        lot.manager->remove(lot.last);
        state.ResumeTiming();
    }
    state.counters["walls"] = lot.walls;
}
BENCHMARK(BM_SplittingWallAndSave)->Unit(benchmark::kMicrosecond);

void BM_ReferenceSave(benchmark::State& state) {
    Lot lot;
    for (auto _ : state)
        lot.manager->save();
    state.counters["walls"] = lot.walls;
}
BENCHMARK(BM_ReferenceSave)->Unit(benchmark::kMicrosecond);

} // namespace
