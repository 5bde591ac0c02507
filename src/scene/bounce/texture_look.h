#pragma once

#include "scene/model/image.h"

#include <array>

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

} // namespace wrn::scene::litground
