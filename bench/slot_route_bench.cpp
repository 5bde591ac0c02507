/*
 * Compares a full LotRoutes::routeToSlot call with the planRoute search at its core. SlotLot
 * builds a small world by hand: object types in a memory code source, objects created from them,
 * and one route grid per storey put straight into the route world state. The second benchmark
 * hooks planAcross to copy the planner's inputs out of a single routeToSlot call, then times
 * planRoute on those copies. The grids, wall tiles and objects must agree on positions and ids,
 * because the search sees the grids while the rest of the route code works from the world.
 */
#include "sim/core/world.h"
#include "sim/rooms/wall_tiles.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/route_world.h"
#include "sim/vm/vm.h"

#include "sim/routing/portal_lot.h"
#include "sim/routing/route_items.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// routeToSlot from a corner of the ground storey of a two-level 64 x 64 lot with room walls, 100 footprints, four
// doors and one stair, to a point slot in the far corner upstairs; beside planRoute alone over the same levels,
// links, portals, goals and door states.
namespace {

using namespace wrn;
using namespace wrn::sim;
using namespace wrn::sim::test_routes;
using wrn::test::boneSlot;

constexpr float kSize = 64.0f;
constexpr std::uint32_t kGroup = 0x7F000101;
constexpr std::uint32_t kZoraGuid = 0xB0B0;
constexpr std::uint32_t kTargetGuid = 0x7A76;
constexpr std::uint32_t kDoorGuid = 0xD00E;
constexpr std::uint32_t kStairGuid = 0x57A1;
constexpr std::uint32_t kStairTopGuid = 0x57A2;

// Calls `wall` with each piece of the walls of 8 x 8 rooms, each side with a gap of one tile in its middle.
template <typename Wall> void roomWalls(Wall wall) {
    // Seven lines with eight stretches each and two pieces per stretch make 112 calls. The stretch
    // from 0 to 8 gives 0 to 3.5 and 4.5 to 8, so gaps are centred on 4, 12, 20 and so on. A call
    // names no direction; callers lay each piece once along y and once along x.
    for (int line = 8; line < 64; line += 8) {
        const float l = static_cast<float>(line);
        for (int from = 0; from < 64; from += 8) {
            const float a = static_cast<float>(from);
            for (const auto& [low, high] : {std::pair{a, a + 3.5f}, std::pair{a + 4.5f, a + 8.0f}})
                wall(l, low, high);
        }
    }
}

// Floor, the room walls and 100 footprints clear of the route's ends.
RouteGrid levelGrid(unsigned seed) {
    RouteGrid grid{kSize, kSize};
    grid.add(floorItem({0, 0, kSize, kSize}, 1.0f));
    // The walls take ids 100 to 323, well below the footprints, which start at 1001.
    unsigned id = 100;
    roomWalls([&](float l, float low, float high) {
        grid.add(wallItem({l - 0.075f, low, l + 0.075f, high}, id++));
        grid.add(wallItem({low, l - 0.075f, high, l + 0.075f}, id++));
    });
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(0.5f, 62.5f);
    // The count rises just for footprints that are kept, so rejected draws are made again until
    // there are 100.
    for (unsigned object = 0; object < 100;) {
        const float x = place(random);
        const float y = place(random);
        // Keeps clear the corner where the Zora starts, the corner of the goal and the whole strip
        // around the stair at x = 30.5.
        const bool nearEnds = (x < 6.0f && y < 6.0f) || (x > 56.0f && y > 56.0f) || (x > 26.0f && x < 34.0f);
        if (nearEnds) continue;
        ++object;
        grid.add(footprintItem({x, y, x + 0.9f, y + 0.6f}, 1000 + object));
    }
    return grid;
}

// A door in the gap of a wall, as the route world lays one: its doorway, and its body and ring, whose costs the
// search adds on the side it used. `acrossX`: the wall runs along y and is crossed along x.
void addDoor(RouteGrid& grid, unsigned id, float x, float y, bool acrossX) {
    // along is the half size in the direction of crossing and across the half size along the wall.
    // For the door at (8, 4) with acrossX, the doorway spans x 7.8 to 8.2 and y 3.6 to 4.4, inside
    // the gap from 3.5 to 4.5.
    const auto rect = [&](float along, float across) {
        return acrossX ? RouteRect{x - along, y - across, x + along, y + across}
                       : RouteRect{x - across, y - along, x + across, y + along};
    };
    const RouteDoor span = acrossX ? RouteDoor{x - 0.2f, y, x + 0.2f, y} : RouteDoor{x, y - 0.2f, x, y + 0.2f};
    // All three items carry the same id and span, which ties them to one door.
    RouteItem doorway = routeItemOf(RouteItemKind::Doorway, rect(0.2f, 0.4f), 1.0f, 0, id);
    doorway.doorSpan = span;
    grid.add(doorway);
    RouteItem body = routeItemOf(RouteItemKind::DoorSide, rect(0.1f, 0.5f), 17.0f, 1, id);
    body.doorSpan = span;
    grid.add(body);
    RouteItem ring = routeItemOf(RouteItemKind::DoorSide, grown(rect(0.1f, 0.5f), 0.125f), 13.0f, 1, id);
    ring.doorSpan = span;
    grid.add(ring);
}

// The lot: a Zora, the goal object, the doors and a stair of two linked parts, over hand-made route grids.
struct SlotLot {
    // Members are built in this order: vm needs code and world, and routes needs everything above
    // it. The modelJoint callback captures this, so a SlotLot has to stay where it was
    // constructed.
    wrn::test::MemoryCodeSource code;
    World world;
    Vm vm{code, Limits{}, &world};
    std::unique_ptr<content::Lot> kept;
    std::map<std::uint32_t, std::string> names;
    std::map<std::uint32_t, std::uint32_t> guids;
    std::map<std::uint32_t, std::vector<cobject::SavedJoint>> joints;
    LotRoutes routes{world, code, vm, {kept, names, guids, joints}, nullptr};
    std::map<std::string, ModelBone> bones{{"stair_bottom", {0.0f, 0.0f, 0.0f, 0.0f}},
                                           {"stair_top", {0.0f, 0.0f, 0.0f, 0.0f}},
                                           {"door_nw", {-0.5f, 0.0f, 0.0f, 0.0f}},
                                           {"door_se", {0.5f, 0.0f, 0.0f, 0.0f}}};
    // Both point at objects that world owns, and stay in use after later make calls.
    SimObject* zora = nullptr;
    SimObject* target = nullptr;

    SlotLot() {
        installRouteWorld(vm.hooks);
        // The numbers given to boneSlot below follow the order of these names: 0 and 1 for the two
        // stair parts, 2 and 3 for the doors. A new order here needs new numbers there.
        code.texts[{kGroup, 144}] = {"stair_bottom", "stair_top", "door_nw", "door_se"};
        addType(kZoraGuid, 2, {});
        addType(kTargetGuid, 4, {});
        addType(kDoorGuid, 8, {boneSlot(2), boneSlot(3)});
        slot::Entry plain;
        plain.type = 3;
        addType(kStairGuid, 12, {plain, boneSlot(0)});
        addType(kStairTopGuid, 12, {plain, boneSlot(1)});

        zora = &make(kZoraGuid, 1.0f, 1.0f, 1);
        zora->ensurePersonData();
        target = &make(kTargetGuid, 62.5f, 60.5f, 2);
        SimObject& bottom = make(kStairGuid, 30.5f, 28.5f, 1);
        SimObject& top = make(kStairTopGuid, 30.5f, 30.5f, 2);
        // Links the lower stair part to the upper one by object id, so both must exist first.
        bottom.objectData[80] = top.id;
        // Stubs that answer no, no rectangle and no model.
        routes.setRouteSources({[](std::uint32_t) { return false; },
                                [](std::uint32_t) { return std::optional<RouteRect>{}; },
                                [](const std::string&) -> const RouteModel* { return nullptr; }});
        // Looks joints up by name alone, so all four doors share the same two offsets; an unknown
        // name gives no joint.
        world.modelJoint = [this](std::int16_t, const std::string& name) -> std::optional<ModelBone> {
            auto found = bones.find(name);
            return found != bones.end() ? std::optional<ModelBone>(found->second) : std::nullopt;
        };
        // Starts from an empty lot and adds the grids by hand. Objects count levels from 1 while
        // grids count from 0, so level 1 belongs to grids[0] and level 2 to grids[1].
        routes.routeWorldState = std::make_unique<RouteWorld>(content::Lot{}, nullptr, nullptr);
        routes.routeWorldState->grids.push_back(levelGrid(7));
        routes.routeWorldState->grids.push_back(levelGrid(11));
        // Taken after both push_back calls, since a growing container could move its elements and
        // leave the reference dangling.
        RouteGrid& ground = routes.routeWorldState->grids[0];
        // Every way out of the first room and into the stair's room has a door.
        struct Door {
            float x, y;
            bool acrossX;
        };
        for (const Door& at :
             {Door{8.0f, 4.0f, true}, Door{4.0f, 8.0f, false}, Door{24.0f, 28.0f, true}, Door{28.0f, 24.0f, false}}) {
            // The object comes first because its id becomes the id of the grid items.
            SimObject& door = make(kDoorGuid, at.x, at.y, 1);
            addDoor(ground, static_cast<unsigned>(door.id), at.x, at.y, at.acrossX);
        }
        // Repeats the wall lines of the grids for both storeys through the same roomWalls, which
        // keeps the two descriptions equal.
        auto walls = std::make_shared<WallTiles>();
        for (int level : {0, 1})
            roomWalls([&](float l, float low, float high) {
                walls->add(level, l, low, l, high);
                walls->add(level, low, l, high, l);
            });
        world.walls = walls;
        world.changedIds.clear(); // the grids are laid by hand
    }

    // Registers a type under the next free instance number, starting at 1. The GUID is stored as
    // two 16-bit words, and the functions are filed under the group and instance before the type
    // is moved away.
    void addType(std::uint32_t guid, std::uint16_t kind, std::vector<slot::Entry> slots) {
        ObjectType type;
        type.group = kGroup;
        type.instance = static_cast<std::uint16_t>(code.types.size() + 1);
        type.definition =
            wrn::test::definitionOf({{wrn::test::objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                     {wrn::test::objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                     {wrn::test::objd_word::kKind, kind},
                                     {wrn::test::objd_word::kSubIndex, 0xFFFF}});
        type.routingSlots = std::move(slots);
        std::vector<objf::Function> functions(16);
        functions[15].actionTree = 0x1010; // a portal
        code.functions[codeKey(type.group, type.instance)] = std::move(functions);
        code.addType(std::move(type));
    }

    // Needs an earlier addType for the same guid, because the lookup result is dereferenced at
    // once. Positions are fixed point, 65536 to a tile.
    SimObject& make(std::uint32_t guid, float x, float y, int level) {
        const ObjectType& type = *code.objectType(guid);
        SimObject& object = *world.create(type.group, type.definition, 0);
        object.x = static_cast<std::int32_t>(x * 65536.0f);
        object.y = static_cast<std::int32_t>(y * 65536.0f);
        object.level = level;
        return object;
    }
};

slot::Entry pointSlot() {
    slot::Entry entry;
    entry.type = 3;
    entry.x = 0.5f;
    return entry;
}

void routeToSlotBench(benchmark::State& state) {
    SlotLot lot;
    const slot::Entry slot = pointSlot();
    // A running lot keeps each level's links; the first search builds them.
    SlotRoute route = lot.routes.routeToSlot(*lot.zora, *lot.target, slot, {});
    for (auto _ : state) {
        route = lot.routes.routeToSlot(*lot.zora, *lot.target, slot, {});
        benchmark::DoNotOptimize(route.points.data());
    }
    // Checks the route of the last pass, which also supplies the three counters.
    if (route.reason != 0) state.SkipWithError("no route was found");
    state.counters["points"] = static_cast<double>(route.points.size());
    state.counters["stairs"] = static_cast<double>(route.stairPassages.size());
    state.counters["doors"] = static_cast<double>(route.doorPassages.size());
}

// What routeToSlot hands its planner, taken from one call, then planned alone.
void planRouteBench(benchmark::State& state) {
    SlotLot lot;
    std::vector<RouteLevel> levels;
    std::vector<RoutePortal> portals;
    std::vector<RouteStart> starts;
    std::vector<RouteGoal> goals;
    std::vector<RouteDoorState> doors;
    float centreX = 0.0f;
    float centreY = 0.0f;
    // The spans just view memory of the caller, so their contents are copied. Returning no plan
    // ends that call without a route, which does not matter as its result is ignored.
    lot.routes.slotSearches.planAcross = [&](std::span<const RouteLevel> l, std::span<const RoutePortal> p,
                                             std::span<const RouteStart> s, std::span<const RouteGoal> g, float x,
                                             float y, std::span<const RouteDoorState> d, RouteRandom&, RouteRandom&,
                                             const RouteCostFunction&) -> std::optional<RoutePlan> {
        levels.assign(l.begin(), l.end());
        portals.assign(p.begin(), p.end());
        starts.assign(s.begin(), s.end());
        goals.assign(g.begin(), g.end());
        doors.assign(d.begin(), d.end());
        centreX = x;
        centreY = y;
        return std::nullopt;
    };
    lot.routes.routeToSlot(*lot.zora, *lot.target, pointSlot(), {});
    // Still empty if routeToSlot gave up before it reached the planner.
    if (levels.empty()) {
        state.SkipWithError("the route spans no levels");
        return;
    }
    std::optional<RoutePlan> plan;
    RouteRandom lasting{1};
    std::uint32_t counter = 0;
    for (auto _ : state) {
        // A new seed for each pass varies the search, yet every run repeats the same series. The
        // final OR makes the seed odd and so never zero: pass 2 gives 0x3C6EF362, which becomes
        // 0x3C6EF363.
        RouteRandom search{++counter * 0x9E3779B1u | 1u};
        // Built inside the loop, so its cost is part of the measured time.
        const LotRoutes::IntersectionTest test = lot.routes.intersectionsFor(*lot.zora);
        plan = planRoute(levels, portals, starts, goals, centreX, centreY, doors, lasting, search, test);
        benchmark::DoNotOptimize(plan);
    }
    if (!plan) state.SkipWithError("no route was found");
}

} // namespace

BENCHMARK(routeToSlotBench)->Unit(benchmark::kMicrosecond);
BENCHMARK(planRouteBench)->Unit(benchmark::kMicrosecond);
