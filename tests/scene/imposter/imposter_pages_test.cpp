/*
 * Puts drawings into texture pages and compares the pages texel by texel with values worked out in
 * the tests. A shot names its page and gives its area in fractions of the page; put turns that
 * into a texel rectangle, shrinks the drawing into it and notes some areas for padding. The tests
 * read the pages and paddedAreas of ImposterPages directly, and fill them by hand where a case
 * needs a state that put wouldn't leave.
 */
#include "scene/imposter/imposter_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace wrn::scene::pages_tests {
namespace {

using Texel = std::array<std::uint8_t, 4>;

// The area is left, top, right and bottom as fractions of the page; the right and bottom edges are
// exclusive once turned into texels.
ImposterShot shotOver(std::uint8_t layer, std::string page, std::array<float, 4> area) {
    return {.layer = layer, .page = std::move(page), .area = area};
}

// A drawing whose every texel differs from its neighbours, channel by channel.
Image pattern(std::uint32_t width, std::uint32_t height) {
    // The sum is cut to a byte, so values wrap past 255. The x * y term makes the step between
    // texels differ from row to row, so a block read from the wrong place is likely to show.
    Image drawn{.width = width, .height = height, .pixels = std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t c = 0; c < 4; ++c)
                drawn.pixels[(std::size_t(y) * width + x) * 4 + c] = std::uint8_t(x * 7 + y * 13 + c * 29 + x * y);
    return drawn;
}

// Rows are packed without gaps, four bytes a texel: in a page 4 wide, texel (1, 2) starts at byte
// (2 * 4 + 1) * 4 = 36.
Texel texelOf(const Image& page, int x, int y) {
    const std::size_t at = (std::size_t(y) * page.width + std::size_t(x)) * 4;
    return {page.pixels[at], page.pixels[at + 1], page.pixels[at + 2], page.pixels[at + 3]};
}

TEST(ImposterTexelRect, areasClampToThePageAndRoundHalvesAway) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        std::array<float, 4> area;
        TexelRect rect;
    };
    // On a 512 page 0.28125 is texel 144. The edge at 2.5 texels must give 3, where rounding
    // halves to even would give 2. Positive infinity becomes 0 like the other values that aren't
    // finite, and isn't clamped to the far edge.
    const Row rows[] = {
        {"past both edges", {-0.2f, -0.2f, 1.3f, 1.3f}, {0, 0, 512, 512}},
        {"inside", {0.25f, 0.5f, 0.28125f, 0.75f}, {128, 256, 144, 384}},
        {"halves away from zero", {1.5f / 512, 2.5f / 512, 3.49f / 512, 3.51f / 512}, {2, 3, 3, 4}},
        {"values that aren't finite", {nan, inf, -inf, 0.5f}, {0, 0, 0, 256}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(texelRect(shotOver(ImposterShot::walls, "walls_0", row.area), 512), row.rect) << row.name;
}

// A 16 x 16 texel area of a 512 page, at columns 128 to 143 and rows 256 to 271.
constexpr std::array<float, 4> kArea{0.25f, 0.5f, 0.28125f, 0.53125f};

// The area is 16 texels a side and the scale 4, so the drawing has to be 64 x 64, and each page
// texel is the mean of a 4 x 4 block of it.
TEST(ImposterPages, aDrawingIsBoxFilteredIntoItsAreaOfANewPage) {
    ImposterPages pages;
    const Image drawn = pattern(64, 64);
    pages.put(shotOver(ImposterShot::walls, "walls_0", kArea), drawn, 4);
    ASSERT_EQ(pages.pages.size(), 1u);
    const Image& page = pages.pages.at("walls_0");
    ASSERT_EQ(page.width, 512u);
    ASSERT_EQ(page.height, 512u);
    ASSERT_EQ(page.pixels.size(), 512u * 512 * 4);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Outside the area a new page is transparent black.
            Texel want{};
            if (x >= 128 && x < 144 && y >= 256 && y < 272)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 4; ++dy)
                        for (int dx = 0; dx < 4; ++dx)
                            sum += texelOf(drawn, (x - 128) * 4 + dx, (y - 256) * 4 + dy)[std::size_t(c)];
                    // Adding half of the 16 samples rounds halves up: a sum of 24 gives 2, a sum
                    // of 23 gives 1.
                    want[std::size_t(c)] = std::uint8_t((sum + 8) / 16);
                }
            ASSERT_EQ(texelOf(page, x, y), want) << x << ", " << y;
        }
}

// A drawing must measure exactly its area times the scale. When it doesn't, put makes no page and
// notes no area for padding.
TEST(ImposterPages, aDrawingOfAnotherSizeOrAnEmptyAreaChangesNothing) {
    Image short64 = pattern(64, 64);
    // One byte short of what its width and height call for.
    short64.pixels.resize(64 * 64 * 4 - 1);
    struct Row {
        const char* name;
        std::array<float, 4> area;
        Image drawn;
        unsigned scale;
    };
    // In the rows for scale 0, no width and no height the drawing does match its area times the
    // scale, 16 * 0 or 0 * 4, so a check of sizes alone would let them through. The last row has
    // its left edge beyond its right.
    const Row rows[] = {
        {"narrower", kArea, pattern(60, 64), 4},
        {"shorter", kArea, pattern(64, 60), 4},
        {"drawn at another scale", kArea, pattern(64, 64), 2},
        {"scale 0", kArea, pattern(0, 0), 0},
        {"too few texels", kArea, short64, 4},
        {"no width", {0.25f, 0.5f, 0.25f, 0.53125f}, pattern(0, 64), 4},
        {"no height", {0.25f, 0.5f, 0.28125f, 0.5f}, pattern(64, 0), 4},
        {"turned over", {0.28125f, 0.5f, 0.25f, 0.53125f}, pattern(64, 64), 4},
    };
    for (const Row& row : rows) {
        ImposterPages pages;
        pages.put(shotOver(ImposterShot::walls, "walls_0", row.area), row.drawn, row.scale);
        EXPECT_TRUE(pages.pages.empty()) << row.name;
        EXPECT_TRUE(pages.paddedAreas.empty()) << row.name;
    }
    // Over a page already made, a refused drawing leaves it as it was.
    ImposterPages pages;
    pages.put(shotOver(ImposterShot::walls, "walls_0", kArea), pattern(64, 64), 4);
    // A copy, since a reference would follow the page and the comparison below would always hold.
    const Image before = pages.pages.at("walls_0");
    pages.put(shotOver(ImposterShot::walls, "walls_0", kArea), pattern(64, 60), 4);
    EXPECT_EQ(pages.pages.at("walls_0").pixels, before.pixels);
    EXPECT_EQ(pages.paddedAreas.size(), 1u);
}

TEST(ImposterPages, onlySliceAndWallShotsAreKeptForPadding) {
    // With a page of 64 the area runs from texel 16 to 32, and 16 texels at scale 4 need the 64 x
    // 64 drawing.
    ImposterPages pages{.pageSize = 64};
    const std::array<float, 4> area{0.25f, 0.25f, 0.5f, 0.5f};
    const Image drawn = pattern(64, 64);
    pages.put(shotOver(ImposterShot::terrain, "terrain", area), drawn, 4);
    pages.put(shotOver(ImposterShot::walls, "walls_2", area), drawn, 4);
    pages.put(shotOver(ImposterShot::roofs, "roofs", area), drawn, 4);
    pages.put(shotOver(ImposterShot::slices, "slices_1", area), drawn, 4);
    EXPECT_EQ(pages.pages.size(), 4u);
    // In the order of the puts, each with its page's name; the terrain and roof shots make pages
    // but leave no entry here.
    const std::vector<std::pair<std::string, TexelRect>> padded{{"walls_2", {16, 16, 32, 32}},
                                                                {"slices_1", {16, 16, 32, 32}}};
    EXPECT_EQ(pages.paddedAreas, padded);
}

TEST(ImposterPages, theTerrainTurnsOpaqueOverAcceptedTilesWithRowZeroAtTheFarEdge) {
    ImposterPages pages;
    pages.pages["terrain"] = pattern(512, 512);
    const Image before = pages.pages["terrain"];
    std::size_t asked = 0;
    // The page spans 64 tiles at eight texels each, and tile rows count up from the near edge:
    // page row 24 is tile row 63 - 24 / 8 = 60, and row 32 is already 59.
    pages.makeTerrainOpaque([&](int x, int y) {
        ++asked;
        EXPECT_TRUE(x >= 0 && x < 64 && y >= 0 && y < 64) << x << ", " << y;
        return x == 3 && y == 60;
    });
    // Asked once for each texel, not once for each tile.
    EXPECT_EQ(asked, 512u * 512);
    const Image& page = pages.pages["terrain"];
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // The colour must stay as it was even where the alpha is raised.
            Texel want = texelOf(before, x, y);
            // Tile (3, 60) is columns 24 to 31 and, counted from the far edge, rows 24 to 31.
            if (x >= 24 && x < 32 && y >= 24 && y < 32) want[3] = 255;
            ASSERT_EQ(texelOf(page, x, y), want) << x << ", " << y;
        }
}

// The pages here are 4 x 4 where 512 x 512 is expected. Writing at the offsets of a full page
// would run past their pixels, so put, makeTerrainOpaque and finish must each leave them alone.
TEST(ImposterPages, aPageOfAnotherSizeIsNeitherWrittenNorFinished) {
    ImposterPages pages;
    const Image small = pattern(4, 4);
    pages.pages["walls_0"] = small;
    pages.pages["terrain"] = small;
    pages.put(shotOver(ImposterShot::walls, "walls_0", kArea), pattern(64, 64), 4);
    pages.makeTerrainOpaque([](int, int) { return true; });
    // Set by hand, so that finish has an area to pad on the small page and must pass it over.
    pages.paddedAreas = {{"walls_0", {0, 0, 2, 2}}};
    const std::map<std::string, Image> finished = pages.finish(nullptr, 64, 64);
    EXPECT_EQ(finished.at("walls_0").pixels, small.pixels);
    EXPECT_EQ(finished.at("terrain").pixels, small.pixels);
}

TEST(ImposterPages, noTerrainPageAsksNothing) {
    ImposterPages pages;
    pages.pages["roofs"] = pattern(512, 512);
    const Image before = pages.pages["roofs"];
    // The callback itself fails the test, so a single call is enough to show. The roofs page is
    // there to prove that another page isn't taken in place of the terrain.
    pages.makeTerrainOpaque([](int, int) -> bool {
        ADD_FAILURE() << "asked without a terrain page";
        return true;
    });
    EXPECT_EQ(pages.pages["roofs"].pixels, before.pixels);
}

} // namespace
} // namespace wrn::scene::pages_tests
