/*
 * Answers the simulation's roof questions from the scene's roof shapes and the lot's heights. A
 * straight roof is worked out once as a RoofGrid and moved into a GridSurface, which owns it, so
 * later queries don't go back to the roof entry.
 */
#include "scene/roofs/roof_surfaces.h"

#include "scene/lot/heights.h"
#include "scene/roofs/roof_shapes.h"

namespace wrn::scene {

namespace {

class GridSurface : public sim::RoofSurface {
public:
    explicit GridSurface(RoofGrid grid) : grid_(std::move(grid)) {}
    bool inGrid(float x, float y) const override { return grid_.inGrid(x, y); }
    float heightFrom(float x, float y, int level) const override { return grid_.heightFrom(x, y, level); }
    float surfaceAt(float x, float y) const override { return grid_.surface(x, y); }

private:
    RoofGrid grid_;
};

} // namespace

bool LotRoofSurfaces::sensible(const roofs::Roof& roof) const { return sensibleRoof(roof); }

std::unique_ptr<const sim::RoofSurface> LotRoofSurfaces::surface(const roofs::Roof& roof, float baseHeight) const {
    std::optional<RoofGrid> grid = RoofGrid::of(roof, baseHeight, nullptr);
    // With no tuning passed, pagoda kinds fail here too, so callers must expect null for them as
    // well as for turned or oversized roofs.
    if (!grid) return nullptr;
    return std::make_unique<const GridSurface>(std::move(*grid));
}

float LotRoofSurfaces::corner(const content::Lot& lot, int level, int x, int y) const {
    return Heights(lot).corner(level, float(x), float(y));
}

} // namespace wrn::scene
