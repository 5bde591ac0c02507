#pragma once

#include "scene/lighting/window_light.h"

#include <array>

// The numbers the renderer draws each Zora's soft shadow with: the outdoor camera along the sun, the indoor camera
// straight down and the quad the shadow is laid on, the blur kernel's weights and the colour a shadow darkens by.
namespace wrn::scene::zorahadows {

// Four rows of four, row-major, applied to the column (x, y, z, 1).
using Matrix = std::array<float, 16>;
using Vector = std::array<float, 3>;

// The widest blur the kernel takes; larger radii count as this.
inline constexpr int kMaxBlurRadius = 8;

// Orthographic along the direction toward the sun, 0.7 either side of the Zora's point across it; depth 0 at
// 8 units toward the sun and 1 at 1 unit away from the point.
Matrix camera(const Vector& sun, const Vector& at);

// Straight down on a point an eighth of a tile ahead of the Zora, turned with its facing (+y without a horizontal
// one), 0.7 either side; depth 0 at 8 units above the point and 1 at 1 unit below it.
Matrix indoorCamera(const Vector& at, const Vector& facing);

// The quad the indoor shadow is laid on, at the same point and turn.
Matrix indoorQuad(const Vector& at, const Vector& facing);

// The weight (0..255) of the blur tap at (dx, dy); a radius's weights sum to 255, the later taps taking the rest.
int blurWeight(int dx, int dy, int radius);

// Per channel, how much the sky light from above keeps with the first light (the sun) weakened by
// `shadowStrength`: a multiple of 1/255 in 0..1, 1 where the shadow doesn't darken.
Vector shade(const windowlight::Daylight& daylight, float shadowStrength);

} // namespace wrn::scene::zorahadows
