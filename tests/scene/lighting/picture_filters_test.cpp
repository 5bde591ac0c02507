/*
 * Checks two picture filters that write normals as four bytes a pixel. bumpNormals reads one
 * height byte per pixel and keeps the size, while incidenceMap reads a four-byte picture and
 * halves each side. The tests pin down simple properties first, such as flat input, wrapping and
 * odd sides, then the arguments that must give an empty result, and finally exact bytes against
 * stored reference tables.
 */
#include "scene/lighting/bump_normals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace wrn::scene {
namespace {

#include "scene/lighting/data/filters_reference.inc"

using Bytes = std::vector<std::uint8_t>;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

template <std::size_t N> Bytes bytesOf(const std::uint8_t (&values)[N]) { return Bytes(values, values + N); }

// The width counts pixels, not bytes, and x and y must lie inside the picture.
Bytes pixelAt(const Bytes& picture, std::size_t width, std::size_t x, std::size_t y) {
    const auto at = picture.begin() + std::ptrdiff_t((y * width + x) * 4);
    return Bytes(at, at + 4);
}

// With no slope there is nothing for the strength to scale, so each pixel is the straight normal:
// 128 is the middle value for x and y, and 255 is full z.
TEST(BumpNormals, MakesAFlatPictureFaceStraightOutAtAnyStrength) {
    const Bytes flat(7 * 5, 90);
    for (const float strength : {0.5f, 10.0f, 1000.0f}) {
        const Bytes normals = bumpNormals(flat, 7, 5, strength);
        ASSERT_EQ(normals.size(), flat.size() * 4) << strength;
        for (std::size_t i = 0; i < normals.size(); i += 4)
            ASSERT_EQ(Bytes(normals.begin() + std::ptrdiff_t(i), normals.begin() + std::ptrdiff_t(i) + 4),
                      (Bytes{128, 128, 255, 255}))
                << strength << " at pixel " << i / 4;
    }
    // A single pixel is its own neighbour on each side, so it is flat whatever its height.
    EXPECT_EQ(bumpNormals(Bytes{17}, 1, 1, 10), (Bytes{128, 128, 255, 255}));
}

TEST(BumpNormals, WrapsAroundTheEdges) {
    // Columns 0..3 low and the last column high: the step sits between the last and the first column.
    constexpr std::size_t kWidth = 6, kHeight = 4;
    Bytes heights(kWidth * kHeight, 10);
    for (std::size_t y = 0; y < kHeight; ++y)
        heights[y * kWidth + kWidth - 1] = 200;
    const Bytes normals = bumpNormals(heights, kWidth, kHeight, 10);
    for (std::size_t y = 0; y < kHeight; ++y) {
        const Bytes first = pixelAt(normals, kWidth, 0, y);
        const Bytes beforeLast = pixelAt(normals, kWidth, kWidth - 2, y);
        EXPECT_GT(first[0], 128) << y;      // the high column lies to its left
        EXPECT_LT(beforeLast[0], 128) << y; // and to its right
        // The high column itself faces straight out, because a slope comes from the neighbours on
        // both sides, here 10 and 10, and not from the pixel's own height.
        EXPECT_EQ(pixelAt(normals, kWidth, kWidth - 1, y), (Bytes{128, 128, 255, 255})) << y;
        EXPECT_EQ(first[1], 128) << y;
        EXPECT_EQ(pixelAt(normals, kWidth, 2, y), (Bytes{128, 128, 255, 255})) << y;
    }
}

TEST(BumpNormals, RefusesUnusableArguments) {
    struct Case {
        const char* name;
        Bytes heights;
        std::uint32_t width;
        std::uint32_t height;
        float strength;
    };
    // NaN fails every ordered comparison, so a plain test for strength <= 0 would let it through.
    // With a side of 0 the empty input has just the right length, so the sides need a check of
    // their own. In the last row 0x10000 * 0x10000 is 2^32, which becomes 0 in 32 bits, so the
    // product has to be formed in a wider type.
    const Case cases[] = {
        {"strength 0", Bytes(4, 1), 2, 2, 0},
        {"strength -1", Bytes(4, 1), 2, 2, -1},
        {"strength +inf", Bytes(4, 1), 2, 2, kInf},
        {"strength NaN", Bytes(4, 1), 2, 2, kNaN},
        {"width 0", Bytes{}, 0, 2, 10},
        {"height 0", Bytes{}, 2, 0, 10},
        {"a byte short", Bytes(3, 1), 2, 2, 10},
        {"a byte over", Bytes(5, 1), 2, 2, 10},
        {"sides whose product wraps in 32 bits", Bytes(4, 1), 0x10000, 0x10000, 10},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(bumpNormals(c.heights, c.width, c.height, c.strength).empty()) << c.name;
}

// The bytes must match exactly, so even a change in rounding shows up. The three strengths cover
// moderate, weak and strong slopes.
TEST(BumpNormals, MatchesTheReferenceBytesOfARamp) {
    const Bytes heights = bytesOf(kRampHeights);
    EXPECT_EQ(bumpNormals(heights, kRampWidth, kRampHeight, 10), bytesOf(kRampNormals10));
    EXPECT_EQ(bumpNormals(heights, kRampWidth, kRampHeight, 0.37f), bytesOf(kRampNormalsWeak));
    EXPECT_EQ(bumpNormals(heights, kRampWidth, kRampHeight, 250), bytesOf(kRampNormalsStrong));
}

// The fill is repeatable and varied: byte 10 is 290 % 251 = 39. Neighbouring pixels therefore
// differ, and the result isn't just a flat normal.
Image pictureOf(std::uint32_t width, std::uint32_t height) {
    Image picture{.width = width, .height = height};
    picture.pixels.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(i * 29 % 251);
    return picture;
}

TEST(IncidenceMap, HalvesThePictureAndIgnoresALastOddRowAndColumn) {
    Image odd = pictureOf(5, 5);
    const Image out = incidenceMap(odd, 20, 1);
    EXPECT_EQ(out.width, 2u);
    EXPECT_EQ(out.height, 2u);
    EXPECT_EQ(out.pixels.size(), 16u);
    EXPECT_TRUE(out.mips.empty());
    EXPECT_EQ(out.format, 0);
    for (std::size_t i = 0; i < 5; ++i) {
        // Overwrites column 4 and row 4 with extreme values. Halving 5 gives 2, so the output is
        // built from columns and rows 0 to 3 and must stay the same.
        for (std::size_t c = 0; c < 4; ++c) {
            odd.pixels[(i * 5 + 4) * 4 + c] = 255; // the last column
            odd.pixels[(4 * 5 + i) * 4 + c] = 0;   // the last row
        }
    }
    EXPECT_EQ(incidenceMap(odd, 20, 1).pixels, out.pixels);
    EXPECT_EQ(pixelAt(incidenceMap(Image{.width = 2, .height = 2, .pixels = Bytes(16, 77)}, 20, 1).pixels, 1, 0, 0),
              (Bytes{128, 128, 255, 255}));
}

TEST(IncidenceMap, RefusesUnusableArguments) {
    struct Case {
        const char* name;
        Image picture;
        float scale;
        float bias;
    };
    Image short4 = pictureOf(4, 4);
    short4.pixels.pop_back();
    // A side of 1 would halve to 0, so it is refused. The scale must be positive and finite, and
    // the bias must be finite. In the last row the pixel count 2^30 still fits in 32 bits, but the
    // byte count, four times that, wraps to 0.
    const Case cases[] = {
        {"width 1", pictureOf(1, 4), 20, 1},
        {"height 1", pictureOf(4, 1), 20, 1},
        {"scale 0", pictureOf(4, 4), 0, 1},
        {"scale -1", pictureOf(4, 4), -1, 1},
        {"scale NaN", pictureOf(4, 4), kNaN, 1},
        {"scale +inf", pictureOf(4, 4), kInf, 1},
        {"bias +inf", pictureOf(4, 4), 20, kInf},
        {"bias NaN", pictureOf(4, 4), 20, kNaN},
        {"a byte short", short4, 20, 1},
        {"sides whose product wraps in 32 bits", Image{.width = 0x8000, .height = 0x8000, .pixels = Bytes(16)}, 20, 1},
    };
    for (const Case& c : cases) {
        const Image out = incidenceMap(c.picture, c.scale, c.bias);
        EXPECT_EQ(out.width, 0u) << c.name;
        EXPECT_EQ(out.height, 0u) << c.name;
        EXPECT_TRUE(out.pixels.empty()) << c.name;
    }
}

// Two pairs of scale and bias are compared byte for byte, so a filter that ignored either argument
// would have to match both tables to pass.
TEST(IncidenceMap, MatchesTheReferenceBytesOfARandomPicture) {
    const Image light{.width = 8, .height = 8, .pixels = bytesOf(kRandomLight)};
    EXPECT_EQ(incidenceMap(light, 20, 1).pixels, bytesOf(kIncidence20));
    EXPECT_EQ(incidenceMap(light, 3.5f, 0.25f).pixels, bytesOf(kIncidenceOther));
}

} // namespace
} // namespace wrn::scene
