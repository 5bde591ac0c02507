/*
 * Checks that lookOf reduces a texture to one mean colour and one coverage. Images are built block
 * by block or texel by texel, so the expected means can be counted by hand. The rows cover the
 * block formats, plain RGBA, the choice of level, and levels that hold fewer bytes than their size
 * asks for.
 */
#include "scene/bounce/texture_look.h"

#include "texture_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace wrn::scene::litground {
namespace {

using fixture::blockImage;
using fixture::Bytes;
using fixture::colourBlock;
using fixture::repeated;
using fixture::rgbaImage;

constexpr std::uint16_t kRed = fixture::kRed565;
constexpr std::uint16_t kBlue = fixture::kBlue565;

Bytes operator+(Bytes a, const Bytes& b) { return fixture::joined(std::move(a), b); }

// A BC3 alpha block: two end alphas, then sixteen 3-bit indices.
Bytes alphaBlock(std::uint8_t a0, std::uint8_t a1, const std::vector<unsigned>& indices) {
    // Sixteen indices of 3 bits fill 48 bits, texel 0 lowest, written below as six bytes from the
    // low end. The list needs sixteen entries from 0 to 7; a larger one would spill into its
    // neighbour's bits.
    std::uint64_t bits = 0;
    for (std::size_t texel = 0; texel < 16; ++texel)
        bits |= std::uint64_t(indices[texel]) << (3 * texel);
    Bytes out{a0, a1};
    for (int i = 0; i < 6; ++i)
        out.push_back(std::uint8_t(bits >> (8 * i)));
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
    // Colours are weighted by alpha. In the RGBA row with alphas 1 and 0.2, red gets 1 / 1.2, blue
    // 0.2 / 1.2, and the coverage is 1.2 / 2 = 0.6. In the BC2 row eight alphas are 15 / 15 and
    // eight 5 / 15. In BC3 the order of the end alphas decides: with 255 first, index 2 is 6/7;
    // with 0 first, index 6 is 0 and index 7 is 1.
    const Row rows[] = {
        {"BC1 four colours, index 2 two thirds of the way",
         blockImage(4, 4, 4, {colourBlock(kRed, kBlue, 0xAAAAAAAA)}),
         {2.0f / 3, 0, 1.0f / 3},
         1},
        {"BC1 fields divided by 31 and 63",
         blockImage(4, 4, 4, {colourBlock(16 << 11 | 32 << 5, 0, 0)}),
         {16.0f / 31, 32.0f / 63, 0},
         1},
        {"BC1 three colours, index 3 transparent",
         blockImage(4, 4, 4, {colourBlock(kBlue, kRed, 0x0000FFFF)}),
         {0, 0, 1},
         0.5f},
        {"BC2 alphas by 15, its colours always four",
         blockImage(5, 4, 4,
                    {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x55, 0x55, 0x55} + colourBlock(kBlue, kRed, 0xFFFFFFFF)}),
         {2.0f / 3, 0, 1.0f / 3},
         (8 + 8.0f / 3) / 16},
        {"BC3 eight alphas",
         blockImage(8, 4, 4, {alphaBlock(255, 0, halves(2, 0)) + colourBlock(kRed, kBlue, 0)}),
         {1, 0, 0},
         (8 * 6.0f / 7 + 8) / 16},
        {"BC3 six alphas with 0 and 1",
         blockImage(8, 4, 4, {alphaBlock(0, 255, halves(7, 6)) + colourBlock(kRed, kBlue, 0)}),
         {1, 0, 0},
         0.5f},
        {"BC1 level two blocks short",
         blockImage(4, 16, 4, {colourBlock(kRed, 0, 0) + colourBlock(kBlue, 0, 0)}),
         {0.5f, 0, 0.5f},
         1},
        {"BC1 level without one whole block", blockImage(4, 4, 4, {Bytes(7, 0xFF)}), {1, 1, 1}, 1},
        {"block level 64 wide or less",
         blockImage(4, 128, 4, {repeated(colourBlock(kRed, 0, 0), 32), Bytes(16 * 8, 0), Bytes()}),
         {0, 0, 0},
         1},
        {"RGBA weighted by alpha", rgbaImage(2, {255, 0, 0, 255, 0, 0, 255, 51}), {1.0f / 1.2f, 0, 0.2f / 1.2f}, 0.6f},
        {"RGBA alpha 0 everywhere", rgbaImage(2, {255, 0, 0, 0, 0, 255, 0, 0}), {1, 1, 1}, 1},
        {"RGBA level 64 wide or less",
         rgbaImage(128, Bytes(512, 255), {Bytes{0, 255, 0, 255} + Bytes(252, 0)}),
         {0, 1, 0},
         1.0f / 64},
        {"RGBA level one texel short", rgbaImage(2, {0, 0, 255, 255, 0, 0, 0}), {0, 0, 1}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Look look = lookOf(row.image);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(look.colour[k], row.colour[k], 1e-5f) << k;
        EXPECT_NEAR(look.coverage, row.coverage, 1e-5f);
    }
}

// Neither level is 64 wide or less, so the search must end at the last one stored. Had level 0
// been read, the blue mean would be 0, as all its blocks are black.
TEST(TextureLook, takesTheLastLevelWhenNoneIsSmallEnough) {
    const Image image = blockImage(4, 256, 4, {Bytes(512, 0), colourBlock(kBlue, 0, 0) + Bytes(248, 0)});
    // Level 1 is 128 wide: the last stored, so its first block is blue and the 31 others black.
    const Look look = lookOf(image);
    EXPECT_NEAR(look.colour[2], 1.0f / 32, 1e-5f);
}

} // namespace
} // namespace wrn::scene::litground
