#pragma once

#include "scene/model/mesh.h"

#include <map>

namespace wrn::scene {

// A roof's triangles by material index, one primitive a material, made empty on first use; the lot roof stage
// turns the map into the "roof" mesh.
using RoofPrimitives = std::map<int, Primitive>;

// The seven materials of a roof's pattern, by place; a member below 0 leaves the part it colours out.
struct RoofLook {
    int tile = -1;       // [0] one cell of the top picture, repeated; grid and round roofs get the atlas here instead
    int under = -1;      // [1] the underside
    int trim = -1;       // [2] the lower edge strip and the eave trim
    int edges = -1;      // [3] the upper edge strip
    int ridgeStrip = -1; // [4] laid over the ridges and hips of faceted roofs
    int valley = -1;     // [5] between crossing roofs
    int atlas = -1;      // [6] the whole top picture as 5 x 5 pieces
};

// The primitive of a material in the map, made on first use.
inline Primitive& roofPrimitive(RoofPrimitives& primitives, int material) {
    Primitive& primitive = primitives[material];
    primitive.material = material;
    return primitive;
}

} // namespace wrn::scene
