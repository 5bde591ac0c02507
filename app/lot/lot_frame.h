#pragma once

#include "render/interface/camera.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace app {

// A goal point moved into the region a camera may look at: within `margin` of a lot's edges, in the lot's own
// frame, its height unchanged.
using LotConstraint = std::function<void(std::array<float, 3>&)>;

// The live lot's share of a frame: the nanoseconds since the last frame in milliseconds, at most 100.
double frameMilliseconds(std::uint64_t now, std::uint64_t previous);

// The ids of the scene's Zora whose point 0.8 above their place lies in front of the camera and inside its view,
// in actor order, refilled into `ids`; none for a window narrower or lower than one pixel.
void zoraOnScreen(const wrn::scene::Scene& scene, const wrn::render::Camera& camera, int width, int height,
                  std::vector<std::int16_t>& ids);

// Keeps a point over a lot of `size` tiles (width, depth) placed by `placement`: its lot coordinates are clamped
// to [margin, size - margin], the lower bound first. Empty when the lot has no size.
LotConstraint keepNearLot(std::array<float, 2> size, const wrn::scene::Transform& placement, float margin);

} // namespace app
