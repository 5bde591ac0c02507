#pragma once

#include "sim/core/lot_run_fixture.h"

#include "sim/placement/placement_ground.h"
#include "sim/placement/placement_roofs.h"
#include "sim/placement/placement_walls.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/route_world.h"
#include "support/fake_roof_surfaces.h"
#include "support/placement_lot.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

inline constexpr std::size_t kGroundFlagsData = 42;
inline constexpr std::int16_t kOnGround = 0x2;      // data 42: may stand on bare ground
inline constexpr std::int16_t kBoxFootprint = 0x80; // data 8: a footprint of the definition's box, a tile square
inline constexpr std::size_t kMayStandData = 4;

// The lot simulation's routing over the run fixture's World and code: the route world's hooks filled, an 8 x 8 lot
// of two storeys kept for the build, and every run a routing question starts recorded.
class LotRoutesTest : public LotRunTest {
public:
    // Bare ground with bounds and two storeys of walls; no floor above the ground.
    static PlacementLotBuilder lot() {
        PlacementLotBuilder builder(8, 8, 2);
        builder.wallLevels(0, 2).bounds(0, 0, 7, 7, 0, 1);
        return builder;
    }

protected:
    LotRoutesTest() {
        sim::installRouteWorld(vm.hooks);
        kept = std::make_unique<content::Lot>(lot().build());
    }

    sim::RouteSources sources() {
        sim::RouteSources made;
        made.fenceTest = [](std::uint32_t) { return false; };
        made.postRect = [](std::uint32_t) { return std::optional<sim::RouteRect>{}; };
        made.routeModel = [this](const std::string& name) -> const sim::RouteModel* {
            auto found = models.find(name);
            return found != models.end() ? &found->second : nullptr;
        };
        return made;
    }

    // Takes the lot's placement rules into the World, as the lot's shape does.
    void takeRules(const content::Lot& shape) {
        world.placementGround = std::make_shared<const sim::PlacementGround>(shape);
        world.placementWalls = std::make_shared<const sim::PlacementWalls>(shape);
        world.placementRoofs = std::make_shared<const sim::PlacementRoofs>(shape, roofs);
    }

    // A positioned object on the ground storey, standing where a placement would put it.
    sim::SimObject& place(const sim::ObjectType& type, float x, float y, int level = 1) {
        sim::SimObject& object = make(type);
        put(object, x, y, level);
        return object;
    }
    static void put(sim::SimObject& object, float x, float y, int level = 1) {
        object.x = static_cast<std::int32_t>(x * 65536.0f);
        object.y = static_cast<std::int32_t>(y * 65536.0f);
        object.level = level;
        object.tileX = static_cast<std::uint8_t>(x);
        object.tileY = static_cast<std::uint8_t>(y);
        object.tileLevel = static_cast<std::uint8_t>(level);
        object.onGrid = true;
    }

    // A plain type: a box footprint, allowed on bare ground and where nothing is in its way.
    const sim::ObjectType& boxType(std::uint32_t guid, std::size_t functions = 0,
                                   std::initializer_list<std::size_t> entries = {}, bool person = false) {
        return addType(guid, functions, entries, person);
    }
    static void standable(sim::SimObject& object) {
        object.objectData[8] |= kBoxFootprint;
        object.objectData[kGroundFlagsData] |= kOnGround;
        object.objectData[kMayStandData] |= 1;
    }

    std::unique_ptr<content::Lot> kept;
    std::map<std::uint32_t, std::string> savedNames;
    std::map<std::uint32_t, std::uint32_t> savedGuids;
    std::map<std::uint32_t, std::vector<cobject::SavedJoint>> savedJoints;
    std::map<std::string, sim::RouteModel> models;
    FakeRoofSurfaces roofs;
    std::vector<std::pair<sim::RunResult, std::int16_t>> judged;
    sim::LotRoutes routes{world,
                          code,
                          vm,
                          {kept, savedNames, savedGuids, savedJoints},
                          [this](const sim::RunResult& result, std::int16_t id) { judged.emplace_back(result, id); }};
};

} // namespace wrn::test
