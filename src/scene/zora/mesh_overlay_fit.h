#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Mesh overlays (glasses, beards) fitted to a reshaped face: the positions and colours of geometry data, and the
// fit itself. Positions are three floats a vertex, colours four bytes a vertex, alpha last.
namespace wrn::scene {

// The values of every position (colour) element of repetition 0 and a non-zero value count, in element order.
// Empty bytes give nothing; bad bytes raise the geometry reader's error.
std::vector<float> meshPositions(std::span<const std::uint8_t> geometry);
std::vector<std::uint8_t> meshColours(std::span<const std::uint8_t> geometry);

// The overlay's positions moved with the face from `before` to `after`, the mask's opaque vertices anchoring
// it; empty when the input is refused (lengths that don't fit, more than 16384 vertices).
std::vector<float> fitMeshOverlay(std::span<const float> overlay, std::span<const float> maskPositions,
                                  std::span<const std::uint8_t> maskColours, std::span<const float> before,
                                  std::span<const float> after);

namespace overlayfit {

// (squared distance, vertex), nearest first.
using Nearest = std::vector<std::pair<float, std::size_t>>;

// Puts the candidate after every entry not farther than it, when that place is among the first `limit`.
void addNearest(Nearest& list, float distance, std::size_t vertex, std::size_t limit);

} // namespace overlayfit

} // namespace wrn::scene
