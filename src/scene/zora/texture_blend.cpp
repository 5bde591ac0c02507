/*
 * Stacks one picture on another in place, four bytes a pixel. Each public function first checks
 * that the buffers match, then walks the whole pixels with a weight taken from the layer's alpha
 * or from the mask. The two drawing functions write only the colour bytes and coverAlpha writes
 * only the alpha byte, none reading what the other kind changes, so for one layer they can run in
 * either order.
 */
#include "scene/zora/texture_blend.h"

#include <cstddef>

namespace wrn::scene::textureblend {

namespace {

// Equal byte counts let the loops use one offset for all buffers. Of the mask only the byte count
// is compared, not its width and height.
bool blendable(const Image& destination, const Image& layer, const Image* mask) {
    const std::size_t size = destination.pixels.size();
    return destination.width == layer.width && destination.height == layer.height && layer.pixels.size() == size &&
           (!mask || mask->pixels.size() == size) && size >= 4;
}

// Whole pixels only: a trailing partial pixel is never touched.
std::size_t wholePixelBytes(const Image& image) { return image.pixels.size() / 4 * 4; }

// Passing over an all-zero layer pixel is the same as weighing it 0, which keeps the loops free of branches.
int unlessAllZero(const std::uint8_t* pixel, int w) { return (pixel[0] | pixel[1] | pixel[2] | pixel[3]) ? w : 0; }

// From 100 towards 200 at weight 128 the step is (100 * 128 + 128) >> 8 = 50, giving 150; at 256
// it is exactly 100.
void blendColour(std::uint8_t* to, const std::uint8_t* from, int w) {
    to[0] = blend(to[0], from[0], w);
    to[1] = blend(to[1], from[1], w);
    to[2] = blend(to[2], from[2], w);
}

// The same rounding as a blend towards 0. Alpha 200 at weight 128 gives 200 - 100 = 100, and 255
// at weight 256 gives exactly 0, so the result never wraps below zero.
std::uint8_t coveredAlpha(std::uint8_t alpha, int w) {
    return static_cast<std::uint8_t>(alpha + ((128 - w * alpha) >> 8));
}

} // namespace

// Alpha 255 becomes weight 256 and replaces the colour exactly. Alpha 0 weighs 0, so no test for
// all-zero pixels is needed here.
void drawOver(Image& destination, const Image& layer) {
    if (!blendable(destination, layer, nullptr)) return;
    std::uint8_t* to = destination.pixels.data();
    const std::uint8_t* from = layer.pixels.data();
    const std::size_t end = wholePixelBytes(destination);
    for (std::size_t i = 0; i < end; i += 4)
        blendColour(to + i, from + i, weight(from[i + 3]));
}

// The layer's own alpha doesn't scale the weight: a pixel with colour but alpha 0 is still drawn
// where the mask lets it.
void drawThroughMask(Image& destination, const Image& layer, const Image& mask, std::uint8_t strength) {
    if (!blendable(destination, layer, &mask)) return;
    std::uint8_t* to = destination.pixels.data();
    const std::uint8_t* from = layer.pixels.data();
    const std::uint8_t* through = mask.pixels.data();
    const std::size_t end = wholePixelBytes(destination);
    for (std::size_t i = 0; i < end; i += 4)
        blendColour(to + i, from + i, unlessAllZero(from + i, maskWeight(through[i + 1], strength)));
}

void coverAlpha(Image& destination, const Image& layer, const Image* mask, std::uint8_t strength) {
    if (!blendable(destination, layer, mask)) return;
    std::uint8_t* to = destination.pixels.data();
    const std::uint8_t* from = layer.pixels.data();
    const std::size_t end = wholePixelBytes(destination);
    if (!mask) {
        for (std::size_t i = 0; i < end; i += 4)
            to[i + 3] = coveredAlpha(to[i + 3], weight(from[i + 3]));
        return;
    }
    const std::uint8_t* through = mask->pixels.data();
    for (std::size_t i = 0; i < end; i += 4)
        to[i + 3] = coveredAlpha(to[i + 3], unlessAllZero(from + i, maskWeight(through[i + 1], strength)));
}

} // namespace wrn::scene::textureblend
