#include "scene/bounce/texture_look.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn::scene::litground {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A BC1 colour block: two RGB565 end colours, then sixteen 2-bit indices, texel 0 lowest.
Bytes colourBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
    return {std::uint8_t(c0),
            std::uint8_t(c0 >> 8),
            std::uint8_t(c1),
            std::uint8_t(c1 >> 8),
            std::uint8_t(indices),
            std::uint8_t(indices >> 8),
            std::uint8_t(indices >> 16),
            std::uint8_t(indices >> 24)};
}

constexpr std::uint16_t kRed = 0xF800;
constexpr std::uint16_t kBlue = 0x001F;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A BC3 alpha block: two end alphas, then sixteen 3-bit indices.
Bytes alphaBlock(std::uint8_t a0, std::uint8_t a1, const std::vector<unsigned>& indices) {
    std::uint64_t bits = 0;
    for (std::size_t texel = 0; texel < 16; ++texel)
        bits |= std::uint64_t(indices[texel]) << (3 * texel);
    Bytes out{a0, a1};
    for (int i = 0; i < 6; ++i)
        out.push_back(std::uint8_t(bits >> (8 * i)));
    return out;
}

Image blocks(int format, std::uint32_t width, std::uint32_t height, std::vector<Bytes> levels) {
    Image image;
    image.format = format;
    image.width = width;
    image.height = height;
    image.stored = std::move(levels);
    return image;
}

Image rgba(std::uint32_t width, const Bytes& pixels, std::vector<Bytes> mips = {}) {
    Image image;
    image.width = width;
    image.height = std::uint32_t(pixels.size() / 4 / width);
    image.pixels = pixels;
    image.mips = std::move(mips);
    return image;
}

Bytes repeated(const Bytes& block, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = out + block;
    return out;
}

std::vector<unsigned> halves(unsigned first, unsigned second) {
    std::vector<unsigned> out(16, first);
    std::fill(out.begin() + 8, out.end(), second);
    return out;
}

TEST(TextureLook, decodesBlocksAndTexelsIntoColourAndCoverage) {
    struct Row {
        const char* name;
        Image image;
        std::array<float, 3> colour;
        float coverage;
    };
    const Row rows[] = {
        {"BC1 four colours, index 2 two thirds of the way",
         blocks(4, 4, 4, {colourBlock(kRed, kBlue, 0xAAAAAAAA)}),
         {2.0f / 3, 0, 1.0f / 3},
         1},
        {"BC1 fields divided by 31 and 63",
         blocks(4, 4, 4, {colourBlock(16 << 11 | 32 << 5, 0, 0)}),
         {16.0f / 31, 32.0f / 63, 0},
         1},
        {"BC1 three colours, index 3 transparent",
         blocks(4, 4, 4, {colourBlock(kBlue, kRed, 0x0000FFFF)}),
         {0, 0, 1},
         0.5f},
        {"BC2 alphas by 15, its colours always four",
         blocks(5, 4, 4,
                {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x55, 0x55, 0x55} + colourBlock(kBlue, kRed, 0xFFFFFFFF)}),
         {2.0f / 3, 0, 1.0f / 3},
         (8 + 8.0f / 3) / 16},
        {"BC3 eight alphas",
         blocks(8, 4, 4, {alphaBlock(255, 0, halves(2, 0)) + colourBlock(kRed, kBlue, 0)}),
         {1, 0, 0},
         (8 * 6.0f / 7 + 8) / 16},
        {"BC3 six alphas with 0 and 1",
         blocks(8, 4, 4, {alphaBlock(0, 255, halves(7, 6)) + colourBlock(kRed, kBlue, 0)}),
         {1, 0, 0},
         0.5f},
        {"BC1 level two blocks short",
         blocks(4, 16, 4, {colourBlock(kRed, 0, 0) + colourBlock(kBlue, 0, 0)}),
         {0.5f, 0, 0.5f},
         1},
        {"BC1 level without one whole block", blocks(4, 4, 4, {Bytes(7, 0xFF)}), {1, 1, 1}, 1},
        {"block level 64 wide or less",
         blocks(4, 128, 4, {repeated(colourBlock(kRed, 0, 0), 32), Bytes(16 * 8, 0), Bytes()}),
         {0, 0, 0},
         1},
        {"RGBA weighted by alpha", rgba(2, {255, 0, 0, 255, 0, 0, 255, 51}), {1.0f / 1.2f, 0, 0.2f / 1.2f}, 0.6f},
        {"RGBA alpha 0 everywhere", rgba(2, {255, 0, 0, 0, 0, 255, 0, 0}), {1, 1, 1}, 1},
        {"RGBA level 64 wide or less",
         rgba(128, Bytes(512, 255), {Bytes{0, 255, 0, 255} + Bytes(252, 0)}),
         {0, 1, 0},
         1.0f / 64},
        {"RGBA level one texel short", rgba(2, {0, 0, 255, 255, 0, 0, 0}), {0, 0, 1}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Look look = lookOf(row.image);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(look.colour[k], row.colour[k], 1e-5f) << k;
        EXPECT_NEAR(look.coverage, row.coverage, 1e-5f);
    }
}

TEST(TextureLook, takesTheLastLevelWhenNoneIsSmallEnough) {
    const Image image = blocks(4, 256, 4, {Bytes(512, 0), colourBlock(kBlue, 0, 0) + Bytes(248, 0)});
    // Level 1 is 128 wide: the last stored, so its first block is blue and the 31 others black.
    const Look look = lookOf(image);
    EXPECT_NEAR(look.colour[2], 1.0f / 32, 1e-5f);
}

} // namespace
} // namespace wrn::scene::litground
