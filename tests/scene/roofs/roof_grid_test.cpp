/*
 * Checks the grid of height points that a roof entry turns into: its size, heights, layers, limits
 * and point queries. The tests build an entry with the fixture, turn it into a grid and compare
 * the answers with hand-worked numbers. Points lie half a tile apart, and a point's value counts
 * slope steps, so the top surface is base + value * slope - 0.42 when the slope is 0.5. The tests
 * share no state and can run in any order.
 */
#include "scene/roofs/roof_shapes.h"

#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::test {
namespace {

using scene::RoofGrid;

// Throws when there is no grid, so a test fails there instead of reading an empty optional. The
// null tuning rules out kind 17 here, which gets a grid below when a tuning is passed.
RoofGrid gridOf(const roofs::Roof& roof, float base = 0) {
    std::optional<RoofGrid> grid = RoofGrid::of(roof, base, nullptr);
    if (!grid) throw std::runtime_error("no grid");
    return *grid;
}

// Gives the raw values along x, before slope, base and layer offset are applied.
std::vector<float> rowValues(const RoofGrid& grid, int row) {
    std::vector<float> values;
    for (int c = 0; c < grid.columns; ++c)
        values.push_back(grid.value(row, c));
    return values;
}

// The half-tile overhang on both sides makes a width of 2 into (2 + 1) * 2 + 1 = 7 columns, and a
// depth of 3 into 9 rows. The wall line x = 0 is column 1, so its height is 1 * 0.5 - 0.42 = 0.08.
TEST(RoofGrid, AGableSlopesAcrossItsShorterSide) {
    const RoofGrid grid = gridOf(roofEntry(4, 0, 0, 2, 3));
    EXPECT_FLOAT_EQ(grid.originX, -0.5f);
    EXPECT_FLOAT_EQ(grid.originY, -0.5f);
    EXPECT_EQ(grid.columns, 7);
    EXPECT_EQ(grid.rows, 9);
    EXPECT_FALSE(grid.ridgeAlongX);
    EXPECT_EQ(grid.shape, 0);
    EXPECT_EQ(grid.highSide, -1);
    EXPECT_EQ(grid.firstWord, 7);
    for (int r = 0; r < grid.rows; ++r)
        EXPECT_EQ(rowValues(grid, r), (std::vector<float>{0, 1, 2, 3, 2, 1, 0})) << r;
    EXPECT_FLOAT_EQ(grid.peak, 3);
    EXPECT_NEAR(grid.surface(-0.5f, 1), -0.42f, 1e-6f);
    EXPECT_NEAR(grid.surface(0, 1), 0.08f, 1e-6f);
    EXPECT_NEAR(grid.surface(1, 1), 1.08f, 1e-6f);
    EXPECT_NEAR(grid.surface(2, 2), 0.08f, 1e-6f);
    // Kind 3 turns the ridge the other way on the same footprint, along the shorter side.
    EXPECT_TRUE(gridOf(roofEntry(3, 0, 0, 2, 3)).ridgeAlongX);
}

TEST(RoofGrid, AGentleSlopeIsLiftedToMeetTheWallLineAtTheSameHeight) {
    const RoofGrid gentle = gridOf(roofEntry(4, 0, 0, 2, 3, 0.3f), 3);
    // One step of 0.3 reaches 0.3 where the default slope reaches 0.5, so the whole roof is raised
    // by the missing 0.2: 3 + 0.3 + 0.2 - 0.42 = 3.08.
    EXPECT_NEAR(gentle.surface(0, 1), 3.08f, 1e-5f);
    EXPECT_NEAR(gentle.surface(1, 1), 3.0f + 0.3f * 3 + 0.2f - 0.42f, 1e-5f);
    // A zero or negative slope is replaced by 0.5, which puts the ridge back at 3 * 0.5 - 0.42 =
    // 1.08.
    for (float slope : {0.0f, -1.0f}) {
        const RoofGrid plain = gridOf(roofEntry(4, 0, 0, 2, 3, slope));
        EXPECT_FLOAT_EQ(plain.slope, 0.5f) << slope;
        EXPECT_NEAR(plain.surface(1, 1), 1.08f, 1e-6f) << slope;
    }
}

TEST(RoofGrid, TheLayersLieBelowTheTopSurface) {
    const RoofGrid grid = gridOf(roofEntry(4, 0, 0, 2, 3), 1);
    EXPECT_FLOAT_EQ(grid.z(2, 3, 0), 1 + 1.5f - 0.42f);
    EXPECT_FLOAT_EQ(grid.z(2, 3, 1), 1 + 1.5f - 0.5075f);
    EXPECT_FLOAT_EQ(grid.z(2, 3, 2), 1 + 1.5f - 0.67f);
    // An index outside the grid or the three layers answers 0 instead of reading out of range. Row
    // 9 and column 7 are one past the end.
    for (auto [row, column, layer] : {std::array{2, 3, 3}, {2, 3, -1}, {9, 0, 0}, {0, 7, 0}, {-1, 0, 0}})
        EXPECT_EQ(grid.z(row, column, layer), 0.0f) << row << " " << column << " " << layer;
}

// The high side is 0 for low x, 1 for high x and 2 for low y; a gable has -1. Losing one overhang
// leaves (2 + 0.5) * 2 + 1 = 6 columns.
TEST(RoofGrid, AShedRisesTowardTheSideItWasDraggedTo) {
    const RoofGrid forward = gridOf(roofEntry(1, 0, 0, 2, 4));
    EXPECT_TRUE(forward.acrossX);
    EXPECT_EQ(forward.highSide, 1);
    EXPECT_EQ(forward.columns, 6);
    EXPECT_FLOAT_EQ(forward.originX, -0.5f);
    EXPECT_FLOAT_EQ(forward.maxX(), 2); // no overhang on the high side
    EXPECT_EQ(rowValues(forward, 3), (std::vector<float>{0.08f, 1.08f, 2.08f, 3.08f, 4.08f, 5.08f}));

    const RoofGrid back = gridOf(roofEntry(1, 2, 4, 0, 0));
    EXPECT_EQ(back.highSide, 0);
    EXPECT_FLOAT_EQ(back.originX, 0);
    EXPECT_FLOAT_EQ(back.maxX(), 2.5f);
    EXPECT_EQ(rowValues(back, 3), (std::vector<float>{5.08f, 4.08f, 3.08f, 2.08f, 1.08f, 0.08f}));

    const RoofGrid alongY = gridOf(roofEntry(1, 0, 4, 4, 2));
    EXPECT_FALSE(alongY.acrossX);
    EXPECT_EQ(alongY.highSide, 2);
    EXPECT_FLOAT_EQ(alongY.originY, 2);
    EXPECT_FLOAT_EQ(alongY.value(0, 3), 5.08f);
}

TEST(RoofGrid, KindsOutsideTheStraightFamilyHaveNoGrid) {
    for (std::uint32_t kind : {0u, 7u, 8u, 9u, 10u, 12u, 14u, 15u, 19u, 22u, 0xFFFFFFFFu})
        EXPECT_FALSE(RoofGrid::of(roofEntry(kind, 0, 0, 2, 3), 0, nullptr)) << kind;
    // Kinds 16 to 18 are refused here with a null tuning.
    for (std::uint32_t kind : {16u, 17u, 18u})
        EXPECT_FALSE(RoofGrid::of(roofEntry(kind, 0, 0, 2, 3), 0, nullptr)) << kind;
}

TEST(RoofGrid, ARoofThatIsNotSensibleHasNoGrid) {
    // The footprint itself is too wide here: 300 tiles would need 603 columns, far fewer than the
    // 2005 a wide eave is allowed further down.
    EXPECT_FALSE(RoofGrid::of(roofEntry(4, 0, 0, 300, 3), 0, nullptr));
    EXPECT_FALSE(RoofGrid::of(roofEntry(4, 0, 0, 1e30f, 3), 0, nullptr));
    EXPECT_FALSE(RoofGrid::of(roofEntry(4, NAN, 0, 2, 3), 0, nullptr));
    EXPECT_FALSE(RoofGrid::of(roofEntry(4, 0, 0, 2, 3, INFINITY), 0, nullptr));
}

TEST(RoofGrid, LargePagodaEavesGiveNoGridPastTheLimit) {
    content::PagodaTuning tuning;
    tuning.eaveX = 600;
    EXPECT_FALSE(RoofGrid::of(roofEntry(17, 0, 0, 2, 3), 0, &tuning));
    // The eave is added on both sides: (2 + 2 * 500) * 2 + 1 = 2005 columns. At 600 it would be
    // 2405, which is refused.
    tuning.eaveX = 500;
    std::optional<RoofGrid> grid = RoofGrid::of(roofEntry(17, 0, 0, 2, 3), 0, &tuning);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns, 2005);
    tuning.eaveX = NAN; // counts as unset: 1.5
    grid = RoofGrid::of(roofEntry(17, 0, 0, 2, 3), 0, &tuning);
    ASSERT_TRUE(grid);
    EXPECT_FLOAT_EQ(grid->originX, -1.5f);
}

TEST(RoofGrid, SurfaceMeetsEveryGridPoint) {
    const RoofGrid grid = gridOf(roofEntry(5, 0, 0, 3, 2, 0.7f), 2);
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            EXPECT_NEAR(grid.surface(grid.originX + float(c) / 2, grid.originY + float(r) / 2), grid.z(r, c, 0), 1e-5f)
                << r << " " << c;
}

TEST(RoofGrid, CellsSplitAlongTheLatticeDiagonals) {
    // A hip over (0, 0)-(2, 2): cell (0, 0) is even and holds the hip from its low corner, cell (0, 5) is odd and
    // holds the other hip; each side of the split has its own plane.
    const RoofGrid grid = gridOf(roofEntry(5, 0, 0, 2, 2));
    ASSERT_EQ(grid.parity(0, 0), 0);
    ASSERT_EQ(grid.parity(0, 5), 1);
    struct Row {
        float fu, fv; // inside cell (0, cellRow)
        int cellRow;
        float height;
    };
    // In the even cell the value is the smaller of fu and fv, so 0.25 gives 0.125 - 0.42 = -0.295.
    // Blending all four corners would give 0.1875 instead and miss the crease. In the odd cell,
    // (0.75, 0.5) lies past the other diagonal, where the value is 1 - fv = 0.5, hence -0.17.
    for (const Row& row : {Row{0.75f, 0.25f, 0, -0.295f}, Row{0.25f, 0.75f, 0, -0.295f}, Row{0.75f, 0.5f, 5, -0.17f},
                           Row{0.25f, 0.25f, 5, -0.295f}}) {
        const float x = grid.originX + row.fu / 2;
        const float y = grid.originY + (float(row.cellRow) + row.fv) / 2;
        EXPECT_NEAR(grid.surface(x, y), row.height, 1e-6f) << row.fu << " " << row.fv << " " << row.cellRow;
        EXPECT_NEAR(grid.heightFrom(x, y, 0), row.height, 1e-6f) << row.fu << " " << row.fv << " " << row.cellRow;
    }
}

TEST(RoofGrid, SurfaceCarriesOnPastTheGrid) {
    const RoofGrid grid = gridOf(roofEntry(4, 0, 0, 2, 3));
    // The edge cell's plane is extended: one tile out is two steps down, so -2 * 0.5 - 0.42 =
    // -1.42.
    EXPECT_NEAR(grid.surface(-1.5f, 1), -1.42f, 1e-5f);
    EXPECT_NEAR(grid.surface(1, 40), 1.08f, 1e-5f);
}

TEST(RoofGrid, HeightFromABelowStoreySeesTheGridLessHalfATile) {
    roofs::Roof roof = roofEntry(4, 0, 0, 2, 3);
    roof.level = 1;
    const RoofGrid grid = gridOf(roof);
    // Seen from storey 0, this storey 1 roof loses the outer half tile of its grid, so x = -0.25
    // misses it while x = 0.25 still hits. From its own storey or above, the full grid counts.
    EXPECT_EQ(grid.heightFrom(-0.25f, 1, 0), scene::kBelowEveryRoof);
    EXPECT_EQ(scene::kBelowEveryRoof, -3.4028235e38f);
    EXPECT_NEAR(grid.heightFrom(-0.25f, 1, 1), -0.17f, 1e-6f);
    EXPECT_NEAR(grid.heightFrom(-0.25f, 1, 2), -0.17f, 1e-6f);
    EXPECT_NEAR(grid.heightFrom(0.25f, 1, 0), 0.33f, 1e-6f);
    EXPECT_EQ(grid.heightFrom(-0.6f, 1, 1), scene::kBelowEveryRoof);
    EXPECT_EQ(grid.heightFrom(1, 4.6f, 1), scene::kBelowEveryRoof);
    EXPECT_EQ(grid.heightFrom(NAN, 1, 1), scene::kBelowEveryRoof);
    EXPECT_NEAR(grid.heightFrom(2.5f, 3.5f, 1), -0.42f, 1e-6f); // the far corner, its missing neighbours at 0
}

TEST(RoofGrid, PointHeightAnswersOnlyAtGridPoints) {
    const RoofGrid grid = gridOf(roofEntry(4, 0, 0, 2, 3));
    EXPECT_NEAR(grid.pointHeight(0, 1).value_or(-9), 0.08f, 1e-6f);
    EXPECT_TRUE(grid.pointHeight(0.00049f, 1)); // 0.00098 off in doubled coordinates
    // Just under a grid point must match as well, so the nearest point is taken rather than the
    // one below.
    EXPECT_TRUE(grid.pointHeight(0, 1 - 0.00049f));
    EXPECT_FALSE(grid.pointHeight(0.00055f, 1)); // 0.0011 off
    EXPECT_FALSE(grid.pointHeight(0.25f, 1));
    EXPECT_FALSE(grid.pointHeight(3, 1)); // past the last column
    EXPECT_FALSE(grid.pointHeight(NAN, 1));
}

TEST(RoofGrid, TheOverhangIsTheGridOutsideTheFootprint) {
    const RoofGrid grid = gridOf(roofEntry(4, 0, 0, 2, 3));
    EXPECT_TRUE(grid.inGrid(-0.5f, 3.5f));
    EXPECT_FALSE(grid.inGrid(-0.51f, 1));
    EXPECT_TRUE(grid.inOverhang(-0.25f, 1));
    EXPECT_TRUE(grid.inOverhang(1, 3.25f));
    EXPECT_FALSE(grid.inOverhang(1, 1));
    // The footprint's border, corners included, does not count as overhang, whereas the grid's own
    // outer edge still counts as inside the grid.
    EXPECT_FALSE(grid.inOverhang(0, 3));
    EXPECT_FALSE(grid.inOverhang(5, 5));
}

} // namespace
} // namespace wrn::test
