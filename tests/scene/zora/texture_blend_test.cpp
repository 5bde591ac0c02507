/*
 * Checks the integer arithmetic that blends RGBA byte images and the three operations built on it:
 * drawing a layer over a destination, drawing it through a mask, and lowering the destination's
 * alpha. The weight and blend functions are first compared with floating-point formulas over their
 * whole input range. Small images then show which channels are written, which pixels are passed
 * over and when a call leaves the destination alone. Weights run from 0 to 256, so that 256
 * replaces a value exactly.
 */
#include "scene/zora/texture_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace wrn::scene {
namespace {

using namespace textureblend;

// The size and the byte count aren't matched here, which lets tests build images whose bytes don't
// fit their dimensions.
Image picture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
    return {.width = width, .height = height, .pixels = std::move(pixels)};
}

Image onePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { return picture(1, 1, {r, g, b, a}); }

TEST(TextureBlend, WeightsAndBlendsOfTheEdgeCases) {
    // Bytes from 128 up gain one, so 255 reaches the full 256 while 127 stays as it is.
    EXPECT_EQ(weight(255), 256);
    EXPECT_EQ(weight(128), 129);
    EXPECT_EQ(weight(127), 127);
    EXPECT_EQ(weight(0), 0);
    EXPECT_EQ(blend(100, 200, 128), 150);
    // The falling blend shows the rounding: (-100 * 128 + 128) / 256 is -49.5, floored to -50,
    // giving 150. Truncating toward zero would give 151.
    EXPECT_EQ(blend(200, 100, 128), 150);
    EXPECT_EQ(maskWeight(255, 254), 254);
    EXPECT_EQ(maskWeight(128, 128), 64);
    EXPECT_EQ(maskWeight(255, 255), 256);
}

// Floor division as the arithmetic means it, away from the shifts the blending uses.
int floorDiv(int numerator, int denominator) {
    // Integer division in C++ truncates toward zero, which differs from the floor whenever s is
    // below d.
    return static_cast<int>(std::floor(static_cast<double>(numerator) / denominator));
}

TEST(TextureBlend, BlendEqualsTheFormulaForEveryBytePairAndWeight) {
    int mismatches = 0;
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s)
            for (int w = 0; w <= 256; ++w) {
                // Mismatches are counted rather than asserted one by one, as the loops make almost
                // 17 million combinations. The range test also shows that a result never has to
                // wrap to fit a byte.
                const int expected = d + floorDiv((s - d) * w + 128, 256);
                if (expected < 0 || expected > 255 || blend(std::uint8_t(d), std::uint8_t(s), w) != expected)
                    ++mismatches;
            }
    EXPECT_EQ(mismatches, 0);
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) {
            // At 256 the added 128 is less than one whole step and floors away, leaving exactly s;
            // at 0 it leaves d.
            EXPECT_EQ(blend(std::uint8_t(d), std::uint8_t(s), 256), s);
            EXPECT_EQ(blend(std::uint8_t(d), std::uint8_t(s), 0), d);
        }
}

TEST(TextureBlend, MaskWeightEqualsTheFormulaForEveryMaskAndStrength) {
    for (int a = 0; a < 256; ++a)
        for (int m = 0; m < 256; ++m) {
            // 255 needs its own branch: the general formula gives 254 + 1 = 255 for a = m = 255,
            // short of a full replacement, whereas 255 + 1 reaches 256. Below that the highest
            // weight is 253 + 1 = 254, at a = 255 and m = 254.
            const int expected = m == 255 ? a + floorDiv(a, 128) : floorDiv(a * m, 256) + floorDiv(a * m, 32768);
            ASSERT_EQ(maskWeight(std::uint8_t(a), std::uint8_t(m)), expected) << a << " " << m;
            if (m != 255) {
                ASSERT_LE(expected, 254);
            }
        }
}

TEST(TextureBlend, DrawOverBlendsColourByTheLayersAlphaAndKeepsAlpha) {
    Image destination = picture(2, 1, {100, 0, 255, 77, 10, 20, 30, 40});
    const Image layer = picture(2, 1, {200, 255, 0, 128, 90, 90, 90, 255});
    drawOver(destination, layer);
    // Alpha 128 weighs 129. Red: 100 + floor((100 * 129 + 128) / 256) = 150. Blue: 255 +
    // floor((-255 * 129 + 128) / 256) = 255 - 128 = 127. The second pixel's alpha weighs 256, so
    // its colour is replaced outright.
    EXPECT_EQ(destination.pixels, (std::vector<std::uint8_t>{150, 128, 127, 77, 90, 90, 90, 40}));
}

TEST(TextureBlend, DrawThroughMaskBlendsByTheMasksGreenAndStrength) {
    Image destination = picture(2, 1, {100, 100, 100, 9, 100, 100, 100, 9});
    // The layer's alpha is 0 throughout, yet the first pixel is drawn: through a mask, the layer's
    // alpha plays no part in the weight.
    const Image layer = picture(2, 1, {200, 0, 100, 0, 200, 200, 200, 0});
    const Image mask = picture(9, 9, {0, 128, 0, 0, 255, 0, 255, 255}); // only its byte count is compared
    drawThroughMask(destination, layer, mask, 128);
    // Green 128 at strength 128 weighs 64; green 0 weighs nothing.
    EXPECT_EQ(destination.pixels, (std::vector<std::uint8_t>{125, 75, 100, 9, 100, 100, 100, 9}));
}

TEST(TextureBlend, CoverAlphaLowersTheAlphaWhereTheLayerCovers) {
    Image destination = picture(3, 1, {1, 2, 3, 255, 4, 5, 6, 200, 7, 8, 9, 255});
    // Without a mask the layer's alpha is the weight, and the destination's alpha is blended
    // toward 0. For 200 under alpha 128: 200 + floor((-200 * 129 + 128) / 256) = 200 - 101 = 99.
    coverAlpha(destination, picture(3, 1, {0, 0, 0, 255, 0, 0, 0, 128, 0, 0, 0, 0}), nullptr, 255);
    EXPECT_EQ(destination.pixels, (std::vector<std::uint8_t>{1, 2, 3, 0, 4, 5, 6, 99, 7, 8, 9, 255}));

    // Through a mask at full strength green 127 weighs 127 and 128 weighs 129; an all-zero layer pixel is passed over.
    Image masked = picture(3, 1, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255});
    const Image mask = picture(3, 1, {0, 127, 0, 0, 0, 128, 0, 0, 0, 255, 0, 0});
    // The first layer pixel has alpha 0 but red 1, so it still counts as covering; only four zero
    // bytes make a pixel empty.
    coverAlpha(masked, picture(3, 1, {1, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0}), &mask, 255);
    EXPECT_EQ(masked.pixels, (std::vector<std::uint8_t>{1, 2, 3, 128, 4, 5, 6, 127, 7, 8, 9, 255}));
}

TEST(TextureBlend, AnAllZeroLayerPixelChangesNothing) {
    const Image zero = onePixel(0, 0, 0, 0);
    const Image white = onePixel(255, 255, 255, 255);
    Image through = onePixel(10, 20, 30, 40);
    // White at full strength would otherwise turn the colour black here, and take the alpha to 0
    // in the coverAlpha call below.
    drawThroughMask(through, zero, white, 255);
    EXPECT_EQ(through.pixels, onePixel(10, 20, 30, 40).pixels);
    Image over = onePixel(10, 20, 30, 40);
    drawOver(over, zero);
    EXPECT_EQ(over.pixels, onePixel(10, 20, 30, 40).pixels);
    Image covered = onePixel(10, 20, 30, 40);
    coverAlpha(covered, zero, &white, 255);
    EXPECT_EQ(covered.pixels, onePixel(10, 20, 30, 40).pixels);
}

struct Untouched {
    const char* name;
    Image destination;
    Image layer;
    Image mask;
    bool layerFits = false; // only the mask's byte count is wrong, which drawing over doesn't read
};

class TextureBlendRefuses : public testing::TestWithParam<Untouched> {};

TEST_P(TextureBlendRefuses, LeavesTheDestinationAsItWas) {
    const Untouched& row = GetParam();
    if (!row.layerFits) {
        // Each operation gets a fresh copy, so a write by one can't be hidden or caused by
        // another.
        Image over = row.destination;
        drawOver(over, row.layer);
        EXPECT_EQ(over.pixels, row.destination.pixels);
    }
    Image through = row.destination;
    drawThroughMask(through, row.layer, row.mask, 255);
    EXPECT_EQ(through.pixels, row.destination.pixels);
    Image covered = row.destination;
    coverAlpha(covered, row.layer, &row.mask, 255);
    EXPECT_EQ(covered.pixels, row.destination.pixels);
}

// No byte here is 255, so any drawing from the white layers would show.
const std::vector<std::uint8_t> kTwoPixels{10, 20, 30, 40, 50, 60, 70, 80};
const std::vector<std::uint8_t> kWhiteTwo(8, 255);

// "OtherWidth" has equal byte counts, so the dimensions themselves have to be compared.
// "ThreeBytes" agrees in everything but holds less than one whole pixel, so there is nothing to
// draw.
INSTANTIATE_TEST_SUITE_P(Rows, TextureBlendRefuses,
                         testing::Values(Untouched{"OtherWidth", picture(2, 1, kTwoPixels), picture(1, 2, kWhiteTwo),
                                                   picture(2, 1, kWhiteTwo)},
                                         Untouched{"OtherByteCount", picture(2, 1, kTwoPixels),
                                                   picture(2, 1, {255, 255, 255, 255}), picture(2, 1, kWhiteTwo)},
                                         Untouched{"MaskOfOtherByteCount", picture(2, 1, kTwoPixels),
                                                   picture(2, 1, kWhiteTwo),
                                                   picture(2, 1, std::vector<std::uint8_t>(12, 255)), true},
                                         Untouched{"ThreeBytes", picture(1, 1, {1, 2, 3}),
                                                   picture(1, 1, {255, 255, 255}), picture(1, 1, {255, 255, 255})}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextureBlend, NeverWritesATrailingPartialPixel) {
    Image destination = picture(1, 1, {10, 20, 30, 200, 7, 8, 9});
    const Image layer = picture(1, 1, {90, 90, 90, 255, 99, 99, 99});
    drawOver(destination, layer);
    drawThroughMask(destination, layer, layer, 255);
    coverAlpha(destination, layer, nullptr, 255);
    // Seven bytes on both sides agree, so the calls go ahead, but only the one whole pixel is
    // processed. The alpha stays 200 through both draws and falls to 0 in coverAlpha.
    EXPECT_EQ(destination.pixels, (std::vector<std::uint8_t>{90, 90, 90, 0, 7, 8, 9}));
}

} // namespace
} // namespace wrn::scene
