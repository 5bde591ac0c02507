#pragma once

#include "render/interface/camera.h"
#include "scene/view/picking.h"

#include <array>
#include <functional>
#include <optional>

namespace app {

// The lot scene's first hit along a ray from an origin in a unit direction.
using ScenePick = std::function<std::optional<wrn::scene::Picker::Hit>(const std::array<float, 3>& origin,
                                                                       const std::array<float, 3>& direction)>;

// Where the ray from the camera's eye through a window pixel meets the lot scene: the point Zora that look at the
// mouse turn to. None where the ray meets nothing or the window has no size.
std::optional<std::array<float, 3>> scenePointUnder(const ScenePick& pick, const wrn::render::Camera& camera, int width,
                                                    int height, std::array<float, 2> pixel);

} // namespace app
