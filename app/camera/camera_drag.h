#pragma once

#include "render/interface/camera.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The rotation drag's marker picture: a lot's, and the next instance in the neighborhood.
inline constexpr std::uint32_t kRotationMarkerGroup = 0x499DB772;
inline constexpr std::uint32_t kRotationMarkerInstance = 0xCF092010;
// The pan drag's marker script. Its instance isn't known, so none loads and the pan shows no marker.
inline constexpr std::uint32_t kPanMarkerGroup = 0xA99D8A11;
inline constexpr std::uint32_t kPanMarkerInstance = 0;
// A pan offset of at most this many window pixels either way leaves the camera still.
inline constexpr float kPanDeadZone = 8;

// The rotation marker's window: a top-level picture of the marker, painted and visible.
std::vector<std::pair<std::string, std::string>> rotationMarkerAttributes(bool inLot);

// The orbit's pan velocity for a mouse (dx, dy) window pixels from the pan's press point: none within the dead
// zone, else along the ground in the camera's turn, a pixel's width on the focus plane a quarter a step.
std::array<float, 2> panVelocity(const wrn::render::Camera& camera, float distance, float yaw, int width, int height,
                                 float dx, float dy);

} // namespace app
