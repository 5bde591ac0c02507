#pragma once

#include "scene/model/image.h"

#include <cstdint>

// The exact integer arithmetic layered images stack their RGBA layers with. Pictures change in place; a
// destination and layer of different sizes or byte counts, a mask of another byte count, or fewer than 4 bytes
// leave the destination as it was. Weights run from 0 (keep the destination) to 256 (take the layer).
namespace wrn::scene::textureblend {

inline int weight(std::uint8_t a) { return a + (a >> 7); }

inline std::uint8_t blend(std::uint8_t destination, std::uint8_t layer, int w) {
    // The shift floors negative products too.
    return static_cast<std::uint8_t>(destination + (((layer - destination) * w + 128) >> 8));
}

inline int maskWeight(std::uint8_t mask, std::uint8_t strength) {
    if (strength == 255) return weight(mask);
    int p = mask * strength;
    return (p >> 8) + (p >> 15);
}

// By the layer's alpha; the destination's alpha stays.
void drawOver(Image& destination, const Image& layer);
// By the mask's green byte and the strength; an all-zero layer pixel is passed over.
void drawThroughMask(Image& destination, const Image& layer, const Image& mask, std::uint8_t strength);
// Lowers the destination's alpha where the layer covers it: by the layer's alpha without a mask, else by the mask
// and strength, passing over all-zero layer pixels.
void coverAlpha(Image& destination, const Image& layer, const Image* mask, std::uint8_t strength);

} // namespace wrn::scene::textureblend
