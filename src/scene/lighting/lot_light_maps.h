#pragma once

#include "scene/lighting/lot_lighting.h"
#include "scene/lighting/lot_lighting_settings.h"
#include "scene/model/image.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/shadows/lot_shadow.h"

#include <array>
#include <functional>
#include <vector>

// A solved lot written into its scene's light-map pictures: each level's floor, the wall faces, their incidence
// pictures and the ground around the lot that the lot skirt draws. Only images that exist with the sizes the
// record promises are rewritten; nothing is added or removed but by `addSkirtLamps`.
namespace wrn::scene::lotlightmaps {

// What shading outdoor texels by the sun needs; it owns nothing it points to.
struct Sunlight {
    const lotshadow::Grid* grid = nullptr;            // the lot's sun-shadow grid, 8 texels a tile
    const lotshadow::Inputs* inputs = nullptr;        // what the grid was built from
    float fade = 1;                                   // depth below a shadow top over which the sun fades out
    std::function<bool(int tx, int ty)> bareGround{}; // a ground tile showing the drawn ground, no floor
    std::function<std::array<float, 3>(float x, float y)> normalAt{}; // the ground normal at a point in tiles
    const lotshadow::Grid* aroundGrid = nullptr;                      // the ground around the lot, may be null
};

// Rewrites the scene's light maps from the solved lot; a scene without `lightMaps` is left alone.
void fill(Scene& scene, const lotlighting::Result& result, const lotlighting::Settings& settings,
          const Sunlight* sunlight);

// Unit normals of a lot's ground; sample (sx, sy) at sy * (width * perTile + 1) + sx, at (sx, sy) / perTile tiles.
struct GroundNormals {
    int width = 0; // tiles; 0 for an empty grid
    int height = 0;
    int perTile = 1;
    std::vector<std::array<float, 3>> normals{};

    // Bilinear between samples; (0, 0, 1) for anything unusable.
    std::array<float, 3> at(float x, float y) const;
};

// From the ground storey's corner heights; empty without corners or levels, or beyond 256 tiles a side.
GroundNormals groundNormals(const lotshadow::Inputs& inputs);
// From the drawn ground, turned up where it lies under water; empty for a grid that isn't whole tiles.
GroundNormals groundNormals(const Scene::DrawnGround& ground);
// Bilinear over the drawn ground, a point outside taking the nearest edge; 0 for an unusable ground.
float drawnHeight(const Scene::DrawnGround& ground, float x, float y);
// Turned toward straight up by the depth under water, wholly from a depth of 1.
std::array<float, 3> underwaterNormal(const std::array<float, 3>& normal, float depth);

// Adds an empty light map of the ground around the lot, once, when the lot leaves room for a margin.
void addSkirtLamps(Scene& scene);
// The lamps' light on the ground around the lot, in blue, green, red, alpha order, alpha the sun there.
void fillSkirtLamps(Image& ground, const lotlighting::Result& result, const Sunlight* sunlight);
// Points the lot skirt's pieces, all but its sea, at the ground light map once the lot sits at `lotPlacement`.
void linkSkirtLamps(Scene& scene, const Transform& lotPlacement);

namespace lotlightmaps_detail {

// The scene's image `index` when it exists and its pixels fill it; else null.
Image* imageAt(Scene& scene, int index);

// Replaces the target with the source's incidence picture when that has exactly the target's size.
void putIncidence(Image* target, const Image& source, const lotlighting::Settings& settings, float bias);

} // namespace lotlightmaps_detail
} // namespace wrn::scene::lotlightmaps
