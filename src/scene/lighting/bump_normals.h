#pragma once

#include "scene/model/image.h"

#include <cstdint>
#include <span>
#include <vector>

namespace wrn::scene {

// A normal map (RGBA, rows from the top, edges wrapping) from one byte of height a pixel; empty when the size is
// 0, the bytes don't fill it or the strength isn't a finite value above 0.
std::vector<std::uint8_t> bumpNormals(std::span<const std::uint8_t> heights, std::uint32_t width, std::uint32_t height,
                                      float strength);

// A half-size picture of the light map's luminance gradient, per 2 x 2 block; an empty picture when the light map
// is narrower or lower than 2, its pixels don't fill it, the scale isn't finite and above 0 or the bias not finite.
Image incidenceMap(const Image& picture, float scale, float bias);

} // namespace wrn::scene
