/*
 * Checks the conversion between float RGBA and stored texture bytes, for single 4 x 4 blocks and
 * for whole levels. Floats run from 0 to 1, four to a pixel in row order, whatever channels the
 * stored format has. Expected bytes are written out by hand where the encoding is fixed, and
 * otherwise come from a second route: a round trip, a hand-built block or a direct call to
 * stb_dxt. Unusable input is reported by an empty or zeroed result, not by an exception. The last
 * test covers the separate 8-bit compressor, dxt::compressDxt5.
 */
#include "formats/picture/texture_float.h"

#include "formats/picture/dxt.h"
#include "formats/picture/texture.h"

#include <gtest/gtest.h>
#include <stb_dxt.h>

#include <cfenv>
#include <vector>

namespace wrn::texfloat {
namespace {

using Bytes = std::vector<std::uint8_t>;
using scenegraph::kFormatBgra;
using scenegraph::kFormatDxt1;
using scenegraph::kFormatDxt3;
using scenegraph::kFormatDxt5;

// Pixel i takes the four floats from 4 * i on, so a block is 64 floats, red first.
Block uniformBlock(float r, float g, float b, float a) {
    Block block;
    for (int i = 0; i < 16; ++i) {
        block[4 * i] = r;
        block[4 * i + 1] = g;
        block[4 * i + 2] = b;
        block[4 * i + 3] = a;
    }
    return block;
}

// Replaces the alphas of the first pixels and leaves the others as they were. The block is taken
// by value, so the caller's copy stays unchanged. More than 16 alphas would write past its end.
Block withAlphas(Block block, std::initializer_list<float> alphas) {
    int i = 0;
    for (float a : alphas)
        block[4 * i++ + 3] = a;
    return block;
}

// Used to compare only the 8 alpha bytes that precede the colour part of a DXT5 block. n must not
// exceed the size of bytes.
Bytes head(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }

TEST(TextureFloat, knowsItsFormats) {
    for (std::uint32_t format : {1, 2, 3, 4, 5, 8, 9})
        EXPECT_TRUE(readsFormat(format)) << format;
    for (std::uint32_t format : {0, 6, 7, 10})
        EXPECT_FALSE(readsFormat(format)) << format;
}

TEST(TextureFloat, dxt1GoldenBlocks) {
    // Alpha 0.2 makes every pixel transparent, and the colour is dropped: c0 = 0 < c1 = 0xFFFF
    // selects the rule with a transparent index 3, and all indices are 3.
    EXPECT_EQ(writeBlock(kFormatDxt1, uniformBlock(0.3f, 0.6f, 0.9f, 0.2f)),
              (Bytes{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Pure red is 0xF800 in 5:6:5 bits, stored low byte first. Both ends are equal and every index
    // is 0.
    Bytes solid = writeBlock(kFormatDxt1, uniformBlock(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(solid, (Bytes{0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}));
}

TEST(TextureFloat, dxt5GoldenAlphaParts) {
    Block grey = uniformBlock(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(head(writeBlock(kFormatDxt5, grey), 8), (Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
    // Opaque black's counterpart, alpha 0, keeps a0 = 255 and a1 = 0 and gives each pixel code 1.
    // The 3-bit pattern 001 repeated 16 times makes the bytes 0x49, 0x92, 0x24 twice.
    EXPECT_EQ(head(writeBlock(kFormatDxt5, uniformBlock(0.5f, 0.5f, 0.5f, 0.0f)), 8),
              (Bytes{0xFF, 0x00, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24}));
    // 0.5 * 255 = 127.5 is stored as 128.
    EXPECT_EQ(head(writeBlock(kFormatDxt5, uniformBlock(0.5f, 0.5f, 0.5f, 0.5f)), 8),
              (Bytes{128, 128, 0, 0, 0, 0, 0, 0}));

    // Some 0 and some 1: a0 = 255, a1 = 0, code 0 for alpha 1 and code 1 for alpha 0.
    Bytes zeroOne = writeBlock(kFormatDxt5, withAlphas(grey, {0.0f, 1.0f}));
    EXPECT_EQ(zeroOne[0], 255);
    EXPECT_EQ(zeroOne[1], 0);
    EXPECT_EQ(zeroOne[2] & 0x3F, 0x01); // pixel 0 code 1, pixel 1 code 0

    // 0, 0.5 and 1 mixed: six values from 128 to 255, code 6 for 0, code 0 for 0.5.
    Bytes mixed = writeBlock(kFormatDxt5, withAlphas(uniformBlock(0.5f, 0.5f, 0.5f, 0.5f), {0.0f, 1.0f}));
    EXPECT_EQ(mixed[0], 128);
    EXPECT_EQ(mixed[1], 255);
    // Pixel 1 is checked through its decoded alpha because two codes give 255 here: code 1, which
    // is a1, and code 7, which is a fixed 255.
    Block decoded = readBlock(kFormatDxt5, mixed);
    EXPECT_EQ(mixed[2] & 0x7, 6);
    EXPECT_FLOAT_EQ(decoded[3], 0.0f);
    EXPECT_FLOAT_EQ(decoded[7], 1.0f);
    EXPECT_EQ(mixed[2] >> 6 & 0x3, 0); // pixel 2's low two code bits
}

TEST(TextureFloat, dxt3StoresAlphaNibbles) {
    Block block = withAlphas(uniformBlock(0, 0, 0, 1.0f), {0.0f, 1.0f, 0.5f, 2.0f});
    Bytes bytes = writeBlock(kFormatDxt3, block);
    ASSERT_EQ(bytes.size(), 16u);
    // The first pixel of each pair sits in the low nibble: 0 and 15 give 0xF0. Then 0.5 * 15 = 7.5
    // is stored as 8, and 2.0 is clamped to 15, giving 0xF8.
    EXPECT_EQ(bytes[0], 0xF0);
    EXPECT_EQ(bytes[1], 0xF8);
    EXPECT_EQ(bytes[2], 0xFF);
}

TEST(TextureFloat, roundTripsATwoColourBlock) {
    Block block = uniformBlock(1.0f, 0.0f, 0.0f, 1.0f);
    // The upper two rows stay red and the lower two turn blue. Both colours are exact in 5:6:5
    // bits, which allows the tight tolerance.
    for (int i = 8; i < 16; ++i) {
        block[4 * i] = 0.0f;
        block[4 * i + 2] = 1.0f;
    }
    for (std::uint32_t format : {kFormatDxt1, kFormatDxt3, kFormatDxt5}) {
        Block back = readBlock(format, writeBlock(format, block));
        for (int i = 0; i < 64; ++i)
            EXPECT_NEAR(back[i], block[i], 1e-6f) << format << " at " << i;
    }
}

TEST(TextureFloat, writingRestoresTheRoundingMode) {
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    writeBlock(kFormatDxt5, uniformBlock(0.1f, 0.7f, 0.3f, 0.4f));
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    writeImage(std::vector<float>(4, 0.5f), 1, 1, kFormatBgra);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // The rounding mode outlives the test, so it is set back to nearest for those that follow. The
    // checks above are EXPECTs, so a failed one still gets here.
    std::fesetround(FE_TONEAREST);
    writeBlock(kFormatDxt1, uniformBlock(0.1f, 0.7f, 0.3f, 1.0f));
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(TextureFloat, readsBlocksByTheirColourRule) {
    // c0 < c1: three colours and a transparent index 3 in DXT1, four colours in DXT3.
    Bytes colour = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Block dxt1 = readBlock(kFormatDxt1, colour);
    EXPECT_FLOAT_EQ(dxt1[0], 0.0f);
    EXPECT_FLOAT_EQ(dxt1[3], 0.0f);
    Bytes dxt3Bytes(8, 0xFF);
    dxt3Bytes.insert(dxt3Bytes.end(), colour.begin(), colour.end());
    Block dxt3 = readBlock(kFormatDxt3, dxt3Bytes);
    // Index 3 lies two thirds of the way from c0 = 0 to c1 = 1.
    EXPECT_NEAR(dxt3[0], 2.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(dxt3[3], 1.0f);
    // Eight bytes are half a DXT5 block, and too short an input reads as zeros.
    EXPECT_EQ(readBlock(kFormatDxt5, colour), Block{});
}

TEST(TextureFloat, readsLevels) {
    // 5 x 3 needs two DXT1 blocks of 8 bytes, and gives 5 * 3 * 4 = 60 floats.
    EXPECT_EQ(readImage(Bytes(16, 0), 5, 3, kFormatDxt1).size(), 60u);
    EXPECT_TRUE(readImage(Bytes(15, 0), 5, 3, kFormatDxt1).empty());
    EXPECT_TRUE(readImage(Bytes(4, 0), 1, 1, 6).empty());
    EXPECT_EQ(readImage(Bytes{0, 51, 255}, 1, 1, 9), (std::vector<float>{1.0f, 0.2f, 0.0f, 1.0f}));
    EXPECT_EQ(readImage(Bytes{51}, 1, 1, 3), (std::vector<float>{0, 0, 0, 0.2f}));
}

TEST(TextureFloat, refusesSidesWhoseLevelSizeWouldWrap) {
    // Found by fuzzing: width + 3 wrapped to 0 blocks, so no bytes seemed needed for 2^32 pixels.
    EXPECT_TRUE(readImage(Bytes(16, 0), 0xFFFFFFFD, 1, kFormatDxt1).empty());
    EXPECT_TRUE(readImage(Bytes(16, 0), 2, 0xFFFFFFFE, kFormatDxt5).empty());
    // 4 bytes a pixel times nearly 2^64 pixels wrapped as well.
    EXPECT_TRUE(readImage(Bytes(16, 0), 0xFFFFFFFF, 0xFFFFFFFF, kFormatBgra).empty());
    // 2^62 pixels at 3 bytes still fit in 64 bits, but their four floats each make 2^64, which
    // wraps to 0.
    EXPECT_TRUE(readImage(Bytes(16, 0), 0x80000000, 0x80000000, 2).empty());
}

TEST(TextureFloat, writesLevels) {
    // 1.2 and -0.1 are clamped to 255 and 0, and blue is written first.
    EXPECT_EQ(writeImage(std::vector<float>{1.2f, -0.1f, 0.5f, 1.0f}, 1, 1, kFormatBgra), (Bytes{128, 0, 255, 255}));
    EXPECT_EQ(writeImage(std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f}, 1, 1, 2), (Bytes{153, 102, 51}));
    EXPECT_TRUE(writeImage(std::vector<float>(3, 0.0f), 1, 1, kFormatBgra).empty());
    EXPECT_TRUE(writeImage(std::vector<float>(4, 0.0f), 1, 1, 6).empty());
}

TEST(TextureFloat, edgeBlocksRepeatInsideRowsAndColumns) {
    // 6 x 6: each pixel's red is its column / 5, green its row / 5.
    std::vector<float> floats;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x)
            floats.insert(floats.end(), {x / 5.0f, y / 5.0f, 0.0f, 1.0f});
    }
    Bytes level = writeImage(floats, 6, 6, kFormatDxt1);
    ASSERT_EQ(level.size(), 32u);
    // The bottom-right block sees only columns and rows 4 and 5, so it must equal a block made from them.
    Block corner;
    for (int i = 0; i < 16; ++i) {
        // Columns run 4, 5, 4, 5: the block repeats its inside columns in turn instead of
        // stretching column 5, and rows do the same.
        int x = 4 + (i % 4) % 2;
        int y = 4 + (i / 4) % 2;
        std::copy_n(floats.begin() + (y * 6 + x) * 4, 4, corner.begin() + 4 * i);
    }
    EXPECT_EQ(Bytes(level.begin() + 24, level.end()), writeBlock(kFormatDxt1, corner));
}

TEST(Dxt5Compression, goesThroughStbDxt) {
    Bytes pixel = {10, 200, 30, 128};
    Bytes block;
    for (int i = 0; i < 16; ++i)
        block.insert(block.end(), pixel.begin(), pixel.end());
    Bytes expected(16);
    stb_compress_dxt_block(expected.data(), block.data(), 1, STB_DXT_HIGHQUAL);
    EXPECT_EQ(dxt::compressDxt5(pixel, 1, 1), expected);

    // 5 x 1: the second block repeats the last column.
    Bytes row;
    for (std::uint8_t x = 0; x < 5; ++x)
        row.insert(row.end(), {std::uint8_t(x * 50), 0, 0, 255});
    Bytes edge;
    // Bytes 16 to 19 of the row are its fifth pixel, red 200.
    for (int i = 0; i < 16; ++i)
        edge.insert(edge.end(), row.begin() + 16, row.end());
    stb_compress_dxt_block(expected.data(), edge.data(), 1, STB_DXT_HIGHQUAL);
    Bytes blocks = dxt::compressDxt5(row, 5, 1);
    ASSERT_EQ(blocks.size(), 32u);
    EXPECT_EQ(Bytes(blocks.begin() + 16, blocks.end()), expected);

    EXPECT_TRUE(dxt::compressDxt5(pixel, 0, 1).empty());
    // Two pixels need 8 bytes and only 4 are given.
    EXPECT_TRUE(dxt::compressDxt5(pixel, 2, 1).empty());
}

} // namespace
} // namespace wrn::texfloat
