#pragma once

#include "render/interface/camera.h"

#include <array>

namespace app {

// The unit direction from the camera's eye through window pixel (x, y) of a width x height window; the inverse of
// `screenPoint` for perspective cameras.
std::array<float, 3> screenRay(const wrn::render::Camera& camera, int width, int height, float x, float y);

} // namespace app
