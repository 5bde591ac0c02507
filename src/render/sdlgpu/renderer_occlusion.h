#pragma once

#include "render/plan/views.h"

#include <array>
#include <cstdint>

namespace wrn::render {

// The fragment uniforms of the occlusion pass; they stay pushed for its blur and upsample passes.
struct OcclusionUniforms {
    std::array<float, 16> inverseViewProj{};
    std::array<float, 16> viewProj{};
    std::array<float, 3> eye{};
    float pad140 = 0;
    std::array<float, 4> sizes{}; // raw occlusion width and height, then the frame's
    float radius = 0;
    float strength = 0;
    float pad168 = 0;
    float pad172 = 0;
};
static_assert(sizeof(OcclusionUniforms) == 176);

// The sample radius in world units, and the strength of bounce light alone (occlusion off).
constexpr float kOcclusionRadius = 0.6f;
constexpr float kBounceOnlyStrength = 1.4f;

// The fragment uniforms of the bounce pass.
struct BounceUniforms {
    std::array<float, 16> inverseViewProj{};
    std::array<float, 3> eye{};
    float pad76 = 0;
    std::array<float, 4> sizes{}; // quarter width and height, then the frame's
    std::array<float, 20> litGround{};
    std::array<float, 8> filledLight{};
    float ballCount = 0;
    float pad212 = 0;
    float pad216 = 0;
    float pad220 = 0;
};
static_assert(sizeof(BounceUniforms) == 224);

OcclusionUniforms occlusionUniforms(const FrameView& view, std::uint32_t rawWidth, std::uint32_t rawHeight,
                                    std::uint32_t width, std::uint32_t height, float strength);
BounceUniforms bounceUniforms(const FrameView& view, std::uint32_t width, std::uint32_t height,
                              const std::array<float, 20>& litGround, const std::array<float, 8>& filledLight,
                              std::uint32_t balls);

} // namespace wrn::render
