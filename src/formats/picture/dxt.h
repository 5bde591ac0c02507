#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wrn::dxt {

// RGBA bytes to DXT5 blocks, 16 bytes per 4 x 4 block, blocks row by row; edge blocks repeat the last
// column and row. Empty when a side is 0 or the pixels are too few.
std::vector<std::uint8_t> compressDxt5(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);

} // namespace wrn::dxt
