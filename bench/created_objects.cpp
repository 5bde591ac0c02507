#include "app/live_lot/lot_life.h"
#include "sim/core/sim_object.h"
#include "support/live_lot_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

// A frame's look for objects and Zora that the simulation made, changed or took away, on the furnished sample (about
// a hundred objects and eight Zora) when nothing did, beside a plain loop that compares every placed object's
// material state with a map entry once. The quiet frame should cost at most twice the loop.
namespace {

struct Furnished {
    Furnished() {
        shown.assign(lot.scene.instances.size(), 1);
        lot.life->traceIn(lot.scene, pose, shown);
        // The first pass is a full one; every later frame here is quiet.
        lot.life->addCreatedObjects(lot.scene, true);
    }

    wrn::test::LiveLotFixture lot{{.furnished = true}};
    wrn::scene::ScenePose pose{};
    std::vector<std::uint8_t> shown{};
};

Furnished& furnished() {
    static Furnished f;
    return f;
}

void quietFrame(benchmark::State& state) {
    Furnished& f = furnished();
    for (auto _ : state) {
        f.lot.life->addCreatedObjects(f.lot.scene, true);
        benchmark::DoNotOptimize(f.lot.life->createdObjectsDone);
    }
    state.counters["objects"] = double(f.lot.scene.placedObjects.size());
    state.counters["drawn"] = double(f.lot.life->createdObjects.size());
}

// The reference: each placed object's live material state against its entry.
void compareMaterialStates(benchmark::State& state) {
    Furnished& f = furnished();
    const wrn::sim::World& world = f.lot.life->simulation->world();
    std::map<std::int16_t, std::int32_t> states;
    for (const wrn::scene::PlacedObject& object : f.lot.scene.placedObjects)
        states[std::int16_t(object.objectId)] = 0;
    for (auto _ : state) {
        std::size_t changed = 0;
        for (const wrn::scene::PlacedObject& object : f.lot.scene.placedObjects) {
            const wrn::sim::SimObject* live = world.find(std::int16_t(object.objectId));
            if (live && live->materialVersion != states[std::int16_t(object.objectId)]) ++changed;
        }
        benchmark::DoNotOptimize(changed);
    }
}

BENCHMARK(quietFrame);
BENCHMARK(compareMaterialStates);

} // namespace
