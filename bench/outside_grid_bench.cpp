/*
 * Times two costly operations, each beside a cheap reference that reads related data. The lot, the
 * walls and the test segments are each built on first use from a generator with a fixed seed, then
 * kept in function statics and handed out as const, so the benchmarks that share them work on the
 * same data. The grid pair goes over the whole lot in each iteration, while the wall pair handles
 * one segment per iteration and steps through the list in the same order.
 */
#include "sim/rooms/outside_grid.h"
#include "sim/rooms/wall_tiles.h"

#include "support/fake_roof_surfaces.h"
#include "support/placement_lot.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

// A 64 x 64 lot of 5 levels with floors on a third of the upper tiles, pools, filled tiles and 20 roofs. Building its
// outside grid runs beside reading the same cells of grids 0, 20, 21 and 27 in a plain loop; a 1.5-tile wall test
// runs beside one look-up of a tile's wall bits.
namespace {

using wrn::sim::OutsideGrid;
using wrn::sim::RoomMap;
using wrn::sim::WallTiles;

constexpr int kSize = 64;
constexpr int kLevels = 5;

const wrn::content::Lot& benchLot() {
    static const wrn::content::Lot lot = [] {
        wrn::test::PlacementLotBuilder builder(kSize, kSize, kLevels);
        builder.nothingLaid();
        std::mt19937 random(5);
        // Level 0 gets no tiles here. Adding the level shifts the diagonal pattern from floor to
        // floor: in row a = 0 the first tile is b = 2 on level 1 and b = 1 on level 2.
        for (int level = 1; level < kLevels; ++level)
            for (int a = 0; a < kSize; ++a)
                for (int b = 0; b < kSize; ++b)
                    if ((a + b + level) % 3 == 0) builder.floorTile(level, a, b).laid(level, a, b);
        // The remainder is taken while the random number is still unsigned; casting first could
        // give a negative index. Draws may repeat, so 200 is the most quarters this can set.
        for (int i = 0; i < 200; ++i)
            builder.quarterKind(static_cast<int>(random() % kLevels), static_cast<int>(random() % kSize),
                                static_cast<int>(random() % kSize), static_cast<int>(random() % 4), 3);
        for (int i = 0; i < 100; ++i)
            builder.filled(static_cast<int>(random() % kLevels), static_cast<int>(random() % kSize),
                           static_cast<int>(random() % kSize));
        for (int roof = 0; roof < 20; ++roof) {
            // Corners start at 0 to 55, so the far edge of a 6-tile roof is at most 61 and stays
            // on the lot.
            auto a = static_cast<float>(random() % (kSize - 8)), b = static_cast<float>(random() % (kSize - 8));
            builder.roof(static_cast<std::int32_t>(random() % kLevels), a, b, a + 6, b + 6, 1);
        }
        return builder.build();
    }();
    return lot;
}

void BM_BuildOutsideGrid(benchmark::State& state) {
    const RoomMap rooms;
    const wrn::test::FakeRoofSurfaces roofs;
    for (auto _ : state) {
        OutsideGrid grid(benchLot(), rooms, roofs);
        benchmark::DoNotOptimize(grid.tiles.data());
    }
}

// Every cell the grid reads on every level, through the grid accessors.
void BM_ReadTheSameCells(benchmark::State& state) {
    const wrn::content::Lot& lot = benchLot();
    const wrn::array3d::Array3D &floors = lot.grids.at(0), &kinds = lot.grids.at(20), &laid = lot.grids.at(21),
                                &filled = lot.grids.at(27);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (int level = 0; level < kLevels; ++level)
            for (int a = 0; a < kSize; ++a)
                for (int b = 0; b < kSize; ++b) {
                    // The filled grid is read once per tile and the other three once per quarter,
                    // so a pass reads 13 values for each of 20,480 tiles.
                    sum += filled.u32(level, a, b, 0);
                    std::span<const std::uint8_t> laidCell = laid.at(level, a, b);
                    // The sum is unsigned, so a negative floor value wraps round instead of
                    // overflowing. The total has no meaning; it only keeps the reads from being
                    // optimised away.
                    for (std::size_t q = 0; q < 4; ++q)
                        sum += std::uint32_t(floors.i16(level, a, b, q)) + kinds.u32(level, a, b, q) + laidCell[q];
                }
        benchmark::DoNotOptimize(sum);
    }
}

// The lot's walls: 2,000 straight walls of 1 to 6 tiles.
const WallTiles& benchWalls() {
    static const WallTiles walls = [] {
        WallTiles tiles;
        std::mt19937 random(3);
        for (int i = 0; i < 2000; ++i) {
            // Starts are whole tiles from 0 to 63, and just one coordinate grows by the length, so
            // walls run along an axis and end at 69 at most.
            auto x = static_cast<float>(random() % kSize), y = static_cast<float>(random() % kSize);
            auto length = static_cast<float>(1 + random() % 6);
            bool alongX = random() % 2;
            tiles.add(0, x, y, alongX ? x + length : x, alongX ? y : y + length);
        }
        return tiles;
    }();
    return walls;
}

// Segment starts spread over the lot, each 1.5 tiles long in one of four directions.
struct Segment {
    float x0, y0, x1, y1;
};
const std::vector<Segment>& segments() {
    static const std::vector<Segment> all = [] {
        std::vector<Segment> made;
        std::mt19937 random(9);
        // The upper bound leaves room for the longest forward step: a start just under 62 ends
        // below 63.5.
        std::uniform_real_distribution<float> place(1.0f, kSize - 2.0f);
        // The diagonal steps are 1.5 divided by the square root of 2 on each axis, which keeps
        // their length at 1.5.
        const float steps[4][2] = {{1.5f, 0}, {0, 1.5f}, {1.06066f, 1.06066f}, {-1.06066f, 1.06066f}};
        for (int i = 0; i < 1024; ++i) {
            float x = place(random), y = place(random);
            const float* step = steps[i % 4];
            made.push_back({x, y, x + step[0], y + step[1]});
        }
        return made;
    }();
    return all;
}

void BM_WallCrosses(benchmark::State& state) {
    const WallTiles& walls = benchWalls();
    std::size_t next = 0;
    for (auto _ : state) {
        // The mask wraps the counter to the start of the list, 1024 giving 0 again. It works
        // because the list holds 1024 segments, a power of two; change both together.
        const Segment& s = segments()[next++ & 1023];
        benchmark::DoNotOptimize(wrn::sim::wallCrosses(walls, 0, s.x0, s.y0, s.x1, s.y1));
    }
}

void BM_OneTileLookUp(benchmark::State& state) {
    const WallTiles& walls = benchWalls();
    std::size_t next = 0;
    for (auto _ : state) {
        const Segment& s = segments()[next++ & 1023];
        // Starts are at least 1, so the cast rounds down to the tile that holds the point: 5.7
        // gives tile 5.
        benchmark::DoNotOptimize(walls.at(0, static_cast<int>(s.x0), static_cast<int>(s.y0)));
    }
}

BENCHMARK(BM_BuildOutsideGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTheSameCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WallCrosses);
BENCHMARK(BM_OneTileLookUp);

} // namespace
