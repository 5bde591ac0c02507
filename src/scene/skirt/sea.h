#pragma once

#include "scene/builder/scene_builder.h"
#include "scene/lot/heights.h"
#include "scene/model/mesh.h"
#include "scene/nhood/painted_terrain.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The sea drawn as pool-style water with caustics on its floor, for the whole neighborhood and around an entered
// lot, and the depth grid the renderer blends next to an entered lot.
namespace wrn::scene {

// The neighborhood's sea with its water box, then its caustics; false, with nothing added, when the terrain is
// too small or inconsistent, the material fails or no cell holds water.
bool addNeighborhoodSea(SceneBuilder& builder, const PaintedTerrain& terrain, bool night);
// Fills the terrain's `seaDepth` around the lot: the smoothed depth and the lot-distance factor a sample, about
// a sample a unit. Left empty for a terrain under 2 x 2, short heights or an area over 511 units.
void bakeSeaDepth(PaintedTerrain& terrain, const LotFootprint& footprint, const Heights* lotHeights, int level,
                  bool smooth);

namespace skirt {

using GroundAt = std::function<float(float x, float y)>;       // ground height at a world point
using CarryPoint = std::function<void(std::array<float, 3>&)>; // changes a point in place

inline constexpr std::array<float, 3> kSeaColour{0.4f, 0.6f, 0.9f};

// Tile (tx, ty) as an (n + 1) x (n + 1) grid at the water level, alpha the depth over `depthScale`.
void addPoolStyleSurface(Primitive& primitive, int tx, int ty, const GroundAt& height, const CarryPoint& transform,
                         int n, float cellSize, float waterLevel, float depthScale);
// The caustics on the floor under `tiles`: "lot skirt sea depth" in lot space with a footprint, else
// "neighborhood sea depth".
void addPoolStyleSea(SceneBuilder& builder, const PaintedTerrain& terrain, const LotFootprint* footprint,
                     const std::vector<std::array<std::int32_t, 2>>& tiles, const GroundAt& height);
// How far (x, y) lies outside the lot's rectangle; 0 on or inside it.
inline float lotDistanceOf(const LotFootprint& f, float x, float y) {
    return std::max({f.fromX - x, x - f.toX, f.fromY - y, y - f.toY, 0.0f});
}
// The sea's pool-style material, "causticsTiled" on its floor unless `caustics` is off.
int poolStyleSeaMaterial(SceneBuilder& builder, const std::string& name, bool caustics);

} // namespace skirt
} // namespace wrn::scene
