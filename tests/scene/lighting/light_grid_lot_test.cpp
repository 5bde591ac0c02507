/*
 * Checks how a lot's floors and walls become the LevelInput that a light grid is built from. Each
 * test sets up a small lot with LotBuilder, calls fromLot for one level with a list of walls, and
 * compares the bytes of the result, which are stored row by row. A level or lot that cannot be
 * used gives an empty input, with a warning only when a size limit is passed. The rooms are not
 * filled in by fromLot, so roomAt stays unset.
 */
#include "scene/lighting/light_grid.h"

#include "scene/lighting/level_input.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::scene::lightgrid {
namespace {

using test::LotBuilder;
using wallruns::Wall;

const std::string kLotTooLarge = "light grid: a level past 64 or a lot larger than 256 tiles is left unlit";

// The builder makes grid 0 with its first floor; this one lies where the tests don't look.
LotBuilder withFloorGrid(int sizeX, int sizeY, int storeys = 1, int lowestStorey = 0) {
    // The floor placed below has the value 0, which does not count as a floor, so it brings the
    // grid into being without flooring its tile. The ceiling test relies on this: its tile 3 stays
    // 0.
    LotBuilder builder(sizeX, sizeY, storeys, lowestStorey);
    builder.floor(storeys - 1, sizeX - 1, sizeY - 1, 0, 0);
    return builder;
}

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> result;
    for (int value : values)
        result.push_back(std::uint8_t(value));
    return result;
}

// The level is not looked at, so an input counts as empty whatever level it names.
bool isEmpty(const LevelInput& input) {
    return input.width == 0 && input.height == 0 && input.floor.empty() && input.wallSides.empty();
}

struct WallCase {
    const char* name;
    int width;
    int height;
    std::vector<Wall> walls;
    std::vector<std::uint8_t> sides; // row by row
};

class LightGridWalls : public testing::TestWithParam<WallCase> {};

TEST_P(LightGridWalls, MarksTheSidesOfTheTilesAWallPasses) {
    const WallCase& row = GetParam();
    LevelInput input = fromLot(withFloorGrid(row.width, row.height).lot(), 0, row.walls);
    EXPECT_EQ(input.wallSides, row.sides);
    EXPECT_FALSE(input.roomAt);
}

// The wall in alongX runs along y = 2, so the tiles of row 1 get 4 and those of row 2 get 1;
// swapping its ends changes nothing. A wall on the lot's edge marks only the tiles that exist. In
// the last case the ends are 4,000,000,000 apart, more than a 32-bit int holds, and still just the
// two tiles inside the lot are marked.
INSTANTIATE_TEST_SUITE_P(
    Walls, LightGridWalls,
    testing::Values(
        WallCase{"alongX", 3, 4, {{0, 0, 2, 3, 2, 0}}, bytes({0, 0, 0, 4, 4, 4, 1, 1, 1, 0, 0, 0})},
        WallCase{"alongXBackwards", 3, 4, {{0, 3, 2, 0, 2, 0}}, bytes({0, 0, 0, 4, 4, 4, 1, 1, 1, 0, 0, 0})},
        WallCase{"alongY", 2, 2, {{0, 1, 0, 1, 2, 0}}, bytes({8, 2, 8, 2})},
        WallCase{"onTheLotEdge", 2, 2, {{0, 0, 0, 2, 0, 0}}, bytes({1, 1, 0, 0})},
        WallCase{"rising", 3, 3, {{0, 0, 0, 2, 2, 0}}, bytes({32, 0, 0, 0, 32, 0, 0, 0, 0})},
        WallCase{"falling", 3, 3, {{0, 0, 2, 2, 0, 0}}, bytes({0, 16, 0, 16, 0, 0, 0, 0, 0})},
        WallCase{"neitherStraightNorDiagonal", 3, 3, {{0, 0, 0, 2, 1, 0}}, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0})},
        WallCase{"noLength", 2, 1, {{0, 1, 0, 1, 0, 0}}, bytes({0, 0})},
        WallCase{"anotherLevel", 2, 1, {{1, 0, 1, 2, 1, 0}}, bytes({0, 0})},
        WallCase{"partlyOff", 2, 2, {{0, -1, 1, 1, 1, 0}}, bytes({4, 0, 1, 0})},
        WallCase{"farOffBothEnds", 2, 2, {{0, -1'000'000'000, 1, 1'000'000'000, 1, 0}}, bytes({4, 4, 1, 1})},
        WallCase{"diagonalFromFarOff",
                 2,
                 2,
                 {{0, -2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000, 0}},
                 bytes({32, 0, 0, 32})}),
    [](const testing::TestParamInfo<WallCase>& info) { return info.param.name; });

TEST(LightGridFromLot, FloorsEveryTileOfTheGroundLevel) {
    // No floor is placed beyond the one the helper adds, yet every tile counts, since the ground
    // level needs none.
    LevelInput input = fromLot(withFloorGrid(3, 2, 2).lot(), 0, {});
    EXPECT_EQ(input.level, 0);
    EXPECT_EQ(input.width, 3);
    EXPECT_EQ(input.height, 2);
    EXPECT_EQ(input.floor, bytes({1, 1, 1, 1, 1, 1}));
}

TEST(LightGridFromLot, CountsTheFloorsOfTheStoreyAndOfTheCeilingAbove) {
    LotBuilder builder = withFloorGrid(4, 1, 3);
    builder.floor(1, 0, 0, 2, 7);  // the level's own floor, one quarter
    builder.floor(2, 1, 0, 3, -1); // the ceiling
    builder.floor(0, 2, 0, 1, 5);  // the floor below counts for nothing
    // Level 1 looks at storeys 1 and 2. Any value but 0 counts, -1 included, and one quarter is
    // enough for the whole tile.
    LevelInput input = fromLot(builder.lot(), 1, {});
    EXPECT_EQ(input.level, 1);
    EXPECT_EQ(input.floor, bytes({1, 1, 0, 0}));
}

TEST(LightGridFromLot, ReadsABasementFromTheLowestStorey) {
    LotBuilder withoutBasement = withFloorGrid(2, 1, 2);
    withoutBasement.floor(0, 0, 0, 0, 3);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(isEmpty(fromLot(withoutBasement.lot(), -1, {})));
    // A level below the lowest storey is simply absent, which is no reason for a warning.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Storeys are counted from the lowest one, so with -1 as the lowest, index 0 is the basement
    // and index 1 the ground level.
    LotBuilder withBasement(2, 1, 2, -1);
    withBasement.floor(0, 0, 0, 0, 3); // the basement's floor
    LevelInput input = fromLot(withBasement.lot(), -1, {});
    EXPECT_EQ(input.level, -1);
    EXPECT_EQ(input.floor, bytes({1, 0}));
    EXPECT_TRUE(isEmpty(fromLot(withBasement.lot(), -2, {})));
}

TEST(LightGridFromLot, GivesNothingForALotWithoutAFloorGrid) {
    // No floor is placed, so the lot has no floor grid; that too gives an empty input without a
    // warning.
    LotBuilder builder(2, 2);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(isEmpty(fromLot(builder.lot(), 0, {})));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LightGridFromLot, WarnsOnceOfALevelPast64) {
    LotBuilder builder = withFloorGrid(2, 2);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(isEmpty(fromLot(builder.lot(), 64, {})));
    EXPECT_TRUE(isEmpty(fromLot(builder.lot(), 70, {})));
    EXPECT_EQ(test::occurrences(testing::internal::GetCapturedStderr(), kLotTooLarge), 1u);
    // Level 63 is the last one accepted, even on this lot of a single storey: a level above the
    // storeys still gives an input of the lot's size, unlike one below them.
    EXPECT_FALSE(isEmpty(fromLot(builder.lot(), 63, {})));
}

TEST(LightGridFromLot, WarnsOnceOfALotLargerThan256Tiles) {
    LotBuilder wide = withFloorGrid(257, 1);
    LotBuilder deep = withFloorGrid(1, 257);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(isEmpty(fromLot(wide.lot(), 0, {})));
    EXPECT_TRUE(isEmpty(fromLot(deep.lot(), 0, {})));
    // Width and depth are held to the same limit, and the two refusals together log one line.
    EXPECT_EQ(test::occurrences(testing::internal::GetCapturedStderr(), kLotTooLarge), 1u);
    EXPECT_EQ(fromLot(withFloorGrid(256, 1).lot(), 0, {}).width, 256);
}

} // namespace
} // namespace wrn::scene::lightgrid
