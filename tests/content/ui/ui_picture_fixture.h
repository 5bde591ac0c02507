/*
 * Builds small RGBA pictures for the picture tests and reads single pixels back, with four bytes a
 * pixel and rows stored from the top without padding.
 */
#pragma once

#include "formats/picture/pixels.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

// Small pictures for the UI picture tests.
namespace wrn::test {

using Rgba = std::array<std::uint8_t, 4>;

// The count is taken in 64 bits, so a large width × height can't wrap.
inline tga::Pixels filled(std::uint32_t width, std::uint32_t height, Rgba colour) {
    tga::Pixels picture{width, height, {}};
    for (std::uint64_t i = 0; i < std::uint64_t(width) * height; ++i)
        picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
    return picture;
}

// Pixels listed row by row.
inline tga::Pixels pictureOf(std::uint32_t width, std::uint32_t height, const std::vector<Rgba>& pixels) {
    // The list length isn't checked against the size; the caller must give width × height pixels.
    tga::Pixels picture{width, height, {}};
    for (const Rgba& colour : pixels)
        picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
    return picture;
}

// The standard fixes the output of mt19937 for a seed, so a failing picture can be made again.
inline tga::Pixels noise(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    std::mt19937 random(seed);
    tga::Pixels picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint8_t& byte : picture.rgba)
        byte = static_cast<std::uint8_t>(random() & 0xFF);
    return picture;
}

// This is the form a refused request takes in the tests.
inline bool isEmptyPicture(const tga::Pixels& picture) {
    return picture.width == 0 && picture.height == 0 && picture.rgba.empty();
}

// Nothing checks the bounds: an x past the width reads from the next row.
inline Rgba at(const tga::Pixels& picture, std::uint32_t x, std::uint32_t y) {
    std::size_t offset = (std::size_t(y) * picture.width + x) * 4;
    return {picture.rgba[offset], picture.rgba[offset + 1], picture.rgba[offset + 2], picture.rgba[offset + 3]};
}

} // namespace wrn::test
