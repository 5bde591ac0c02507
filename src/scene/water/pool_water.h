#pragma once

#include "content/lot/lot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace wrn::scene {
struct Scene;
}

// Which quarter tiles of a lot are pool water, and the water's surface and depth layers over them. Many points
// lie on half or quarter tiles, so shared vertices are found by their doubled or quadrupled coordinates.
namespace wrn::scene::poolwater {

// One of the four triangles between a tile's centre and one of its edges: 0 west (x), 1 north (y + 1), 2 east
// (x + 1), 3 south (y). Its first and second points are that edge's ends, counter-clockwise around the tile.
struct Quarter {
    int x = 0;
    int y = 0;
    int quarter = 0;

    friend auto operator<=>(const Quarter&, const Quarter&) = default;
};

struct SurfaceMesh {
    std::vector<float> positions{}; // x, y, z
    std::vector<std::uint32_t> indices{};
};

struct Layer {
    std::vector<float> positions{}; // x, y, z
    std::vector<float> alphas{};    // one a vertex
    std::vector<std::uint32_t> indices{};
    float alpha = 0;
};

using WaterHeight = std::function<float(float x, float y)>;

inline constexpr std::size_t kLayers = 3;
inline constexpr float kSurfaceAboveFloor = 2.75f;

// The floored quarters of the storey below the ground whose ground surface is open or that lie in a tile next to
// a curved pool corner, tile by tile with x outermost. Empty for a lot without a storey below the ground.
std::vector<Quarter> waterQuarters(const content::Lot& lot);

// Nine points and eight triangles a quarter, finer toward its edge; the height is asked for its first point,
// second point and centre, in that order.
SurfaceMesh surface(const std::vector<Quarter>& quarters, const WaterHeight& height);

// Three translucent layers below the water, clear toward the pool's walls.
std::array<Layer, kLayers> depthLayers(const std::vector<Quarter>& quarters, const WaterHeight& height);

inline float surfaceHeight(float floorHeight) { return floorHeight + kSurfaceAboveFloor; }

// Gives every pool water instance (those with `noMerge`) the union of their pool boxes.
void sharePoolBoxes(Scene& scene);
// Sets the pool water's shade for day or night; the instances whose shade changed, in order.
std::vector<std::size_t> lightPoolWater(Scene& scene, bool lit);

} // namespace wrn::scene::poolwater
