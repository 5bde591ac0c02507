#pragma once

#include <cstdint>
#include <vector>

namespace wrn::scene {

// The engine's picture. Copying it copies every level.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels{};              // RGBA of level 0, rows from the top
    std::vector<std::vector<std::uint8_t>> mips{};   // RGBA of each further level, each side halved, not below 1
    int format = 0;                                  // stored texture format: 4 DXT1, 5 DXT3, 8 DXT5
    std::vector<std::vector<std::uint8_t>> stored{}; // the block-compressed levels as read
};

} // namespace wrn::scene
