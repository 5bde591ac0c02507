#include "sim/placement/floor_support.h"
#include "sim/placement/placement_ground.h"
#include "sim/placement/placement_walls.h"

#include "support/placement_lot.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

// A 64 x 64 lot of 6 levels with 2,000 holding room walls, floors on half the upper tiles and load-bearing rooms.
// Building the rules runs beside copying the lot's grids; asking every tile of a level runs beside reading the same
// cells through the grid accessors, or for the wall rules straight from their three grids.
namespace {

using wrn::sim::FloorSupport;
using wrn::sim::PartitionSupport;
using wrn::sim::PlacedFlags;
using wrn::sim::PlacementGround;
using wrn::sim::PlacementWalls;

constexpr int kSize = 64;
constexpr int kLevels = 6;
constexpr std::uint32_t kHolding = 100;

const wrn::content::Lot& benchLot() {
    static const wrn::content::Lot lot = [] {
        wrn::test::PlacementLotBuilder builder(kSize, kSize, kLevels);
        builder.bounds(0, 0, kSize - 1, kSize - 1, 0, kLevels - 1).wallLevels(0, kLevels);
        std::mt19937 random(3);
        for (int i = 0; i < 2000; ++i) {
            auto x = static_cast<float>(random() % kSize), y = static_cast<float>(random() % kSize);
            float length = static_cast<float>(1 + random() % 6);
            bool alongX = random() % 2;
            builder.roomWall(x, y, alongX ? x + length : x, alongX ? y : y + length, kHolding,
                             static_cast<std::int32_t>(random() % kLevels));
        }
        for (int level = 1; level < kLevels; ++level)
            for (int x = 0; x < kSize; ++x)
                for (int y = 0; y < kSize; ++y)
                    if ((x + y + level) % 2 == 0) builder.floorTile(level, x, y).laid(level, x, y);
        for (int room = 0; room < 40; ++room) {
            auto x = static_cast<float>(random() % (kSize - 8)), y = static_cast<float>(random() % (kSize - 8));
            builder.loadBearingRoom(x, y, x + 4, y + 4, room + 1, static_cast<std::int32_t>(random() % kLevels));
        }
        builder.quarterKind(0, 10, 10, 0, 3);
        return builder.build();
    }();
    return lot;
}

std::optional<PartitionSupport> partition(unsigned type) {
    if (type == kHolding) return PartitionSupport{true, 0};
    return std::nullopt;
}

std::optional<unsigned short> noColumns(unsigned) { return std::nullopt; }

void BM_BuildFloorSupport(benchmark::State& state) {
    for (auto _ : state) {
        FloorSupport support(benchLot(), partition, noColumns);
        benchmark::DoNotOptimize(support.wallBits.data());
    }
}

void BM_BuildPlacementGround(benchmark::State& state) {
    for (auto _ : state) {
        PlacementGround ground(benchLot());
        benchmark::DoNotOptimize(&ground);
    }
}

// Into the copies of the round before, whose buffers are already there: a fresh map's cost swings tenfold with
// whether the allocator hands back pages it already has or maps new ones, which depends on what ran before.
void BM_CopyTheLotsGrids(benchmark::State& state) {
    const std::map<std::uint32_t, wrn::array3d::Array3D>& grids = benchLot().grids;
    std::map<std::uint32_t, wrn::array3d::Array3D> copies = grids;
    for (auto _ : state) {
        auto copy = copies.begin();
        for (const auto& [number, grid] : grids)
            (copy++)->second = grid;
        benchmark::DoNotOptimize(copies.begin()->second.cells.data());
        benchmark::ClobberMemory();
    }
}

void BM_AllowedEveryTile(benchmark::State& state) {
    FloorSupport support(benchLot(), partition, noColumns);
    for (auto _ : state) {
        int count = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y)
                count += support.allowed(2, x, y);
        benchmark::DoNotOptimize(count);
    }
}

// The cells `allowed` reads at least: the tile's corner heights and its neighbours' facing floor quarters.
void BM_ReadAllowedCells(benchmark::State& state) {
    const wrn::array3d::Array3D& floors = benchLot().grids.at(0);
    const wrn::array3d::Array3D& heights = benchLot().grids.at(1);
    for (auto _ : state) {
        int count = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                float corner = heights.f32(2, x, y, 0);
                count += heights.f32(2, x + 1, y, 0) == corner && heights.f32(2, x, y + 1, 0) == corner &&
                         heights.f32(2, x + 1, y + 1, 0) == corner;
                count += floors.i16(2, x + 1, y, 0) != 0 || floors.i16(2, x - 1, y, 2) != 0 ||
                         floors.i16(2, x, y + 1, 3) != 0 || floors.i16(2, x, y - 1, 1) != 0;
            }
        benchmark::DoNotOptimize(count);
    }
}

void BM_CodeEveryTile(benchmark::State& state) {
    PlacementGround ground(benchLot());
    PlacedFlags flags{0, 0x3, 0, 0, false};
    for (auto _ : state) {
        unsigned sum = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y)
                sum +=
                    ground.code(flags, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 1, {}, std::nullopt);
        benchmark::DoNotOptimize(sum);
    }
}

// The cells `code` reads on an upper floor: the tile's floor and laid quarters, the kinds below, the corner heights
// and the floor above.
void BM_ReadCodeCells(benchmark::State& state) {
    const auto& grids = benchLot().grids;
    const wrn::array3d::Array3D &floors = grids.at(0), &heights = grids.at(1), &kinds = grids.at(20),
                                &laid = grids.at(21);
    for (auto _ : state) {
        unsigned sum = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                for (std::size_t q = 0; q < 4; ++q)
                    sum += floors.i16(1, x, y, q) != 0 && laid.at(1, x, y)[q] != 0 && kinds.u32(0, x, y, q) != 3 &&
                           floors.i16(2, x, y, q) != 0;
                float corner = heights.f32(1, x, y, 0);
                sum += heights.f32(1, x + 1, y, 0) == corner && heights.f32(1, x, y + 1, 0) == corner &&
                       heights.f32(1, x + 1, y + 1, 0) == corner;
            }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_BuildPlacementWalls(benchmark::State& state) {
    for (auto _ : state) {
        PlacementWalls walls(benchLot());
        benchmark::DoNotOptimize(walls.allWalls.data());
    }
}

// Every edge blocked and both diagonals allowed, so that a tile without walls is asked about all six sides.
constexpr unsigned short kBlockEverySide = 0x100 | 0x200 | 0x400 | 0x800 | 0x20 | 0x80;

void BM_SidesEveryTile(benchmark::State& state) {
    PlacementWalls walls(benchLot());
    for (auto _ : state) {
        int refused = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y)
                refused += walls.sides(kBlockEverySide, x, y, 2, 2, false, false, {}).has_value();
        benchmark::DoNotOptimize(refused);
    }
}

// The cells `sides` reads, through the grid accessor: the plain and layered bits of the tile and of the two tiles
// beyond it that hold its far edges.
void BM_ReadSidesCells(benchmark::State& state) {
    PlacementWalls walls(benchLot());
    const std::vector<unsigned char>&plain = walls.plainWalls, &layered = walls.layeredWalls;
    for (auto _ : state) {
        int refused = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                int seen = (walls.at(plain, 2, x, y) | walls.at(layered, 2, x, y)) & 15;
                seen |= (walls.at(plain, 2, x + 1, y) | walls.at(layered, 2, x + 1, y)) & 1;
                seen |= (walls.at(plain, 2, x, y + 1) | walls.at(layered, 2, x, y + 1)) & 2;
                refused += seen != 0;
            }
        benchmark::DoNotOptimize(refused);
    }
}

void BM_CrossingEveryTile(benchmark::State& state) {
    PlacementWalls walls(benchLot());
    for (auto _ : state) {
        int crossed = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                wrn::sim::GameRect rect{float(x), float(y), float(x) + 2.0f, float(y) + 2.0f};
                crossed += walls.crossing(rect, 2, true).has_value();
            }
        benchmark::DoNotOptimize(crossed);
    }
}

// The cells `crossing` reads for a rectangle of 2 x 2 tiles, through the grid accessor: all, plain and layered bits of
// each.
void BM_ReadCrossingCells(benchmark::State& state) {
    PlacementWalls walls(benchLot());
    const std::vector<unsigned char>&all = walls.allWalls, &plain = walls.plainWalls, &layered = walls.layeredWalls;
    for (auto _ : state) {
        int crossed = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                int bits = 0;
                for (int dx = 0; dx < 2; ++dx)
                    for (int dy = 0; dy < 2; ++dy)
                        bits |= walls.at(all, 2, x + dx, y + dy) &
                                (walls.at(plain, 2, x + dx, y + dy) | ~walls.at(layered, 2, x + dx, y + dy));
                crossed += bits != 0;
            }
        benchmark::DoNotOptimize(crossed);
    }
}

BENCHMARK(BM_BuildFloorSupport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPlacementGround)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyTheLotsGrids)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllowedEveryTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAllowedCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeEveryTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadCodeCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPlacementWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SidesEveryTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSidesCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossingEveryTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadCrossingCells)->Unit(benchmark::kMicrosecond);

} // namespace
