/*
 * Reads a picture file whole, decodes it, and gives single pixels' red, green and blue for tests
 * to compare.
 */
#pragma once

#include "formats/picture/pixels.h"
#include "support/stb_pictures.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

// Reading back the pictures the lot's display tests draw.
namespace app::lotpicture {

using Colour = std::array<std::uint8_t, 3>;

// A file that can't be opened reads as no bytes, which still go to the decoder.
inline std::optional<wrn::tga::Pixels> readDrawn(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return wrn::test::stbDecode(bytes);
}

inline Colour pixelAt(const wrn::tga::Pixels& picture, unsigned x, unsigned y) {
    // In a picture 10 wide, (3, 2) starts at byte 92.
    const std::size_t at = (std::size_t(y) * picture.width + x) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

} // namespace app::lotpicture
