#pragma once

#include "scene/model/mesh.h"

#include <map>

namespace wrn::scene {

// A roof's triangles, one primitive per material index, each made empty on first use.
using RoofPrimitives = std::map<int, Primitive>;

// The materials a roof is drawn with, by place; an index below 0 leaves its part out. Grid and diagonal roofs are
// handed a look whose tile is the pattern's whole atlas where there is one.
struct RoofLook {
    int tile = -1;       // [0] the top
    int under = -1;      // [1] the underside
    int trim = -1;       // [2] the lower edge strip and the eave trim
    int edges = -1;      // [3] the upper edge strip
    int ridgeStrip = -1; // [4]
    int valley = -1;     // [5]
    int atlas = -1;      // [6] the top picture as a 5 x 5 atlas of tile pieces
};

} // namespace wrn::scene
