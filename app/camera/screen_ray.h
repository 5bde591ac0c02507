#pragma once

#include "render/interface/camera.h"

#include <array>
#include <optional>

namespace app {

// The unit direction from the camera's eye through window pixel (x, y) of a width x height window; the inverse of
// `screenPoint` for perspective cameras.
std::array<float, 3> screenRay(const wrn::render::Camera& camera, int width, int height, float x, float y);

// The window pixel a world point is drawn at, rounded to the nearest; none for a point at or behind the eye, a
// camera without a field of view, or a pixel beyond 1,000,000 on either axis.
std::optional<std::array<int, 2>> screenPixel(const wrn::render::Camera& camera, int width, int height,
                                              const std::array<float, 3>& point);

} // namespace app
