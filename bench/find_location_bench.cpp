#include "sim/placement/find_location.h"
#include "support/lot_objects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The search for a free tile on a 64 x 64 lot whose only free tile lies 20 rings out from the start, with a
// blocked-spot test that looks the tile up in a table, beside a plain double loop calling the same test on the
// same 41 x 41 tiles. The target is at most twice the plain loop.
namespace {

constexpr int kSide = 64;
constexpr int kStart = 32;
constexpr int kRings = 20;

struct Lot {
    Lot() : table(kSide * kSide, 1) {
        table[(kStart + kRings) * kSide + kStart + kRings] = 0;
        world.lotExtents = {kSide, kSide};
        world.inTheWayAt = [this](const wrn::sim::SimObject&, float first, float second, int, short) {
            const int x = static_cast<int>(first);
            const int y = static_cast<int>(second);
            return table[static_cast<std::size_t>(x * kSide + y)] != 0;
        };
        search.start = {kStart * 65536 + 32768, kStart * 65536 + 32768};
        search.freeTilesOnly = true;
    }

    std::vector<std::uint8_t> table; // 1 where something is in the way, by first then second
    wrn::sim::World world;
    wrn::sim::SimObject& object = wrn::test::objectIn(world, 2.5f, 2.5f);
    wrn::sim::LocationSearch search;
    wrn::sim::SimRandom random;
};

void FindLocationSpiral(benchmark::State& state) {
    Lot lot;
    for (auto _ : state) {
        const auto found = wrn::sim::findLocation(lot.world, lot.object, lot.search, lot.random);
        if (!found || found->first >> 16 != kStart + kRings) state.SkipWithError("the free tile was not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * (2 * kRings + 1) * (2 * kRings + 1));
}

void PlainLoop(benchmark::State& state) {
    Lot lot;
    for (auto _ : state) {
        int free = 0;
        for (int first = kStart - kRings; first <= kStart + kRings; ++first)
            for (int second = kStart - kRings; second <= kStart + kRings; ++second)
                if (!lot.world.inTheWayAt(lot.object, static_cast<float>(first) + 0.5f,
                                          static_cast<float>(second) + 0.5f, 1, 0))
                    ++free;
        if (free != 1) state.SkipWithError("the plain loop missed the free tile");
        benchmark::DoNotOptimize(free);
    }
    state.SetItemsProcessed(state.iterations() * (2 * kRings + 1) * (2 * kRings + 1));
}

} // namespace

BENCHMARK(FindLocationSpiral);
BENCHMARK(PlainLoop);
