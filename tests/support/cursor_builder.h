#pragma once

#include <cstdint>
#include <vector>

// Windows cursor files laid out field by field, for the cursor tests and the fuzzers' seeds.
namespace wrn::test {

struct CurSpec {
    std::uint16_t type = 2;
    std::uint16_t images = 1;
    std::uint16_t hotX = 3, hotY = 4;
    std::int32_t width = 8;
    std::int32_t heightField = 16;
    std::uint16_t bits = 32;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint8_t alpha = 0x80;  // of every 32-bit pixel
    std::uint8_t index = 1;     // of every paletted pixel
    bool maskFirstPixel = true; // sets the mask bit of the top-left pixel
};

// A .cur file whose pixels are all (B, G, R) = (10, 20, 30) or palette entry `index` = (i, 2i, 3i).
std::vector<std::uint8_t> cur(const CurSpec& spec);

struct AniSpec {
    std::uint32_t frames = 2;
    std::uint32_t steps = 2;
    std::uint32_t defaultRate = 0;
    std::uint32_t flags = 1;
    std::vector<std::uint32_t> sequence = {};
    std::vector<std::uint32_t> rates = {};
    std::vector<std::uint8_t> icon = cur({});
};

// A .ani file: "anih", the optional "seq " and "rate" chunks, then a "fram" list of `frames` copies of `icon`.
std::vector<std::uint8_t> ani(const AniSpec& spec);

} // namespace wrn::test
