#include "scene/roofs/roof_shapes.h"

#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

namespace wrn::test {
namespace {

using scene::RoofGrid;

RoofGrid straight(std::uint32_t kind, float x1, float y1, float x2, float y2) {
    std::optional<RoofGrid> grid = RoofGrid::of(roofEntry(kind, x1, y1, x2, y2), 0, nullptr);
    if (!grid) throw std::runtime_error("no grid");
    return *grid;
}

TEST(RoofMasks, AFlatToppedHipIsCutAtMostSevenStepsUp) {
    EXPECT_EQ(straight(6, 0, 0, 3, 3).cap, 3);
    EXPECT_EQ(straight(6, 0, 0, 20, 20).cap, 7);
    EXPECT_EQ(straight(6, 0, 0, 1, 1).cap, 1); // 5 points a side: 2 - 1
    EXPECT_EQ(straight(6, 0, 0, 0.5f, 0.5f).cap, 1);
    const RoofGrid grid = straight(6, 0, 0, 20, 20);
    EXPECT_FLOAT_EQ(grid.peak, 7);
    EXPECT_FLOAT_EQ(grid.value(20, 20), 7);
}

TEST(RoofMasks, TheFlatTopsPointsCarryBitSixteen) {
    const RoofGrid grid = straight(6, 0, 0, 3, 3); // 9 by 9 points, the plateau from 3 to 5
    struct Row {
        int row, column, mask;
    };
    for (const Row& row : {Row{3, 3, 8 + 18}, Row{4, 4, 16}, Row{5, 5, 16 + 1 + 4}, Row{3, 5, 8 + 16 + 1},
                           Row{5, 3, 18 + 4}, Row{4, 3, 18}, Row{2, 4, 0}, Row{0, 0, 0}, Row{9, 4, 0}})
        EXPECT_EQ(grid.ridgeMask(row.row, row.column), row.mask) << row.row << " " << row.column;
}

TEST(RoofMasks, TheRidgeCodeFollowsTheRidge) {
    const RoofGrid gable = straight(4, 0, 0, 2, 3); // ridge along y, at column 3
    EXPECT_EQ(gable.ridgeMask(4, 3), 3);
    EXPECT_EQ(gable.ridgeMask(4, 2), 0);
    EXPECT_EQ(straight(4, 0, 0, 3, 2).ridgeMask(3, 4), 12);
    const RoofGrid shed = straight(1, 0, 0, 2, 4); // 6 columns, 11 rows
    EXPECT_EQ(shed.ridgeMask(2, 5), 3);
    EXPECT_EQ(straight(1, 0, 0, 4, 2).ridgeMask(5, 2), 12);
}

TEST(RoofMasks, AHipMarksItsFourDiagonals) {
    const RoofGrid hip = straight(5, 0, 0, 4, 4); // 11 by 11, the hips meet at 5
    struct Row {
        int row, column, mask;
    };
    for (const Row& row :
         {Row{2, 2, 10}, Row{5, 5, 10}, Row{8, 2, 6}, Row{2, 8, 9}, Row{8, 8, 5}, Row{1, 3, 0}, Row{7, 2, 0}})
        EXPECT_EQ(hip.hipMask(row.row, row.column), row.mask) << row.row << " " << row.column;
    const RoofGrid gable = straight(4, 0, 0, 4, 4);
    EXPECT_EQ(gable.hipMask(2, 2), 0);
    EXPECT_EQ(straight(6, 0, 0, 3, 3).hipMask(7, 7), 5);
    EXPECT_EQ(straight(6, 0, 0, 3, 3).hipMask(7, 1), 6);
}

TEST(RoofMasks, AHalfHipTakesItsHipsFromTheFullHipItIsHalfOf) {
    // Rising toward high y: 11 columns, 6 rows, no overhang at y = 2; mirrored it is 11 by 11.
    const RoofGrid high = straight(2, 0, 0, 4, 2);
    ASSERT_EQ(high.highSide, 3);
    ASSERT_EQ(high.rows, 6);
    EXPECT_EQ(high.hipMask(0, 0), 10);
    EXPECT_EQ(high.hipMask(5, 5), 10); // a plain 6-row hip has none here
    EXPECT_EQ(high.hipMask(5, 0), 0);  // and its other hip here
    EXPECT_EQ(high.hipMask(2, 8), 9);
    // Rising toward low y, the roof is the mirrored grid's upper half.
    const RoofGrid low = straight(2, 0, 2, 4, 0);
    ASSERT_EQ(low.highSide, 2);
    EXPECT_EQ(low.hipMask(0, 5), 10);
    EXPECT_EQ(low.hipMask(0, 0), 0);
    EXPECT_EQ(low.hipMask(5, 0), 6);
    EXPECT_EQ(low.hipMask(5, 10), 5);
}

} // namespace
} // namespace wrn::test
