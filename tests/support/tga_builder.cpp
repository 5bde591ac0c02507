/*
 * Builds TGA files in memory: tgaFile lays out the head and appends the data untouched, and
 * rgbaTgaFile reorders its pixels and goes through tgaFile.
 */
#include "support/tga_builder.h"

namespace wrn::test {

std::vector<std::uint8_t> tgaFile(const TgaHead& head, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out(18, 0);
    out.reserve(18 + head.idLength + data.size());
    out[0] = head.idLength;
    out[1] = head.colourMapType;
    out[2] = head.type;
    // Two-byte fields go low byte first: a width of 640 (0x0280) is stored as 0x80, 0x02.
    out[12] = std::uint8_t(head.width);
    out[13] = std::uint8_t(head.width >> 8);
    out[14] = std::uint8_t(head.height);
    out[15] = std::uint8_t(head.height >> 8);
    out[16] = head.depth;
    out[17] = head.descriptor;
    out.insert(out.end(), head.idLength, 'i');
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> rgbaTgaFile(std::uint16_t width, std::uint16_t height,
                                      const std::vector<std::uint8_t>& rgba) {
    TgaHead head;
    head.width = width;
    head.height = height;
    head.depth = 32;
    head.descriptor = 0x28; // rows from the top, 8 alpha bits
    std::vector<std::uint8_t> data;
    data.reserve(rgba.size());
    // TGA keeps these pixels as B, G, R, A. The bound drops a trailing part pixel: 10 bytes give
    // two pixels.
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4)
        data.insert(data.end(), {rgba[at + 2], rgba[at + 1], rgba[at], rgba[at + 3]});
    return tgaFile(head, data);
}

} // namespace wrn::test
