#include "sim/core/world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

using wrn::sim::SimObject;
using wrn::sim::World;

constexpr int kLookupObjects = 2000;
constexpr int kRoundObjects = 1000;
constexpr std::size_t kRoundSlots = 2;

// A definition the size of the game's: 80 words, a GUID, no person.
wrn::objd::ObjectDefinition sampleDefinition() {
    wrn::objd::ObjectDefinition definition;
    definition.name = "Chair - Dining";
    definition.words.assign(80, 0);
    definition.words[14] = 0x1234;
    definition.words[15] = 0x5678;
    return definition;
}

std::vector<int> shuffledIds() {
    std::vector<int> ids(kLookupObjects);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(20260101));
    return ids;
}

// A World of 2,000 live objects, and the same objects indexed by a plain vector.
struct Lookups {
    World world;
    std::vector<SimObject*> plain;
    std::vector<int> ids = shuffledIds();

    Lookups() : plain(kLookupObjects + 1, nullptr) {
        for (int i = 0; i < kLookupObjects; ++i) {
            SimObject* object = world.create(0, sampleDefinition(), 0);
            plain[object->id] = object;
        }
    }
};

Lookups& lookups() {
    static Lookups made;
    return made;
}

// Every answer is read into a checksum, so that neither loop can skip its loads.
void worldFind(benchmark::State& state) {
    Lookups& fixture = lookups();
    for (auto _ : state) {
        std::uintptr_t seen = 0;
        for (int id : fixture.ids)
            seen ^= reinterpret_cast<std::uintptr_t>(fixture.world.find(id));
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kLookupObjects);
}
BENCHMARK(worldFind);

void plainIndex(benchmark::State& state) {
    Lookups& fixture = lookups();
    for (auto _ : state) {
        std::uintptr_t seen = 0;
        for (int id : fixture.ids)
            seen ^= reinterpret_cast<std::uintptr_t>(fixture.plain[id]);
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kLookupObjects);
}
BENCHMARK(plainIndex);

void worldNextAfterWalk(benchmark::State& state) {
    Lookups& fixture = lookups();
    auto any = [](const SimObject&) { return true; };
    for (auto _ : state) {
        int seen = 0;
        for (SimObject* object = fixture.world.nextAfter(0, any); object;
             object = fixture.world.nextAfter(object->id, any))
            seen += object->id;
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kLookupObjects);
}
BENCHMARK(worldNextAfterWalk);

// Reads each object's id, as the World's walk does to go on from it.
void plainWalk(benchmark::State& state) {
    Lookups& fixture = lookups();
    for (auto _ : state) {
        int seen = 0;
        for (SimObject* object : fixture.plain)
            if (object) seen += object->id;
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kLookupObjects);
}
BENCHMARK(plainWalk);

// One round: 1,000 objects of two container slots made, removed and purged, their ids then taken by the route
// world as a tick would.
void worldRound(benchmark::State& state) {
    World world;
    const wrn::objd::ObjectDefinition definition = sampleDefinition();
    std::vector<SimObject*> made(kRoundObjects);
    for (auto _ : state) {
        for (SimObject*& object : made)
            object = world.create(0, definition, kRoundSlots);
        for (SimObject* object : made)
            world.removeOne(*object);
        world.purge();
        world.changedIds.clear();
    }
    state.SetItemsProcessed(state.iterations() * kRoundObjects);
}
BENCHMARK(worldRound);

// Objects made and destroyed without a registry: bare, and with the definition and lists a World's object gets.
void plainRound(benchmark::State& state, bool sameContents) {
    const wrn::objd::ObjectDefinition definition = sampleDefinition();
    std::vector<std::unique_ptr<SimObject>> made(kRoundObjects);
    for (auto _ : state) {
        for (auto& object : made) {
            object = std::make_unique<SimObject>();
            if (!sameContents) continue;
            object->definition = definition;
            object->attributes.assign(8, 0);
            object->slotContents.assign(kRoundSlots, 0);
        }
        for (auto& object : made)
            object.reset();
    }
    state.SetItemsProcessed(state.iterations() * kRoundObjects);
}
BENCHMARK_CAPTURE(plainRound, bare, false);
BENCHMARK_CAPTURE(plainRound, sameContents, true);

} // namespace
