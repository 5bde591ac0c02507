#include "content/build/room_grid.h"
#include "content/build/wall_layer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

// Splitting a room by its last wall and joining it again, per renumbered quarter, on a small and a large storey;
// a vertex lookup among 10,000 corners. The reference writes the same quarters straight into the grid.
namespace {

using wrn::content::RoomGrid;
using wrn::content::WallLayer;
using wrn::content::WallSegment;

wrn::array3d::Array3D emptyRooms(std::uint32_t size) {
    wrn::array3d::Array3D rooms;
    rooms.levels = 1;
    rooms.sizeX = size;
    rooms.sizeY = size;
    rooms.cellSize = 8;
    rooms.cells.assign(std::size_t(size) * size * 8, 0);
    return rooms;
}

wrn::wallgraph::WallGraph outsideOnly() {
    wrn::wallgraph::WallGraph graph;
    graph.className = "cWallGraph";
    graph.values = {0};
    return graph;
}

// One room filling the storey but its outer row of tiles, cut at x = size / 2 by a wall that lacks its top tile.
struct SplitStorey {
    explicit SplitStorey(int size)
        : rooms(emptyRooms(std::uint32_t(size))), grid(rooms, 0, {0, 0, 0, size - 1, size - 1, 0}),
          layer(outsideOnly()), last{float(size / 2), float(size - 2), float(size / 2), float(size - 1), 0},
          halfArea(std::int64_t(size / 2 - 1) * (size - 2) * 4) {
        float low = 1;
        float high = float(size - 1);
        for (float x = low; x < high; ++x)
            add({x, low, x + 1, low, 0});
        for (float y = low; y < high; ++y)
            add({high, y, high, y + 1, 0});
        for (float x = high; x > low; --x)
            add({x, high, x - 1, high, 0});
        for (float y = high; y > low; --y)
            add({low, y, low, y - 1, 0});
        for (float y = low; y < last.y1; ++y)
            add({last.x1, y, last.x1, y + 1, 0});
    }
    WallLayer::RoomOf roomOf() {
        return [this](const WallSegment& s) { return grid.roomAt(wrn::content::leftQuarter(s)); };
    }
    void add(WallSegment s) { layer.add(s, &grid, roomOf()); }

    wrn::array3d::Array3D rooms;
    RoomGrid grid;
    WallLayer layer;
    WallSegment last;
    std::int64_t halfArea; // quarters on the left of the last wall
};

void BM_RoomSplitAndJoin(benchmark::State& state) {
    SplitStorey storey(int(state.range(0)));
    WallLayer::RoomOf roomOf = storey.roomOf();
    for (auto _ : state) {
        storey.layer.add(storey.last, &storey.grid, roomOf);
        storey.layer.remove(storey.last, &storey.grid, roomOf);
    }
    state.SetItemsProcessed(state.iterations() * storey.halfArea * 2);
    // Seconds per renumbered quarter.
    state.counters["per_quarter"] = benchmark::Counter(double(state.iterations() * storey.halfArea * 2),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoomSplitAndJoin)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The reference: the same quarters written one by one through the grid, twice.
constexpr std::uint8_t kBits[] = {1, 2, 4, 8};

void BM_ReferenceQuarterWrites(benchmark::State& state) {
    int size = int(state.range(0));
    SplitStorey storey(size);
    std::uint16_t room = 0;
    for (auto _ : state) {
        ++room;
        for (int pass = 0; pass < 2; ++pass)
            for (int x = size / 2; x < size - 1; ++x)
                for (int y = 1; y < size - 1; ++y)
                    for (std::uint8_t bit : kBits)
                        storey.grid.set(room, {x, y, 0, bit});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * storey.halfArea * 2);
    state.counters["per_quarter"] = benchmark::Counter(double(state.iterations() * storey.halfArea * 2),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceQuarterWrites)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_FindVertex(benchmark::State& state) {
    wrn::wallgraph::WallGraph graph = outsideOnly();
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            graph.points.push_back({x * 100 + y, float(x), float(y), 0});
    WallLayer layer(graph);
    std::vector<std::pair<float, float>> queries;
    for (int i = 0; i < 4096; ++i)
        queries.emplace_back(float((i * 37) % 100), float((i * 91) % 100));
    std::size_t next = 0;
    for (auto _ : state) {
        auto [x, y] = queries[next++ % queries.size()];
        benchmark::DoNotOptimize(layer.findVertex(x, y, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindVertex);

} // namespace
