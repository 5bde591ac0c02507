/*
 * Builds a lot in memory and times one placement question on it in two ways. The Lot constructor
 * registers the types, creates the objects, builds the ground and wall rules from the finished
 * grids and last gives the routes their sources. Each benchmark makes its own Lot outside the
 * timed loop, so only the question itself is measured. GroupRefusal puts it to the routes, while
 * PlainLoop walks the world's objects directly. Both fail the run if the spot is not free.
 */
#include "sim/core/world.h"
#include "sim/placement/placement_ground.h"
#include "sim/placement/placement_walls.h"
#include "sim/placement/snap.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/route_world.h"
#include "sim/vm/vm.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"
#include "support/placement_lot.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The refusal test of a four-tile object (two by two) on a 64 x 64 lot of 300 objects and 8 Zora, placed where
// nothing is in its way, beside a plain loop that applies only the skip tests of the search for other objects to
// the same objects, once for each of the four parts. The target is at most three times the plain loop.
namespace {

using namespace wrn;

constexpr int kSide = 64;
constexpr int kObjects = 300;
constexpr int kZora = 8;
constexpr std::uint32_t kGroup = 0x7F000101;
constexpr std::uint32_t kMaster = 0xA000;
constexpr std::uint32_t kChair = 0xC000;
constexpr std::uint32_t kZoraGuid = 0xB000;
// The parts cover tiles 40 and 41 here, and their widened boxes tiles 39 to 42. The other objects
// stay below tile 30 and the parts start at x 10 and 11, so a change to either spread must keep
// clear of this square.
constexpr float kSpotX = 40.5f;
constexpr float kSpotY = 40.5f;

sim::ObjectType typeOf(std::uint32_t guid, std::uint16_t kind, std::uint16_t master, std::uint16_t offset) {
    sim::ObjectType type;
    type.group = kGroup;
    // 0xA003 gives 3, but the master, the chair and the Zora all give 0, so those types are told
    // apart by guid and not by instance.
    type.instance = static_cast<std::uint16_t>(guid & 0xFFF);
    type.definition = test::definitionOf({{test::objd_word::kGuidLow, std::uint16_t(guid)},
                                          {test::objd_word::kKind, kind},
                                          {test::objd_word::kMultiTileMaster, master},
                                          {test::objd_word::kSubIndex, offset}});
    return type;
}

struct Lot {
    Lot() {
        code.addType(typeOf(kMaster, 4, 0, 0xFFFF));
        code.addType(typeOf(kChair, 4, 0, 0xFFFF));
        code.addType(typeOf(kZoraGuid, 2, 0, 0xFFFF));
        for (std::uint16_t part = 0; part < 4; ++part) {
            const std::uint32_t guid = kMaster + 1 + part;
            // The low byte is the part's step in x and the high byte its step in y: part 2 gives
            // 0x0100 and part 3 gives 0x0101. The parts' starting tiles and PlainLoop split the
            // number the same way.
            code.addType(typeOf(guid, 4, std::uint16_t(kMaster), std::uint16_t((part & 1) | (part >> 1) << 8)));
            code.masters[guid] = kMaster;
        }
        // Objects spread over the lot, three to a row of tiles, away from the spot.
        for (int n = 0; n < kObjects + kZora; ++n) {
            const bool zora = n >= kObjects;
            const sim::ObjectType& type = code.types.at(zora ? kZoraGuid : kChair);
            sim::SimObject& object = *world.create(type.group, type.definition, 0);
            if (zora) object.ensurePersonData();
            // Both steps repeat after 30 objects, so the 308 objects share 30 tiles, ten or eleven
            // on each: n = 31 lands on (7.5, 3.5) just as n = 1 does.
            put(object, float((n * 7) % 30) + 0.5f, float((n * 3) % 30) + 0.5f);
        }
        for (std::uint16_t part = 0; part < 4; ++part) {
            const sim::ObjectType& type = code.types.at(kMaster + 1 + part);
            sim::SimObject& object = *world.create(type.group, type.definition, 0);
            parts.push_back(&object);
            put(object, float(10 + (part & 1)) + 0.5f, float(50 + (part >> 1)) + 0.5f);
        }
        for (sim::SimObject* part : parts) {
            // The first part's id stands for the whole group, the first part included. PlainLoop
            // takes its group from the same id.
            part->objectData[sim::object_data::kGroup] = parts.front()->id;
            part->objectData[8] = 0x80; // a tile-square footprint
            part->objectData[42] = 0x2; // may stand on bare ground
            part->objectData[4] = 1;    // and where nothing is in its way
        }
        sim::installRouteWorld(vm.hooks);
        test::PlacementLotBuilder builder(kSide, kSide, 1);
        builder.wallLevels(0, 1).bounds(0, 0, kSide - 1, kSide - 1, 0, 0);
        kept = std::make_unique<content::Lot>(builder.build());
        world.placementGround = std::make_shared<const sim::PlacementGround>(*kept);
        world.placementWalls = std::make_shared<const sim::PlacementWalls>(*kept);
        sim::RouteSources sources;
        sources.fenceTest = [](std::uint32_t) { return false; };
        sources.postRect = [](std::uint32_t) { return std::optional<sim::RouteRect>{}; };
        sources.routeModel = [](const std::string&) -> const sim::RouteModel* { return nullptr; };
        routes.setRouteSources(std::move(sources));
        // Called once before any timing starts, so that work done only by a first call stays out
        // of the measurement.
        routes.routeWorld();
    }

    // Keeps the two forms of a position in step: 16.16 fixed point and the whole tile. An x of 7.5
    // becomes 491520 and tile 7.
    static void put(sim::SimObject& object, float x, float y) {
        object.x = static_cast<std::int32_t>(x * 65536.0f);
        object.y = static_cast<std::int32_t>(y * 65536.0f);
        object.tileX = static_cast<std::uint8_t>(x);
        object.tileY = static_cast<std::uint8_t>(y);
        // PlainLoop skips objects on a level other than 1, so another value here would end its
        // test of them before the box is compared.
        object.tileLevel = 1;
        object.onGrid = true;
    }

    // Members are constructed in this order, so whatever the vm and the routes are given has to be
    // declared before them. The lot pointer is still empty when the routes receive it and is
    // filled in the constructor's body.
    test::MemoryCodeSource code;
    sim::World world;
    sim::Vm vm{code, sim::Limits{}, &world};
    std::unique_ptr<content::Lot> kept;
    std::map<std::uint32_t, std::string> names;
    std::map<std::uint32_t, std::uint32_t> guids;
    std::map<std::uint32_t, std::vector<cobject::SavedJoint>> joints;
    sim::LotRoutes routes{world, code, vm, {kept, names, guids, joints}, nullptr};
    std::vector<sim::SimObject*> parts;
};

void GroupRefusal(benchmark::State& state) {
    Lot lot;
    for (auto _ : state) {
        const auto refusal = lot.routes.groupRefusal(*lot.parts.front(), kSpotX, kSpotY, 1, 0, false);
        // A refusal may end the search early, and the time would then not be that of a full test.
        if (refusal) state.SkipWithError("the free spot was refused");
        benchmark::DoNotOptimize(refusal);
    }
    // Four parts against 312 objects make 1248 pairs an iteration. PlainLoop must report the same
    // product for the item rates to be comparable.
    state.SetItemsProcessed(state.iterations() * 4 * (kObjects + kZora + 4));
}

// The skip tests alone: removed, itself, no place, in a container, level, outside the part's widened box, same group.
void PlainLoop(benchmark::State& state) {
    Lot lot;
    const std::int16_t group = lot.parts.front()->id;
    for (auto _ : state) {
        int near = 0;
        for (int part = 0; part < 4; ++part) {
            const int tileX = int(kSpotX) + (part & 1), tileY = int(kSpotY) + (part >> 1);
            const std::int16_t self = lot.parts[std::size_t(part)]->id;
            for (const auto& [id, entry] : lot.world.objects) {
                const sim::SimObject& other = *entry;
                // The box is the part's tile and one tile to each side: for part 0 at tile 40, x
                // from 39 to 41.
                if (other.removed || id == self || !sim::hasPlace(other) || other.objectData[2] > 0 || !other.onGrid ||
                    other.tileLevel != 1 || other.tileX < tileX - 1 || other.tileX > tileX + 1 ||
                    other.tileY < tileY - 1 || other.tileY > tileY + 1)
                    continue;
                // Comes last because it matters only for objects inside the box. On this lot the
                // box has already dropped them all, which is why the count must end at 0.
                if (sim::isMultiTile(other) && other.objectData[sim::object_data::kGroup] == group) continue;
                ++near;
            }
        }
        if (near != 0) state.SkipWithError("the plain loop found something near");
        benchmark::DoNotOptimize(near);
    }
    state.SetItemsProcessed(state.iterations() * 4 * (kObjects + kZora + 4));
}

} // namespace

BENCHMARK(GroupRefusal);
BENCHMARK(PlainLoop);
