#include "app/live_lot/lot_life.h"
#include "support/live_lot_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// One frame of the live lot on the furnished sample lot (8 Zora and about a hundred objects), paused so that no
// tick runs, beside a plain loop that visits the same actors and placed objects once, as the frame's own steps
// visit them. The frame should cost at most three times the loop.
namespace {

wrn::test::LiveLotFixture& furnished() {
    static wrn::test::LiveLotFixture fixture({.furnished = true});
    static const bool paused = [] {
        fixture.life->setPaused(true);
        return true;
    }();
    (void)paused;
    return fixture;
}

void pausedLotFrame(benchmark::State& state) {
    wrn::test::LiveLotFixture& lot = furnished();
    for (auto _ : state) {
        lot.life->update(16, lot.scene);
        benchmark::DoNotOptimize(lot.life->held);
    }
    state.counters["actors"] = static_cast<double>(lot.scene.actors.size() + lot.scene.objectActors.size());
    state.counters["objects"] = static_cast<double>(lot.scene.placedObjects.size());
}

// The reference: every actor's held and skinned parts and every placed object touched once.
void visitActorsAndObjects(benchmark::State& state) {
    const wrn::scene::Scene& scene = furnished().scene;
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const auto* actors : {&scene.actors, &scene.objectActors})
            for (const wrn::scene::Actor& actor : *actors) {
                sum += static_cast<std::uint64_t>(actor.id);
                for (const wrn::scene::Actor::Held& held : actor.held)
                    sum += held.instance;
                for (const wrn::scene::Actor::Skinned& part : actor.skinned)
                    sum += part.instance;
            }
        for (const wrn::scene::PlacedObject& object : scene.placedObjects)
            sum += object.objectId + static_cast<std::uint64_t>(object.instance);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(pausedLotFrame);
BENCHMARK(visitActorsAndObjects);

} // namespace
