#pragma once

#include "scene/lighting/object_lighting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// What the objects' bounce grid and the Zora' balls work out alike.
namespace wrn::scene::litground {

// A bounce colour as the renderer reads it: channel k in bits 8k to 8k + 7 as trunc(clamp(v / 4 + 0.5, 0, 1) * 255),
// so 127 is 0 and the range -2 to 2, and the cover in bits 24 to 31 as trunc(clamp(cover, 0, 1) * 255).
inline std::uint32_t packBounce(const std::array<float, 3>& colour, float cover) {
    const auto byteOf = [](float v) {
        return std::uint32_t((v > 0 ? std::min(v, 1.0f) : 0.0f) * 255.0f); // NaN counts as 0
    };
    return byteOf(colour[0] * 0.25f + 0.5f) | byteOf(colour[1] * 0.25f + 0.5f) << 8 |
           byteOf(colour[2] * 0.25f + 0.5f) << 16 | byteOf(cover) << 24;
}

// How much of a point light reaches a point before facing counts: 1 / (d² falloff + 1) while the squared distance d²
// is within the light's range, else 0; with d² and the unit direction toward the light.
struct PointReach {
    float share = 0;
    float squared = 0;
    std::array<float, 3> toward{};
};

inline PointReach pointReach(const ObjectLighting::Light& light, const std::array<float, 3>& at) {
    PointReach out;
    const std::array<float, 3> offset{light.position[0] - at[0], light.position[1] - at[1], light.position[2] - at[2]};
    out.squared = offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2];
    out.share = out.squared <= light.range ? 1.0f / (out.squared * light.falloff + 1.0f) : 0.0f;
    const float distance = std::sqrt(std::max(out.squared, 1e-12f));
    out.toward = {offset[0] / distance, offset[1] / distance, offset[2] / distance};
    return out;
}

} // namespace wrn::scene::litground
