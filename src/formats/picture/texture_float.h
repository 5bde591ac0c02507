#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Texture levels as float RGBA (4 floats a pixel, nominally 0..1, rows from the top) and back, with the
// system's own DXT encoder, so that a shrunk texture keeps the look of the game's compression.
namespace wrn::texfloat {

// 16 pixels of R, G, B, A; pixel i at row i / 4, column i % 4.
using Block = std::array<float, 64>;

bool readsFormat(std::uint32_t format);

std::vector<float> readImage(std::span<const std::uint8_t> bytes, std::uint32_t width, std::uint32_t height,
                             std::uint32_t format);
std::vector<std::uint8_t> writeImage(std::span<const float> floats, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t format);

Block readBlock(std::uint32_t format, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeBlock(std::uint32_t format, const Block& block);

} // namespace wrn::texfloat
