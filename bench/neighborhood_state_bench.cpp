/*
 * Measures three per-neighbor questions to the simulation world, each followed by its reference, a
 * lookup in a plain map. One fixture, built on first use, fills the world and the maps from the
 * same values and is shared by all six benchmarks. Each iteration asks about every neighbor once
 * in the same shuffled order, and the times are reported per neighbor.
 */
#include "sim/core/world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

using wrn::sim::SavedNeighborhood;
using wrn::sim::World;

constexpr int kNeighbors = 500;

// Gives each id its own guid: 1 becomes 0x7A000001 and 500 becomes 0x7A0001F4. The saved neighbor
// and its person's definition both use it, which is what ties them together.
std::uint32_t guidOf(std::int16_t id) { return 0x7A000000u + static_cast<std::uint32_t>(id); }

wrn::objd::ObjectDefinition personOf(std::uint32_t guid) {
    wrn::objd::ObjectDefinition definition;
    definition.words.assign(80, 0);
    definition.words[9] = 2;
    // The guid is split over two 16-bit words, low half first: for neighbor 500 they are 0x01F4
    // and 0x7A00.
    definition.words[14] = static_cast<std::uint16_t>(guid);
    definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    return definition;
}

// 500 neighbors, each with a person on the lot and a relationship towards the next; the lot has copied every
// other neighbor's person data and relationship. Beside it, one plain map per question from the neighbor to the
// answer.
struct Fixture {
    World world;
    std::vector<std::int16_t> ids;
    std::map<std::int16_t, std::vector<std::int16_t>> plainPersonData;
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int32_t>> plainRelationships;
    std::map<std::int16_t, std::int16_t> plainObjects; // by neighbor id

    Fixture() {
        auto saved = std::make_shared<SavedNeighborhood>();
        for (std::int16_t id = 1; id <= kNeighbors; ++id) {
            saved->neighborIds.insert(id);
            saved->neighbors[id].guid = guidOf(id);
            saved->neighbors[id].personData.assign(231, id);
            // The relationships form a ring: 1 points to 2, and 500 wraps round to 1, so every
            // neighbor has exactly one outgoing entry.
            std::int16_t next = static_cast<std::int16_t>(id % kNeighbors + 1);
            saved->relationships[{id, next}] = {1, 2, 3, 4};
            plainPersonData[id] = saved->neighbors[id].personData;
            plainRelationships[{id, next}] = {1, 2, 3, 4};
        }
        // Must precede the loop below, which asks the world about these neighbors.
        world.setNeighborhood(saved);
        for (std::int16_t id = 1; id <= kNeighbors; ++id) {
            std::int16_t object = world.create(0, personOf(guidOf(id)), 0)->id;
            plainObjects[id] = object;
            // Only odd ids get the two calls that make the lot's copies, so half the timed lookups
            // concern a copied neighbor and half don't.
            if (id % 2 == 0) continue;
            world.neighborPersonData(id);
            world.neighborRelationship(id, static_cast<std::int16_t>(id % kNeighbors + 1));
        }
        ids.resize(kNeighbors);
        std::iota(ids.begin(), ids.end(), std::int16_t{1});
        // The shuffle stops the maps from being searched in key order, and the fixed seed keeps
        // the order the same from run to run.
        std::shuffle(ids.begin(), ids.end(), std::mt19937(20261216));
        for (std::int16_t id : ids)
            world.neighborData(id, 0); // fills the cache of live persons
    }
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

// Must give the same neighbor as the constructor's formula, because plainRelationship dereferences
// its find without a test for a missing pair.
std::int16_t nextOf(std::int16_t id) { return static_cast<std::int16_t>(id % kNeighbors + 1); }

void neighborDataField0(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        unsigned seen = 0;
        // Reads the value through the returned pointer, so every neighbor must have an answer.
        for (std::int16_t id : f.ids)
            seen += *f.world.neighborData(id, 0);
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kNeighbors);
}
BENCHMARK(neighborDataField0);

void plainLivePerson(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        unsigned seen = 0;
        for (std::int16_t id : f.ids)
            seen += static_cast<unsigned>(f.plainObjects.find(id)->second);
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kNeighbors);
}
BENCHMARK(plainLivePerson);

void livePersonData(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::uintptr_t seen = 0;
        // Only the addresses are combined, never the data behind them, so the time is that of the
        // lookup alone. A null result would go unnoticed here.
        for (std::int16_t id : f.ids)
            seen ^= reinterpret_cast<std::uintptr_t>(f.world.livePersonData(id));
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kNeighbors);
}
BENCHMARK(livePersonData);

void plainPersonData(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::uintptr_t seen = 0;
        for (std::int16_t id : f.ids)
            seen ^= reinterpret_cast<std::uintptr_t>(&f.plainPersonData.find(id)->second);
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kNeighbors);
}
BENCHMARK(plainPersonData);

void neighborRelationshipIfAny(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::uintptr_t seen = 0;
        for (std::int16_t id : f.ids)
            seen ^= reinterpret_cast<std::uintptr_t>(f.world.neighborRelationshipIfAny(id, nextOf(id)));
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kNeighbors);
}
BENCHMARK(neighborRelationshipIfAny);

void plainRelationship(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::uintptr_t seen = 0;
        for (std::int16_t id : f.ids)
            seen ^= reinterpret_cast<std::uintptr_t>(&f.plainRelationships.find({id, nextOf(id)})->second);
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kNeighbors);
}
BENCHMARK(plainRelationship);

} // namespace
