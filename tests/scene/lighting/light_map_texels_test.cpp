#include "scene/lighting/light_map_texels.h"

#include "scene/lighting/light_map_grids.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace wrn::scene::lightmaptexels {
namespace {

using floorlight::Grid;
using floorlight::Half;
using lightmaptexels_detail::firstHalfTexels;
using lightmaptexels_detail::patchOf;
using test::eachHalfOfTile;
using test::floorGrid;
using test::halfOf;
using Color = std::array<float, 3>;

constexpr Pixel kFill{0x80, 0x80, 0x80, 0xFF};
constexpr float kTexelNaN = std::numeric_limits<float>::quiet_NaN();

Color cellColor(int cx, int cy) { return {0.05f + 0.1f * float(cx), 0.1f + 0.05f * float(cy), 0.3f}; }

// Every half 0 coloured by its cell and open toward every neighbour's half 0.
Grid openGrid(int width, int height, int level) {
    Grid grid = floorGrid(width, height, level);
    for (int cy = 0; cy < 2 * height; ++cy)
        for (int cx = 0; cx < 2 * width; ++cx) {
            halfOf(grid, cx, cy).color = cellColor(cx, cy);
            halfOf(grid, cx, cy).dirs = 0xFF;
        }
    return grid;
}

Color mix4(const std::array<Color, 4>& c, float tu, float tv) {
    Color out{};
    for (std::size_t k = 0; k < 3; ++k)
        out[k] = c[0][k] * (1 - tv) * (1 - tu) + c[1][k] * (1 - tv) * tu + c[2][k] * tv * (1 - tu) + c[3][k] * tv * tu;
    return out;
}

TEST(FloorTexels, aGridThatDoesNotFitGivesAnEmptyImage) {
    Grid grid = floorGrid(2, 2, 0);
    grid.cells.pop_back();
    const FloorImage image = floorTexels(grid, kFill);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.texels.empty());
}

TEST(FloorTexels, tilesWithoutAFloorKeepTheFillAndTheImageIsEightTexelsATile) {
    Grid grid = floorGrid(3, 2, 0);
    grid.tiles[1].floor = 0;
    const FloorImage image = floorTexels(grid, kFill);
    ASSERT_EQ(image.width, 24);
    ASSERT_EQ(image.height, 16);
    EXPECT_EQ(*image.at(8 + 3, 5), kFill);
    EXPECT_EQ(*image.at(3, 5), walllight::pack({0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(image.at(24, 0), nullptr);
    EXPECT_EQ(image.at(0, -1), nullptr);
}

// Texel (0, 0) of tile (1, 1) blends the cells around the tile's corner (2, 2): (1, 1), (2, 1), (1, 2), (2, 2).
TEST(FloorTexels, groundTexelsSampleTheirCentresAndUpperOnesTheTileCorner) {
    const std::array<Color, 4> around{cellColor(1, 1), cellColor(2, 1), cellColor(1, 2), cellColor(2, 2)};
    const FloorImage ground = floorTexels(openGrid(2, 2, 0), kFill);
    // (0.0625, 0.0625) falls at 0.625 of the way from the border entries to the inner ones.
    EXPECT_EQ(*ground.at(8, 8), walllight::pack(mix4(around, 0.625f, 0.625f)));
    const FloorImage upper = floorTexels(openGrid(2, 2, 1), kFill);
    EXPECT_EQ(*upper.at(8, 8), walllight::pack(mix4(around, 0.5f, 0.5f)));
    // The upper floor's last texel reaches the far corner of the tile, (4, 4) between cells (3, 3) and beyond.
    const std::array<Color, 4> farCorner{cellColor(3, 3), cellColor(3, 3), cellColor(3, 3), cellColor(3, 3)};
    EXPECT_EQ(*upper.at(15, 15), walllight::pack(mix4(farCorner, 0.5f, 0.5f)));
}

struct DiagonalRow {
    const char* name;
    int diagonal;
};

class DiagonalSplit : public testing::TestWithParam<DiagonalRow> {};

TEST_P(DiagonalSplit, halfZeroCoversTheTexelsBelowTheThreshold) {
    const int diagonal = GetParam().diagonal;
    Grid grid = floorGrid(1, 1, 0, {0.5f, 0, 0});
    grid.tiles[0].diagonal = std::uint8_t(diagonal);
    eachHalfOfTile(grid, 0, 0, 1, [](Half& h) {
        h.present = 1;
        h.color = {0, 0, 0.5f};
    });
    const FloorImage image = floorTexels(grid, kFill);
    const auto mask = firstHalfTexels(true, diagonal);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const double u = 0.125 * column, v = 0.0625 + 0.125 * row;
            const bool first = diagonal == 1 ? u + v < 0.99 : v - u < -0.01;
            EXPECT_EQ(mask[std::size_t(row)][std::size_t(column)], first) << row << ", " << column;
            const Color expected = first ? Color{0.5f, 0, 0} : Color{0, 0, 0.5f};
            EXPECT_EQ(*image.at(column, row), walllight::pack(expected)) << row << ", " << column;
        }
}

INSTANTIATE_TEST_SUITE_P(Diagonals, DiagonalSplit, testing::Values(DiagonalRow{"falling", 1}, DiagonalRow{"rising", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BorderRow {
    const char* name;
    bool up;   // cell (2, 1), straight up of the base cell (2, 2)
    bool left; // cell (1, 2), straight left of it
    Color expected;
};

class DiagonalBorder : public testing::TestWithParam<BorderRow> {};

// The patch corner (0, 0) of tile (1, 1) looks toward cell (1, 1), which has no floor here.
TEST_P(DiagonalBorder, aMissingDiagonalNeighbourFallsBackToItsStraightOnes) {
    const BorderRow& row = GetParam();
    Grid grid = openGrid(2, 2, 0);
    halfOf(grid, 1, 1).present = 0;
    halfOf(grid, 2, 1).present = row.up;
    halfOf(grid, 1, 2).present = row.left;
    const auto patch = patchOf(grid, 1, 1, 0);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(patch[0][k], row.expected[k]) << k;
}

const Color kUp = cellColor(2, 1), kLeft = cellColor(1, 2), kBase = cellColor(2, 2);

INSTANTIATE_TEST_SUITE_P(
    Neighbours, DiagonalBorder,
    testing::Values(BorderRow{"bothAveraged",
                              true,
                              true,
                              {(kUp[0] + kLeft[0]) * 0.5f, (kUp[1] + kLeft[1]) * 0.5f, (kUp[2] + kLeft[2]) * 0.5f}},
                    BorderRow{"upOnly", true, false, kUp}, BorderRow{"leftOnly", false, true, kLeft},
                    BorderRow{"neitherTakesTheInnerDefault", false, false, kBase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FloorTexels, aClosedDirectionTakesTheInnerDefaultAndOutdoorAmbientIsTakenOff) {
    Grid grid = openGrid(2, 2, 0);
    halfOf(grid, 2, 2).dirs = 0xFF & ~(1u << 0); // closed upward
    grid.removeOutsideAmbient = true;
    grid.outsideAmbient = {0.01f, 0.02f, 0.03f};
    const auto patch = patchOf(grid, 1, 1, 0);
    // Entry (1, 0) looks up from cell (2, 2): closed, so it is that cell's own value; entry (2, 0) looks up from
    // cell (3, 2), which is open, to cell (3, 1).
    const Color base = cellColor(2, 2), above = cellColor(3, 1);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(patch[1][k], base[k] - grid.outsideAmbient[k]);
        EXPECT_FLOAT_EQ(patch[5][k], base[k] - grid.outsideAmbient[k]);
        EXPECT_FLOAT_EQ(patch[2][k], above[k] - grid.outsideAmbient[k]);
    }
}

TEST(TexelColours, roomAddPacksHalfTheColourTimesTheShareInBlueGreenRedOrder) {
    EXPECT_EQ(roomAdd({1, 1, 1}, 2), (Pixel{255, 255, 255, 0}));
    EXPECT_EQ(roomAdd({0.5f, 0.25f, 0.125f}, 1), (Pixel{16, 32, 64, 0}));
    EXPECT_EQ(roomAdd({-1, kTexelNaN, 0.5f}, 1), (Pixel{64, 0, 0, 0}));
}

TEST(TexelColours, outdoorAddWithoutLightsIsHalfTheAmbientTimesTheScale) {
    const Outdoor outdoor{{}, {0.5f, 0.25f, 1}, 1.5f};
    // 0.375, 0.1875 and 0.75 of 256.
    EXPECT_EQ(outdoorAdd(outdoor, {0, 0, 1}, 1), (Pixel{192, 48, 96, 0}));
}

TEST(TexelColours, aLightBehindTheSurfaceAddsNothingAndLeavesTheAmbientShare) {
    Outdoor outdoor{{}, {0.5f, 0.25f, 0.5f}, 1};
    const Pixel ambientOnly = outdoorAdd(outdoor, {0, 0, 1}, 1);
    outdoor.lights.push_back({{1, 0, 0}, 0.5f, {0, 0, -1}});
    EXPECT_EQ(outdoorAdd(outdoor, {0, 0, 1}, 1), ambientOnly);
    outdoor.lights.push_back({{1, 0, 0}, 0.5f, {0, 0, 1}});
    // Half the ambient makes way for the light: r (0.5 + 0.5 x 0.5) x 0.5, g 0.5 x 0.25 x 0.5, b as g doubled.
    EXPECT_EQ(outdoorAdd(outdoor, {0, 0, 1}, 1), (Pixel{32, 16, 96, 0}));
    // With no sun the light gives way again.
    EXPECT_EQ(outdoorAdd(outdoor, {0, 0, 1}, 0), ambientOnly);
}

Pixel plus(Pixel a, Pixel b) { return lightmaptexels_detail::added(a, b); }

TEST(OutdoorLight, aCallbackGivesEachTexelItsOwnSunAndShade) {
    const Outdoor outdoor{{{{1, 1, 1}, 1, {0, 0, 1}}}, {0.2f, 0.2f, 0.2f}, 1};
    const Grid grid = floorGrid(1, 1, 0);
    FloorImage image = floorTexels(grid, kFill);
    const FloorImage before = image;
    int calls = 0;
    addOutdoorLight(image, grid, outdoor, [&](int tx, int ty, int column, int row) {
        EXPECT_EQ(tx, 0);
        EXPECT_EQ(ty, 0);
        ++calls;
        // Runs of equal sun, then a change, so a reused colour would show where it is wrong.
        return OutdoorTexel{{0, 0, 1}, column < 3 ? 1.0f : column < 6 ? 0.0f : 0.5f, row * 8 + column};
    });
    EXPECT_EQ(calls, 64);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const float sun = column < 3 ? 1.0f : column < 6 ? 0.0f : 0.5f;
            Pixel expected = plus(*before.at(column, row), outdoorAdd(outdoor, {0, 0, 1}, sun));
            expected.a = std::uint8_t(row * 8 + column);
            EXPECT_EQ(*image.at(column, row), expected) << row << ", " << column;
        }
}

TEST(OutdoorLight, withoutACallbackOnlyOutdoorHalvesTakeTheFlatColourAndKeepTheirAlpha) {
    const Outdoor outdoor{{{{1, 0.5f, 0}, 1, {0, 0.6f, 0.8f}}}, {0.3f, 0.3f, 0.3f}, 2};
    Grid grid = floorGrid(2, 1, 0);
    eachHalfOfTile(grid, 1, 0, 0, [](Half& h) { h.outdoor = false; });
    FloorImage image = floorTexels(grid, kFill);
    const FloorImage before = image;
    addOutdoorLight(image, grid, outdoor, {});
    const Pixel flat = outdoorAdd(outdoor, {0, 0, 1}, 1);
    EXPECT_EQ(*image.at(2, 3), plus(*before.at(2, 3), flat));
    EXPECT_EQ(image.at(2, 3)->a, before.at(2, 3)->a);
    EXPECT_EQ(*image.at(10, 3), *before.at(10, 3));
}

TEST(OutdoorLight, anImageOfAnotherSizeIsLeftAlone) {
    const Grid grid = floorGrid(2, 1, 0);
    FloorImage image{8, 8, std::vector<Pixel>(64, kFill)};
    addOutdoorLight(image, grid, {{}, {1, 1, 1}, 1}, {});
    addRoomLight(image, grid, [](std::int16_t) { return Pixel{9, 9, 9, 0}; });
    for (const Pixel& p : image.texels)
        EXPECT_EQ(p, kFill);
}

TEST(RoomLight, aDiagonalTileTakesTheSecondRoomOutsideHalfZero) {
    Grid grid = floorGrid(1, 1, 0, {0.1f, 0.1f, 0.1f}, false, 1);
    grid.tiles[0].diagonal = 1;
    eachHalfOfTile(grid, 0, 0, 1, [](Half& h) {
        h.present = 1;
        h.outdoor = false;
        h.room = 2;
    });
    FloorImage image = floorTexels(grid, kFill);
    const FloorImage before = image;
    addRoomLight(image, grid, [](std::int16_t room) { return room == 1 ? Pixel{10, 20, 30, 0} : Pixel{1, 2, 3, 0}; });
    const auto mask = firstHalfTexels(true, 1);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const Pixel add = mask[std::size_t(row)][std::size_t(column)] ? Pixel{10, 20, 30, 0} : Pixel{1, 2, 3, 0};
            EXPECT_EQ(*image.at(column, row), plus(*before.at(column, row), add)) << row << ", " << column;
        }
}

TEST(RoomLight, addingSaturatesAndKeepsAlpha) {
    std::vector<Pixel> texels{{250, 10, 0, 7}};
    addRoomLight(texels, {10, 10, 255, 99});
    EXPECT_EQ(texels[0], (Pixel{255, 20, 255, 7}));
}

} // namespace
} // namespace wrn::scene::lightmaptexels
