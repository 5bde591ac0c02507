#pragma once

#include "render/plan/draw_uniforms.h"

#include <array>
#include <cstddef>

namespace wrn::render {

// How many Zora a frame draws shadows for: one atlas cell each in a 4 x 4 atlas.
inline constexpr std::size_t kMaxShadowCasters = 16;
// The shadow atlas's cells across.
inline constexpr std::size_t kShadowAtlasSide = 4;

// The blur of the Zora shadow atlas: two 7 x 7 kernels (rows dy = -3..3, columns dx = -3..3, weight in x) and
// which casters are indoors (x), so each cell picks its kernel.
struct ShadowBlurUniforms {
    std::array<Float4, 49> kernelA{}; // radius 2, zero outside the 5 x 5 centre
    std::array<Float4, 49> kernelB{}; // radius 3
    std::array<Float4, 16> indoors{};
};

static_assert(sizeof(ShadowBlurUniforms) == 1824);
static_assert(offsetof(ShadowBlurUniforms, kernelB) == 784 && offsetof(ShadowBlurUniforms, indoors) == 1568);

// The 5 x 5 blur of the object shadow pictures (rows dy = -2..2, columns dx = -2..2, weight in x).
using OutdoorBlurWeights = std::array<Float4, 25>;

static_assert(sizeof(OutdoorBlurWeights) == 400);

} // namespace wrn::render
