#pragma once

#include "formats/picture/pixels.h"

#include <array>
#include <cstdint>
#include <vector>

// The small pictures of the interface made from RGBA pictures: meter shapes coloured from a strip, greying,
// placing and cropping, portrait shadows, two kinds of scaling, masks and fades, the headline and want balloon
// textures, undoing premultiplied alpha and filling shapes. Pure functions; a picture is well formed when its
// sides are non-zero and it holds exactly width × height × 4 bytes.
namespace wrn::content {

inline constexpr std::uint32_t kMaxCanvasSide = 16384;  // placed, scaled and balloon pictures
inline constexpr std::uint32_t kMaxPortraitSide = 1024; // portraits, silhouettes and the cubic filter
inline constexpr std::uint32_t kHeadlineSide = 256;

// The filter of one output column or row: weights in 14-bit fixed point (16384 is 1) from source index `first` on.
struct CubicTaps {
    std::int32_t first = 0;
    std::vector<std::int32_t> weights;

    friend bool operator==(const CubicTaps&, const CubicTaps&) = default;
};

bool isWellFormed(const tga::Pixels& picture);

// R + G × 256 + B × 65536; 0 outside the picture or for one not well formed.
std::uint32_t pixel(const tga::Pixels& picture, std::uint32_t x, std::uint32_t y);
// The shape in the colours of one row of the strip, its last column repeated to the right; alpha kept.
tga::Pixels paintBar(const tga::Pixels& shape, const tga::Pixels& strip, std::int32_t row);
// The shape's rows take one column of the strip, all four bytes, then everything is faded by the shape's alpha.
tga::Pixels paintColumns(const tga::Pixels& shape, const tga::Pixels& strip, std::int32_t column);
// Every whole 4-byte pixel in grey; the size is not checked.
tga::Pixels greyed(tga::Pixels picture);
// A transparent width × height canvas with the picture at (x, y), clipped on every side.
tga::Pixels placed(const tga::Pixels& picture, std::uint32_t width, std::uint32_t height, std::int32_t x,
                   std::int32_t y);
// The central part of a square portrait (180/256 of its side from 38/256 in).
tga::Pixels portraitCrop(const tga::Pixels& picture);
// A soft black shadow of the picture's shape, 210 at its darkest.
tga::Pixels portraitSilhouette(const tga::Pixels& picture);
std::vector<CubicTaps> cubicTaps(std::uint32_t source, std::uint32_t target);
// Catmull-Rom in 14-bit fixed point, colours filtered without regard to alpha.
tga::Pixels cubicScaled(const tga::Pixels& picture, std::uint32_t width, std::uint32_t height);
// The exact area average, colours weighted by alpha.
tga::Pixels scaled(const tga::Pixels& picture, std::uint32_t width, std::uint32_t height);
// The picture's alpha times the mask's.
tga::Pixels masked(const tga::Pixels& picture, const tga::Pixels& mask);
// Every byte of the picture times the shape's alpha.
tga::Pixels fadedToShape(const tga::Pixels& picture, const tga::Pixels& shape);
// The white 256 × 256 texture of a floating headline: the text's alpha, left-aligned, centred on its line.
tga::Pixels headlineTextPicture(const tga::Pixels& text, std::int32_t lineHeight);
// The balloon with the want's icon, 0.61 of the side, in its lower right corner.
tga::Pixels wantBalloonPicture(const tga::Pixels& balloon, const tga::Pixels& icon, std::uint32_t side);
tga::Pixels unpremultiplied(tga::Pixels picture);
tga::Pixels fillShape(const tga::Pixels& shape, std::array<std::uint8_t, 3> colour);

} // namespace wrn::content
