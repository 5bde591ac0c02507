#pragma once

#include "scene/model/image.h"
#include "scene/nhood/painted_terrain.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace wrn::scene {

// No shadow surface reaches a point.
constexpr float kNoSunShadow = -1000.0f;

// The height of the sun's shadow surface over every point of a row-major height field (`cellSize` world units
// apart), swept along the sun's main horizontal axis; a point is shaded when its value is above its height. All
// kNoSunShadow when the sun is overhead or below the horizon, its direction isn't finite or the heights don't
// number width x height.
std::vector<float> sunShadow(std::span<const float> heights, std::uint32_t width, std::uint32_t height,
                             const std::array<float, 3>& sunDirection, double cellSize);

// The terrain's RGBA light map, one texel a cell: each vertex's normal, leant away from the sun where it is shaded
// (`boxes` raise the shadow surface), addresses the light's lookup picture. Empty unless the terrain has at least
// 2 x 2 vertices with a height and a normal each and the lookup picture is whole.
Image neighborhoodLightMap(std::uint32_t width, std::uint32_t height, std::span<const float> heights,
                           std::span<const float> normals, float cellSize, const NeighborhoodLight& light,
                           std::span<const ShadowBox> boxes);

// The colour (0..1) of flat, level ground under a light; white without a usable lookup picture.
std::array<float, 3> flatGroundLight(const NeighborhoodLight& light);

} // namespace wrn::scene
