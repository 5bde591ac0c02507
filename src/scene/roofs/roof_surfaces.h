#pragma once

#include "sim/placement/roof_surfaces.h"

// The simulation's window onto roofs, answered by the roof shapes and the lot's heights. The simulation's interface
// is header-only, so this links nothing of it.
namespace wrn::scene {

class LotRoofSurfaces : public sim::RoofSurfaces {
public:
    bool sensible(const roofs::Roof& roof) const override;
    // The straight roof's grid without pagoda tuning, as placement and the outside rules ask it; none without one.
    std::unique_ptr<const sim::RoofSurface> surface(const roofs::Roof& roof, float baseHeight) const override;
    float corner(const content::Lot& lot, int level, int x, int y) const override;
};

} // namespace wrn::scene
