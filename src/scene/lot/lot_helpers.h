#pragma once

#include "content/lot/lot.h"
#include "formats/lot/array3d.h"
#include "formats/scenegraph/scenegraph_light.h"

#include <cstddef>
#include <string>
#include <vector>

namespace wrn::scene {

struct Assets;

// Whether the object is one of the extra tiles of a multi-tile object rather than its lead: its definition makes
// it part of a multi-tile group and its saved lead is another object.
bool isExtraTile(Assets& assets, const content::LotObject& object);

// Whether the surface grid (a byte a tile quarter, 0 open) is open at the point on level g, in the quarter of
// the tile edge nearest to it. False off the grid or for cells other than 4 bytes.
bool surfaceOpen(const array3d::Array3D& surface, int g, float x, float y);
bool surfaceQuarterOpen(const array3d::Array3D& surface, int g, int x, int y, std::size_t quarter);

// Carries a saved wall cut-out over to a material name: when the last override for the subset (letter case
// aside) names a "-cutout-" material, the name takes that cut-out's tail, in the override's own letter case,
// in place of any tail of its own.
std::string withSavedCutout(const std::string& material, const std::string& subset,
                            const std::vector<scenegraph::MaterialOverride>& overrides);

} // namespace wrn::scene
