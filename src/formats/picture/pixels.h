#pragma once

#include <cstdint>
#include <vector>

namespace wrn::tga {

// The one decoded-picture form every picture decoder returns: 8-bit R, G, B, A, rows from the top, no padding.
struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba{};
};

} // namespace wrn::tga
