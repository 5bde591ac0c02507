#include "sim/core/world.h"
#include "sim/vm/vm.h"
#include "sim/walking/walk_queries.h"
#include "sim/walking/walk_rules.h"

#include "support/memory_code_source.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

// One walking step of 8 walking Zora every tick over 1000 ticks of 33 ms on a 32 by 32 tile lot: the blocker sweep,
// the move along the plan and the walk clip it shows; beside the plain walked distance and path point of the same
// Zora at the same times. A walk that ends starts again from its beginning.
namespace {

using namespace wrn::sim;

constexpr int kWalking = 8;
constexpr int kTicks = 1000;
constexpr double kTickMs = 33.0;
constexpr float kSpeed = 0.002f; // tiles per ms
constexpr std::uint16_t kRoutingTree = 0x1010;

std::int32_t fixed(float tiles) { return static_cast<std::int32_t>(std::lround(tiles * 65536.0f)); }

struct Walker {
    SimObject* zora = nullptr;
    WalkPoint from;
};

struct WalkingLot {
    WalkingLot() {
        world.walkRules = std::make_shared<const LotWalkRules>();
        std::mt19937 random(95);
        std::uniform_real_distribution<float> spot(1.0f, 31.0f);
        for (int i = 0; i < kWalking; ++i) {
            wrn::objd::ObjectDefinition definition;
            definition.words.assign(16, 0);
            definition.words[kKindWord] = kPersonKind;
            SimObject& zora = *world.create(0x7F000001, std::move(definition), 0);
            const WalkPoint from{spot(random), spot(random)};
            walkers.push_back({&zora, from});
            walk(zora, from, {spot(random), spot(random)});
        }
    }

    // Along a bent path from `from`, at one speed, with one walk loop; driven by a routing frame of its thread.
    static void walk(SimObject& zora, WalkPoint from, WalkPoint to) {
        const WalkPoint middle{(from.first + to.first) / 2.0f + 1.0f, (from.second + to.second) / 2.0f};
        Walking walking;
        walking.route.points = {from, to};
        walking.path = WalkPath({from, middle, to}, 0.0f, 0.0f, false);
        walking.plan.distance = walking.path.length();
        walking.plan.speeds = {{kSpeed, kSpeed, walking.plan.distance / kSpeed}};
        WalkSegment loop;
        loop.kind = kSegmentLoop;
        loop.clip.name = "a-walk";
        loop.clip.durationMs = 1000.0f;
        loop.end = walking.plan.distance;
        walking.plan.segments = {loop};
        walking.setOff = true;
        walking.frameTree = kRoutingTree;
        zora.thread.frames.assign(1, Frame{});
        zora.thread.frames[0].treeId = kRoutingTree;
        zora.walking = std::move(walking);
        zora.x = fixed(from.first);
        zora.y = fixed(from.second);
    }

    wrn::test::MemoryCodeSource code;
    World world;
    Vm vm{code, Limits{}, &world};
    ThreadState thread;
    std::vector<Walker> walkers;
};

void BM_WalkingStep(benchmark::State& state) {
    WalkingLot lot;
    vm_detail::Execution run(lot.vm, lot.thread, lot.walkers.front().zora);
    std::int64_t blocked = 0;
    double now = 0.0;
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick) {
            now += kTickMs;
            for (const Walker& walker : lot.walkers) {
                SimObject& zora = *walker.zora;
                Walking& walking = *zora.walking;
                blocked += run.sweepBlocker(zora, walking, now) != 0;
                std::int16_t blocker = 0;
                if (!run.walkTo(zora, walking, now, blocker)) continue;
                // Back to the start for another lap.
                walking.arrived = false;
                walking.startedAt = now;
                walking.lastSweep.reset();
                zora.x = fixed(walker.from.first);
                zora.y = fixed(walker.from.second);
            }
        }
    }
    state.counters["blocked"] = benchmark::Counter(static_cast<double>(blocked), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kTicks * kWalking);
}
BENCHMARK(BM_WalkingStep);

void BM_PlainWalkedPoint(benchmark::State& state) {
    WalkingLot lot;
    double now = 0.0;
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick) {
            now += kTickMs;
            float sum = 0.0f;
            for (const Walker& walker : lot.walkers) {
                Walking& walking = *walker.zora->walking;
                if (now - walking.startedAt > walkMs(walking.plan)) walking.startedAt = now;
                const float d = walkedAt(walking.plan, static_cast<float>(now - walking.startedAt));
                const PathPose pose = walking.path.at(d);
                sum += pose.point.first + pose.point.second;
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTicks * kWalking);
}
BENCHMARK(BM_PlainWalkedPoint);

} // namespace
