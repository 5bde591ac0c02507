#pragma once

#include "content/build_scripts/build_scripts.h"
#include "content/lot/lot.h"
#include "sim/placement/roof_surfaces.h"

#include <cstdint>
#include <memory>
#include <set>

namespace wrn::sim {

class World;

// What the lot's shape is read with besides the lot: the build scripts' wall styles and fence arches, the installed
// packs' greenhouse and walk-over fences (`loadGreenhouseFences` and `loadWalkOverFences`, which read them once a
// run) and the scene's roof surfaces.
struct LotShapeSources {
    const content::BuildScripts& buildScripts;
    const std::set<std::uint32_t>& greenhouseFences;
    const std::set<std::uint32_t>& walkOverFences;
    const RoofSurfaces& roofs;
};

// Takes everything the World asks of the lot's shape from the lot: wall tiles, full-height walls, greenhouse fences,
// walk-over walls, the load-bearing rooms, the outside grid, the floor, locked-tile and ground elevation queries and
// the ground, wall and roof rules of placing an object.
// The queries keep shared copies of the grids they read, so the lot may go afterwards.
void takeLotShape(World& world, const content::Lot& lot, const LotShapeSources& sources);

// Build mode changed the lot's shape: the shape is taken again and, while the route world is yet to be built from the
// kept lot, the kept lot becomes a copy of the changed one. A built route world is brought up to date by its owner.
void lotChanged(World& world, const content::Lot& lot, const LotShapeSources& sources,
                std::unique_ptr<content::Lot>& keptLot, bool routeWorldBuilt);

} // namespace wrn::sim
