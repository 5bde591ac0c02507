/*
 * Builds shadow grids from small hand-made lots and compares texels with heights worked out by
 * hand. The build call turns Inputs into ground heights, then into tops with floors and walls
 * added, and derives shadowTop from those tops and the sun. The sun vector points toward the sun
 * and also decides which texels a wall is drawn on. Warnings appear once until forgetWarnedSites
 * is called, so a test that expects the same one again must reset them. The last tests query a
 * filled grid or the Inputs directly.
 */
#include "diag/log.h"
#include "scene/nhood/nhood_light_map.h"
#include "scene/shadows/lot_shadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::scene {
namespace {

using lotshadow::Inputs;
using lotshadow::Wall;

constexpr std::array<float, 3> kOverhead{0, 0, 1};

// Flat storeys 3 apart, or the ground sloping 0.1 a tile along x on storey 0.
Inputs lotOf(int width, int height, int levels, bool sloped = false) {
    Inputs in;
    in.width = width;
    in.height = height;
    in.levels = levels;
    in.corner = [sloped](int x, int, int level) { return float(level) * 3 + (sloped ? 0.1f * float(x) : 0.0f); };
    return in;
}

float top(const lotshadow::Grid& grid, int c, int r) { return grid.tops[std::size_t(c + r * grid.width)]; }

TEST(LotShadowFloors, OneStoreyIsItsGroundAndNeverAsksForFloors) {
    Inputs in = lotOf(2, 2, 1, true);
    int asked = 0;
    in.hasFloor = [&](int, int, int, int) { return ++asked, true; };
    const lotshadow::Grid grid = lotshadow::build(in, kOverhead);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(grid.width, 16);
    ASSERT_EQ(grid.height, 16);
    EXPECT_EQ(grid.tops, grid.ground);
    // Ground is sampled at texel centres: texel 0 lies 0.5 / 8 = 1/16 of a tile in, texel 15 at
    // 15.5 / 8. Column 16 is the first one past 2 * 8 texels.
    EXPECT_FLOAT_EQ(grid.groundAt(0, 0), 0.1f / 16);
    EXPECT_FLOAT_EQ(grid.groundAt(15, 3), 0.1f * 15.5f / 8);
    EXPECT_EQ(grid.groundAt(16, 0), lotshadow::kNothing);
}

TEST(LotShadowFloors, EachQuarterTakesItsHighestFloor) {
    Inputs in = lotOf(1, 1, 3);
    // No quarter has a floor on storey 0, so quarters 1 and 3 fall back to groundHeight, which
    // returns x: column 3 gives 3.5 / 8 = 0.4375.
    in.hasFloor = [](int, int, int level, int quadrant) {
        return (quadrant == 0 && level == 1) || (quadrant == 2 && level >= 1);
    };
    in.groundHeight = [](float x, float) { return x; };
    const lotshadow::Grid grid = lotshadow::build(in, kOverhead);
    EXPECT_FLOAT_EQ(top(grid, 0, 1), 3);       // quarter 0
    EXPECT_FLOAT_EQ(top(grid, 7, 6), 6);       // quarter 2, storey 2 over storey 1
    EXPECT_FLOAT_EQ(top(grid, 3, 7), 0.4375f); // quarter 1 has no floor: the drawn ground at its centre
    EXPECT_FLOAT_EQ(top(grid, 5, 0), 0.6875f); // quarter 3
    EXPECT_FLOAT_EQ(grid.groundAt(0, 1), 0.0625f);
}

TEST(LotShadowWalls, HeightsOfFencesAndWalls) {
    struct Row {
        std::string name;
        int levels;
        Wall wall;
        bool sloped;
        float first;
        float last;
    };
    // Along x from tile (1, 2) to (3, 2): texel columns 7 to 24 with the sun overhead.
    const Row rows[] = {
        {"fence", 2, {0, 1, 2, 3, 2, true, 1.5f}, false, 1.5f, 1.5f},
        {"top storey", 1, {0, 1, 2, 3, 2, false, 0}, false, 3, 3},
        {"below the top", 2, {0, 1, 2, 3, 2, false, 0}, true, 3 + 0.1f + 0.2f / 32, 3 + 0.1f + 0.2f * 1.09375f},
        {"from its high end",
         2,
         {0, 3, 2, 1, 2, false, 0},
         true,
         3.3f - 0.2f * (1 + 1 / 32.0f),
         3.3f - 0.2f * (1 + 1 / 32.0f - 17 / 16.0f)},
    };
    for (const Row& row : rows) {
        Inputs in = lotOf(4, 4, row.levels, row.sloped);
        in.walls = {row.wall};
        const lotshadow::Grid grid = lotshadow::build(in, kOverhead);
        // Rows 15 and 16 lie on either side of y = 2, since 2 * 8 = 16. An overhead sun favours
        // neither, so both are drawn.
        for (int r : {15, 16}) {
            EXPECT_FLOAT_EQ(top(grid, 7, r), row.first) << row.name;
            EXPECT_FLOAT_EQ(top(grid, 24, r), row.last) << row.name;
        }
        EXPECT_FLOAT_EQ(top(grid, 25, 16), grid.ground[std::size_t(25 + 16 * 32)]) << row.name;
        EXPECT_FLOAT_EQ(top(grid, 12, 17), grid.ground[std::size_t(12 + 17 * 32)]) << row.name;
    }
}

TEST(LotShadowWalls, TheSunPicksTheSideThatTakesTheWall) {
    struct Row {
        std::array<float, 3> sun;
        bool lowSide;
        bool highSide;
        int firstRow;
        int lastRow;
    };
    // The wall stands between columns 15 and 16 and covers rows 8 to 23. The side away from the
    // sun is drawn: a sun toward +x leaves only column 15. The caps follow the same rule, so a sun
    // toward +y keeps row 7 and drops row 24. A zero component keeps both.
    const Row rows[] = {
        {{0, 0, 1}, true, true, 7, 24}, {{1, 0, 1}, true, false, 7, 24}, {{-1, 0, 1}, false, true, 7, 24},
        {{0, 1, 1}, true, true, 7, 23}, {{0, -1, 1}, true, true, 8, 24},
    };
    for (const Row& row : rows) {
        Inputs in = lotOf(4, 4, 1);
        in.walls = {{0, 2, 1, 2, 3, false, 0}};
        const lotshadow::Grid grid = lotshadow::build(in, row.sun);
        for (int r = 6; r <= 25; ++r) {
            const bool along = r >= row.firstRow && r <= row.lastRow;
            EXPECT_EQ(top(grid, 15, r), along && row.lowSide ? 3 : 0) << row.sun[0] << " " << row.sun[1] << " " << r;
            EXPECT_EQ(top(grid, 16, r), along && row.highSide ? 3 : 0) << row.sun[0] << " " << row.sun[1] << " " << r;
            EXPECT_EQ(top(grid, 14, r), 0);
            EXPECT_EQ(top(grid, 17, r), 0);
        }
    }
}

TEST(LotShadowWalls, ADiagonalFillsTheSideAndCapsTheSunAsks) {
    struct Row {
        std::array<float, 3> sun; // D = sun.y - sun.x for a wall rising along x
        std::vector<std::pair<int, int>> drawn;
        std::vector<std::pair<int, int>> left;
    };
    // The diagonal itself runs from (8, 8) to (23, 23). D = -1 adds the texels with r = c + 1,
    // from (7, 8) to (23, 24); D = 1 adds those with c = r + 1, from (8, 7) to (24, 23).
    const Row rows[] = {
        {{1, 0, 1}, {{8, 8}, {23, 23}, {9, 10}, {7, 8}, {23, 24}}, {{10, 9}, {24, 23}, {8, 7}}},
        {{0, 1, 1}, {{8, 8}, {23, 23}, {10, 9}, {24, 23}, {8, 7}}, {{9, 10}, {7, 8}, {23, 24}}},
    };
    for (const Row& row : rows) {
        Inputs in = lotOf(4, 4, 1);
        in.walls = {{0, 1, 1, 3, 3, false, 0}};
        const lotshadow::Grid grid = lotshadow::build(in, row.sun);
        for (const auto& [c, r] : row.drawn)
            EXPECT_EQ(top(grid, c, r), 3) << row.sun[0] << ": " << c << ", " << r;
        for (const auto& [c, r] : row.left)
            EXPECT_EQ(top(grid, c, r), 0) << row.sun[0] << ": " << c << ", " << r;
    }
}

TEST(LotShadowLimits, ShortAndFarWallsDrawNothing) {
    Inputs in = lotOf(4, 4, 1);
    const lotshadow::Grid bare = lotshadow::build(in, kOverhead);
    // The first wall has no length and the second stands on storey -1. Both must leave the tops
    // untouched.
    in.walls = {{0, 2, 2, 2, 2, false, 0}, {-1, 0, 1, 3, 1, false, 0}};
    EXPECT_EQ(lotshadow::build(in, kOverhead).tops, bare.tops);

    in.walls = {{0, 300, 0, 301, 0, false, 0}, {0, 0, 1, 1, 1, false, 0}};
    testing::internal::CaptureStderr();
    const lotshadow::Grid grid = lotshadow::build(in, kOverhead);
    // Built again only to show that the warning is not repeated.
    lotshadow::build(in, kOverhead);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "lot shadow: a wall more than 256 tiles out casts no shadow";
    const std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    // The far wall costs only itself: the one listed after it is still drawn, with row 8 lying
    // along y = 1.
    EXPECT_EQ(top(grid, 3, 8), 3);
}

TEST(LotShadowLimits, AnOversizedLotCastsNothing) {
    const std::string warning = "lot shadow: a lot larger than 256 tiles or 16 levels casts no shadows";
    for (const Inputs& in : {lotOf(257, 4, 1), lotOf(4, 4, 17)}) {
        testing::internal::CaptureStderr();
        const lotshadow::Grid grid = lotshadow::build(in, {1, 0, 1});
        lotshadow::build(in, {1, 0, 1});
        const std::string log = testing::internal::GetCapturedStderr();
        const std::size_t first = log.find(warning);
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
        EXPECT_EQ(grid.width, 0);
        EXPECT_TRUE(grid.tops.empty());
        for (float x : {0.0f, 0.5f, 3.9f})
            EXPECT_EQ(grid.shadowAt(x, 0.5f), lotshadow::kNothing);
        EXPECT_EQ(grid.groundAt(0, 0), lotshadow::kNothing);
        // Lets the same warning be logged again for the second lot.
        diag::forgetWarnedSites();
    }
    testing::internal::CaptureStderr();
    // A lot without width or without a corner function also gives an empty grid, but without a
    // warning.
    EXPECT_EQ(lotshadow::build(lotOf(0, 4, 1), kOverhead).width, 0);
    EXPECT_EQ(lotshadow::build(Inputs{.width = 4, .height = 4, .levels = 1}, kOverhead).width, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LotShadowSurface, IsTheSunShadowOfTheTops) {
    Inputs in = lotOf(4, 4, 1);
    in.walls = {{0, 2, 1, 2, 3, false, 0}};
    const lotshadow::Grid grid = lotshadow::build(in, {1, 0.5f, 1});
    EXPECT_EQ(grid.shadowTop, sunShadow(grid.tops, 32, 32, {1, 0.5f, 1}, 0.125));
    // The wall's shadow reaches past it, away from the sun.
    EXPECT_GT(grid.shadowAt(1.5f, 2), 2);
    EXPECT_LT(grid.shadowAt(1.5f, 2), 3);
    // A sun overhead, on the horizon or below it leaves kNothing in the whole grid of 32 * 32 =
    // 1024 texels.
    for (const std::array<float, 3>& sun : {kOverhead, std::array<float, 3>{1, 0, 0}, {1, 0, -0.5f}}) {
        const lotshadow::Grid none = lotshadow::build(in, sun);
        EXPECT_EQ(none.shadowTop, std::vector<float>(1024, lotshadow::kNothing));
    }
}

TEST(LotShadowQueries, ShadowAtNudgesPointsOnABorderUp) {
    lotshadow::Grid grid;
    grid.width = 16;
    grid.height = 8;
    for (int i = 0; i < 128; ++i)
        grid.shadowTop.push_back(float(i));
    struct Row {
        float x, y, expected;
    };
    const float nan = std::nanf("");
    // The nudge makes -0.0005 count as column 0, while -0.002 stays outside, and it lifts 0.1245 *
    // 8 = 0.996 into column 1. Entry i holds i, so the result names the texel: (0.5, 0.25) is
    // column 4 of row 2, 4 + 2 * 16 = 36.
    const Row rows[] = {
        {-0.0005f, 0, 0}, {-0.002f, 0, -1000}, {0.1245f, 0, 1}, {0.5f, 0.25f, 36},    {1.99f, 0.99f, 127},
        {2, 0, -1000},    {0, 1, -1000},       {nan, 0, -1000}, {0, INFINITY, -1000},
    };
    for (const Row& row : rows)
        EXPECT_EQ(grid.shadowAt(row.x, row.y), row.expected) << row.x << ", " << row.y;
}

TEST(LotShadowQueries, ElevationBelowBetweenAndAboveTheStoreys) {
    Inputs in = lotOf(4, 4, 2, true);
    struct Row {
        float x, y;
        int level;
        float expected;
    };
    // The lot has levels 0 and 1. Beyond them the height goes on by 3 a storey: level -2 is 0.15 -
    // 6, and level 3 is two storeys above 3.15. Points far off the lot still follow the corner
    // function, up to a distance of 1000000, where the answer becomes 0 as it does for NaN.
    const Row rows[] = {
        {1.5f, 1, 0, 0.15f}, {1.5f, 1, 1, 3.15f}, {1.5f, 1, -2, 0.15f - 6}, {1.5f, 1, 3, 3.15f + 6},
        {1000000, 0, 0, 0},  {0, -1000000, 1, 0}, {std::nanf(""), 0, 0, 0}, {999999, 0, 0, 99999.9f},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(lotshadow::elevation(in, row.x, row.y, row.level), row.expected) << row.x << " " << row.level;
    EXPECT_EQ(lotshadow::elevation(Inputs{}, 1, 1, 0), 0);
    // The three results fit 1 minus the product, held between 0 and 1: 1 - 0.5 * 0.5 = 0.75, while
    // 1 - 3 * 1 ends at 0.
    EXPECT_FLOAT_EQ(lotshadow::sunVisible(-1, 1), 1);
    EXPECT_FLOAT_EQ(lotshadow::sunVisible(0.5f, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(lotshadow::sunVisible(3, 1), 0);
}

} // namespace
} // namespace wrn::scene
