#pragma once

#include <cstdint>
#include <vector>

// TGA files laid out field by field, for the picture tests and the fuzzers' seeds.
namespace wrn::test {

struct TgaHead {
    std::uint8_t type = 2; // 2 true colour, 3 grey, 10 and 11 their run-length forms
    std::uint16_t width = 2;
    std::uint16_t height = 2;
    std::uint8_t depth = 24;
    std::uint8_t descriptor = 0x20; // bit 5: rows from the top
    std::uint8_t idLength = 0;
    std::uint8_t colourMapType = 0;
};

// The 18-byte head, `idLength` identification bytes, then `data` as given.
std::vector<std::uint8_t> tgaFile(const TgaHead& head, const std::vector<std::uint8_t>& data);

// A 32-bit picture of pixels given as R, G, B, A, rows from the top.
std::vector<std::uint8_t> rgbaTgaFile(std::uint16_t width, std::uint16_t height, const std::vector<std::uint8_t>& rgba);

} // namespace wrn::test
