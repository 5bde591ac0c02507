/*
 * Times building a RoomMap and looking up points in it, each against a simpler reference over the
 * same data. One random lot is made per size, with its walls written both to a wall graph for the
 * map and as bits per quarter for the fill. Diagonals cut a tile into quarters 0 toward low y, 1
 * toward high x, 2 toward high y and 3 toward low x; marks, fill and lookup all share this
 * numbering. Lots, map and points are function-local statics, made once outside the timed loops.
 */
#include "sim/rooms/room_map.h"

#include "support/room_map_builder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Room maps of a 64 x 64 lot of 3 levels with 400 walls and of a 256 x 256 lot of 16 levels with 400 walls a
// level, beside a plain flood fill over the same quarters whose wall bits are marked before the clock starts and
// that counts no votes. roomAt at random points runs beside reading `quarters` at indexes computed beforehand.
namespace {

using wrn::sim::RoomMap;
using wrn::test::WallGraphBuilder;

// `graph` and `wallBits` hold the same walls and must be filled together. Quarters run by level,
// row, tile, then quarter, so tile (3, 2) of level 0 in a lot of 64 starts at (2 * 64 + 3) * 4 =
// 524.
struct Lot {
    int size = 0;
    int levels = 0;
    wrn::wallgraph::WallGraph graph;
    std::vector<std::uint8_t> wallBits; // per quarter: bit q the outer edge, bit 4 + k the half-diagonal toward k
};

// The same marks the room map makes: both quarters beside an edge, or the four quarters of a diagonal's tile.
void markWall(Lot& lot, int level, int x0, int y0, int x1, int y1) {
    // A wall on the lot's border has a tile on one side only. Without the test, the mark for x =
    // -1 would land in the row before.
    auto mark = [&](int x, int y, int quarter, int bits) {
        if (x < 0 || y < 0 || x >= lot.size || y >= lot.size) return;
        lot.wallBits[((static_cast<std::size_t>(level) * lot.size + y) * lot.size + x) * 4 + quarter] |=
            static_cast<std::uint8_t>(bits);
    };
    // Each step is -1, 0 or 1, so the walk fits axis-aligned and 45-degree walls alone; makeLot
    // drops the others.
    int stepX = (x1 > x0) - (x1 < x0), stepY = (y1 > y0) - (y1 < y0);
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i < steps; ++i) {
        int x = x0 + i * stepX, y = y0 + i * stepY;
        int lowX = std::min(x, x + stepX), lowY = std::min(y, y + stepY);
        // A run along y closes quarter 3 of tile x and quarter 1 of tile x - 1. Both need the
        // mark, since the fill tests only the quarter it is leaving.
        if (stepX == 0) {
            mark(x, lowY, 3, 8);
            mark(x - 1, lowY, 1, 2);
        } else if (stepY == 0) {
            mark(lowX, y - 1, 2, 4);
            mark(lowX, y, 0, 1);
        } else if (stepX == stepY) {
            // This diagonal parts quarters 0 and 1 from 2 and 3, so it closes 0 against 3 and 1
            // against 2.
            mark(lowX, lowY, 0, 16 << 3), mark(lowX, lowY, 3, 16 << 0);
            mark(lowX, lowY, 1, 16 << 2), mark(lowX, lowY, 2, 16 << 1);
        } else {
            mark(lowX, lowY, 0, 16 << 1), mark(lowX, lowY, 1, 16 << 0);
            mark(lowX, lowY, 2, 16 << 3), mark(lowX, lowY, 3, 16 << 2);
        }
    }
}

// Walls of 1 to 12 tiles along either axis or at 45 degrees, numbered from a few dozen rooms.
Lot makeLot(int size, int levels, int wallsPerLevel) {
    Lot lot;
    lot.size = size;
    lot.levels = levels;
    lot.wallBits.assign(static_cast<std::size_t>(size) * size * levels * 4, 0);
    WallGraphBuilder builder(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size));
    std::mt19937 random(11);
    const int directions[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int level = 0; level < levels; ++level) {
        for (int i = 0; i < wallsPerLevel; ++i) {
            int x0 = static_cast<int>(random() % static_cast<unsigned>(size + 1));
            int y0 = static_cast<int>(random() % static_cast<unsigned>(size + 1));
            const int* direction = directions[random() % (i % 5 == 0 ? 8 : 4)];
            int length = 1 + static_cast<int>(random() % 12);
            int x1 = std::clamp(x0 + direction[0] * length, 0, size);
            int y1 = std::clamp(y0 + direction[1] * length, 0, size);
            // Clamping can bend a diagonal: in a lot of 64, a run of 12 from (60, 10) toward (1,
            // 1) ends at (64, 22), 4 across and 12 down. Such walls are dropped, so a level may
            // hold fewer than `wallsPerLevel`.
            if (x0 != x1 && y0 != y1 && std::abs(x1 - x0) != std::abs(y1 - y0)) continue;
            if (x0 == x1 && y0 == y1) continue;
            builder.wall(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
                         static_cast<int>(random() % 40), static_cast<int>(random() % 40), level);
            markWall(lot, level, x0, y0, x1, y1);
        }
    }
    lot.graph = builder.build();
    return lot;
}

// Region ids of the quarters by an explicit-stack fill, levels apart.
void plainFill(const Lot& lot, std::vector<std::uint32_t>& region, std::vector<std::uint32_t>& stack) {
    const auto size = static_cast<std::uint32_t>(lot.size);
    region.assign(lot.wallBits.size(), 0xFFFFFFFF);
    std::uint32_t regions = 0;
    for (std::uint32_t start = 0; start < region.size(); ++start) {
        if (region[start] != 0xFFFFFFFF) continue;
        region[start] = regions;
        stack.push_back(start);
        while (!stack.empty()) {
            std::uint32_t at = stack.back();
            stack.pop_back();
            std::uint32_t q = at & 3, tile = at >> 2, first = at - q;
            std::uint8_t bits = lot.wallBits[at];
            auto go = [&](std::uint32_t next) {
                if (region[next] == 0xFFFFFFFF) region[next] = regions, stack.push_back(next);
            };
            if (!(bits & (16u << ((q + 1) & 3)))) go(first + ((q + 1) & 3));
            if (!(bits & (16u << ((q + 3) & 3)))) go(first + ((q + 3) & 3));
            if (bits & (1u << q)) continue;
            // The last modulo takes the level out of the row, and the border tests keep the fill
            // on its level. Crossing an edge flips the quarter to its opposite: from 524, quarter
            // 0 of tile (3, 2), to 524 - 256 + 2 = 270, quarter 2 of tile (3, 1).
            std::uint32_t x = tile % size, y = (tile / size) % size;
            if (q == 0 && y > 0) go(at - size * 4 + 2);
            if (q == 1 && x + 1 < size) go(at + 4 + 2);
            if (q == 2 && y + 1 < size) go(at + size * 4 - 2);
            if (q == 3 && x > 0) go(at - 4 - 2);
        }
        ++regions;
    }
}

const Lot& smallLot() {
    static const Lot lot = makeLot(64, 3, 400);
    return lot;
}
const Lot& largeLot() {
    static const Lot lot = makeLot(256, 16, 400);
    return lot;
}

void roomMapFromWalls(benchmark::State& state, const Lot& lot) {
    for (auto _ : state) {
        RoomMap map(lot.graph);
        benchmark::DoNotOptimize(map.quarters.data());
    }
}

// `region` and `stack` outlive the iterations, so later fills reuse their memory, while the room
// map is allocated anew each time.
void plainFillReference(benchmark::State& state, const Lot& lot) {
    std::vector<std::uint32_t> region, stack;
    for (auto _ : state) {
        plainFill(lot, region, stack);
        benchmark::DoNotOptimize(region.data());
    }
}

void BM_RoomMap64x64x3(benchmark::State& state) { roomMapFromWalls(state, smallLot()); }
void BM_PlainFill64x64x3(benchmark::State& state) { plainFillReference(state, smallLot()); }
void BM_RoomMap256x256x16(benchmark::State& state) { roomMapFromWalls(state, largeLot()); }
void BM_PlainFill256x256x16(benchmark::State& state) { plainFillReference(state, largeLot()); }

BENCHMARK(BM_RoomMap64x64x3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFill64x64x3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomMap256x256x16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFill256x256x16)->Unit(benchmark::kMillisecond);

struct Points {
    std::vector<float> x, y;
    std::vector<int> level;
    std::vector<std::size_t> index; // of each point's quarter
};

// Only the first call's map is used to make the points, so every caller must pass the same one.
// `sizeX` bounds both coordinates, which relies on a square lot.
const Points& randomPoints(const RoomMap& map) {
    static const Points points = [&] {
        Points made;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> along(0.0f, static_cast<float>(map.sizeX));
        for (int i = 0; i < 4096; ++i) {
            float x = along(random), y = along(random);
            int level = static_cast<int>(random() % static_cast<unsigned>(map.levelCount));
            made.x.push_back(x), made.y.push_back(y), made.level.push_back(level);
            int tileX = static_cast<int>(x), tileY = static_cast<int>(y);
            // Offsets from the tile's centre; the larger in size picks the quarter. At (10.9, 4.3)
            // they are 0.4 and -0.2, which gives quarter 1.
            float fx = x - static_cast<float>(tileX) - 0.5f, fy = y - static_cast<float>(tileY) - 0.5f;
            int quarter = std::fabs(fx) > std::fabs(fy) ? (fx > 0.0f ? 1 : 3) : (fy > 0.0f ? 2 : 0);
            made.index.push_back(map.index(level, tileX, tileY, quarter));
        }
        return made;
    }();
    return points;
}

const RoomMap& smallMap() {
    static const RoomMap map(smallLot().graph);
    return map;
}

// Each iteration asks every point once, so the map's fields stay in registers as they would in a caller's loop.
void BM_RoomAt(benchmark::State& state) {
    const RoomMap& map = smallMap();
    const Points& points = randomPoints(map);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < points.x.size(); ++i)
            sum += map.roomAt(points.level[i], points.x[i], points.y[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.x.size()));
}

// Takes the same points as BM_RoomAt, so the gap between the two is the cost of turning a point
// into an index.
void BM_QuartersAtPrecomputedIndex(benchmark::State& state) {
    const RoomMap& map = smallMap();
    const Points& points = randomPoints(map);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < points.index.size(); ++i)
            sum += map.quarters[points.index[i]];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.index.size()));
}

BENCHMARK(BM_RoomAt);
BENCHMARK(BM_QuartersAtPrecomputedIndex);

} // namespace
