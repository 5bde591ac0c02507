/*
 * Measures the three jobs of a RouteWorld, building it, updating it for moved objects and ringing
 * walking Zora, and beside each the bare grid calls that the job comes down to. All benchmarks
 * share one Lot, and each builds its own RouteWorld from it before or inside its loop. The
 * references take their items from such a built world, so both sides file the same data and the
 * gap between them is the cost of finding out what to file. Whoever moves objects of the shared
 * lot must put them back, or later benchmarks would start from other places.
 */
#include "sim/routing/route_world.h"

#include "sim/routing/lot_route_items.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"
#include "support/route_lot_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A 64 x 64 lot of 4 storeys with 2000 walls (every fifth a fence, every seventh a 45-degree run), floors on every
// storey and 1500 objects, 200 of them doors. Building the route world with its objects, beside adding the same
// items, made before the clock starts, to fresh grids of the same sizes; updating it for 30 moved objects, beside
// replaying the same remove and add calls on copies of its grids; ringing 8 walking Zora, beside one remove and three
// adds each. The targets: the build within 1.5x, the update within 2x, the rings within 1.3x of their references.
namespace {

using namespace wrn;

constexpr int kSide = 64;
constexpr int kStoreys = 4;
constexpr int kWalls = 2000;
constexpr int kObjects = 1500;
constexpr int kDoors = 200;
constexpr int kMoved = 30;
constexpr int kZora = 8;
constexpr short kFirstZora = 3000;
constexpr std::uint32_t kDoorGuid = 0x2000;
constexpr std::uint32_t kBoxGuid = 0x3000;
constexpr std::uint32_t kModelGuid = 0x3001;
constexpr std::uint32_t kBlockingFence = 0x10001;
constexpr std::uint32_t kOpenFence = 0x10002;
constexpr sim::RouteItemKind kObjectKinds[] = {sim::RouteItemKind::ObjectFootprint, sim::RouteItemKind::Doorway,
                                               sim::RouteItemKind::DoorSide};

slot::Entry boneSlot(std::uint32_t name) {
    slot::Entry entry;
    entry.type = 3;
    entry.targetFlags = 0x20000;
    entry.routeFlags = 0x1000;
    entry.bone = name;
    return entry;
}

// Tells the route world which fence styles block: of the two used here, kBlockingFence does and
// kOpenFence does not.
bool fenceBlocks(unsigned style) { return style == kBlockingFence; }

// 500 walls a storey: unit walls along the tile lines of rooms, fences and diagonal runs among them.
void addWalls(test::RouteLotBuilder& lot) {
    std::uint32_t id = 1;
    for (int storey = 0; storey < kStoreys; ++storey) {
        for (int i = 0; i < kWalls / kStoreys; ++i, ++id) {
            const float line = static_cast<float>(4 + (i % 15) * 4);
            const float along = static_cast<float>(2 + (i / 15) % 58 + storey);
            const bool across = (i / 15 / 58) % 2 == 1 || i % 2 == 1;
            // Tested before the fences, so a wall divisible by both 7 and 5, such as 35, becomes a
            // diagonal and not a fence.
            if (i % 7 == 0) {
                lot.wall(id, storey, {along, line}, {along + 2, line + 2});
                continue;
            }
            const std::uint32_t style =
                i % 5 == 0 ? (i % 10 == 0 ? kBlockingFence : kOpenFence) : test::RouteLotBuilder::kPlainWall;
            if (across)
                lot.wall(id, storey, {line, along}, {line, along + 1}, style);
            else
                lot.wall(id, storey, {along, line}, {along + 1, line}, style);
        }
    }
}

// The ground floored whole, each storey above over a smaller square.
void addFloors(test::RouteLotBuilder& lot) {
    lot.pattern(1, "floor_tile");
    // Each storey draws in by 4 tiles on every side, which leaves squares of 64, 56, 48 and 40
    // tiles.
    for (int storey = 0; storey < kStoreys; ++storey)
        for (int x = storey * 4; x < kSide - storey * 4; ++x)
            for (int y = storey * 4; y < kSide - storey * 4; ++y)
                lot.floor(storey, x, y);
}

// Everything a RouteWorld is built from. `modelOf` captures `this` and hands out a pointer to
// `wide`, so a Lot must stay where it was made and must outlive the worlds that use it.
struct Lot {
    Lot() : build(kSide, kSide, kStoreys) {
        addWalls(build);
        addFloors(build);
        for (int i = 0; i < 40; ++i)
            build.fencePost(i % kStoreys, {float(4 + i % 15 * 4), float(2 + i)}, kBlockingFence);
        // Knows just the two joints that the door type names below, half a tile to either side of
        // the middle; other names give no bone.
        world.modelJoint = [](std::int16_t, const std::string& name) -> std::optional<sim::ModelBone> {
            if (name == "door_nw") return sim::ModelBone{-0.5f, 0.0f, 0.0f, 0.0f};
            if (name == "door_se") return sim::ModelBone{0.5f, 0.0f, 3.1415927f, 0.0f};
            return std::nullopt;
        };
        // The types must be in `code` before the objects are made, because addObject looks each
        // one up and uses the result without a test.
        addType(kDoorGuid, 8, {boneSlot(0), boneSlot(1)}, {"door_nw", "door_se"});
        addType(kBoxGuid, 4, {}, {});
        addType(kModelGuid, 4, {}, {});
        wide.extent = sim::RouteRect{-0.5f, -0.5f, 0.5f, 1.5f};
        for (int i = 0; i < kObjects; ++i)
            addObject(i);
        modelOf = [this](const std::string& name) { return name == "wide" ? &wide : nullptr; };
    }

    // Registers a type under a group of its own, derived from its guid, and files its names and
    // function table under that same group. The definition stores the guid as two 16-bit halves,
    // so 0x3001 becomes 0x3001 and 0.
    void addType(std::uint32_t guid, std::uint16_t kind, std::vector<slot::Entry> slots,
                 std::vector<std::string> names) {
        sim::ObjectType type;
        type.group = 0x7F000000 | guid;
        type.instance = 1;
        type.definition = test::definitionOf({{9, kind},
                                              {14, static_cast<std::uint16_t>(guid)},
                                              {15, static_cast<std::uint16_t>(guid >> 16)},
                                              {67, 16}});
        type.routingSlots = std::move(slots);
        code.texts[{type.group, 144}] = std::move(names);
        std::vector<objf::Function> table(16);
        if (kind == 8) table[15].actionTree = 0x1010;
        code.functions[sim::codeKey(type.group, 1)] = table;
        code.addType(std::move(type));
    }

    // Doors on the room lines, the rest spread over every storey: boxes, and every third a model of two tiles.
    void addObject(int i) {
        // The first 200 are doors; after them, multiples of 3 get the two-tile model and the
        // others are boxes. Object 200 is thus a box, at 1 + 17 + 0.5 = 18.5 and 2 + 20 + 0.5 =
        // 22.5.
        const std::uint32_t guid = i < kDoors ? kDoorGuid : i % 3 == 0 ? kModelGuid : kBoxGuid;
        const sim::ObjectType* type = code.objectType(guid);
        sim::SimObject& object = *world.create(type->group, type->definition, 0);
        const float first = i < kDoors ? float(4 + (i % 15) * 4) : float(1 + i % 61) + 0.5f;
        const float second = float(2 + (i * 7) % 60) + 0.5f;
        // Positions are fixed point with 65536 to a tile, so 4.5 is stored as 294912.
        object.x = static_cast<std::int32_t>(first * 65536.0f);
        object.y = static_cast<std::int32_t>(second * 65536.0f);
        object.level = 1 + i % kStoreys;
        object.onGrid = true;
        if (guid == kBoxGuid) object.objectData[8] = 0x80;
        // The name leads to `wide` through `modelOf`; objects without an entry in `names` have no
        // model there.
        if (guid == kModelGuid) names[static_cast<unsigned>(object.id)] = "wide";
    }

    test::RouteLotBuilder build;
    test::MemoryCodeSource code;
    sim::World world;
    sim::RouteModel wide;
    std::map<unsigned, std::string> names;
    sim::RouteModelOf modelOf;
};

// Made on first use and kept for the whole run, so the cost of making it stays out of every timed
// loop.
Lot& lot() {
    static Lot shared;
    return shared;
}

std::unique_ptr<sim::RouteWorld> builtWorld(Lot& l) {
    auto routes = std::make_unique<sim::RouteWorld>(l.build.lot(), fenceBlocks, nullptr);
    routes->addObjects(l.world, l.code, l.names, l.modelOf);
    return routes;
}

// Counting the items and destroying the finished world fall inside the timed loop along with the
// build.
void buildRouteWorld(benchmark::State& state) {
    Lot& l = lot();
    std::size_t items = 0;
    for (auto _ : state) {
        const std::unique_ptr<sim::RouteWorld> routes = builtWorld(l);
        items = 0;
        for (const sim::RouteGrid& grid : routes->grids)
            items += grid.items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(buildRouteWorld)->Unit(benchmark::kMillisecond);

void addPremadeItems(benchmark::State& state) {
    Lot& l = lot();
    const std::unique_ptr<sim::RouteWorld> made = builtWorld(l);
    // A copy of every grid's items, level by level, made before timing. The loop then needs no
    // lot, objects or types, only the add calls.
    std::vector<std::vector<sim::RouteItem>> levels;
    for (const sim::RouteGrid& grid : made->grids)
        levels.push_back(grid.items);
    std::size_t items = 0;
    for (auto _ : state) {
        std::vector<sim::RouteGrid> grids;
        items = 0;
        for (const std::vector<sim::RouteItem>& level : levels) {
            sim::RouteGrid& grid = grids.emplace_back(float(kSide), float(kSide));
            for (const sim::RouteItem& item : level)
                grid.add(item);
            items += grid.items.size();
        }
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(addPremadeItems)->Unit(benchmark::kMillisecond);

// The moved objects: plain ones on every storey, nudged a tile along and back in turn.
std::vector<sim::SimObject*> movedObjects(Lot& l) {
    std::vector<sim::SimObject*> moved;
    for (int i = 0; i < kMoved; ++i)
        moved.push_back(l.world.find(static_cast<std::int16_t>(kDoors + 1 + i * 37)));
    return moved;
}

// One tile is 65536, so a call with true and then one with false leaves the objects where they
// were.
void nudge(const std::vector<sim::SimObject*>& moved, bool out) {
    for (sim::SimObject* object : moved)
        object->y += out ? 65536 : -65536;
}

void updateMovedObjects(benchmark::State& state) {
    Lot& l = lot();
    const std::unique_ptr<sim::RouteWorld> routes = builtWorld(l);
    const std::vector<sim::SimObject*> moved = movedObjects(l);
    std::set<short> changed;
    for (const sim::SimObject* object : moved)
        changed.insert(object->id);
    bool out = true;
    std::size_t levels = 0;
    for (auto _ : state) {
        // Moving there and back keeps the objects near their places however many iterations run,
        // and gives each update a real change to handle.
        nudge(moved, out);
        out = !out;
        levels = routes->updateObjects(l.world, l.code, l.modelOf, changed).size();
        benchmark::DoNotOptimize(levels);
    }
    // After an odd number of iterations the objects stand a tile off; this returns them, as the
    // lot is shared.
    if (!out) nudge(moved, false);
    if (levels != kStoreys) state.SkipWithError("the moves changed the wrong levels");
}
BENCHMARK(updateMovedObjects)->Unit(benchmark::kMicrosecond);

void replayRemovesAndAdds(benchmark::State& state) {
    Lot& l = lot();
    const std::unique_ptr<sim::RouteWorld> routes = builtWorld(l);
    std::vector<sim::RouteGrid> grids = routes->grids;
    const std::vector<sim::SimObject*> moved = movedObjects(l);
    // Each level's sorted ids and new items, for the nudged places and for the places back.
    struct Replay {
        std::vector<unsigned> ids;
        std::vector<sim::RouteItem> items[2];
    };
    std::vector<Replay> replays(grids.size());
    // Side 0 takes the items of the nudged places and side 1 those of the original ones, which
    // also leaves the lot as it was found. The ids are the same on both sides, so they are
    // gathered once.
    for (int side = 0; side < 2; ++side) {
        nudge(moved, side == 0);
        for (const sim::SimObject* object : moved) {
            const sim::RouteWorld::LevelItems now = sim::RouteWorld::currentItems(
                l.world, l.code, routes->routeModels, l.modelOf, *object, routes->firstLevel, int(grids.size()));
            // Levels count from `firstLevel`, while grids and replays count from 0.
            Replay& replay = replays[static_cast<std::size_t>(now.level - routes->firstLevel)];
            if (side == 0) replay.ids.push_back(static_cast<unsigned>(object->id));
            replay.items[side].insert(replay.items[side].end(), now.items.begin(), now.items.end());
        }
    }
    int side = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < grids.size(); ++at) {
            // The old items go first, because the new ones carry the same ids. Removing by all
            // three kinds covers whatever an object may have filed.
            for (sim::RouteItemKind kind : kObjectKinds)
                grids[at].remove(kind, replays[at].ids);
            for (const sim::RouteItem& item : replays[at].items[side])
                grids[at].add(item);
        }
        side = 1 - side;
        benchmark::DoNotOptimize(grids.data());
    }
}
BENCHMARK(replayRemovesAndAdds)->Unit(benchmark::kMicrosecond);

// The rings' place repeats every 16 steps, and neighbouring steps always differ, so every call
// moves them. Zora 3 at step 17 stands on level 3 with its corner at x = 2 + 21 + 0.2 = 23.2 and y
// = 10.1.
sim::ZoraRings ringsAt(int zora, int step) {
    const float x = 2.0f + float(zora) * 7.0f + float(step % 16) * 0.2f;
    const float y = 10.0f + float(step % 16) * 0.1f;
    return {zora % kStoreys, {x, y, x + 0.5f, y + 0.5f}, false};
}

void ringWalkingZora(benchmark::State& state) {
    Lot& l = lot();
    const std::unique_ptr<sim::RouteWorld> routes = builtWorld(l);
    int step = 0;
    std::size_t changed = 0;
    for (auto _ : state) {
        ++step;
        changed = 0;
        for (int zora = 0; zora < kZora; ++zora)
            changed += routes->ringZora(static_cast<short>(kFirstZora + zora), ringsAt(zora, step)).size();
        benchmark::DoNotOptimize(changed);
    }
    // Each Zora stays on its own level, so a step should change one level per Zora, 8 in all. The
    // check sees the last iteration only.
    if (changed != kZora) state.SkipWithError("the rings did not move");
}
BENCHMARK(ringWalkingZora)->Unit(benchmark::kMicrosecond);

void removeAndAddRings(benchmark::State& state) {
    Lot& l = lot();
    const std::unique_ptr<sim::RouteWorld> routes = builtWorld(l);
    std::vector<sim::RouteGrid> grids = routes->grids;
    // Made in advance so that the loop times just the grid calls. Step 18 and Zora 3 read entry
    // (18 % 16) * 8 + 3 = 19, which matches the order of filling.
    std::vector<std::vector<sim::RouteItem>> ringSets; // by step, then Zora
    for (int step = 0; step < 16; ++step)
        for (int zora = 0; zora < kZora; ++zora) {
            const sim::ZoraRings rings = ringsAt(zora, step);
            ringSets.push_back(sim::zoraRingItems(rings.body, false, unsigned(kFirstZora + zora)));
        }
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int zora = 0; zora < kZora; ++zora) {
            sim::RouteGrid& grid = grids[static_cast<std::size_t>(zora % kStoreys)];
            const unsigned id = static_cast<unsigned>(kFirstZora + zora);
            // Removes with a list of one id, since each Zora is handled by itself, as in
            // ringWalkingZora. On the first step there are no rings to take away yet.
            grid.remove(sim::RouteItemKind::ZoraRing, {&id, 1});
            for (const sim::RouteItem& item : ringSets[static_cast<std::size_t>((step % 16) * kZora + zora)])
                grid.add(item);
        }
        benchmark::DoNotOptimize(grids.data());
    }
}
BENCHMARK(removeAndAddRings)->Unit(benchmark::kMicrosecond);

} // namespace
