#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wrn::scene {

// A normal map (RGBA, rows from the top) from one byte of height a pixel. Until normals are made from heights it
// gives none, which callers take as a texture without heights.
inline std::vector<std::uint8_t> bumpNormals(std::span<const std::uint8_t> heights, std::uint32_t width,
                                             std::uint32_t height, float strength) {
    (void)heights;
    (void)width;
    (void)height;
    (void)strength;
    return {};
}

} // namespace wrn::scene
