#include "app/live_lot/lot_life.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/walking/headings.h"
#include "support/live_lot_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// Placing the furnished sample's objects (about a hundred) in a frame when ten of them move, one of the ten a table
// under a chain of eight objects each in a slot of the next, beside a plain loop that compares every object's
// record with its simulation state and composes once the placement of each of the eighteen that moved (the ten and
// the chain on the table). Placing should cost at most three times the loop; the least that placing must do is
// measured beside it.
namespace {

namespace data = wrn::sim::object_data;
constexpr std::size_t kMovers = 10;
constexpr std::size_t kChain = 9;
constexpr std::int32_t kStep = 65536 / 16;
constexpr std::size_t kPlacementWord = 42; // the two object data words the stand height is given
constexpr std::size_t kPlacementFlags = 68;

struct Furnished {
    Furnished();

    wrn::test::LiveLotFixture lot{{.furnished = true}};
    wrn::scene::ScenePose pose{};
    std::vector<std::uint8_t> shown{};
    std::vector<std::int16_t> movers{}; // the chain's table first
};

Furnished::Furnished() {
    wrn::sim::World& world = lot.life->simulation->world();
    std::vector<std::int16_t> objects;
    for (wrn::scene::PlacedObject& object : lot.scene.placedObjects) {
        const wrn::sim::SimObject* live = world.find(std::int16_t(object.objectId));
        if (object.instance < 0 || !live || wrn::sim::isPerson(*live)) continue;
        objects.push_back(std::int16_t(object.objectId));
        if (objects.size() <= kChain) object.slots = {{.key = 1, .place = wrn::scene::Transform::at(0, 0, 1, 0)}};
    }
    for (std::size_t k = 1; k < kChain; ++k) {
        world.find(objects[k])->objectData[data::kContainer] = objects[k - 1];
        world.find(objects[k])->objectData[data::kContainerSlot] = 0;
    }
    movers.push_back(objects[0]);
    for (std::size_t k = kChain; movers.size() < kMovers; ++k)
        movers.push_back(objects.at(k));
    shown.assign(lot.scene.instances.size(), 1);
    lot.life->traceIn(lot.scene, pose, shown);
}

Furnished& furnished() {
    static Furnished f;
    return f;
}

// Every mover steps a sixteenth of a tile, back and forth.
void stepMovers(Furnished& f, bool out) {
    wrn::sim::World& world = f.lot.life->simulation->world();
    for (const std::int16_t id : f.movers)
        world.find(id)->x += out ? kStep : -kStep;
}

void placeMovedObjects(benchmark::State& state) {
    Furnished& f = furnished();
    bool out = true;
    for (auto _ : state) {
        stepMovers(f, out);
        out = !out;
        f.lot.life->movedInstances.clear();
        f.lot.life->placeObjects(f.lot.scene);
        benchmark::DoNotOptimize(f.lot.life->movedInstances.data());
    }
    state.counters["moved"] = double(f.lot.life->movedInstances.size());
    state.counters["objects"] = double(f.lot.scene.placedObjects.size());
}

// The reference: one record compared per object, read where the simulation keeps it, and the placements of what
// moved composed once: an object on the lot from its own record, one in a slot from its container's new placement
// (the chain's objects follow their table, each after its container). With `standing`, the least that placing must
// do: a moved object on the lot also gets its stand height.
struct Record {
    std::int32_t x = 0, y = 0, level = 0;
    std::int16_t direction = 0, container = 0, slot = 0;
    bool operator==(const Record&) const = default;
};

void compareAndComposeMoved(benchmark::State& state, bool standing) {
    Furnished& f = furnished();
    const wrn::sim::World& world = f.lot.life->simulation->world();
    wrn::scene::Scene& scene = f.lot.scene;
    std::vector<Record> records(32768);
    std::vector<std::uint32_t> movedIn(32768);
    std::vector<wrn::scene::Transform> places(32768);
    std::vector<std::size_t> placedAt(32768);
    for (std::size_t index = 0; index < scene.placedObjects.size(); ++index) {
        const wrn::scene::PlacedObject& object = scene.placedObjects[index];
        placedAt[object.objectId] = index;
        places[object.objectId] = scene.instances[std::size_t(object.instance)].transform;
    }
    std::vector<std::pair<std::uint64_t, wrn::scene::Transform>> moved;
    std::uint32_t frame = 0;
    bool out = true;
    for (auto _ : state) {
        stepMovers(f, out);
        out = !out;
        moved.clear();
        ++frame;
        for (const wrn::scene::PlacedObject& object : scene.placedObjects) {
            const wrn::sim::SimObject* live = world.findIncludingRemoved(std::int16_t(object.objectId));
            if (!live) continue;
            const Record now{live->x,
                             live->y,
                             live->level,
                             live->objectData[data::kDirection],
                             live->objectData[data::kContainer],
                             live->objectData[data::kContainerSlot]};
            const bool containerMoved = now.container >= 1 && movedIn[std::size_t(now.container)] == frame;
            Record& record = records[object.objectId];
            if (record == now && !containerMoved) continue;
            record = now;
            movedIn[object.objectId] = frame;
            wrn::scene::Transform& place = places[object.objectId];
            if (now.container >= 1) {
                const wrn::scene::PlacedObject& holder = scene.placedObjects[placedAt[std::size_t(now.container)]];
                place = places[std::size_t(now.container)] * *holder.slots[std::size_t(now.slot)].place;
            } else {
                const float x = float(now.x) / 65536;
                const float y = float(now.y) / 65536;
                const float h =
                    standing ? scene.standHeight(now.level, x, y, now.direction, live->objectData[kPlacementWord],
                                                 live->objectData[kPlacementFlags])
                             : 0;
                place = object.transform * wrn::scene::Transform::at(x, y, h, wrn::sim::compassHeading(now.direction));
            }
            moved.emplace_back(std::uint64_t(object.instance), place);
        }
        benchmark::DoNotOptimize(moved.data());
    }
    state.counters["moved"] = double(moved.size());
}

void compareAndCompose(benchmark::State& state) { compareAndComposeMoved(state, false); }
void compareStandAndCompose(benchmark::State& state) { compareAndComposeMoved(state, true); }

BENCHMARK(placeMovedObjects);
BENCHMARK(compareAndCompose);
BENCHMARK(compareStandAndCompose);

} // namespace
