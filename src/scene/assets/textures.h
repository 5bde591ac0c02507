#pragma once

#include "scene/model/image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace wrn::scene {

// The level (counted from the first of `sizes`, largest first) that a composed layer of width by height is made
// from: the one of nearest area, when it is that size or halves down to it. Nothing when none fits.
std::optional<std::size_t> compositeLayerLevel(std::span<const std::pair<unsigned, unsigned>> sizes, unsigned width,
                                               unsigned height);

// One axis of the triangle filter: per source position, its (destination, weight) pairs.
using TriangleTap = std::pair<unsigned, float>;
std::vector<std::vector<TriangleTap>> triangleTaps(unsigned from, unsigned to);

// Shrinks RGBA floats with the triangle filter, clamped to [0, 1]; empty when the target is larger or the floats
// are too few.
std::vector<float> triangleShrink(std::span<const float> rgba, unsigned fromWidth, unsigned fromHeight,
                                  unsigned toWidth, unsigned toHeight);
// The same on a picture's RGBA bytes; a picture that can't be shrunk comes back unchanged.
Image triangleShrink(const Image& image, unsigned width, unsigned height);

} // namespace wrn::scene
