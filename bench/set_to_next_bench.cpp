#include "sim/placement/snap.h"
#include "sim/primitives/objects/set_to_next.h"
#include "support/primitive_harness.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// A behaviour loop over 1,500 objects: one Set to Next instruction per object through the single-instruction
// harness, for the creation order (type 0), the humans by id (type 1) and the objects on one tile (type 8), each
// beside a plain loop over the World's objects applying the same filter. The target is at most three times the
// plain loop.
namespace {

using wrn::sim::SimObject;
using wrn::test::ObjectSpec;
using wrn::test::PrimitiveHarness;

constexpr int kObjects = 1500;
constexpr std::size_t kFilterData = 56;
constexpr std::size_t kHiddenData = 107;

// 1,500 human persons, every one on tile (4, 4).
struct Lot {
    Lot() {
        wrn::sim::vm_detail::installSetToNext(lot.vm.hooks);
        for (int i = 0; i < kObjects; ++i) {
            SimObject& zora = lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind});
            zora.ensurePersonData();
            wrn::sim::SnapTarget target;
            target.first = 4 * 65536 + 32768;
            target.second = 4 * 65536 + 32768;
            wrn::sim::snapTo(lot.world, zora, target);
        }
    }
    PrimitiveHarness lot;
};

bool passes(const SimObject& object) {
    return !object.removed && (object.objectData[kFilterData] & 5) == 0 && object.objectData[kHiddenData] == 0;
}

// From 0 until the search answers false; the tile search goes round its tile from the first object instead.
void runSearch(benchmark::State& state, std::uint8_t type) {
    Lot lot;
    const wrn::bhav::Instruction instruction = wrn::test::instructionOf(31, {0, 0, 0, 0, type});
    std::int16_t& current = lot.lot.frame().stackObject;
    const bool roundTheTile = type == 8;
    std::int64_t visited = 0;
    for (auto _ : state) {
        current = roundTheTile ? 1 : 0;
        for (int i = 0; i < kObjects; ++i) {
            if (!lot.lot.step(instruction).branch) break;
            ++visited;
        }
        if (!roundTheTile && lot.lot.step(instruction).branch) state.SkipWithError("the search went past the end");
    }
    if (visited != state.iterations() * kObjects) state.SkipWithError("the search missed objects");
    state.SetItemsProcessed(visited);
}

void SetToNextCreationOrder(benchmark::State& state) { runSearch(state, 0); }
void SetToNextHumans(benchmark::State& state) { runSearch(state, 1); }
void SetToNextSameTile(benchmark::State& state) { runSearch(state, 8); }

void PlainCreationOrder(benchmark::State& state) {
    Lot lot;
    for (auto _ : state) {
        int visited = 0;
        for (SimObject* object = lot.lot.world.nextInList(0, passes); object;
             object = lot.lot.world.nextInList(object->id, passes))
            benchmark::DoNotOptimize(++visited);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void PlainHumans(benchmark::State& state) {
    Lot lot;
    auto human = [](const SimObject& object) {
        return wrn::sim::isPerson(object) && (*object.personData)[186] == 0 && passes(object);
    };
    for (auto _ : state) {
        int visited = 0;
        for (SimObject* object = lot.lot.world.nextAfter(0, human); object;
             object = lot.lot.world.nextAfter(object->id, human))
            benchmark::DoNotOptimize(++visited);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void PlainSameTile(benchmark::State& state) {
    Lot lot;
    const SimObject& first = *lot.lot.world.find(1);
    auto onTile = [&first](const SimObject& object) {
        return object.onGrid && object.tileX == first.tileX && object.tileY == first.tileY &&
               object.tileLevel == first.tileLevel && passes(object);
    };
    for (auto _ : state) {
        int visited = 0;
        for (SimObject* object = lot.lot.world.nextAfter(0, onTile); object;
             object = lot.lot.world.nextAfter(object->id, onTile))
            benchmark::DoNotOptimize(++visited);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

} // namespace

BENCHMARK(SetToNextCreationOrder);
BENCHMARK(PlainCreationOrder);
BENCHMARK(SetToNextHumans);
BENCHMARK(PlainHumans);
BENCHMARK(SetToNextSameTile);
BENCHMARK(PlainSameTile);
