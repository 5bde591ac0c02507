/*
 * Measures two uses of a RouteGrid, replacing the rings of moving Zora and asking for the passage
 * at a point, each beside a plain way to the same result. A seeded Level makes the items, and
 * every benchmark builds its grid from an identical one. The scan reference works out a passage
 * from the item list alone, so it also serves as a check: the point benchmark compares both
 * answers for every query before its clock starts and gives up on a mismatch.
 */
#include "sim/routing/route_grid.h"

#include "sim/routing/route_items.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// A 64 x 64 level of about 3000 route items: floor tiles, walls around rooms, 200 object footprints and the three
// rings of ten standing Zora. A tick moves the ten Zora and files their rings again; the reference builds the
// grid again from every item. A point query finds the leaf and its passage; the reference scans every item.
namespace {

using wrn::sim::RouteGrid;
using wrn::sim::RouteItem;
using wrn::sim::RouteItemKind;
using wrn::sim::RouteRect;
using namespace wrn::sim::test_routes;

constexpr float kLevel = 64.0f;
constexpr int kZora = 10;
constexpr unsigned kFirstZora = 5000;

void addRings(std::vector<RouteItem>& items, float x, float y, unsigned id) {
    const float grow[] = {0.375f, 0.1875f, 0.0625f};
    const float cost[] = {5.0f, 7.5f, 10.0f};
    for (int ring = 0; ring < 3; ++ring) {
        const float reach = 0.1f + grow[ring];
        items.push_back(
            routeItem(RouteItemKind::ZoraRing, {x - reach, y - reach, x + reach, y + reach}, cost[ring], 1, id));
    }
}

// Objects and rings draw from one generator in turn, so changing the number of objects also moves
// every ring. Ids must not meet: walls take 100 to 531, objects 1000 to 1199, Zora 5000 to 5009.
struct Level {
    std::vector<RouteItem> items;                 // everything but the rings
    std::vector<std::vector<RouteItem>> ringSets; // the Zora's rings at 16 sets of places, taken in turn
    std::vector<unsigned> zoraIds;
    std::mt19937 random{7};

    Level() {
        // Floor tiles over a 48 x 48 house, some dearer.
        for (int x = 8; x < 56; ++x) {
            for (int y = 8; y < 56; ++y) {
                const float cost = (x + y) % 7 == 0 ? 2.0f : 1.0f;
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                items.push_back(floorItem({fx, fy, fx + 1, fy + 1}, cost));
            }
        }
        // Walls of 6 x 6 rooms, tile by tile, with their margins.
        unsigned wall = 100;
        for (int line = 8; line <= 56; line += 6) {
            for (int along = 8; along < 56; along += 2) {
                const float l = static_cast<float>(line);
                const float a = static_cast<float>(along);
                items.push_back(wallItem({l - 0.075f, a, l + 0.075f, a + 2}, wall));
                items.push_back(wallItem({a, l - 0.075f, a + 2, l + 0.075f}, wall + 1));
                wall += 2;
            }
        }
        std::uniform_real_distribution<float> place(9.0f, 54.0f);
        for (unsigned object = 0; object < 200; ++object) {
            const float x = place(random);
            const float y = place(random);
            items.push_back(footprintItem({x, y, x + 0.9f, y + 0.6f}, 1000 + object));
        }
        for (int zora = 0; zora < kZora; ++zora)
            zoraIds.push_back(kFirstZora + static_cast<unsigned>(zora));
        for (int set = 0; set < 16; ++set) {
            // The reference holds only until the next emplace_back, which may move the sets.
            std::vector<RouteItem>& rings = ringSets.emplace_back();
            for (unsigned id : zoraIds)
                addRings(rings, place(random), place(random), id);
        }
    }

    RouteGrid build() const {
        RouteGrid grid(kLevel, kLevel);
        for (const RouteItem& made : items)
            grid.add(made);
        for (const RouteItem& made : ringSets[0])
            grid.add(made);
        return grid;
    }
};

void BM_RingTick(benchmark::State& state) {
    Level level;
    RouteGrid grid = level.build();
    std::size_t tick = 0;
    for (auto _ : state) {
        // The old rings must go before the new ones come, because both carry the same ids and a
        // later remove would take the new ones too. The grid starts with set 0, so the first tick
        // files set 1.
        grid.remove(RouteItemKind::ZoraRing, level.zoraIds);
        for (const RouteItem& ring : level.ringSets[++tick % level.ringSets.size()])
            grid.add(ring);
        benchmark::DoNotOptimize(grid.cells.data());
    }
    state.counters["items"] = static_cast<double>(grid.items.size());
    state.counters["cells"] = static_cast<double>(grid.cells.size());
}
BENCHMARK(BM_RingTick)->Unit(benchmark::kMicrosecond);

void BM_ReferenceRebuild(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        RouteGrid grid = level.build();
        benchmark::DoNotOptimize(grid.cells.data());
    }
}
BENCHMARK(BM_ReferenceRebuild)->Unit(benchmark::kMicrosecond);

// Points cover the whole level, not just the house from 8 to 56, so close to half of them meet no
// floor tile.
std::vector<std::pair<float, float>> queryPoints() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(0.0f, kLevel);
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 10000; ++i)
        points.emplace_back(coordinate(random), coordinate(random));
    return points;
}

// Strict comparison: rectangles that only share an edge do not overlap, nor does one without area.
bool overlaps(const RouteRect& a, const RouteRect& b) {
    return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) && std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}

// The passage of the items over a point's eighth-tile cell, which are exactly those of the leaf holding it:
// one pass over all items gathers them, then the passage rules fold them.
RouteGrid::Passage scannedPassage(const std::vector<RouteItem>& items, float x, float y,
                                  std::vector<const RouteItem*>& over) {
    // Rounds down to the eighth-tile cell: 10.3 * 8 = 82.4 becomes 82, so the cell runs from 10.25
    // to 10.375.
    const float x0 = std::floor(x * 8.0f) / 8.0f;
    const float y0 = std::floor(y * 8.0f) / 8.0f;
    const RouteRect cell{x0, y0, x0 + 0.125f, y0 + 0.125f};
    over.clear();
    for (const RouteItem& made : items) {
        if (overlaps(made.rect, cell)) over.push_back(&made);
    }
    // Floor and doorway must be known before the fold, since a doorway anywhere in the list lifts
    // the blocking items ahead of it as well.
    bool floor = false, doorway = false;
    for (const RouteItem* made : over) {
        floor = floor || made->floor;
        doorway = doorway || made->kind == RouteItemKind::Doorway;
    }
    if (!floor) return {RouteGrid::kNoFloor, FLT_MAX};
    // Costs combine by maximum, not by sum: items of 2 and 7.5 give 7.5. Starting at 1 means that
    // no item can make a leaf cheaper than that.
    RouteGrid::Passage passage{0, 1.0f};
    for (const RouteItem* made : over) {
        if (made->kind == RouteItemKind::DoorSide || (doorway && made->block >= 2)) continue;
        passage.block = std::max(passage.block, made->block);
        passage.cost = std::max(passage.cost, made->cost);
    }
    if (passage.block >= 2) passage.cost = FLT_MAX;
    return passage;
}

void BM_PointPassage(benchmark::State& state) {
    const Level level;
    const RouteGrid grid = level.build();
    const auto points = queryPoints();
    std::vector<const RouteItem*> over;
    for (const auto& [x, y] : points) {
        const RouteGrid::Passage got = grid.passage(grid.cells[static_cast<std::size_t>(grid.leafAt(x, y))], nullptr);
        const RouteGrid::Passage want = scannedPassage(grid.items, x, y, over);
        // Exact float comparison works because the scan only picks stored costs and never computes
        // new ones. Returning here skips the timed loop, so a wrong grid yields no timing.
        if (got.block != want.block || got.cost != want.cost) {
            state.SkipWithError("the grid's passage differs from the scan's");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto& [x, y] : points) {
            benchmark::DoNotOptimize(grid.passage(grid.cells[static_cast<std::size_t>(grid.leafAt(x, y))], nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_PointPassage)->Unit(benchmark::kMicrosecond);

// Scans `grid.items` for each of the 10000 points, about 30 million overlap tests an iteration,
// hence the coarser time unit.
void BM_ReferenceScan(benchmark::State& state) {
    const Level level;
    const RouteGrid grid = level.build();
    const auto points = queryPoints();
    std::vector<const RouteItem*> over;
    for (auto _ : state) {
        for (const auto& [x, y] : points)
            benchmark::DoNotOptimize(scannedPassage(grid.items, x, y, over));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_ReferenceScan)->Unit(benchmark::kMillisecond);

} // namespace
