/*
 * Checks the portrait shadow, the cubic scaler and the area scaler, both on hand-worked pixels and
 * against slow reference versions written here. The references follow the definition sample by
 * sample, so an optimised routine must match them byte for byte on noise pictures. directCubic
 * takes its weights from cubicTaps, which makes the separate test of those taps the ground it
 * stands on. The remaining tests fix the size limits and what happens to pictures with too few or
 * too many bytes.
 */
#include "content/ui/ui_pictures.h"

#include "content/ui/ui_picture_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace wrn::content {
namespace {

using test::at;
using test::filled;
using test::isEmptyPicture;
using test::noise;
using test::pictureOf;
using test::Rgba;
using testing::Each;
using testing::ElementsAre;

// Alpha is the fourth byte of each pixel, hence the start at 3 and the stride of 4.
std::vector<std::uint8_t> alphaOf(const tga::Pixels& picture) {
    std::vector<std::uint8_t> alpha;
    for (std::size_t at = 3; at < picture.rgba.size(); at += 4)
        alpha.push_back(picture.rgba[at]);
    return alpha;
}

// Each sample the plain mean of its window, edges repeated; floats between passes as the silhouette keeps them.
tga::Pixels naiveSilhouette(const tga::Pixels& picture) {
    // Signed 64-bit sizes let x + k go below zero before the clamp; unsigned arithmetic would wrap
    // to a huge index.
    std::int64_t width = picture.width, height = picture.height;
    // The width alone sets the radius for both directions. At 20 pixels 180 / 256 is 0, raised to
    // 1; at 300 pixels 2700 / 256 gives 10, a window of 21 samples.
    std::int64_t r = std::max<std::int64_t>(1, width * 9 / 256);
    std::vector<float> alpha(std::size_t(width * height));
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = picture.rgba[i * 4 + 3];
    auto blur = [&](bool rows) {
        // A pass writes to its own buffer, since writing into alpha would feed blurred samples to
        // the neighbours still to come.
        std::vector<float> next(alpha.size());
        for (std::int64_t y = 0; y < height; ++y) {
            for (std::int64_t x = 0; x < width; ++x) {
                double sum = 0;
                for (std::int64_t k = -r; k <= r; ++k) {
                    std::int64_t sx = rows ? std::clamp<std::int64_t>(x + k, 0, width - 1) : x;
                    std::int64_t sy = rows ? y : std::clamp<std::int64_t>(y + k, 0, height - 1);
                    sum += alpha[std::size_t(sy * width + sx)];
                }
                next[std::size_t(y * width + x)] = float(sum / double(2 * r + 1));
            }
        }
        alpha = next;
    };
    for (int pass = 0; pass < 3; ++pass) {
        blur(true);
        blur(false);
    }
    // Colour bytes stay 0, so the shadow is black. The factor 0.8235294 is 210/255, which turns
    // full alpha into 210.
    tga::Pixels out{picture.width, picture.height, std::vector<std::uint8_t>(picture.rgba.size(), 0)};
    for (std::size_t i = 0; i < alpha.size(); ++i)
        out.rgba[i * 4 + 3] = std::uint8_t(std::clamp(std::round(alpha[i] * 0.8235294f), 0.0f, 255.0f));
    return out;
}

// The two passes written out from the taps, one output byte at a time.
tga::Pixels directCubic(const tga::Pixels& picture, std::uint32_t width, std::uint32_t height) {
    std::vector<CubicTaps> across = cubicTaps(picture.width, width);
    std::vector<CubicTaps> down = cubicTaps(picture.height, height);
    // Taps may start before the first sample or run past the last one; clamping the index repeats
    // the edge sample there.
    auto filter = [](const CubicTaps& taps, std::int64_t last, auto sample) {
        std::int64_t sum = 0;
        for (std::size_t k = 0; k < taps.weights.size(); ++k)
            sum +=
                std::int64_t(taps.weights[k]) * sample(std::clamp<std::int64_t>(taps.first + std::int64_t(k), 0, last));
        // Weights are fixed point with 16384 as one, so adding 8192 rounds to the nearest whole
        // value.
        std::int64_t rounded = sum + 8192;
        rounded = rounded >= 0 ? rounded / 16384 : -((-rounded + 16383) / 16384); // floor, as a shift does
        // Negative weights can push a sum below 0 or above 255, so it must be clamped before it
        // becomes a byte.
        return std::uint8_t(std::clamp<std::int64_t>(rounded, 0, 255));
    };
    // The first pass changes the width and keeps the source height. Its results are rounded and
    // clamped to bytes before the second pass reads them, so swapping the passes could change the
    // output.
    tga::Pixels middle{width, picture.height, std::vector<std::uint8_t>(std::size_t(width) * picture.height * 4)};
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                middle.rgba[(std::size_t(y) * width + x) * 4 + c] =
                    filter(across[x], picture.width - 1, [&](std::int64_t s) {
                        return picture.rgba[(std::size_t(y) * picture.width + std::size_t(s)) * 4 + c];
                    });
    tga::Pixels out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                out.rgba[(std::size_t(y) * width + x) * 4 + c] =
                    filter(down[y], picture.height - 1,
                           [&](std::int64_t s) { return middle.rgba[(std::size_t(s) * width + x) * 4 + c]; });
    return out;
}

TEST(UiPictureScaling, shadowsAnOpaquePictureEvenlyAndATransparentOneNotAtAll) {
    // These widths give radii of 1, 1 and 10. The last window is 21 samples long against 7 rows,
    // so it runs off both edges at once.
    for (std::uint32_t width : {1u, 40u, 300u}) {
        tga::Pixels shadow = portraitSilhouette(filled(width, 7, {200, 100, 50, 255}));
        ASSERT_EQ(shadow.width, width);
        ASSERT_EQ(shadow.height, 7u);
        EXPECT_EQ(shadow.rgba, filled(width, 7, {0, 0, 0, 210}).rgba) << "borders repeat, so they don't fade";
        EXPECT_EQ(portraitSilhouette(filled(width, 7, {200, 100, 50, 0})).rgba, filled(width, 7, {0, 0, 0, 0}).rgba);
    }
    EXPECT_TRUE(isEmptyPicture(portraitSilhouette(filled(1025, 1, {0, 0, 0, 255}))));
    EXPECT_TRUE(isEmptyPicture(portraitSilhouette(filled(1, 1025, {0, 0, 0, 255}))));
    // Three bytes are given where 2 × 2 pixels need 16.
    EXPECT_TRUE(isEmptyPicture(portraitSilhouette(tga::Pixels{2, 2, {1, 2, 3}})));
}

TEST(UiPictureScaling, shadowOfOneDotSpreadsOverItsWindow) {
    // Radius 1 at 20 pixels wide: after three passes each way the dot reaches three pixels out.
    tga::Pixels dot = filled(20, 20, {0, 0, 0, 0});
    dot.rgba[(10 * 20 + 10) * 4 + 3] = 255;
    tga::Pixels shadow = portraitSilhouette(dot);
    EXPECT_GT(at(shadow, 10, 10)[3], at(shadow, 11, 10)[3]);
    EXPECT_EQ(at(shadow, 10, 10)[3], 14); // 255 × (7/27)² × 210/255
    // Three passes of a three-sample mean spread one dot with weights 1, 3, 6, 7, 6, 3, 1 over 27.
    // Three pixels out that leaves 1/27 × 7/27 × 210, about 2; four pixels out nothing arrives.
    EXPECT_GT(at(shadow, 13, 10)[3], 0);
    EXPECT_GT(at(shadow, 10, 7)[3], 0);
    EXPECT_EQ(at(shadow, 14, 10)[3], 0);
    EXPECT_EQ(at(shadow, 10, 6)[3], 0);
}

TEST(UiPictureScaling, shadowEqualsANaiveBoxBlurOnRandomPictures) {
    struct Size {
        std::uint32_t width, height;
    };
    // The radii are 1, 10, 2 and 21. At 600 × 3 the window of 43 samples is far taller than the
    // picture, which puts the edge handling under the most strain.
    for (Size size : {Size{37, 23}, Size{300, 40}, Size{64, 300}, Size{600, 3}}) {
        tga::Pixels picture = noise(size.width, size.height, size.width * 7 + size.height);
        EXPECT_EQ(alphaOf(portraitSilhouette(picture)), alphaOf(naiveSilhouette(picture)))
            << size.width << " × " << size.height;
    }
}

TEST(UiPictureScaling, makesCubicTapsForEachTargetIndex) {
    std::vector<CubicTaps> same = cubicTaps(5, 5);
    ASSERT_EQ(same.size(), 5u);
    // At equal sizes the centre falls on sample i itself, the second of four taps, which takes the
    // full weight of 16384.
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(same[std::size_t(i)], (CubicTaps{i - 1, {0, 16384, 0, 0}}));

    // Halving the size doubles the reach to eight taps. Index 0 is centred at 0.5, so the taps run
    // from −3 to 4 with mirrored weights.
    EXPECT_EQ(cubicTaps(8, 4)[0], (CubicTaps{-3, {-192, -576, 1856, 7104, 7104, 1856, -576, -192}}));
    // When growing, the reach stays at four taps. Index 0 is centred at (0 + 0.5) × 2/4 − 0.5 =
    // −0.25, nearest to sample 0, which gets 14208.
    EXPECT_EQ(cubicTaps(2, 4)[0], (CubicTaps{-2, {-384, 3712, 14208, -1152}}));
    EXPECT_EQ(cubicTaps(2, 4)[1], (CubicTaps{-1, {-1152, 14208, 3712, -384}}));
    // The centre lies 0.995 past −1, which rounds to the next whole sample.
    EXPECT_EQ(cubicTaps(3, 100)[16], (CubicTaps{-1, {0, 16384, 0, 0}}));

    std::vector<CubicTaps> odd = cubicTaps(5, 4); // 1.25 × 4 = 5 taps, made even
    for (const CubicTaps& taps : odd) {
        EXPECT_EQ(taps.weights.size(), 6u);
        std::int32_t sum = 0;
        for (std::int32_t weight : taps.weights)
            sum += weight;
        // Weights are whole numbers, so their sum may miss 16384 by a little.
        EXPECT_NEAR(sum, 16384, 3);
    }
    EXPECT_TRUE(cubicTaps(5, 0).empty());
}

TEST(UiPictureScaling, cubicScaleRoundsAndClampsEachChannel) {
    tga::Pixels picture = pictureOf(2, 1, {{0, 100, 9, 255}, {255, 100, 9, 255}});
    tga::Pixels out = cubicScaled(picture, 4, 1);
    ASSERT_EQ(out.width, 4u);
    ASSERT_EQ(out.height, 1u);
    // The sum is 255 × −1152, about −17.9 after division, which clamps to 0. The constant channels
    // come through unchanged because the weights add up to 16384.
    EXPECT_EQ(at(out, 0, 0), (Rgba{0, 100, 9, 255})) << "undershoot clamps to 0";
    // Samples 0, 0, 255, 255 under the weights −1152, 14208, 3712, −384 sum to 848640. Adding 8192
    // and dividing by 16384 gives 52.3, floored to 52.
    EXPECT_EQ(at(out, 1, 0), (Rgba{52, 100, 9, 255}));
    EXPECT_EQ(at(out, 2, 0), (Rgba{203, 100, 9, 255}));
    EXPECT_EQ(at(out, 3, 0), (Rgba{255, 100, 9, 255})) << "overshoot clamps to 255";
}

TEST(UiPictureScaling, cubicScaleToTheSameSizeGivesThePictureBack) {
    tga::Pixels picture = noise(17, 9, 5);
    // This holds exactly because the taps at equal sizes are a single weight of one.
    EXPECT_EQ(cubicScaled(picture, 17, 9).rgba, picture.rgba);
}

TEST(UiPictureScaling, cubicScaleEqualsADirectEvaluationOfItsTaps) {
    struct Case {
        std::uint32_t width, height, toWidth, toHeight;
    };
    // The cases shrink one side while growing the other, shrink both, and grow a single pixel,
    // where all taps clamp to the same sample.
    for (Case c : {Case{31, 17, 8, 40}, Case{64, 64, 13, 13}, Case{5, 90, 77, 3}, Case{1, 1, 6, 2}}) {
        tga::Pixels picture = noise(c.width, c.height, c.width + c.toWidth);
        tga::Pixels out = cubicScaled(picture, c.toWidth, c.toHeight);
        ASSERT_EQ(out.width, c.toWidth);
        ASSERT_EQ(out.height, c.toHeight);
        EXPECT_EQ(out.rgba, directCubic(picture, c.toWidth, c.toHeight).rgba)
            << c.width << " × " << c.height << " to " << c.toWidth << " × " << c.toHeight;
    }
}

TEST(UiPictureScaling, cubicScaleRefusesSidesOutsideOneTo1024AndShortPictures) {
    tga::Pixels picture = noise(4, 4, 6);
    EXPECT_TRUE(isEmptyPicture(cubicScaled(picture, 0, 4)));
    EXPECT_TRUE(isEmptyPicture(cubicScaled(picture, 4, 1025)));
    // The 1024 limit covers the source as well as the target.
    EXPECT_TRUE(isEmptyPicture(cubicScaled(filled(1025, 1, {0, 0, 0, 0}), 4, 4)));
    EXPECT_TRUE(isEmptyPicture(cubicScaled(tga::Pixels{0, 4, {}}, 4, 4)));
    tga::Pixels shortOne = picture;
    shortOne.rgba.pop_back();
    EXPECT_TRUE(isEmptyPicture(cubicScaled(shortOne, 4, 4)));
    tga::Pixels longer = picture;
    longer.rgba.push_back(7); // bytes past the picture are not read
    EXPECT_EQ(cubicScaled(longer, 4, 4).rgba, picture.rgba);
}

TEST(UiPictureScaling, scalesByAreaWithColoursWeightedByAlpha) {
    tga::Pixels redAndClear = pictureOf(2, 1, {{255, 0, 0, 255}, {0, 255, 0, 0}});
    // Clear green has no weight, so the red stays pure instead of turning brown. Alpha itself is a
    // plain mean, 255 / 2.
    tga::Pixels one = scaled(redAndClear, 1, 1);
    EXPECT_THAT(one.rgba, ElementsAre(255, 0, 0, 128)) << "alpha 127.5 rounds up";

    tga::Pixels ramp = pictureOf(3, 1, {{0, 0, 0, 255}, {90, 0, 0, 255}, {180, 0, 0, 255}});
    tga::Pixels halves = scaled(ramp, 2, 1);
    // One target pixel spans 1.5 source pixels: (0 × 1 + 90 × 0.5) / 1.5 = 30, and (90 × 0.5 + 180
    // × 1) / 1.5 = 150 for the other.
    EXPECT_EQ(at(halves, 0, 0), (Rgba{30, 0, 0, 255})) << "a whole pixel and half of the next";
    EXPECT_EQ(at(halves, 1, 0), (Rgba{150, 0, 0, 255}));

    tga::Pixels alphas = pictureOf(3, 1, {{10, 0, 0, 255}, {20, 0, 0, 0}, {30, 0, 0, 0}});
    EXPECT_THAT(scaled(alphas, 1, 1).rgba, ElementsAre(10, 0, 0, 85));

    tga::Pixels grown = scaled(pictureOf(1, 1, {{1, 2, 3, 4}}), 3, 2);
    EXPECT_EQ(grown.rgba, filled(3, 2, {1, 2, 3, 4}).rgba);

    // With a total alpha of 0 there is no weight to divide by, and the pixel comes out as four
    // zeros.
    EXPECT_THAT(scaled(filled(4, 4, {9, 9, 9, 0}), 2, 2).rgba, Each(0)) << "transparent adds no colour";
}

TEST(UiPictureScaling, scaleRefusesBadSidesAndPictures) {
    tga::Pixels picture = noise(4, 4, 8);
    EXPECT_TRUE(isEmptyPicture(scaled(picture, 0, 4)));
    // Area scaling allows sides up to 16384, far beyond the 1024 of the cubic scaler.
    EXPECT_TRUE(isEmptyPicture(scaled(picture, 4, 16385)));
    EXPECT_TRUE(isEmptyPicture(scaled(tga::Pixels{2, 2, {1, 2, 3}}, 4, 4)));
    EXPECT_EQ(scaled(picture, 16384, 1).width, 16384u);
}

} // namespace
} // namespace wrn::content
