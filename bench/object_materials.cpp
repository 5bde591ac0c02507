#include "app/live_lot/object_materials.h"
#include "support/live_lot_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The object materials cache on the furnished sample lot (about a hundred placed objects). A frame without a
// material change should cost at most twice a plain loop that compares the same objects' material states with a
// vector of ints; a repeated model request at most twice one map lookup of its key, the key's making included.
namespace {

wrn::test::LiveLotFixture& furnished() {
    static wrn::test::LiveLotFixture fixture({.furnished = true});
    return fixture;
}

wrn::sim::World& worldOf(wrn::test::LiveLotFixture& lot) { return lot.life->simulation->world(); }

void updateWithoutChanges(benchmark::State& state) {
    wrn::test::LiveLotFixture& lot = furnished();
    app::ObjectMaterials& materials = lot.life->materials;
    materials.update(worldOf(lot), lot.scene);
    for (auto _ : state) {
        materials.update(worldOf(lot), lot.scene);
        benchmark::DoNotOptimize(materials.materialChanges.data());
    }
    state.counters["objects"] = static_cast<double>(lot.scene.placedObjects.size());
}

// The reference: each placed object's live object found and its material state compared once.
void compareStatesPlainly(benchmark::State& state) {
    wrn::test::LiveLotFixture& lot = furnished();
    const wrn::sim::World& world = worldOf(lot);
    const wrn::scene::Scene& scene = lot.scene;
    std::vector<int> seen(wrn::sim::World::kIdSlots, 0);
    for (auto _ : state) {
        std::uint64_t changed = 0;
        for (const wrn::scene::PlacedObject& placed : scene.placedObjects) {
            if (placed.objectId > 32767 || placed.instance < 0 ||
                static_cast<std::size_t>(placed.instance) >= scene.instances.size())
                continue;
            const wrn::sim::SimObject* object = world.find(static_cast<std::int16_t>(placed.objectId));
            if (object && object->materialVersion != seen[placed.objectId]) ++changed;
        }
        benchmark::DoNotOptimize(changed);
    }
}

const wrn::scene::PlacedObject& firstModel() {
    for (const wrn::scene::PlacedObject& placed : furnished().scene.placedObjects)
        if (!placed.model.empty()) return placed;
    return furnished().scene.placedObjects.at(0);
}

// The overrides a hit is asked with: the object's own, else one made up so the key has a part to make.
app::ObjectMaterials::Overrides overridesOf(const wrn::scene::PlacedObject& placed) {
    if (!placed.overrides.empty()) return placed.overrides;
    return {{"Sample-Colour", "Body"}};
}

void repeatedModelHit(benchmark::State& state) {
    wrn::test::LiveLotFixture& lot = furnished();
    const wrn::scene::PlacedObject& placed = firstModel();
    const app::ObjectMaterials::Overrides overrides = overridesOf(placed);
    app::ObjectMaterials& materials = lot.life->materials;
    materials.model(placed.model, overrides, lot.scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(materials.model(placed.model, overrides, lot.scene));
}

// The reference: the same key made and looked up in one map.
void mapLookupOfTheKey(benchmark::State& state) {
    const wrn::scene::PlacedObject& placed = firstModel();
    const app::ObjectMaterials::Overrides overrides = overridesOf(placed);
    std::map<std::string, int> models;
    for (const wrn::scene::PlacedObject& other : furnished().scene.placedObjects)
        models.emplace(wrn::scene::lower(other.model), other.instance);
    std::string key = wrn::scene::lower(placed.model);
    for (const wrn::scenegraph::MaterialOverride& o : overrides)
        key += "|" + wrn::scene::lower(o.subset) + "=" + wrn::scene::lower(o.material);
    models.emplace(key, 1);
    for (auto _ : state) {
        std::string made = wrn::scene::lower(placed.model);
        for (const wrn::scenegraph::MaterialOverride& o : overrides)
            made += "|" + wrn::scene::lower(o.subset) + "=" + wrn::scene::lower(o.material);
        benchmark::DoNotOptimize(models.find(made)->second);
    }
}

BENCHMARK(updateWithoutChanges);
BENCHMARK(compareStatesPlainly);
BENCHMARK(repeatedModelHit);
BENCHMARK(mapLookupOfTheKey);

} // namespace
