/*
 * Checks the height queries of scene::Heights, which reads a lot's grid 1 or a shared grid passed
 * to it. Most expected values come from distinctHeight, the formula that also filled the grid, or
 * from the nominal height of a level, 3 times its number. The queries differ in what they do where
 * the grid holds no corner: `at` and `blended` carry on upwards from the top stored level, while
 * `surface` and `tile` fall back to the nominal height. They also differ in how a fractional point
 * picks its corners.
 */
#include "scene/lot/heights.h"

#include "scene/lot/height_grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::test {
namespace {

using scene::Heights;

struct GridlessCase {
    std::string name;
    bool eightByteGrid = false; // grid 1 present, but 8 bytes a cell
};

class GridlessHeights : public testing::TestWithParam<GridlessCase> {};

TEST_P(GridlessHeights, FollowTheStoreyRule) {
    content::Lot lot;
    // A grid 1 whose cells aren't four bytes counts as no grid, so both cases expect the same
    // answers.
    if (GetParam().eightByteGrid) lot.grids[1] = emptyGrid(2, 3, 3, 8);
    const Heights heights(lot);
    EXPECT_EQ(heights.grid(), nullptr);
    // Without a grid the point plays no part: a fractional point and one off the lot give the same
    // 3 a level, 6 at level 2 and -3 at level -1.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1.5f, 0.25f}, {-3.0f, 7.0f}}) {
        EXPECT_FLOAT_EQ(heights.corner(2, x, y), 6.0f);
        EXPECT_FLOAT_EQ(heights.surface(0, x, y), 0.0f);
        EXPECT_FLOAT_EQ(heights.tile(1, x, y), 3.0f);
        EXPECT_FLOAT_EQ(heights.blended(-1, x, y), -3.0f);
        bool inGrid = true;
        EXPECT_FLOAT_EQ(heights.at(1, int(x), int(y), inGrid), 3.0f);
        EXPECT_FALSE(inGrid);
    }
    EXPECT_TRUE(heights.drawnGrid(0, 4, std::nullopt).empty());
}

INSTANTIATE_TEST_SUITE_P(Lots, GridlessHeights,
                         testing::Values(GridlessCase{"noGridOne"}, GridlessCase{"gridOneOfEightByteCells", true}),
                         [](const testing::TestParamInfo<GridlessCase>& info) { return info.param.name; });

TEST(Heights, ALotsGridOneOfFourByteCellsIsReadInPlace) {
    content::Lot lot;
    lot.grids[1] = heightGrid(1, 3, 3, distinctHeight);
    const Heights heights(lot);
    // The same address shows that the grid isn't copied, so the lot has to outlive this Heights.
    EXPECT_EQ(heights.grid(), &lot.grids[1]);
    EXPECT_FLOAT_EQ(heights.corner(0, 2, 1), distinctHeight(0, 2, 1));
}

TEST(Heights, AtAnswersStoredCornersAndExtrapolatesAboveTheTopLevel) {
    const Heights heights(sharedHeightGrid(2, 3, 3));
    struct Row {
        int g, x, y;
        float height;
        bool inGrid;
    };
    // Above the top level each further level adds 3 to the corner stored there: corner (1, 1) is
    // 111.5 on level 1, so 114.5 on level 2 and 117.5 on level 3. Where the top level lacks the
    // corner, the nominal height is left, 3 * 3 = 9.
    for (const Row& row : {
             Row{0, 2, 1, distinctHeight(0, 2, 1), true},
             Row{1, 0, 2, distinctHeight(1, 0, 2), true},
             Row{2, 1, 1, distinctHeight(1, 1, 1) + 3, false},
             Row{3, 1, 1, distinctHeight(1, 1, 1) + 6, false},
             Row{3, 3, 1, 9, false},   // the top level doesn't hold (3, 1)
             Row{-1, 1, 1, -3, false}, // below the stored levels
             Row{0, -1, 0, 0, false},
         }) {
        // Starting from the opposite of the expected flag makes a call that never writes it fail.
        bool inGrid = !row.inGrid;
        EXPECT_FLOAT_EQ(heights.at(row.g, row.x, row.y, inGrid), row.height) << row.g << " " << row.x;
        EXPECT_EQ(inGrid, row.inGrid) << row.g << " " << row.x;
    }
}

TEST(Heights, SurfaceDoesNotExtrapolateAboveTheStoredLevels) {
    const Heights heights(sharedHeightGrid(2, 3, 3));
    // Level 3 isn't stored, so the surface is the nominal 3 * 3 = 9, while `blended` below
    // extrapolates the same point to 111.5 + 6 = 117.5.
    EXPECT_FLOAT_EQ(heights.surface(3, 1, 1), 9.0f);
    EXPECT_FLOAT_EQ(heights.surface(3, 0.5f, 1.25f), 9.0f);
    EXPECT_FLOAT_EQ(heights.blended(3, 1, 1), distinctHeight(1, 1, 1) + 6);
}

TEST(Heights, CornerRoundsHalvesAwayFromZero) {
    const Heights heights(sharedHeightGrid(1, 4, 4));
    struct Row {
        float x;
        float height; // of corner (rounded x, 1)
    };
    // The row for 2.5 tells this rounding from rounding to even: it expects corner 3 (31.5), not
    // corner 2 (21.5).
    for (const Row& row : {Row{0.5f, distinctHeight(0, 1, 1)}, Row{0.49f, distinctHeight(0, 0, 1)},
                           Row{1.5f, distinctHeight(0, 2, 1)}, Row{2.5f, distinctHeight(0, 3, 1)},
                           Row{-0.49f, distinctHeight(0, 0, 1)}, Row{-0.5f, 0}}) // corner -1 is off the grid
        EXPECT_FLOAT_EQ(heights.corner(0, row.x, 1), row.height) << row.x;
}

TEST(Heights, CornerOfANonFinitePointIsOffTheGrid) {
    const Heights heights(sharedHeightGrid(1, 4, 4));
    // Converting NaN, an infinity or -1e30 to int is undefined in C++, so these coordinates can't
    // simply be rounded and cast. The answer is level 0's nominal height.
    EXPECT_FLOAT_EQ(heights.corner(0, NAN, 1), 0.0f);
    EXPECT_FLOAT_EQ(heights.corner(0, 1, INFINITY), 0.0f);
    EXPECT_FLOAT_EQ(heights.corner(0, -1e30f, 1), 0.0f);
}

TEST(Heights, BlendedIsBilinearOverTheFourCornersAround) {
    const Heights heights(sharedHeightGrid(1, 3, 3));
    // distinctHeight is linear in x and y, so the blend is too.
    EXPECT_FLOAT_EQ(heights.blended(0, 0.25f, 1.5f), 0.5f + 2.5f + 1.5f);
    // Corners off the grid take part at their nominal height.
    EXPECT_FLOAT_EQ(heights.blended(0, 2.5f, 0), 0.5f * distinctHeight(0, 2, 0));
}

TEST(Heights, SurfaceWeighsOnlyTheCornersTheLevelHolds) {
    array3d::Array3D grid = heightGrid(1, 2, 2, distinctHeight);
    // The grid still claims 2 by 2 corners, so whether a corner is held depends on the bytes
    // present and not only on the sizes.
    grid.cells.resize(3 * 4); // corner (1, 1) is the last cell; without it the tile keeps three corners
    const Heights heights(std::make_shared<const array3d::Array3D>(grid));
    const float h00 = distinctHeight(0, 0, 0);
    const float h10 = distinctHeight(0, 1, 0);
    const float h01 = distinctHeight(0, 0, 1);
    const float w00 = 0.75f * 0.25f;
    const float w10 = 0.25f * 0.25f;
    const float w01 = 0.75f * 0.75f;
    // Dividing by the weights that remain keeps the result a true mean: 1.59375 / 0.8125, about
    // 1.96. Without the division the missing corner would count as height 0.
    EXPECT_FLOAT_EQ(heights.surface(0, 0.25f, 0.75f), (w00 * h00 + w10 * h10 + w01 * h01) / (w00 + w10 + w01));
    EXPECT_FLOAT_EQ(heights.surface(0, 1, 0), h10);
    EXPECT_FLOAT_EQ(heights.surface(0, 0, 1), h01);
    // Only the missing corner has a weight, and its tile (1, 1) holds no corner: the level's height stands in.
    EXPECT_FLOAT_EQ(heights.surface(0, 1, 1), 0.0f);
}

TEST(Heights, TileTruncatesTowardZeroWhereSurfaceFloors) {
    const Heights heights(sharedHeightGrid(1, 3, 3));
    const float h00 = distinctHeight(0, 0, 0);
    const float h01 = distinctHeight(0, 0, 1);
    const float h10 = distinctHeight(0, 1, 0);
    const float h11 = distinctHeight(0, 1, 1);
    // Truncation turns -0.5 into tile 0, whose four corners average (0.5 + 1.5 + 10.5 + 11.5) / 4
    // = 6.
    EXPECT_FLOAT_EQ(heights.tile(0, -0.5f, 0.2f), (h00 + h01 + h10 + h11) / 4);
    // Corners x = -1 and 0: only the two at x = 0 are held, each with half the weight.
    EXPECT_FLOAT_EQ(heights.surface(0, -0.5f, 0.2f), 0.8f * h00 + 0.2f * h01);
}

TEST(Heights, TileMeansTheHeldCornersOrFallsBackToTheLevel) {
    const Heights heights(sharedHeightGrid(2, 3, 3));
    // Tile 2 lies between corners 2 and 3 along x, and the grid ends at corner 2, so just two
    // corners are averaged: (120.5 + 121.5) / 2 = 121.
    EXPECT_FLOAT_EQ(heights.tile(1, 2.5f, 0.5f), (distinctHeight(1, 2, 0) + distinctHeight(1, 2, 1)) / 2);
    EXPECT_FLOAT_EQ(heights.tile(1, 5, 5), 3.0f);
    EXPECT_FLOAT_EQ(heights.tile(4, 0, 0), 12.0f);
}

TEST(Heights, AnOwnedGridOutlivesItsOtherOwners) {
    auto grid = std::make_shared<array3d::Array3D>(heightGrid(1, 2, 2, distinctHeight));
    const Heights heights(grid);
    // From here on `heights` is the only owner, so the read below works only if it shares
    // ownership.
    grid.reset();
    EXPECT_FLOAT_EQ(heights.corner(0, 1, 1), distinctHeight(0, 1, 1));
}

} // namespace
} // namespace wrn::test
