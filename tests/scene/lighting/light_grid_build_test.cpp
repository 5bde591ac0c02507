/*
 * Checks how a light grid is built from a level's floors, wall sides and rooms: which neighbouring
 * cells light can step to, which half of a diagonal tile it enters, and what is refused. Each tile
 * becomes two by two cells, and each cell has two halves, the second present only where a diagonal
 * wall splits the tile. In a half, dirs holds one bit for each of the eight steps: bit 0 is toward
 * -y, bit 2 toward -x, bit 4 toward +y, bit 6 toward +x, and the odd bits are the diagonals
 * between them. Flipping bit 2 of a direction's number, as in 6 ^ 4 = 2, gives the way back.
 */
#include "scene/lighting/light_grid.h"

#include "scene/lighting/level_input.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace wrn::scene::lightgrid {
namespace {

using floorlight::Cell;
using floorlight::Grid;
using floorlight::Half;
using test::openLevel;
using test::tileByte;

// The result refers into the grid, so the grid has to outlive it.
const Half& half(const Grid& grid, int cx, int cy, int side) { return grid.at(cx, cy)->halves[std::size_t(side)]; }

TEST(LightGridBuild, OpensEachCellOfALoneTileTowardTheOtherThree) {
    Grid grid = build(openLevel(1, 1, 0));
    ASSERT_TRUE(grid.fits());
    // Cell (0, 0) can step toward +y, both and +x, bits 4, 5 and 6, which add up to 16 + 32 + 64 =
    // 112. The other three follow in the same way, and steps off the level stay closed.
    const std::array<std::pair<std::array<int, 2>, int>, 4> expected{
        {{{0, 0}, 112}, {{1, 0}, 28}, {{0, 1}, 193}, {{1, 1}, 7}}};
    for (const auto& [cell, dirs] : expected) {
        const Cell& at = *grid.at(cell[0], cell[1]);
        EXPECT_EQ(at.halves[0].dirs, dirs) << cell[0] << "," << cell[1];
        EXPECT_EQ(at.halves[0].present, 1);
        // Room 0 makes a half outdoor; the next test shows that room 1 does not.
        EXPECT_TRUE(at.halves[0].outdoor);
        EXPECT_EQ(at.halves[1].present, 0);
    }
    EXPECT_EQ(grid.tiles[0].floor, 1);
    EXPECT_EQ(grid.tiles[0].diagonal, 0);
}

TEST(LightGridBuild, StartsWithTheDefaultSettings) {
    Grid grid = build(openLevel(2, 3));
    EXPECT_EQ(grid.width, 2);
    EXPECT_EQ(grid.height, 3);
    // Two by three tiles of four cells each.
    EXPECT_EQ(grid.cells.size(), 24u);
    EXPECT_EQ(grid.threshold, 0.4f);
    EXPECT_EQ(grid.steps, 50);
    EXPECT_FALSE(grid.removeOutsideAmbient);
    EXPECT_EQ(half(grid, 0, 0, 0).room, 1);
    EXPECT_FALSE(half(grid, 0, 0, 0).outdoor);
}

TEST(LightGridBuild, AWallAlongXKeepsLightBetweenItsRows) {
    LevelInput input = openLevel(3, 4);
    for (int x = 0; x < 3; ++x) {
        // The wall is marked on the tiles at both of its sides. Tile rows 1 and 2 hold cell rows 2
        // to 3 and 4 to 5, so the wall lies between cell rows 3 and 4.
        tileByte(input.wallSides, input, x, 1) = kHighYEdge;
        tileByte(input.wallSides, input, x, 2) = kLowYEdge;
    }
    Grid grid = build(input);
    for (int cx = 0; cx < 6; ++cx) {
        // All three steps that cross the wall must be closed, the straight one and the two
        // diagonals beside it, or light would slip through at a slant.
        EXPECT_EQ(half(grid, cx, 3, 0).dirs & 0b0011'1000, 0) << cx; // toward +y
        EXPECT_EQ(half(grid, cx, 4, 0).dirs & 0b1000'0011, 0) << cx; // toward -y
        EXPECT_NE(half(grid, cx, 2, 0).dirs & 0b0001'0000, 0) << cx; // the rows beside stay open
    }
}

TEST(LightGridBuild, LeavesCellsWithoutAFloorClosed) {
    LevelInput input = openLevel(2, 1);
    tileByte(input.floor, input, 1, 0) = 0;
    Grid grid = build(input);
    EXPECT_EQ(grid.tiles[1].floor, 0);
    EXPECT_EQ(half(grid, 2, 0, 0).present, 0);
    EXPECT_EQ(half(grid, 2, 0, 0).dirs, 0);
    // Cell (1, 0) is the last one on the floored tile; bits 5 and 6 are its two steps into tile 1.
    EXPECT_EQ(half(grid, 1, 0, 0).dirs & 0b0110'0000, 0); // nothing leads into the bare tile
}

// One kind of diagonal wall, the number the tile should record for it, and the two points at which
// the room should be asked for, first half first.
struct RoomCase {
    const char* name;
    std::uint8_t wall; // on tile (1, 1) of a 2 by 2 level
    int diagonal;
    std::vector<std::pair<float, float>> asked;
};

class LightGridRooms : public testing::TestWithParam<RoomCase> {};

TEST_P(LightGridRooms, AsksEachHalfOfADiagonalTileForItsRoom) {
    LevelInput input = openLevel(2, 2);
    tileByte(input.wallSides, input, 1, 1) = GetParam().wall;
    std::vector<std::pair<float, float>> asked;
    input.roomAt = [&](float x, float y) {
        asked.emplace_back(x, y);
        // The point is stored before the count is read, so the calls answer 1, 2, 3, 4 and then 0.
        // The fifth call, for the second half of the diagonal tile, therefore makes that half
        // outdoor while the first half gets room 4.
        return std::int16_t(asked.size() == 5 ? 0 : asked.size());
    };
    Grid grid = build(input);
    // The three plain tiles are asked once each, at their centres and row by row; the diagonal
    // tile comes last and is asked once for each half.
    std::vector<std::pair<float, float>> expected{{0.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, 1.5f}};
    expected.insert(expected.end(), GetParam().asked.begin(), GetParam().asked.end());
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(grid.tiles[3].diagonal, GetParam().diagonal);
    // Tile (1, 1) covers cells 2 to 3 on both axes, and all four must carry the same pair of
    // rooms.
    for (int cy = 2; cy < 4; ++cy) {
        for (int cx = 2; cx < 4; ++cx) {
            EXPECT_EQ(half(grid, cx, cy, 0).room, 4);
            EXPECT_FALSE(half(grid, cx, cy, 0).outdoor);
            EXPECT_EQ(half(grid, cx, cy, 1).present, 1);
            EXPECT_EQ(half(grid, cx, cy, 1).room, 0);
            EXPECT_TRUE(half(grid, cx, cy, 1).outdoor);
        }
    }
}

// The points lie a quarter tile in from the sides, clear of the diagonal. A rising wall puts its
// first half at high x and low y, a falling one at low x and low y. With both bits set the rising
// one wins.
INSTANTIATE_TEST_SUITE_P(Diagonals, LightGridRooms,
                         testing::Values(RoomCase{"rising", kRisingDiagonal, 2, {{1.75f, 1.25f}, {1.25f, 1.75f}}},
                                         RoomCase{"falling", kFallingDiagonal, 1, {{1.25f, 1.25f}, {1.75f, 1.75f}}},
                                         RoomCase{"bothTheRisingLast",
                                                  kFallingDiagonal | kRisingDiagonal,
                                                  2,
                                                  {{1.75f, 1.25f}, {1.25f, 1.75f}}}),
                         [](const testing::TestParamInfo<RoomCase>& info) { return info.param.name; });

struct PairingCase {
    const char* name;
    std::uint8_t wall;
    int diagonalTile; // x of the diagonal tile on a 2 by 1 level; light crosses from the other tile
    int enteredHalf;  // the half of the diagonal tile's cells that the other tile's cells lead to
};

class LightGridPairing : public testing::TestWithParam<PairingCase> {};

TEST_P(LightGridPairing, LeadsIntoTheHalfOnTheNeighboursSide) {
    LevelInput input = openLevel(2, 1);
    const PairingCase& row = GetParam();
    tileByte(input.wallSides, input, row.diagonalTile, 0) = row.wall;
    Grid grid = build(input);
    // Direction 6 leads toward +x and 2 toward -x. The cells compared are 1 and 2, the pair that
    // meets at the border between the two tiles.
    int toward = row.diagonalTile == 1 ? 6 : 2; // from the plain tile's cells beside the diagonal one
    int plainX = row.diagonalTile == 1 ? 1 : 2;
    int diagonalX = row.diagonalTile == 1 ? 2 : 1;
    for (int cy = 0; cy < 2; ++cy) {
        const Half& plain = half(grid, plainX, cy, 0);
        ASSERT_TRUE(plain.dirs >> toward & 1) << cy;
        // A set bit in otherHalf means that the step in that direction ends in the neighbour's
        // second half, a clear one that it ends in the first.
        EXPECT_EQ(plain.otherHalf >> toward & 1, row.enteredHalf) << cy;
        const Half& entered = half(grid, diagonalX, cy, row.enteredHalf);
        // The link must hold both ways: the entered half leads back to the plain tile's only half,
        // and the half behind the diagonal has no step across this border.
        EXPECT_TRUE(entered.dirs >> (toward ^ 4) & 1) << cy;
        EXPECT_EQ(entered.otherHalf >> (toward ^ 4) & 1, 0) << cy;
        EXPECT_FALSE(half(grid, diagonalX, cy, 1 - row.enteredHalf).dirs >> (toward ^ 4) & 1) << cy;
    }
}

INSTANTIATE_TEST_SUITE_P(Diagonals, LightGridPairing,
                         testing::Values(PairingCase{"risingFromLowX", kRisingDiagonal, 1, 1},
                                         PairingCase{"risingFromHighX", kRisingDiagonal, 0, 0},
                                         PairingCase{"fallingFromLowX", kFallingDiagonal, 1, 0},
                                         PairingCase{"fallingFromHighX", kFallingDiagonal, 0, 1}),
                         [](const testing::TestParamInfo<PairingCase>& info) { return info.param.name; });

TEST(LightGridBuild, ClosesADiagonalStepOnBothCellsUnlessLightCanGoRoundTheCorner) {
    // Floors on tiles (0, 0) and (1, 1) only: the step from cell (1, 1) to (2, 2) has no way round.
    LevelInput input = openLevel(2, 2);
    tileByte(input.floor, input, 1, 0) = 0;
    tileByte(input.floor, input, 0, 1) = 0;
    Grid closed = build(input);
    // Bit 5 is the step to higher x and y and bit 1 its way back. Both must close together, or
    // light could pass in one direction only.
    EXPECT_FALSE(half(closed, 1, 1, 0).dirs >> 5 & 1);
    EXPECT_FALSE(half(closed, 2, 2, 0).dirs >> 1 & 1);

    tileByte(input.floor, input, 1, 0) = 1; // one way round through cell (2, 1)
    Grid open = build(input);
    EXPECT_TRUE(half(open, 1, 1, 0).dirs >> 5 & 1);
    EXPECT_TRUE(half(open, 2, 2, 0).dirs >> 1 & 1);
}

TEST(LightGridBuild, GivesAnEmptyGridForABadInput) {
    LevelInput wrongSize = openLevel(2, 2);
    // Leaves three floor bytes for four tiles, so the sizes no longer match the width and height.
    wrongSize.floor.pop_back();
    LevelInput empty;
    for (const LevelInput& input : {wrongSize, empty}) {
        Grid grid = build(input);
        EXPECT_EQ(grid.width, 0);
        EXPECT_TRUE(grid.cells.empty());
        EXPECT_TRUE(grid.tiles.empty());
    }
}

TEST(LightGridBuild, WarnsOnceOfALevelWiderThanAGridHolds) {
    testing::internal::CaptureStderr();
    // One level is too wide and the other too deep, and the single line expected below covers both
    // calls.
    Grid first = build(openLevel(257, 1));
    Grid second = build(openLevel(1, 257));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.cells.empty());
    EXPECT_TRUE(second.cells.empty());
    EXPECT_EQ(test::occurrences(log, "light grid: a level larger than 256 tiles is left unlit"), 1u) << log;
    // The limit itself is allowed: 256 tiles a side still gives a usable grid.
    EXPECT_TRUE(build(openLevel(256, 256)).fits());
}

} // namespace
} // namespace wrn::scene::lightgrid
