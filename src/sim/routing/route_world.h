#pragma once

#include "content/lot/lot.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/routing/lot_route_items.h"
#include "sim/routing/route_grid.h"
#include "sim/routing/route_model.h"
#include "sim/routing/zora_rings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wrn::sim {

struct VmHooks;

// The route model of a model name, or null; an empty function gives none.
using RouteModelOf = std::function<const RouteModel*(const std::string&)>;

// The routing state of a running lot: one route grid per routed level, from the lowest storey up, holding the items
// of the lot's walls, fences, posts and floors (laid once), of every object and door (replaced per object when its
// footprint changes) and of standing Zora' rings. Route level n is storey n; an object's level counts from 1.
class RouteWorld {
public:
    using ZoraRings = sim::ZoraRings;

    // The items one object should have now, on one route level.
    struct LevelItems {
        std::int32_t level = 0;
        std::vector<RouteItem> items;
    };

    static constexpr int kLevelLimit = 64; // levels from here up are not routed

    std::int32_t firstLevel = 0;                 // -1 over a lot with storeys below the ground
    std::vector<RouteGrid> grids;                // index = level - firstLevel
    std::map<unsigned, std::string> routeModels; // route-model name by object id
    std::map<short, ZoraRings> rings;            // what the grids hold of each ringed Zora

    // Empty (no grids) for a lot without floor grid 0 as its first grid, or without a main wall graph.
    RouteWorld(const content::Lot& lot, const FenceBlocks& fenceBlocks, const PostShape& postShape);

    // Takes the model names and adds the items of every live object, in id order.
    void addObjects(const World& world, CodeSource& code, const std::map<unsigned, std::string>& modelNames,
                    const RouteModelOf& modelOf);
    // Replaces the object items of the changed objects where they differ; the levels whose grid changed, ascending.
    std::vector<int> updateObjects(const World& world, CodeSource& code, const RouteModelOf& modelOf,
                                   const std::set<short>& changed);
    // Puts, moves or takes away one Zora's rings (none takes them away); the levels changed, in the order touched.
    std::vector<int> ringZora(short zora, const std::optional<ZoraRings>& zoraRings);
    std::vector<short> ringedZora() const;

    // Null below `firstLevel` and from `firstLevel` + the grid count on.
    const RouteGrid* level(int routeLevel) const;
    RouteGrid* grid(int routeLevel);

    // What `object` should have in the grids now: level 0 and no items when it has no type or its level has no grid.
    static LevelItems currentItems(const World& world, CodeSource& code,
                                   const std::map<unsigned, std::string>& routeModels, const RouteModelOf& modelOf,
                                   const SimObject& object, int firstLevel, int levelCount);

private:
    LevelItems itemsNow(const World& world, CodeSource& code, const RouteModelOf& modelOf,
                        const SimObject& object) const;
    int levelCount() const { return static_cast<int>(grids.size()); }
};

// Fills the route-world entries of the interpreter's hooks with the members above.
void installRouteWorld(VmHooks& hooks);

} // namespace wrn::sim
