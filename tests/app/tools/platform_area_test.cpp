/*
 * Pins down what PlatformArea answers for its two shapes, a square along the axes and a diamond
 * turned by 45 degrees, and how platform ids are read from a grid. Each table row gives an area's
 * answers as whole lists, compared in order as well as in content. One numbering ties the parts
 * together: quarter q of a tile is bit 1 << q in the masks that sidesOf returns and platformRegion
 * takes. The last tests cover the -1 that stands for no single platform and grids of another cell
 * size.
 */
#include "app/tools/platform_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace app {
namespace {

using Corner = PlatformArea::Corner;
using Quarter = PlatformArea::Quarter;
using wrn::content::WallSegment;

// Both ends count and x is the outer loop, which is the order the corner lists are expected in:
// rectangle(4, 5, 5, 6) gives (4, 5), (4, 6), (5, 5), (5, 6).
std::vector<Corner> rectangle(int x0, int y0, int x1, int y1) {
    std::vector<Corner> corners;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            corners.push_back({x, y});
    return corners;
}

// Here the far ends are left out, since a tile goes by its low corner: wholeTiles(1, 2, 4, 4)
// spans 3 x 2 tiles and gives 24 quarters.
std::vector<Quarter> wholeTiles(int x0, int y0, int x1, int y1) {
    std::vector<Quarter> quarters;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            for (int q = 0; q < 4; ++q)
                quarters.push_back({x, y, q});
    return quarters;
}

WallSegment edge(float x1, float y1, float x2, float y2, int level = 0) { return {x1, y1, x2, y2, level}; }

// What one area answers, all of it.
struct AreaCase {
    std::string name;
    PlatformArea area;
    std::vector<Quarter> quarters;
    // For a square the edges along x come first, at each step the low-y one and then the high-y
    // one; the edges along y follow in the same way, low x before high x.
    std::vector<WallSegment> outline; // at storey 1
    std::vector<Corner> checked;
    // Reaches one corner further out than the checked ones. For the diamond that is the 5 x 5
    // block around (1, 0) without its four corners, 21 in all.
    std::vector<Corner> top;
    std::array<Corner, 2> bounds;
    // An origin and two edge vectors, each with y before x. The three-by-two square starts at y 2,
    // x 1 and spans 2 along y and 3 along x: 2, 1, 2, 0, 0, 3.
    std::array<float, 6> base;
};

std::vector<AreaCase> areaCases() {
    const PlatformArea diamond = PlatformArea::diamond({0, 0}, {2, 0});
    return {
        {"oneTileSquare",
         PlatformArea::square(4, 5, 5, 6),
         wholeTiles(4, 5, 5, 6),
         {edge(4, 5, 5, 5, 1), edge(4, 6, 5, 6, 1), edge(4, 5, 4, 6, 1), edge(5, 5, 5, 6, 1)},
         rectangle(4, 5, 5, 6),
         rectangle(3, 4, 6, 7),
         {Corner{4, 5}, Corner{5, 6}},
         {5, 4, 1, 0, 0, 1}},
        {"threeByTwoSquare",
         PlatformArea::square(1, 2, 4, 4),
         wholeTiles(1, 2, 4, 4),
         {edge(1, 2, 2, 2, 1), edge(1, 4, 2, 4, 1), edge(2, 2, 3, 2, 1), edge(2, 4, 3, 4, 1), edge(3, 2, 4, 2, 1),
          edge(3, 4, 4, 4, 1), edge(1, 2, 1, 3, 1), edge(4, 2, 4, 3, 1), edge(1, 3, 1, 4, 1), edge(4, 3, 4, 4, 1)},
         rectangle(1, 2, 4, 4),
         rectangle(0, 1, 5, 5),
         {Corner{1, 2}, Corner{4, 4}},
         {2, 1, 2, 0, 0, 3}},
        {"diamondAlongX",
         diamond,
         {{0, -1, 1}, {0, -1, 2}, {0, 0, 2}, {0, 0, 3}, {1, -1, 0}, {1, -1, 1}, {1, 0, 0}, {1, 0, 3}},
         {edge(0, 0, 1, -1, 1), edge(0, 0, 1, 1, 1), edge(1, -1, 2, 0, 1), edge(1, 1, 2, 0, 1)},
         rectangle(0, -1, 2, 1),
         {{-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2},  {1, -2}, {1, -1}, {1, 0},
          {1, 1},   {1, 2},  {2, -2}, {2, -1}, {2, 0},  {2, 1}, {2, 2}, {3, -1}, {3, 0},  {3, 1}},
         {Corner{0, -1}, Corner{2, 1}},
         // origin the least-y tip (1, -1); edges to (0, 0) and to (2, 0), y first
         {-1, 1, 1, -1, 1, 1}},
    };
}

class PlatformAreaCases : public testing::TestWithParam<AreaCase> {};

TEST_P(PlatformAreaCases, coversItsQuartersOutlineAndCorners) {
    const AreaCase& c = GetParam();
    EXPECT_EQ(c.area.quarters(), c.quarters);
    EXPECT_EQ(c.area.outline(1), c.outline);
    EXPECT_EQ(c.area.checkedCorners(), c.checked);
    EXPECT_EQ(c.area.topCorners(), c.top);
    EXPECT_EQ(c.area.bounds(), c.bounds);
    EXPECT_EQ(c.area.base(), c.base);
}

INSTANTIATE_TEST_SUITE_P(Areas, PlatformAreaCases, testing::ValuesIn(areaCases()),
                         [](const testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

TEST(PlatformArea, aOneTileSquareHasFourQuartersEdgesAndCheckedCornersAndSixteenTopCorners) {
    const PlatformArea area = PlatformArea::square(0, 0, 1, 1);
    EXPECT_EQ(area.quarters().size(), 4u);
    EXPECT_EQ(area.outline(0).size(), 4u);
    EXPECT_EQ(area.checkedCorners().size(), 4u);
    EXPECT_EQ(area.topCorners().size(), 16u);
}

TEST(PlatformArea, aSquareKeepsItsCornersAndNoDiamondFields) {
    const PlatformArea area = PlatformArea::square(1, 2, 4, 4);
    // The low bit of shape tells the two kinds apart: 0 for a square, 1 for a diamond.
    EXPECT_EQ(area.shape & 1, 0);
    EXPECT_EQ((std::array<int, 8>{area.ax, area.ay, area.bx, area.by, area.startX, area.startY, area.lowTurnX,
                                  area.highTurnX}),
              (std::array<int, 8>{1, 2, 4, 4, 0, 0, 0, 0}));
}

// A diamond is given by two opposite tips, and the other two lie where the diagonals through them
// cross. From (0, 0) to (1, 3) takes one step along (-1, 1) and two along (1, 1), which gives (-1,
// 1) and (2, 2). The tips are listed as least x, least y, greatest y, greatest x.
TEST(PlatformArea, aDiamondsTipsAndTurnsFollowItsLongerAxis) {
    const PlatformArea alongX = PlatformArea::diamond({0, 0}, {2, 0});
    EXPECT_EQ(alongX.shape & 1, 1);
    EXPECT_EQ(alongX.tips(0), (std::array<Corner, 4>{Corner{0, 0}, Corner{1, -1}, Corner{1, 1}, Corner{2, 0}}));
    EXPECT_EQ(alongX.tips(1), (std::array<Corner, 4>{Corner{-1, 0}, Corner{1, -2}, Corner{1, 2}, Corner{3, 0}}));
    EXPECT_EQ((std::array<int, 4>{alongX.startX, alongX.startY, alongX.lowTurnX, alongX.highTurnX}),
              (std::array<int, 4>{0, 0, 1, 1}));

    // Dragged up y, the dragged tips are the least-y and greatest-y ones, and the start is the meeting point.
    const PlatformArea alongY = PlatformArea::diamond({0, 0}, {1, 3});
    EXPECT_EQ(alongY.tips(0), (std::array<Corner, 4>{Corner{-1, 1}, Corner{0, 0}, Corner{1, 3}, Corner{2, 2}}));
    // The start is the least-x tip; the two turns are the x of the least-y tip and the x of the
    // greatest-y tip.
    EXPECT_EQ((std::array<int, 4>{alongY.startX, alongY.startY, alongY.lowTurnX, alongY.highTurnX}),
              (std::array<int, 4>{-1, 1, 0, 1}));
    EXPECT_EQ(alongY.bounds(), (std::array<Corner, 2>{Corner{-1, 0}, Corner{2, 3}}));
}

TEST(PlatformArea, aLongerDiamondsQuartersAndOutlineCloseAroundIt) {
    // Tips (0, 0), (2, -2), (1, 1), (3, -1): two whole tiles in the middle column.
    const PlatformArea area = PlatformArea::diamond({0, 0}, {3, -1});
    EXPECT_EQ(area.tips(0), (std::array<Corner, 4>{Corner{0, 0}, Corner{2, -2}, Corner{1, 1}, Corner{3, -1}}));
    const std::vector<Quarter> quarters = area.quarters();
    // The sides are (2, -2) and (1, 1), so the area is 2 x 1 + 2 x 1 = 4 tiles of four quarters.
    EXPECT_EQ(quarters.size(), 4u * 4u); // area 4 tiles
    for (const Quarter& q : quarters) {
        // A point well inside each quarter is tested, because contains also holds on the border
        // and a shared edge would let a quarter outside pass. Quarter 0 lies at the tile's low x,
        // 1 at high y, 2 at high x and 3 at low y.
        const float cx = static_cast<float>(q[0]) + (q[2] == 0 ? 0.2f : q[2] == 2 ? 0.8f : 0.5f);
        const float cy = static_cast<float>(q[1]) + (q[2] == 3 ? 0.2f : q[2] == 1 ? 0.8f : 0.5f);
        EXPECT_TRUE(area.contains(cx, cy)) << q[0] << "," << q[1] << " quarter " << q[2];
    }
    const std::vector<WallSegment> outline = area.outline(0);
    EXPECT_EQ(outline.size(), 6u); // two unit steps along one side, one along the other
    for (const WallSegment& s : outline) {
        EXPECT_EQ(std::abs(s.x2 - s.x1), 1.0f);
        EXPECT_EQ(std::abs(s.y2 - s.y1), 1.0f);
        EXPECT_TRUE(area.contains(s.x1, s.y1) && area.contains(s.x2, s.y2));
    }
}

TEST(PlatformArea, containsHoldsOnTheBorderAndNotPastIt) {
    const PlatformArea square = PlatformArea::square(1, 2, 4, 4);
    EXPECT_TRUE(square.contains(1, 2));
    EXPECT_TRUE(square.contains(4, 4));
    EXPECT_FALSE(square.contains(4.01f, 4));
    EXPECT_FALSE(square.contains(0.99f, 3));
    const PlatformArea diamond = PlatformArea::diamond({0, 0}, {2, 0});
    for (const Corner& tip : diamond.tips(0))
        EXPECT_TRUE(diamond.contains(static_cast<float>(tip[0]), static_cast<float>(tip[1])));
    EXPECT_TRUE(diamond.contains(1, 0));
    // This corner is inside the diamond's bounding box but beyond its slanted side, so a check
    // against the bounds alone would fail here.
    EXPECT_FALSE(diamond.contains(0, 1));
    EXPECT_FALSE(diamond.contains(-0.01f, 0));
}

// Growing by one gives the 13 corners within two steps of (1, 0). Without the four moved tips the
// 3 x 3 block is left, the same corners that checkedCorners gives for this diamond.
TEST(PlatformArea, checkedCornersLeaveTheMovedTipsOut) {
    const std::vector<Corner> corners = PlatformArea::diamond({0, 0}, {2, 0}).cornersWithin(1);
    EXPECT_EQ(corners, rectangle(0, -1, 2, 1));
    for (const Corner& tip : {Corner{-1, 0}, Corner{1, -2}, Corner{1, 2}, Corner{3, 0}})
        EXPECT_EQ(std::count(corners.begin(), corners.end(), tip), 0);
}

struct SideCase {
    std::string name;
    WallSegment segment;
    // Each side is a tile and the mask of its quarters on that side. An edge along an axis has the
    // lower tile first. A diagonal has both sides in one tile, the half with the low-y quarter
    // first: 12 is quarters 2 and 3, 9 is quarters 0 and 3.
    std::array<Side, 2> sides;
};

class SidesOfCases : public testing::TestWithParam<SideCase> {};

TEST_P(SidesOfCases, givesTheQuartersOnEitherSide) { EXPECT_EQ(sidesOf(GetParam().segment), GetParam().sides); }

INSTANTIATE_TEST_SUITE_P(
    Segments, SidesOfCases,
    testing::Values(SideCase{"alongX", edge(3, 2, 2, 2), {Side{2, 1, 2}, Side{2, 2, 8}}},
                    SideCase{"noLengthCountsAsAlongX", edge(2, 2, 2, 2), {Side{2, 1, 2}, Side{2, 2, 8}}},
                    SideCase{"alongY", edge(2, 3, 2, 2), {Side{1, 2, 4}, Side{2, 2, 1}}},
                    SideCase{"risingDiagonal", edge(3, 3, 2, 2), {Side{2, 2, 12}, Side{2, 2, 3}}},
                    SideCase{"fallingDiagonal", edge(2, 3, 3, 2), {Side{2, 2, 9}, Side{2, 2, 6}}}),
    [](const testing::TestParamInfo<SideCase>& info) { return info.param.name; });

// A platform grid of 2 x 2 tiles on one grid index, every quarter -1 but those set.
wrn::array3d::Array3D smallGrid() {
    wrn::array3d::Array3D grid;
    grid.sizeX = 2;
    grid.sizeY = 2;
    grid.levels = 1;
    grid.cellSize = kPlatformCellSize;
    // Ids are 32 bits wide, so cells filled with 0xFF bytes read as -1, no platform, in each
    // quarter.
    grid.cells.assign(2 * 2 * kPlatformCellSize, 0xFF);
    return grid;
}

TEST(PlatformRegion, readsTheIdAllChosenQuartersShare) {
    wrn::array3d::Array3D grid = smallGrid();
    for (int q = 0; q < 4; ++q)
        ASSERT_TRUE(setPlatformAt(grid, 0, 1, 0, q, 7));
    ASSERT_TRUE(setPlatformAt(grid, 0, 0, 1, 0, 7));
    ASSERT_TRUE(setPlatformAt(grid, 0, 0, 1, 1, 300000));
    struct Row {
        const char* name;
        int level, x, y;
        unsigned char mask;
        std::int32_t id;
    };
    // One answer, -1, covers four cases: the chosen quarters disagree, none is chosen, they hold
    // no platform, or the tile is off the grid. Mask 3 on tile (0, 1) picks quarters 0 and 1,
    // which hold 7 and 300000, hence -1; mask 2 picks quarter 1 alone.
    for (const Row& row : {Row{"wholeTileOfOneId", 0, 1, 0, 15, 7}, Row{"mixedIds", 0, 0, 1, 3, -1},
                           Row{"oneQuarterOfAMixedTile", 0, 0, 1, 2, 300000}, Row{"noQuarterChosen", 0, 1, 0, 0, -1},
                           Row{"emptyTile", 0, 0, 0, 15, -1}, Row{"outsideTheGridX", 0, 2, 0, 15, -1},
                           Row{"outsideTheGridBelow", 0, -1, 0, 15, -1}, Row{"outsideTheGridLevel", 1, 1, 0, 15, -1}})
        EXPECT_EQ(platformRegion(grid, row.level, row.x, row.y, row.mask), row.id) << row.name;
    EXPECT_FALSE(setPlatformAt(grid, 0, 2, 2, 0, 7));
    EXPECT_FALSE(setPlatformAt(grid, 3, 0, 0, 0, 7));
}

TEST(PlatformRegion, aGridOfOtherCellsOrNoneCountsAsNoPlatformGrid) {
    wrn::content::Lot lot;
    EXPECT_EQ(platformGrid(lot), nullptr);
    lot.grids[kPlatformGrid] = smallGrid();
    EXPECT_NE(platformGrid(lot), nullptr);
    lot.grids[kPlatformGrid].cellSize = 8;
    EXPECT_EQ(platformGrid(lot), nullptr);
    EXPECT_EQ(platformRegion(lot.grids[kPlatformGrid], 0, 0, 0, 15), -1);
}

} // namespace
} // namespace app
