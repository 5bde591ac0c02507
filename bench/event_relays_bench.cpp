#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/animation/event_relays.h"
#include "sim/vm/vm.h"

#include "support/memory_code_source.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The relay step over a lot of 300 objects, 40 of them Zora with two overlays and two animations whose events
// lie ahead, beside a plain loop over the same ids that only looks the objects up.
namespace {

using namespace wrn::sim;

constexpr int kObjects = 300;
constexpr int kAnimated = 40;
constexpr std::uint32_t kGroup = 0x7F000001;
constexpr double kNow = 1500.0;

struct Lot {
    Lot() {
        for (const char* name : {"a2o-stand-idle-look-around", "a2o-wave-hello-overlay"})
            events[name] = {{900.0f, 1, ""}, {1200.0f, 0, "a2o-footstep"}, {1800.0f, 2, ""}};
        world.animationEvents = [this](const std::string& name) -> const std::vector<AnimationEvent>& {
            return events.at(name);
        };
        world.animationSound = [](std::int16_t, const std::string&) {};
        wrn::objd::ObjectDefinition definition;
        definition.words.assign(16, 0);
        for (int i = 0; i < kObjects; ++i) {
            SimObject* object = world.create(kGroup, definition, 0);
            ids.push_back(object->id);
            if (i % (kObjects / kAnimated) == 0) animate(*object);
        }
    }

    // Started at 1000 ms: the first events fall at 1900 ms, after the relay's time.
    static void animate(SimObject& object) {
        PlayingOverlay overlay;
        overlay.name = "a2o-wave-hello-overlay";
        overlay.startMs = 1000.0;
        overlay.lengthMs = 2000.0f;
        overlay.eventTree = 0x0100;
        overlay.fadeOutMs = 233.0f;
        object.overlays.assign(2, overlay);
        PlayingAnimation clip;
        clip.name = "a2o-stand-idle-look-around";
        clip.startMs = 1000.0;
        clip.lengthMs = 3000.0f;
        clip.eventTree = 0x0100;
        clip.endEvents = true;
        clip.fadeOutMs = 233.0f;
        object.animation = clip;
        object.secondAnimation = clip;
    }

    std::unordered_map<std::string, std::vector<AnimationEvent>> events; // one list per name, as the live lot keeps
    wrn::test::MemoryCodeSource code;
    World world;
    Vm vm{code, Limits{}, &world};
    std::vector<std::int16_t> ids;
};

Lot& lot() {
    static Lot made;
    return made;
}

void relayStep(benchmark::State& state) {
    Lot& fixture = lot();
    int failures = 0;
    const ObjectRunFailed failed = [&failures](std::int16_t, const RunResult&) { ++failures; };
    for (auto _ : state)
        relayEvents(fixture.world, fixture.vm, kNow, failed);
    if (failures != 0) state.SkipWithError("an event was told");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(relayStep);

void lookUpOnly(benchmark::State& state) {
    Lot& fixture = lot();
    for (auto _ : state) {
        std::uintptr_t seen = 0;
        for (std::int16_t id : fixture.ids)
            seen ^= reinterpret_cast<std::uintptr_t>(fixture.world.find(id));
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(lookUpOnly);

} // namespace
