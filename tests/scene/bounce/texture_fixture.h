#pragma once

#include "scene/model/image.h"

#include <cstdint>
#include <utility>
#include <vector>

// Hand-made texture levels: S3TC colour blocks and small RGBA pictures.
namespace wrn::scene::litground::fixture {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint16_t kRed565 = 0xF800;
inline constexpr std::uint16_t kBlue565 = 0x001F;

// A BC1 colour block: two RGB565 end colours, then sixteen 2-bit indices, texel 0 lowest.
inline Bytes colourBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
    return {std::uint8_t(c0),
            std::uint8_t(c0 >> 8),
            std::uint8_t(c1),
            std::uint8_t(c1 >> 8),
            std::uint8_t(indices),
            std::uint8_t(indices >> 8),
            std::uint8_t(indices >> 16),
            std::uint8_t(indices >> 24)};
}

inline Bytes joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes repeated(const Bytes& bytes, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = joined(std::move(out), bytes);
    return out;
}

inline Image blockImage(int format, std::uint32_t width, std::uint32_t height, std::vector<Bytes> levels) {
    Image image;
    image.format = format;
    image.width = width;
    image.height = height;
    image.stored = std::move(levels);
    return image;
}

// Rows of `width` texels; the height is what the bytes make.
inline Image rgbaImage(std::uint32_t width, Bytes pixels, std::vector<Bytes> mips = {}) {
    Image image;
    image.width = width;
    image.height = std::uint32_t(pixels.size() / 4 / width);
    image.pixels = std::move(pixels);
    image.mips = std::move(mips);
    return image;
}

} // namespace wrn::scene::litground::fixture
