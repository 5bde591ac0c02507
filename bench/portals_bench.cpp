#include "sim/rooms/room_graph.h"
#include "sim/routing/portals.h"

#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"
#include "support/room_map_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// A 64 x 64 lot of 60 rooms (6 across, 10 along) with 500 objects: 6 staircases and 40 doors standing on room
// borders, the rest plain objects, half of them with an object-function table. Stair portals, the room graph
// gathered from the lot with 20 walk-over fence pieces, and the rooms reachable from one corner, each beside one pass
// over the same objects that looks up every object's type and its object functions. The target: the three
// together within four times the plain pass.
namespace {

using namespace wrn;

constexpr int kSide = 64;
constexpr int kAcross = 6;
constexpr int kAlong = 10;
constexpr int kObjects = 500;
constexpr int kStairs = 6;
constexpr int kDoors = 40;
constexpr std::uint32_t kStairGuid = 0x1000;
constexpr std::uint32_t kDoorGuid = 0x2000;
constexpr std::uint32_t kPlainGuid = 0x3000;

// Rooms numbered from 1 by band: the lot's x cut into 6 bands, its y into 10.
int roomOf(int x, int y) { return 1 + (x * kAcross / kSide) * kAlong + y * kAlong / kSide; }

sim::RoomMap roomMap() {
    test::RoomMapBuilder builder(kSide, kSide);
    std::map<int, int> quarters;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            builder.tile(0, x, y, static_cast<std::uint32_t>(roomOf(x, y)));
            quarters[roomOf(x, y)] += 4;
        }
    for (const auto& [room, count] : quarters)
        builder.record({room, 0, count});
    return builder.build();
}

slot::Entry boneSlot(std::uint32_t name) {
    slot::Entry entry;
    entry.type = 3;
    entry.targetFlags = 0x20000;
    entry.routeFlags = 0x1000;
    entry.bone = name;
    return entry;
}

struct Lot {
    Lot() {
        world.roomMap = roomMap();
        world.modelJoint = [this](std::int16_t, const std::string& name) -> std::optional<sim::ModelBone> {
            auto found = bones.find(name);
            if (found == bones.end()) return std::nullopt;
            return found->second;
        };
        // Across a border between bands of the lot's y (the objects' x): one tile to each side.
        bones["stair_bottom"] = {-0.5f, 0.0f, 0.0f, 0.0f};
        bones["stair_top"] = {0.5f, 0.0f, 3.1415927f, 0.0f};
        bones["door_nw"] = {-0.5f, 0.0f, 0.0f, 0.0f};
        bones["door_se"] = {0.5f, 0.0f, 3.1415927f, 0.0f};
        addType(kStairGuid, 10, {boneSlot(0), boneSlot(1)}, {"stair_bottom", "stair_top"}, 16);
        addType(kDoorGuid, 8, {boneSlot(0), boneSlot(1)}, {"door_nw", "door_se"}, 16);
        addType(kPlainGuid, 4, {}, {}, 0);
        addType(kPlainGuid + 1, 4, {boneSlot(0)}, {"seat"}, 12);

        for (int i = 0; i < kObjects; ++i) {
            const std::uint32_t guid = i < kStairs            ? kStairGuid
                                       : i < kStairs + kDoors ? kDoorGuid
                                                              : kPlainGuid + static_cast<std::uint32_t>(i % 2);
            const sim::ObjectType* type = code.objectType(guid);
            sim::SimObject& object = *world.create(type->group, type->definition, 0);
            // Doors and stairs on the first tile line of a band of the lot's y, the rest spread over the lot.
            const int band = 1 + i % (kAlong - 1);
            const float first = i < kStairs + kDoors ? static_cast<float>((band * kSide + kAlong - 1) / kAlong)
                                                     : static_cast<float>(i % 61) + 1.5f;
            const float second = static_cast<float>((i * 7) % 62) + 1.5f;
            object.x = static_cast<std::int32_t>(first * 65536.0f);
            object.y = static_cast<std::int32_t>(second * 65536.0f);
            object.onGrid = true;
            world.updateRoom(object);
        }
        // Fence pieces Zora step over, on the borders between the bands of the lot's x.
        for (int i = 0; i < 20; ++i) {
            const float x = static_cast<float>(((1 + i % (kAcross - 1)) * kSide + kAcross - 1) / kAcross);
            const float y = static_cast<float>(i * 3 + 1);
            fences.push_back({{1, x, y, 0}, {2, x, y + 1.0f, 0}, 0});
        }
    }

    void addType(std::uint32_t guid, std::uint16_t kind, std::vector<slot::Entry> slots, std::vector<std::string> names,
                 std::size_t functions) {
        sim::ObjectType type;
        type.group = 0x7F000000 | guid;
        type.instance = 1;
        type.definition = test::definitionOf(
            {{9, kind}, {14, static_cast<std::uint16_t>(guid)}, {15, static_cast<std::uint16_t>(guid >> 16)}});
        type.routingSlots = std::move(slots);
        code.texts[{type.group, 144}] = std::move(names);
        if (functions > 0) {
            std::vector<objf::Function> table(functions);
            if (functions > 15) table[15].actionTree = 0x1010;
            code.functions[sim::codeKey(type.group, 1)] = table;
        }
        code.addType(std::move(type));
    }

    test::MemoryCodeSource code;
    sim::World world;
    // By joint name in a hash map, as a model's joint table would be looked up.
    std::unordered_map<std::string, sim::ModelBone> bones;
    std::vector<sim::WallPiece> fences;
};

Lot& lot() {
    static Lot shared;
    return shared;
}

void plainPass(benchmark::State& state) {
    Lot& l = lot();
    for (auto _ : state) {
        std::size_t functions = 0;
        for (int id = 1; id <= l.world.highestId; ++id) {
            const sim::SimObject* object = l.world.find(static_cast<std::int16_t>(id));
            if (!object) continue;
            const sim::ObjectType* type = l.code.objectType(sim::guidOf(*object));
            if (!type) continue;
            if (const auto* table = l.code.objectFunctions(*type)) functions += table->size();
        }
        benchmark::DoNotOptimize(functions);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(plainPass);

void stairPortals(benchmark::State& state) {
    Lot& l = lot();
    std::size_t made = 0;
    for (auto _ : state) {
        const std::vector<sim::StairPortal> portals = sim::stairPortals(l.world, l.code);
        made = portals.size();
        benchmark::DoNotOptimize(made);
    }
    if (made != kStairs) state.SkipWithError("the staircases made the wrong portals");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(stairPortals);

void roomGraph(benchmark::State& state) {
    Lot& l = lot();
    std::size_t links = 0;
    for (auto _ : state) {
        const sim::RoomGraph graph = sim::roomGraph(l.world, l.code, l.fences);
        links = 0;
        for (const auto& [room, leaving] : graph.links)
            links += leaving.size();
        benchmark::DoNotOptimize(links);
    }
    // Each staircase and door makes one portal passable both ways: two links each, besides the fences'.
    if (links < static_cast<std::size_t>(2 * (kStairs + kDoors))) state.SkipWithError("too few links");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(roomGraph);

void reachableRooms(benchmark::State& state) {
    Lot& l = lot();
    const sim::RoomGraph graph = sim::roomGraph(l.world, l.code, l.fences);
    std::size_t reached = 0;
    for (auto _ : state) {
        reached = sim::reachableRooms(graph, l.world, 1, [](const sim::RoomLink&) { return true; }).size();
        benchmark::DoNotOptimize(reached);
    }
    if (reached < 2) state.SkipWithError("no room beyond the first reached");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(reachableRooms);

// The three as one question asks them: portals for the planner, the graph refilled in the one the thread keeps,
// and a walk over it.
void allThree(benchmark::State& state) {
    Lot& l = lot();
    sim::RoomGraph graph;
    for (auto _ : state) {
        const std::vector<sim::StairPortal> portals = sim::stairPortals(l.world, l.code);
        sim::roomGraph(l.world, l.code, l.fences, graph);
        const std::set<std::uint16_t> rooms =
            sim::reachableRooms(graph, l.world, 1, [](const sim::RoomLink&) { return true; });
        benchmark::DoNotOptimize(portals.size() + rooms.size());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(allThree);

} // namespace
