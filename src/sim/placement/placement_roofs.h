#pragma once

#include "content/lot/lot.h"
#include "sim/placement/roof_surfaces.h"

#include <memory>
#include <vector>

namespace wrn::sim {

// Whether a roof comes down too low over a point for an object to stand there. Points are (x, y) with x the lot
// grids' second index and y their third; levels are storeys. Built from a lot and the scene's roof surfaces; it owns
// the surfaces, so it is moved, never copied.
class PlacementRoofs {
public:
    struct Roof {
        int level = 0;
        int style = 0;
        std::unique_ptr<const RoofSurface> grid; // none when the roof makes no surface
    };

    PlacementRoofs(const content::Lot& lot, const RoofSurfaces& surfaces);
    PlacementRoofs(PlacementRoofs&&) noexcept = default;
    PlacementRoofs& operator=(PlacementRoofs&&) noexcept = default;
    PlacementRoofs(const PlacementRoofs&) = delete;
    PlacementRoofs& operator=(const PlacementRoofs&) = delete;

    // The corner height nearest below and left of the point, 0 without one.
    float floorHeight(float x, float y, int level) const;
    bool tooLow(float x, float y, int level) const;

    std::vector<Roof> roofs;                         // in the lot's order
    int baseLevel = 0;                               // the room wall graph's lowest storey
    std::shared_ptr<const array3d::Array3D> heights; // grid 1, one float a corner
};

} // namespace wrn::sim
