#include "scene/imposter/imposter_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wrn::scene::finish_tests {
namespace {

using Pixel = std::array<std::uint8_t, 4>;
using PixelAt = std::function<Pixel(int x, int y)>;

Image paint(std::uint32_t width, std::uint32_t height, const PixelAt& at) {
    Image picture{
        .width = width, .height = height, .pixels = std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < int(height); ++y)
        for (int x = 0; x < int(width); ++x)
            std::copy_n(at(x, y).begin(), 4, picture.pixels.begin() + (std::size_t(y) * width + std::size_t(x)) * 4);
    return picture;
}

Pixel pixelOf(const Image& picture, int x, int y) {
    const std::size_t at = (std::size_t(y) * picture.width + std::size_t(x)) * 4;
    return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2], picture.pixels[at + 3]};
}

void expectPicture(const Image& got, const PixelAt& want, const std::string& what) {
    ASSERT_EQ(got.pixels.size(), std::size_t(got.width) * got.height * 4) << what;
    for (int y = 0; y < int(got.height); ++y)
        for (int x = 0; x < int(got.width); ++x)
            ASSERT_EQ(pixelOf(got, x, y), want(x, y)) << what << " at " << x << ", " << y;
}

// Worked out apart from the code: a 30 x 20 lot on a 512 page covers columns 0 to 239 and rows 352 to 511; a
// texel d rings in from its edge keeps d / 16 of its value (halves up) until 16 rings in.
int ringOf30By20(int x, int y) {
    if (x > 239 || y < 352) return -1;
    return std::min({x, 239 - x, y - 352, 511 - y});
}

Pixel faded(Pixel value, int ring) {
    if (ring < 0 || ring >= 16) return value;
    for (std::uint8_t& channel : value)
        channel = std::uint8_t((channel * ring * 2 + 16) / 32);
    return value;
}

const Pixel kTerrain{200, 101, 51, 255};

TEST(ImposterPageFinish, theLotsEdgeFadesOverSixteenRingsOfA512Page) {
    ImposterPages pages;
    pages.pages["terrain"] = paint(512, 512, [](int, int) { return kTerrain; });
    pages.pages["roofs"] = paint(512, 512, [](int, int) { return kTerrain; });
    const std::map<std::string, Image> finished = pages.finish(nullptr, 30, 20);
    EXPECT_TRUE(pages.pages.empty()) << "the pages are moved out";
    ASSERT_EQ(finished.size(), 2u);
    expectPicture(
        finished.at("terrain"), [](int x, int y) { return faded(kTerrain, ringOf30By20(x, y)); }, "terrain");
    expectPicture(
        finished.at("roofs"), [](int, int) { return kTerrain; }, "roofs");
    // The outer ring is transparent black, and 16 rings in the texels are as they were.
    EXPECT_EQ(pixelOf(finished.at("terrain"), 0, 400), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixelOf(finished.at("terrain"), 16, 368), kTerrain);
}

TEST(ImposterPageFinish, lotSizesClampToTheTerrainPage) {
    struct Row {
        const char* name;
        int width, depth;
        std::array<int, 2> outer; // a texel of the lot's outer ring
        std::array<int, 2> kept;  // a texel outside the fade
    };
    const Row rows[] = {
        {"wider than 64 tiles", 100, 20, {511, 400}, {100, 351}},
        {"no depth", 30, -3, {0, 511}, {0, 511}},
    };
    for (const Row& row : rows) {
        ImposterPages pages;
        pages.pages["terrain"] = paint(512, 512, [](int, int) { return kTerrain; });
        const Image page = pages.finish(nullptr, row.width, row.depth).at("terrain");
        const bool fades = row.depth > 0;
        EXPECT_EQ(pixelOf(page, row.outer[0], row.outer[1]), fades ? Pixel{} : kTerrain) << row.name;
        EXPECT_EQ(pixelOf(page, row.kept[0], row.kept[1]), kTerrain) << row.name;
    }
}

// What a page texel of a 16 x 16 area at (100, 100) held.
Pixel areaTexel(int x, int y) { return {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y), 255}; }

TEST(ImposterPageFinish, paddedAreasGrowByFourCopiedRingsClippedAtThePage) {
    ImposterPages pages;
    const auto inArea = [](int x, int y, int x0, int y0, int x1, int y1) {
        return x >= x0 && x < x1 && y >= y0 && y < y1;
    };
    // One area in the page, one at its top left corner and one at its bottom right.
    pages.pages["walls_0"] = paint(512, 512, [&](int x, int y) {
        const bool in =
            inArea(x, y, 100, 100, 116, 116) || inArea(x, y, 0, 0, 16, 16) || inArea(x, y, 500, 500, 512, 512);
        return in ? areaTexel(x, y) : Pixel{};
    });
    pages.paddedAreas = {
        {"walls_0", {100, 100, 116, 116}}, {"walls_0", {0, 0, 16, 16}}, {"walls_0", {500, 500, 512, 512}}};
    const std::map<std::string, Image> finished = pages.finish(nullptr, 30, 20);
    EXPECT_TRUE(pages.paddedAreas.empty());
    expectPicture(
        finished.at("walls_0"),
        [&](int x, int y) {
            // Each texel within four rings of an area is the area's nearest texel.
            if (inArea(x, y, 96, 96, 120, 120)) return areaTexel(std::clamp(x, 100, 115), std::clamp(y, 100, 115));
            if (inArea(x, y, 0, 0, 20, 20)) return areaTexel(std::min(x, 15), std::min(y, 15));
            if (inArea(x, y, 496, 496, 512, 512)) return areaTexel(std::max(x, 500), std::max(y, 500));
            return Pixel{};
        },
        "walls_0");
}

TEST(ImposterPageFinish, pagesBelow128AreNeitherPaddedNorFaded) {
    ImposterPages pages{.pageSize = 64};
    pages.pages["terrain"] = paint(64, 64, [](int, int) { return kTerrain; });
    pages.pages["walls_0"] = paint(64, 64, [](int x, int y) { return x == 10 && y == 10 ? kTerrain : Pixel{}; });
    pages.paddedAreas = {{"walls_0", {10, 10, 11, 11}}};
    const std::map<std::string, Image> finished = pages.finish(nullptr, 30, 20);
    expectPicture(
        finished.at("terrain"), [](int, int) { return kTerrain; }, "terrain");
    expectPicture(
        finished.at("walls_0"), [](int x, int y) { return x == 10 && y == 10 ? kTerrain : Pixel{}; }, "walls_0");
}

// A light map of the whole 64 x 64 tiles, eight texels a tile, each texel different.
Pixel lightMapTexel(int x, int y) { return {std::uint8_t(x), std::uint8_t(y / 2), 120, 9}; }

Pixel doubled(Pixel value) {
    for (int c = 0; c < 3; ++c)
        value[std::size_t(c)] = std::uint8_t(std::min(2 * value[std::size_t(c)], 255));
    value[3] = 255;
    return value;
}

TEST(ImposterPageFinish, theTerrainLightMapPageIsDoubledFadedAndClearedBeyondTheLot) {
    ImposterPages pages;
    pages.pages["terrainLmap"] = paint(512, 512, [](int, int) { return kTerrain; });
    const Image lightMap = paint(512, 512, lightMapTexel);
    const std::map<std::string, Image> finished = pages.finish(&lightMap, 30, 20);
    ASSERT_EQ(finished.size(), 1u);
    expectPicture(
        finished.at("terrainLmap"),
        [](int x, int y) {
            // Cleared: 8 rows beyond the far edge out to 8 columns past the right edge, and 8 columns right of it.
            if ((y >= 344 && y < 352 && x < 248) || (y >= 352 && x >= 240 && x < 248)) return Pixel{};
            // Page row 0 is the map's last row: the map's rows run up the lot.
            return faded(doubled(lightMapTexel(x, 511 - y)), ringOf30By20(x, y));
        },
        "terrainLmap");
}

TEST(ImposterPageFinish, aLightMapThatCoversLessLeavesTheRestBlack) {
    struct Row {
        const char* name;
        Image lightMap;
        bool read;
    };
    Image shortMap = paint(240, 160, lightMapTexel);
    shortMap.pixels.pop_back();
    const Row rows[] = {
        {"the lot's own 30 x 20 tiles", paint(240, 160, lightMapTexel), true},
        {"too few bytes", shortMap, false},
        {"no width", Image{.width = 0, .height = 160}, false},
    };
    for (const Row& row : rows) {
        ImposterPages pages;
        const Image page = pages.finish(&row.lightMap, 30, 20).at("terrainLmap");
        expectPicture(
            page,
            [&](int x, int y) {
                const int mapRow = 511 - y;
                if (!row.read || x >= 240 || mapRow >= 160) return Pixel{};
                return faded(doubled(lightMapTexel(x, mapRow)), ringOf30By20(x, y));
            },
            row.name);
    }
}

} // namespace
} // namespace wrn::scene::finish_tests
