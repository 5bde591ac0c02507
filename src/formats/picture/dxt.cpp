/*
 * Cuts an RGBA picture into 4 x 4 blocks and has stb_dxt compress each one, with alpha, into 16
 * bytes.
 */
#include "formats/picture/dxt.h"

#include <stb_dxt.h>

#include <algorithm>
#include <array>

namespace wrn::dxt {

std::vector<std::uint8_t> compressDxt5(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
    // Dividing the size, rather than multiplying width by height, keeps the check from
    // overflowing.
    if (width == 0 || height == 0 || rgba.size() / 4 / width < height) return {};
    std::uint32_t across = (width + 3) / 4;
    std::uint32_t down = (height + 3) / 4;
    std::vector<std::uint8_t> out(std::size_t(across) * down * 16);
    std::array<std::uint8_t, 64> block;
    std::uint8_t* dest = out.data();
    for (std::uint32_t by = 0; by < down; ++by) {
        for (std::uint32_t bx = 0; bx < across; ++bx, dest += 16) {
            for (std::uint32_t i = 0; i < 16; ++i) {
                // With a width of 5, the second block's four columns all clamp to x = 4.
                std::uint32_t x = std::min(bx * 4 + i % 4, width - 1);
                std::uint32_t y = std::min(by * 4 + i / 4, height - 1);
                std::copy_n(rgba.begin() + (std::size_t(y) * width + x) * 4, 4, block.begin() + 4 * i);
            }
            stb_compress_dxt_block(dest, block.data(), 1, STB_DXT_HIGHQUAL);
        }
    }
    return out;
}

} // namespace wrn::dxt
