/*
 * Checks the fine grid of ground heights that drawnGrid makes by dividing each tile into a number
 * of steps. Without a sea level each point must equal what blended gives at the same place; with
 * one, the low points near the shore are smoothed, and smoothedReference repeats that work in its
 * plainest form for comparison. The values form one flat list in which the y point runs fastest.
 */
#include "scene/lot/heights.h"

#include "scene/lot/height_grids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::test {
namespace {

using scene::Heights;

TEST(DrawnGrid, EachPointIsTheBlendOfItsCorners) {
    const Heights heights(sharedHeightGrid(2, 3, 3));
    for (int g : {0, 1, 3}) { // level 3 lies above the stored ones, so extrapolated corners take part
        const std::vector<float> values = heights.drawnGrid(g, 4, std::nullopt);
        // Three corners a side make two tiles, and with 4 steps each that is 2 × 4 + 1 = 9 points
        // a side, 81 in all.
        ASSERT_EQ(values.size(), 81u);
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                EXPECT_FLOAT_EQ(values[std::size_t(i * 9 + j)], heights.blended(g, float(i) / 4, float(j) / 4))
                    << g << " " << i << " " << j;
    }
}

// Two corners along x and three along y give 3 by 5 points, so swapping the axes cannot go
// unnoticed. Index 4 ends the first run of y, index 5 begins the next one half a tile along x, and
// index 14 is the far corner.
TEST(DrawnGrid, TheXPointIsTheOuterIndex) {
    const Heights heights(sharedHeightGrid(1, 2, 3));
    const std::vector<float> values = heights.drawnGrid(0, 2, std::nullopt);
    ASSERT_EQ(values.size(), 3u * 5u);
    EXPECT_FLOAT_EQ(values[4], distinctHeight(0, 0, 2));
    EXPECT_FLOAT_EQ(values[5], (distinctHeight(0, 0, 0) + distinctHeight(0, 1, 0)) / 2);
    EXPECT_FLOAT_EQ(values[14], distinctHeight(0, 1, 2));
}

TEST(DrawnGrid, IsEmptyWithoutASubdivisionOrTwoCornersASide) {
    EXPECT_TRUE(Heights(sharedHeightGrid(1, 3, 3)).drawnGrid(0, 0, std::nullopt).empty());
    EXPECT_TRUE(Heights().drawnGrid(0, 4, std::nullopt).empty());
    EXPECT_TRUE(Heights(sharedHeightGrid(1, 1, 3)).drawnGrid(0, 4, std::nullopt).empty());
    // A sea level is passed here, so the smoothing also has to cope with a grid that has no
    // points.
    EXPECT_TRUE(Heights(sharedHeightGrid(1, 3, 1)).drawnGrid(0, 4, 0.0f).empty());
}

// The smoothing as described: mark the inner points below the shore once, then average each marked point over
// the 3 by 3 points around it as they stood before the pass, 24 times.
std::vector<float> smoothedReference(std::vector<float> values, std::size_t columns, std::size_t rows, float sea) {
    std::vector<bool> marked(values.size(), false);
    // The outermost points stay unmarked, so the 3 by 3 block around a marked point never leaves
    // the grid. Writing i + 1 < columns also avoids the wrap that columns − 1 would have at zero.
    for (std::size_t i = 1; i + 1 < columns; ++i)
        for (std::size_t j = 1; j + 1 < rows; ++j)
            marked[i * rows + j] = values[i * rows + j] < sea + 0.6f;
    for (int pass = 0; pass < 24; ++pass) {
        // The copy keeps the pass independent of the order of the points; averaging in place would
        // mix in neighbours already changed.
        const std::vector<float> start = values;
        for (std::size_t i = 1; i + 1 < columns; ++i)
            for (std::size_t j = 1; j + 1 < rows; ++j) {
                if (!marked[i * rows + j]) continue;
                float sum = 0;
                // A step of −1 becomes a huge unsigned number, but unsigned addition wraps round,
                // so the sum is still i − 1 or j − 1.
                for (int di = -1; di <= 1; ++di)
                    for (int dj = -1; dj <= 1; ++dj)
                        sum += start[(i + std::size_t(di)) * rows + j + std::size_t(dj)];
                values[i * rows + j] = sum / 9;
            }
    }
    return values;
}

// A shore: deep water toward low x, land rising toward high x, with a bump so the rows differ.
float shoreHeight(int, int x, int y) { return float(x * x) * 0.8f - 2.0f + (y == 2 ? 0.7f : 0.0f); }

TEST(DrawnGrid, ASeaLevelSmoothsOnlyTheInnerPointsBelowTheShore) {
    // With 5 by 4 corners and 2 steps there are 9 by 7 points. Along a row without the bump the
    // heights at x = 0.5, 1, 1.5 and 2 are −1.6, −1.2, 0 and 1.2, so the limit of 0.6 falls
    // between the last two.
    const Heights heights(std::make_shared<const array3d::Array3D>(heightGrid(1, 5, 4, shoreHeight)));
    constexpr unsigned kSteps = 2;
    constexpr std::size_t kColumns = 9;
    constexpr std::size_t kRows = 7;
    constexpr float kSea = 0;
    const std::vector<float> plain = heights.drawnGrid(0, kSteps, std::nullopt);
    const std::vector<float> smoothed = heights.drawnGrid(0, kSteps, kSea);
    ASSERT_EQ(plain.size(), kColumns * kRows);
    ASSERT_EQ(smoothed.size(), plain.size());
    const std::vector<float> expected = smoothedReference(plain, kColumns, kRows, kSea);
    int moved = 0;
    for (std::size_t i = 0; i < kColumns; ++i) {
        for (std::size_t j = 0; j < kRows; ++j) {
            const std::size_t at = i * kRows + j;
            const bool border = i == 0 || j == 0 || i + 1 == kColumns || j + 1 == kRows;
            // Points outside the smoothing must come through bit for bit, hence the exact
            // comparison. The averaged ones get a tolerance, since adding in another order rounds
            // differently.
            if (border || plain[at] >= kSea + 0.6f) {
                EXPECT_EQ(smoothed[at], plain[at]) << i << " " << j;
            }
            EXPECT_NEAR(smoothed[at], expected[at], 1e-5f) << i << " " << j;
            moved += smoothed[at] != plain[at];
        }
    }
    // Without this the test would also pass if neither side smoothed anything.
    EXPECT_GT(moved, 5);
}

} // namespace
} // namespace wrn::test
