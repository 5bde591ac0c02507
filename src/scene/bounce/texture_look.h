#pragma once

#include "scene/model/image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::scene::litground {

// What a texture gives the light bouncing off it: its alpha-weighted mean colour and mean alpha, read from its
// first level 64 texels wide or less.
struct Look {
    std::array<float, 3> colour{1, 1, 1};
    float coverage = 1;
};

// Levels may hold fewer bytes than their size asks: only whole blocks and texels inside them count, and a level
// with none looks white and covering.
Look lookOf(const Image& image);

// The level bounce light reads a texture from: the first 64 texels wide or less, else the last, its sides halved
// from the full size and never below 1.
struct LookLevel {
    const std::vector<std::uint8_t>* bytes = nullptr; // null when the image stores no such level
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int format = 0; // 4, 5 or 8 for BC1, BC2 and BC3 blocks; anything else is RGBA
};
LookLevel lookLevel(const Image& image);

// The colour of one texel of such a level (BC1's transparent index reads black), none when the level's bytes
// don't hold it.
std::optional<std::array<float, 3>> texelColour(const LookLevel& level, std::uint32_t x, std::uint32_t y);

} // namespace wrn::scene::litground
