/*
 * Measures sweepBlocker for walkers on a crowded lot against a bare distance loop. Each benchmark
 * makes its own SweepLot, whose fixed random seed gives both the same positions and paths. The
 * sweep benchmark keeps a clock that runs on across iterations and restarts finished walks, while
 * the reference only reads positions. Both count one item per walker and tick.
 */
#include "sim/core/world.h"
#include "sim/vm/vm.h"
#include "sim/walking/walk_rules.h"

#include "support/memory_code_source.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

// The blocker sweep of 8 walking Zora among 40 standing ones, every walker each tick over 1000 ticks of 33 ms, on a
// 32 by 32 tile lot; beside a plain loop of each walker's distances to the 47 others. A walk that ends starts again
// from its beginning.
namespace {

using namespace wrn::sim;

constexpr int kWalking = 8;
constexpr int kStanding = 40;
constexpr int kTicks = 1000;
constexpr double kTickMs = 33.0;
// At this speed a walker covers 0.066 tiles per tick.
constexpr float kSpeed = 0.002f; // tiles per ms
constexpr std::uint16_t kRoutingTree = 0x1010;

// Turns tiles into fixed point with 16 fractional bits, rounding to the nearest: 1.5 becomes
// 98304. Values must stay below 32768 tiles to fit.
std::int32_t fixed(float tiles) { return static_cast<std::int32_t>(std::lround(tiles * 65536.0f)); }

// The Vm is built from code and the address of world, so both are declared before it and outlive
// it. walkers points at objects that the world made.
struct SweepLot {
    SweepLot() {
        // The sweep benchmark dereferences walkRules, so it must be set before any run.
        world.walkRules = std::make_shared<const LotWalkRules>();
        std::mt19937 random(94);
        std::uniform_real_distribution<float> spot(1.0f, 31.0f);
        for (int i = 0; i < kWalking + kStanding; ++i) {
            wrn::objd::ObjectDefinition definition;
            definition.words.assign(16, 0);
            definition.words[kKindWord] = kPersonKind;
            SimObject& zora = *world.create(0x7F000001, std::move(definition), 0);
            zora.x = fixed(spot(random));
            zora.y = fixed(spot(random));
            if (i < kWalking) {
                walkers.push_back(&zora);
                // The braces evaluate the two draws from left to right, so the target is the same
                // in each SweepLot. Only the first eight Zora draw one.
                walk(zora, {spot(random), spot(random)}, 0.0);
            }
        }
    }

    // Along a path from where the Zora stands, at one speed; driven by a routing frame of its thread.
    void walk(SimObject& zora, WalkPoint to, double now) {
        const WalkPoint from{static_cast<float>(zora.x) / 65536.0f, static_cast<float>(zora.y) / 65536.0f};
        // The middle point is shifted one tile along x, so the path bends: from (4, 6) to (10, 8)
        // it passes through (8, 7).
        const WalkPoint middle{(from.first + to.first) / 2.0f + 1.0f, (from.second + to.second) / 2.0f};
        Walking walking;
        walking.path = WalkPath({from, middle, to}, 0.0f, 0.0f, false);
        walking.plan.distance = walking.path.length();
        // One stretch with equal speeds at both ends, lasting distance divided by speed: 6 tiles
        // take 3000 ms. The plan's distance must therefore be set first.
        walking.plan.speeds = {{kSpeed, kSpeed, walking.plan.distance / kSpeed}};
        walking.setOff = true;
        walking.startedAt = now;
        walking.frameTree = kRoutingTree;
        zora.thread.frames.assign(1, Frame{});
        // The thread's only frame carries the same tree id as frameTree, which marks the walk as
        // belonging to that frame.
        zora.thread.frames[0].treeId = kRoutingTree;
        zora.walking = std::move(walking);
    }

    wrn::test::MemoryCodeSource code;
    World world;
    Vm vm{code, Limits{}, &world};
    ThreadState thread;
    std::vector<SimObject*> walkers;
};

void BM_BlockerSweep(benchmark::State& state) {
    SweepLot lot;
    vm_detail::Execution run(lot.vm, lot.thread, lot.walkers.front());
    const WalkRules& rules = *lot.world.walkRules;
    std::int64_t found = 0;
    // Never set back between iterations, so each one carries on from where the walks stood at the
    // end of the last.
    double now = 0.0;
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick) {
            now += kTickMs;
            for (SimObject* zora : lot.walkers) {
                Walking& walking = *zora->walking;
                // A walk whose time has run out starts over now. Its last sweep is dropped with
                // it, since that belongs to the finished pass along the path.
                if (now > walking.startedAt + rules.walkMs(walking.plan)) {
                    walking.startedAt = now;
                    walking.lastSweep.reset();
                }
                // The comparison binds tighter than +=, so this counts sweeps that found a blocker
                // and doesn't add up ids. The counter then shows the average per iteration, at
                // most 8000.
                found += run.sweepBlocker(*zora, walking, now) != 0;
            }
        }
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kTicks * kWalking);
}
BENCHMARK(BM_BlockerSweep);

void BM_PlainDistances(benchmark::State& state) {
    SweepLot lot;
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick) {
            float sum = 0.0f;
            for (const SimObject* zora : lot.walkers) {
                const float x = static_cast<float>(zora->x) / 65536.0f, y = static_cast<float>(zora->y) / 65536.0f;
                for (const auto& [id, other] : lot.world.objects) {
                    // Leaving out the walker itself gives 47 distances each, 376 per tick.
                    if (other.get() == zora) continue;
                    sum += std::hypot(static_cast<float>(other->x) / 65536.0f - x,
                                      static_cast<float>(other->y) / 65536.0f - y);
                }
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTicks * kWalking);
}
BENCHMARK(BM_PlainDistances);

} // namespace
