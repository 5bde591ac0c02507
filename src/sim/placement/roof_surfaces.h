#pragma once

#include "content/lot/lot.h"

#include <memory>

// The lot's roof surfaces and corner heights come from the scene geometry, which sits above the simulation; the
// simulation asks for them through these and the scene layer answers.
namespace wrn::sim {

// One roof's surface.
class RoofSurface {
public:
    virtual ~RoofSurface() = default;
    // Whether the point lies on the roof's grid, edges included.
    virtual bool inGrid(float x, float y) const = 0;
    // The height of the roof's top surface at the point as seen from a storey; the lowest float outside it.
    virtual float heightFrom(float x, float y, int level) const = 0;
    // The height of the roof's surface at the point.
    virtual float surfaceAt(float x, float y) const = 0;
};

class RoofSurfaces {
public:
    virtual ~RoofSurfaces() = default;
    // Whether the roof's corners and heights are finite and lie within 256 tiles.
    virtual bool sensible(const roofs::Roof& roof) const = 0;
    // The roof's surface over a floor at the base height, without pagoda tuning; none when the roof makes none.
    virtual std::unique_ptr<const RoofSurface> surface(const roofs::Roof& roof, float baseHeight) const = 0;
    // The height of corner (x, y) of the lot's corner height grid on a grid level.
    virtual float corner(const content::Lot& lot, int level, int x, int y) const = 0;
};

} // namespace wrn::sim
