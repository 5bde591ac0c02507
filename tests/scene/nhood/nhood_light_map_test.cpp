#include "scene/nhood/nhood_light_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace wrn::scene {
namespace {

std::vector<float> randomHeights(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> height(-20, 80);
    std::vector<float> heights(count);
    for (float& h : heights)
        h = height(random);
    return heights;
}

// --- the sun's shadow ---

TEST(SunShadowTest, noShadowWithoutALowSunOrWithUnevenHeights) {
    const std::vector<float> heights = randomHeights(12, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 3> suns[] = {
        {0, 0, 1}, {0.7f, 0, 0}, {0.7f, 0.2f, -0.5f}, {0.0009f, -0.0009f, 1}, {nan, 0.5f, 0.5f}};
    for (const auto& sun : suns) {
        const std::vector<float> shadow = sunShadow(heights, 4, 3, sun, 10);
        EXPECT_EQ(shadow, std::vector<float>(12, kNoSunShadow)) << sun[0] << " " << sun[1] << " " << sun[2];
    }
    EXPECT_EQ(sunShadow(heights, 5, 3, {0.7f, 0, 0.7f}, 10), std::vector<float>(12, kNoSunShadow));
    EXPECT_EQ(sunShadow(heights, 0, 3, {0.7f, 0, 0.7f}, 10), std::vector<float>(12, kNoSunShadow));
    EXPECT_TRUE(sunShadow({}, 0, 0, {0.7f, 0, 0.7f}, 10).empty());
}

// Along x every value is the highest of its own height and the heights toward the sun, each dropped by the
// distance times cellSize x z / |x|.
TEST(SunShadowTest, inTheXzPlaneItIsTheHighestRayFromTheSunsSide) {
    const std::uint32_t width = 13, height = 5;
    const double cell = 2.5;
    const std::vector<float> heights = randomHeights(width * height, 7);
    for (const std::array<float, 3>& sun :
         {std::array<float, 3>{0.8f, 0, 0.6f}, {-0.3f, 0, 0.95f}, {-0.99f, 0, 0.14f}}) {
        const std::vector<float> shadow = sunShadow(heights, width, height, sun, cell);
        const double drop = cell * sun[2] / std::fabs(sun[0]);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                double highest = heights[y * width + x];
                for (int step = 1;; ++step) {
                    const int x2 = sun[0] > 0 ? int(x) + step : int(x) - step;
                    if (x2 < 0 || x2 >= int(width)) break;
                    highest = std::max(highest, double(heights[y * width + std::uint32_t(x2)]) - step * drop);
                }
                EXPECT_NEAR(shadow[y * width + x], highest, 1e-4) << x << "," << y << " sun x " << sun[0];
            }
    }
}

TEST(SunShadowTest, aLowSunInPlusXShadesThePeaksMinusXSide) {
    std::vector<float> heights(7 * 3, 0);
    heights[1 * 7 + 4] = 30;
    const std::vector<float> shadow = sunShadow(heights, 7, 3, {0.96f, 0, 0.28f}, 10);
    const float drop = 10 * 0.28f / 0.96f;
    for (std::uint32_t x = 0; x < 4; ++x) {
        EXPECT_NEAR(shadow[7 + x], std::max(0.0f, 30 - (4 - float(x)) * drop), 1e-4) << x;
        EXPECT_GT(shadow[7 + x], heights[7 + x]) << x; // shaded
    }
    for (std::uint32_t x = 5; x < 7; ++x)
        EXPECT_EQ(shadow[7 + x], 0) << x; // the sun's side stays lit
    EXPECT_EQ(shadow[0 * 7 + 2], 0);      // other rows see no peak
}

// With |x| = |y| the sweep runs along x: the carried surface drops cellSize x z / |x| a column and slides one
// row toward the sun each column.
TEST(SunShadowTest, equalXAndYSweepAlongX) {
    const std::uint32_t width = 6, height = 6;
    std::vector<float> heights(width * height, 0);
    heights[2 * width + 5] = 40; // at the +x edge, row 2
    const std::vector<float> shadow = sunShadow(heights, width, height, {0.5f, -0.5f, 0.7071f}, 1);
    // The sun lies toward +x and -y, so the shadow runs toward -x and +y: one row further each column.
    const float drop = 0.7071f / 0.5f;
    EXPECT_NEAR(shadow[3 * width + 4], 40 - drop, 1e-4);
    EXPECT_NEAR(shadow[4 * width + 3], 40 - 2 * drop, 1e-4);
    EXPECT_EQ(shadow[2 * width + 4], 0);
    EXPECT_EQ(shadow[3 * width + 5], 0); // the first column swept carries nothing in
    // A sweep along y would carry the surface down the peak's own column.
    const std::vector<float> turned = sunShadow(heights, width, height, {0.5f, -0.50001f, 0.7071f}, 1);
    EXPECT_NEAR(turned[3 * width + 5], 40 - 0.7071f / 0.50001f, 1e-3);
}

// --- the light map ---

// A lookup picture whose texel (x, y) holds x, y and a fixed byte.
Image gridLookup(std::uint32_t w, std::uint32_t h, std::uint8_t blue) {
    Image image{.width = w, .height = h, .pixels = std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &image.pixels[(y * w + x) * 4];
            p[0] = std::uint8_t(x * 8), p[1] = std::uint8_t(y * 8), p[2] = blue, p[3] = 0;
        }
    return image;
}

struct Flat {
    std::uint32_t width, height;
    std::vector<float> heights, normals;
};

Flat flat(std::uint32_t width, std::uint32_t height) {
    Flat f{width, height, std::vector<float>(std::size_t(width) * height, 5), {}};
    for (std::size_t i = 0; i < f.heights.size(); ++i)
        f.normals.insert(f.normals.end(), {0, 0, 1});
    return f;
}

TEST(NeighborhoodLightMapTest, aTwoByTwoTerrainGivesOneTexelAndBadInputsNone) {
    NeighborhoodLight light{};
    light.lookup = gridLookup(16, 8, 255);
    const Flat two = flat(2, 2);
    const Image map = neighborhoodLightMap(2, 2, two.heights, two.normals, 10, light, {});
    EXPECT_EQ(map.width, 1u);
    EXPECT_EQ(map.height, 1u);
    EXPECT_EQ(map.pixels.size(), 4u);

    const Flat wide = flat(3, 3);
    const std::vector<float> fewer(wide.normals.begin(), wide.normals.end() - 1);
    EXPECT_TRUE(neighborhoodLightMap(1, 9, wide.heights, wide.normals, 10, light, {}).pixels.empty());
    EXPECT_TRUE(neighborhoodLightMap(3, 2, wide.heights, wide.normals, 10, light, {}).pixels.empty());
    EXPECT_TRUE(neighborhoodLightMap(3, 3, wide.heights, fewer, 10, light, {}).pixels.empty());
    NeighborhoodLight bad = light;
    bad.lookup.width = 0;
    EXPECT_TRUE(neighborhoodLightMap(3, 3, wide.heights, wide.normals, 10, bad, {}).pixels.empty());
    bad = light;
    bad.lookup.pixels.pop_back(); // not width x height x 4 bytes
    EXPECT_EQ(neighborhoodLightMap(3, 3, wide.heights, wide.normals, 10, bad, {}).width, 0u);
}

TEST(NeighborhoodLightMapTest, bytesPassTwoRoundingsAndAnUprightNormalReadsTheCentre) {
    struct Case {
        std::uint8_t lookup;
        float colour;
        std::uint8_t expected;
    };
    // 128: 128/255 is nearest 129/256, and 129/255 nearest 130/256.
    const Case cases[] = {{255, 1, 255}, {128, 1, 130}, {0, 1, 0}, {255, 0.5f, 128}, {200, 4, 255}, {60, -1, 0}};
    for (const Case& c : cases) {
        NeighborhoodLight light{};
        light.lookup = gridLookup(8, 4, c.lookup);
        light.lightColor = {1, 1, c.colour};
        const Flat two = flat(2, 2);
        const Image map = neighborhoodLightMap(2, 2, two.heights, two.normals, 10, light, {});
        ASSERT_EQ(map.pixels.size(), 4u);
        EXPECT_EQ(map.pixels[2], c.expected) << int(c.lookup) << " x " << c.colour;
        EXPECT_EQ(map.pixels[3], 255);
        // Texel (W / 2, H / 2) = (4, 2) holds 32 and 16, which come back unchanged.
        EXPECT_EQ(map.pixels[0], 32);
        EXPECT_EQ(map.pixels[1], 16);
    }
}

// The lookup column and row come from the leant normal's x and y; a texel reads its cell's first corner.
TEST(NeighborhoodLightMapTest, eachTexelReadsItsCornersNormal) {
    NeighborhoodLight light{};
    light.lookup = gridLookup(16, 16, 9);
    Flat terrain = flat(3, 2);
    terrain.normals[1 * 3 + 0] = 0.5f;   // vertex (1, 0): column floor(1.5 x 8) = 12
    terrain.normals[1 * 3 + 1] = -0.75f; // row floor(0.25 x 8) = 2
    terrain.normals[2 * 3 + 0] = 0.9f;   // vertex (2, 0) has no texel
    const Image map = neighborhoodLightMap(3, 2, terrain.heights, terrain.normals, 10, light, {});
    ASSERT_EQ(map.width, 2u);
    ASSERT_EQ(map.height, 1u);
    EXPECT_EQ(map.pixels[0], 64); // column 8
    EXPECT_EQ(map.pixels[1], 64); // row 8
    EXPECT_EQ(map.pixels[4], 96); // column 12
    EXPECT_EQ(map.pixels[5], 16); // row 2: 16
}

NeighborhoodLight lowSun() {
    NeighborhoodLight light{};
    light.sunDirection = {0.8f, 0, 0.6f};
    light.lookup = gridLookup(32, 32, 100);
    return light;
}

TEST(NeighborhoodLightMapTest, aBoxDarkensTexelsOnItsFarSideFromTheSun) {
    const Flat terrain = flat(12, 4);
    const NeighborhoodLight light = lowSun();
    const Image open = neighborhoodLightMap(12, 4, terrain.heights, terrain.normals, 10, light, {});
    const ShadowBox box{.fromX = 60, .fromY = 0, .toX = 70, .toY = 30, .height = 300};
    const Image boxed =
        neighborhoodLightMap(12, 4, terrain.heights, terrain.normals, 10, light, std::vector<ShadowBox>{box});
    ASSERT_EQ(boxed.pixels.size(), open.pixels.size());
    const auto red = [](const Image& m, std::uint32_t x, std::uint32_t y) { return m.pixels[(y * m.width + x) * 4]; };
    // Shaded normals lean away from the sun (toward -x), so they read lower columns: less red.
    for (std::uint32_t x : {3u, 4u, 5u})
        EXPECT_LT(red(boxed, x, 1), red(open, x, 1)) << x;
    for (std::uint32_t x : {8u, 9u, 10u})
        EXPECT_EQ(red(boxed, x, 1), red(open, x, 1)) << x;

    // Texel (3, 1): the box raises its columns 5 to 7 by 0.09 x 300 = 27 to 32, and the surface drops 7.5 a column.
    const float a = (32 - 2 * 7.5f - 5) * light.shadowStrength;
    float nx = -0.8f * a, nz = 1 + 0.6f * a;
    nx /= std::sqrt(nx * nx + nz * nz);
    const auto q = [](float v) {
        const double scaled = (double(v + 49152.0f) - 49152.0) * 256.0;
        return scaled <= 0 ? 0 : scaled >= 255 ? 255 : int(scaled);
    };
    const int column = int(std::floor((double(nx) + 1) * 32 * 0.5)) & 31;
    EXPECT_EQ(red(boxed, 3, 1), q(float(q(float(column * 8) / 255.0f)) / 255.0f));
    EXPECT_LT(column, 16);
}

TEST(NeighborhoodLightMapTest, emptyOrWildBoxesChangeNothingAndConvertSafely) {
    const Flat terrain = flat(10, 6);
    NeighborhoodLight light = lowSun();
    const Image open = neighborhoodLightMap(10, 6, terrain.heights, terrain.normals, 10, light, {});
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    // 1 / cellSize is taken in single precision, a little above 0.1, so x to = 49 ends at ceil(4.9000001) = 5.
    const std::vector<ShadowBox> empty{{.fromX = 50, .fromY = 0, .toX = 49, .toY = 40, .height = 300},
                                       {.fromX = 500, .fromY = 0, .toX = 900, .toY = 40, .height = 300},
                                       {.fromX = 40, .fromY = 90, .toX = 20, .toY = 10, .height = 300},
                                       {.fromX = 30, .fromY = 0, .toX = 40, .toY = 20, .height = std::nanf("")}};
    light.blobWidth = 0;
    EXPECT_EQ(neighborhoodLightMap(10, 6, terrain.heights, terrain.normals, 10, light, empty).pixels, open.pixels);

    // Margins and cell sizes that aren't numbers or are huge reach the conversion held to the grid.
    const std::vector<ShadowBox> wild{{.fromX = small, .fromY = small, .toX = big, .toY = big, .height = 1e30f}};
    for (float margin : {std::nanf(""), 1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
        light.blobWidth = margin;
        const Image map = neighborhoodLightMap(10, 6, terrain.heights, terrain.normals, 10, light, wild);
        EXPECT_EQ(map.width, 9u) << margin;
    }
    light.blobWidth = 0.05f;
    EXPECT_EQ(neighborhoodLightMap(10, 6, terrain.heights, terrain.normals, 1e-30f, light, wild).width, 9u);
    EXPECT_EQ(neighborhoodLightMap(10, 6, terrain.heights, terrain.normals, 0, light, wild).width, 9u);
}

TEST(FlatGroundLightTest, isTheCentreTexelThroughTheLightColour) {
    NeighborhoodLight light{};
    EXPECT_EQ(flatGroundLight(light), (std::array<float, 3>{1, 1, 1}));
    light.lookup = gridLookup(8, 4, 255);
    light.lightColor = {1, 0.5f, 1};
    light.sunDirection = {0.9f, 0, 0.1f}; // the ground is flat: no sun direction shades it
    const std::array<float, 3> colour = flatGroundLight(light);
    EXPECT_FLOAT_EQ(colour[0], 32 / 255.0f);
    EXPECT_FLOAT_EQ(colour[1], 8 / 255.0f); // 16 -> 16, halved -> 8
    EXPECT_FLOAT_EQ(colour[2], 1);
}

} // namespace
} // namespace wrn::scene
