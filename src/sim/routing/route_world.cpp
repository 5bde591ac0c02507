/*
 * Builds one route grid per routed level of a lot and keeps the rings of standing Zora in them.
 * The RouteWorld constructor picks the range of levels and lets a LotLayer fill each new grid with
 * wall, floor and post items; objects are not laid here. `rings` records what the grids hold for
 * each Zora, so that ringZora can take the old items out before it puts new ones in.
 * installRouteWorld offers these steps to the interpreter as hooks.
 */
#include "sim/routing/route_world.h"

#include "diag/log.h"
#include "sim/vm/vm.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace wrn::sim {

namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kHeightGrid = 1;
constexpr std::uint32_t kCoveredGrid = 21;
constexpr std::uint32_t kWaterGrid = 15222;
constexpr std::size_t kGridValueCell = 4; // the heights' float, the covered quarters' four bytes

// Word indexes into the wall graph's header. The constructor reads both words as signed, since the
// lowest storey can lie below 0.
constexpr std::size_t kLowestStoreyWord = 2;
constexpr std::size_t kStoreyCountWord = 5;

// A grid of 4-byte cells, or null: one of another cell size can't be read as the makers read it.
const array3d::Array3D* valueGrid(const content::Lot& lot, std::uint32_t instance) {
    auto found = lot.grids.find(instance);
    return found != lot.grids.end() && found->second.cellSize == kGridValueCell ? &found->second : nullptr;
}

// Capped at INT_MAX, so that the cast can't turn a huge grid size into a negative side.
int sideOf(std::uint32_t size) { return static_cast<int>(std::min<std::uint32_t>(size, INT_MAX)); }

void addAll(RouteGrid& grid, const std::vector<RouteItem>& items) {
    for (const RouteItem& item : items)
        grid.add(item);
}

// Lays the lot's walls, floors and posts into one level's grid; the lot's inputs are looked up once.
class LotLayer {
public:
    // `at` throws when floor grid 0 is absent, so RouteWorld checks for it before it makes a
    // layer. columns_ and rows_ are computed from floors_, which therefore has to stay declared
    // before them.
    LotLayer(const content::Lot& lot, const FenceBlocks& fenceBlocks, const PostShape& postShape)
        : lot_(lot), floors_(lot.grids.at(kFloorGrid)), fenceBlocks_(fenceBlocks), postShape_(postShape),
          heights_(valueGrid(lot, kHeightGrid)), covered_(valueGrid(lot, kCoveredGrid)),
          stageWalls_(lot.stageWallGraph ? &*lot.stageWallGraph : nullptr), columns_(sideOf(floors_.sizeY)),
          rows_(sideOf(floors_.sizeX)) {
        auto water = lot.flatGrids.find(kWaterGrid);
        water_ = water != lot.flatGrids.end() ? &water->second : nullptr;
    }

    // x runs along the floor grid's columns, y along its rows.
    RouteGrid grid() const { return RouteGrid(float(floors_.sizeY), float(floors_.sizeX)); }

    // Needs lot_.wallGraph to be set, since it is dereferenced here; RouteWorld's constructor
    // returns early without one.
    void lay(RouteGrid& grid, int level, int firstLevel) const {
        addAll(grid, wallRouteItems(*lot_.wallGraph, lot_.roomWallCoverings, level, fenceBlocks_, columns_, rows_,
                                    stageWalls_));
        addAll(grid, floorRouteItems(floors_, heights_, covered_, lot_.floorPatterns, level, firstLevel, columns_,
                                     rows_, water_));
        addAll(grid, postRouteItems(lot_.fencePosts, level, postShape_));
    }

private:
    // References and pointers to the caller's data, so a layer must not outlive the lot or the two
    // shape tables it was made from.
    const content::Lot& lot_;
    const array3d::Array3D& floors_;
    const FenceBlocks& fenceBlocks_;
    const PostShape& postShape_;
    const array3d::Array3D* heights_;
    const array3d::Array3D* covered_;
    const wallgraph::WallGraph* stageWalls_;
    const terrain::Array2D* water_ = nullptr;
    int columns_;
    int rows_;
};

// One past the last routed level: the shorter of the floor grid's levels and the storeys, from `firstLevel` up, and
// never past level 63.
int routedEnd(std::uint32_t floorLevels, std::int32_t storeyCount, int firstLevel) {
    if (storeyCount < 0) return firstLevel;
    // With 5 floor levels, 3 storeys and a first level of -1 the end is 2, so levels -1, 0 and 1
    // are routed. The sum is 64-bit because the unsigned floor count may not fit an int.
    const std::int64_t end = std::min<std::int64_t>(floorLevels, storeyCount) + firstLevel;
    if (end > RouteWorld::kLevelLimit) WRN_WARN_ONCE("routing: levels from 64 up are not routed");
    return static_cast<int>(std::min<std::int64_t>(end, RouteWorld::kLevelLimit));
}

} // namespace

RouteWorld::RouteWorld(const content::Lot& lot, const FenceBlocks& fenceBlocks, const PostShape& postShape) {
    // The floor grid's level count is read through begin() below, so grid 0 has to be the first
    // entry and not merely present.
    if (lot.grids.empty() || lot.grids.begin()->first != kFloorGrid || !lot.wallGraph) return;
    const auto lowestStorey = static_cast<std::int32_t>(lot.wallGraph->header[kLowestStoreyWord]);
    const auto storeyCount = static_cast<std::int32_t>(lot.wallGraph->header[kStoreyCountWord]);
    // At most one level below the ground is routed: a lowest storey of -3 also gives -1.
    firstLevel = lowestStorey < 0 ? -1 : 0;
    const int end = routedEnd(lot.grids.begin()->second.levels, storeyCount, firstLevel);
    const LotLayer layer(lot, fenceBlocks, postShape);
    // Grids are appended in level order, which is what keeps a grid's index equal to its level
    // minus firstLevel. The reference from emplace_back serves only this one call, as the next
    // append may move the grids.
    for (int at = firstLevel; at < end; ++at)
        layer.lay(grids.emplace_back(layer.grid()), at, firstLevel);
}

const RouteGrid* RouteWorld::level(int routeLevel) const {
    // In 64 bits, because INT_MAX minus a first level of -1 would overflow an int.
    const std::int64_t index = std::int64_t(routeLevel) - firstLevel;
    if (index < 0 || index >= static_cast<std::int64_t>(grids.size())) return nullptr;
    return &grids[static_cast<std::size_t>(index)];
}

RouteGrid* RouteWorld::grid(int routeLevel) {
    // Casting const away is allowed here because this member is not const, so the grids it reaches
    // are not const either.
    return const_cast<RouteGrid*>(static_cast<const RouteWorld&>(*this).level(routeLevel));
}

std::vector<int> RouteWorld::ringZora(short zora, const std::optional<ZoraRings>& zoraRings) {
    // Widened through 16 bits, so that -1 becomes 65535; the rings must be added and removed under
    // the same id.
    const unsigned id = std::uint16_t(zora);
    std::vector<int> changed;
    if (auto stored = rings.find(zora); stored != rings.end()) {
        // Unchanged rings leave the grids alone and report no level.
        if (zoraRings && *zoraRings == stored->second) return changed;
        if (RouteGrid* old = grid(stored->second.level)) {
            old->remove(RouteItemKind::ZoraRing, {&id, 1});
            changed.push_back(stored->second.level);
        }
        rings.erase(stored);
    }
    if (!zoraRings) return changed;
    RouteGrid* now = grid(zoraRings->level);
    // When the new level has no grid, the Zora ends up with neither items nor an entry, but the
    // level it left is still reported.
    if (!now) return changed;
    addAll(*now, zoraRingItems(zoraRings->body, zoraRings->noOuterRing, id));
    rings.emplace(zora, *zoraRings);
    // A move within one level touches the same grid twice and reports it once; a move from level 0
    // to level 1 gives 0, then 1.
    if (std::find(changed.begin(), changed.end(), zoraRings->level) == changed.end())
        changed.push_back(zoraRings->level);
    return changed;
}

std::vector<short> RouteWorld::ringedZora() const {
    std::vector<short> ids;
    ids.reserve(rings.size());
    // The map is ordered by id, so the ids come out ascending.
    for (const auto& [zora, stored] : rings)
        ids.push_back(zora);
    return ids;
}

void installRouteWorld(VmHooks& hooks) {
    // None of these functions captures anything: each works on the RouteWorld it is passed, so the
    // same hooks can serve several of them.
    hooks.makeRouteWorld = [](const content::Lot& lot, const FenceBlocks& fenceBlocks, const PostShape& postShape) {
        return std::make_unique<RouteWorld>(lot, fenceBlocks, postShape);
    };
    hooks.addRouteObjects = [](RouteWorld& routes, const World& world, CodeSource& code,
                               const std::map<unsigned, std::string>& modelNames,
                               const RouteModelOf& modelOf) { routes.addObjects(world, code, modelNames, modelOf); };
    hooks.updateRouteObjects = [](RouteWorld& routes, const World& world, CodeSource& code, const RouteModelOf& modelOf,
                                  const std::set<short>& changed) {
        return routes.updateObjects(world, code, modelOf, changed);
    };
    hooks.ringZora = [](RouteWorld& routes, short zora, const std::optional<ZoraRings>& zoraRings) {
        return routes.ringZora(zora, zoraRings);
    };
    hooks.routeLevel = [](const RouteWorld& routes, int routeLevel) { return routes.level(routeLevel); };
}

} // namespace wrn::sim
