#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Pictures written and read by stb, as fixtures and as the reference our own decoders are held against.
namespace wrn::test {

std::vector<std::uint8_t> stbPng(const tga::Pixels& pixels);
std::vector<std::uint8_t> stbBmp(const tga::Pixels& pixels);
// stb writes 4:4:4 above quality 90 and 4:2:0 up to it.
std::vector<std::uint8_t> stbJpeg(const tga::Pixels& pixels, int quality);
std::optional<tga::Pixels> stbDecode(std::span<const std::uint8_t> bytes);

// A smooth test picture: red rises to the right, green downwards, blue along the diagonal, alpha in bands.
tga::Pixels gradient(std::uint32_t width, std::uint32_t height);

// The largest difference of any R, G or B byte between two pictures of one size.
int largestColourDifference(const tga::Pixels& a, const tga::Pixels& b);

} // namespace wrn::test
