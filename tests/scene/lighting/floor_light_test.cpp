/*
 * Checks how `light` lights the floor grid of a level and how `sample` reads it. A run sets the
 * present halves of the cells to their ambient colour, puts the lights on the halves of their room
 * inside their rectangle, then spreads them over `steps` steps. Tests of the first part use 0
 * steps to keep spreading out of the result. A tile is 2 by 2 cells and a cell has two halves, so
 * tile coordinates double into cell coordinates. Expected values often come from the same helpers
 * run without lights.
 */
#include "scene/lighting/floor_light.h"

#include "scene/lighting/level_input.h"
#include "scene/lighting/light_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace wrn::scene::floorlight {
namespace {

using lightgrid::LevelInput;
using test::openLevel;
using test::tileByte;
using Color = std::array<float, 3>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Binary fractions, so doubling them in `sample` and comparing for equality is exact. The two
// colours differ in each channel, which shows which ambient a half was given.
constexpr Color kInside{0.125f, 0.25f, 0.375f};
constexpr Color kOutside{0.0625f, 0.03125f, 0.5f};

// The result of `at` is not checked for null here, so the cell must lie on the grid.
const Half& half(const Grid& grid, int cx, int cy, int side = 0) { return grid.at(cx, cy)->halves[std::size_t(side)]; }

Grid gridOf(const LevelInput& input, int steps = 50) {
    Grid grid = lightgrid::build(input);
    grid.insideAmbient = kInside;
    grid.outsideAmbient = kOutside;
    grid.steps = steps;
    return grid;
}

// A light of room 1 on the grid's level, spreading with falloff 1, over a rectangle in tiles.
LightSource lamp(float minX, float minY, float maxX, float maxY, Color color = {1, 2, 3}) {
    LightSource light;
    light.color = color;
    light.room = 1;
    light.minX = minX;
    light.minY = minY;
    light.maxX = maxX;
    light.maxY = maxY;
    light.falloff = 1;
    light.floorScale = 1;
    return light;
}

// The grid as `light` leaves it with no lights: every present half at its ambient colour.
Grid ambientOf(Grid grid) {
    // `grid` is the function's own copy, so the caller's grid stays as it was.
    EXPECT_TRUE(light(grid, {}, {}));
    return grid;
}

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(FloorLightDeposit, PutsTheLightOnTheHalvesOfItsRoomInItsRectangle) {
    // Tile (2, 5), cells 4..5 by 10..11, is split by a rising diagonal between room 1 and room 2; the tiles
    // with x below 1 are outdoors.
    LevelInput input = openLevel(4, 8);
    tileByte(input.wallSides, input, 2, 5) = lightgrid::kRisingDiagonal;
    input.roomAt = [](float x, float y) -> std::int16_t {
        if (x > 2 && x < 3 && y > 5 && y < 6) return x - 2 > y - 5 ? 1 : 2;
        return x < 1 ? 0 : 1;
    };
    Grid grid = gridOf(input, 0);
    LightSource light = lamp(2, 5, 3, 6);
    light.floorScale = 0.5f;
    // The local variable `light` hides the function, hence the qualified name.
    ASSERT_TRUE(floorlight::light(grid, {light}, {}));
    Grid expected = ambientOf(gridOf(input, 0));
    // Side 0 is lit in all four cells, also in cell (4, 11), which lies wholly on the room 2 side
    // of the diagonal: the room goes by the tile's side, not by where the cell lies. The colour is
    // {1, 2, 3} times the floor scale 0.5 and takes the ambient's place instead of adding to it.
    for (int cy = 10; cy <= 11; ++cy)
        for (int cx = 4; cx <= 5; ++cx)
            expected.at(cx, cy)->halves[0].color = {0.5f, 1, 1.5f};
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 8; ++cx)
            for (int side = 0; side < 2; ++side)
                EXPECT_EQ(half(grid, cx, cy, side).color, half(expected, cx, cy, side).color)
                    << cx << "," << cy << " half " << side;
    EXPECT_EQ(half(grid, 4, 10, 1).color, kInside);
    EXPECT_EQ(half(grid, 0, 0).color, kOutside);
}

// Each end becomes a cell before the two are ordered, so reversed ends reach one cell further each way.
struct RectCase {
    const char* name;
    float minX, maxX;
    int x0, x1; // the cell columns lit; x1 < x0 for none
};

class FloorLightRectangle : public testing::TestWithParam<RectCase> {};

TEST_P(FloorLightRectangle, LimitsOrdersAndClipsItsEnds) {
    const RectCase& row = GetParam();
    Grid grid = gridOf(openLevel(4, 1), 0);
    ASSERT_TRUE(light(grid, {lamp(row.minX, 0, row.maxX, 1)}, {}));
    for (int cx = 0; cx < 8; ++cx) {
        bool lit = cx >= row.x0 && cx <= row.x1;
        EXPECT_EQ(half(grid, cx, 0).color, (lit ? Color{1, 2, 3} : kInside)) << cx;
        EXPECT_EQ(half(grid, cx, 1).color, half(grid, cx, 0).color) << cx;
    }
}

// A low end lands on cell 2 * min and a high end on the cell before 2 * max: 1 and 2.5 give cells
// 2 and 4, while reversed they give 5 and 1, so columns 1 to 5. The single point 2 gives 4 and 3
// and lights both. A NaN end acts like one before column 0, so next to a 1 it lights from column 0
// on, and two of them light nothing. The range 5 to 9 is clipped away, not clamped to the last
// column.
INSTANTIATE_TEST_SUITE_P(
    Ends, FloorLightRectangle,
    testing::Values(RectCase{"inside", 1, 2.5f, 2, 4}, RectCase{"reversedOrdersTheCellEnds", 2.5f, 1, 1, 5},
                    RectCase{"onePoint", 2, 2, 3, 4}, RectCase{"farBothWays", -100, 1000, 0, 7},
                    RectCase{"huge", -1e30f, 1e30f, 0, 7}, RectCase{"infinite", -kInf, kInf, 0, 7},
                    RectCase{"notANumberLow", kNaN, 1, 0, 1}, RectCase{"notANumberHigh", 1, kNaN, 0, 2},
                    RectCase{"bothNotANumber", kNaN, kNaN, 0, -1}, RectCase{"offTheGrid", 5, 9, 0, -1}),
    [](const testing::TestParamInfo<RectCase>& info) { return info.param.name; });

// These lights are dropped silently and the call still gives true, unlike a light too far above
// the grid, which is warned of.
TEST(FloorLightDeposit, IgnoresALightWithoutAFiniteFalloffOrBelowTheGrid) {
    Grid fresh = ambientOf(gridOf(openLevel(2, 2)));
    LightSource unending = lamp(0, 0, 2, 2);
    unending.falloff = kNaN;
    LightSource infinite = lamp(0, 0, 2, 2);
    infinite.falloff = kInf;
    LightSource below = lamp(0, 0, 2, 2);
    below.level = -1;
    Grid grid = gridOf(openLevel(2, 2));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(light(grid, {unending, infinite, below}, {}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(grid, fresh);
}

TEST(FloorLightLevels, LosesItsShareForEachLevelItPassesDown) {
    struct Case {
        int levelsAbove;
        float interFloorFalloff;
        float reached; // share of the colour on the grid
    };
    // Each level passed keeps 1 - falloff of what is left, so two levels at 0.5 give 0.5 * 0.5 =
    // 0.25. A falloff of 1 or more leaves nothing, and the cells stay at the ambient instead of
    // turning black or negative. The last row is the greatest distance still lit.
    for (Case row : {Case{1, 0.5f, 0.5f}, Case{2, 0.5f, 0.25f}, Case{1, 1, 0}, Case{1, 2, 0}, Case{32, 0, 1}}) {
        Grid grid = gridOf(openLevel(2, 1), 0);
        LightSource light = lamp(0, 0, 2, 1, {2, 4, 8});
        light.level = row.levelsAbove;
        light.interFloorFalloff = row.interFloorFalloff;
        ASSERT_TRUE(floorlight::light(grid, {light}, {}));
        Color expected = row.reached == 0 ? kInside : Color{2 * row.reached, 4 * row.reached, 8 * row.reached};
        for (int cx = 0; cx < 4; ++cx)
            EXPECT_EQ(half(grid, cx, 1).color, expected) << row.levelsAbove << " " << row.interFloorFalloff;
    }
}

TEST(FloorLightLevels, KeepsTheLightOffTheCellsWhereAFloorAboveStopsIt) {
    Grid grid = gridOf(openLevel(2, 1), 0);
    // The light passes the floors of levels 5 and 4 on its way to level 3. The grid's own floor is
    // where it lands, so that level must not be asked about.
    grid.level = 3;
    LightSource light = lamp(0, 0, 2, 1);
    light.level = 5;
    std::vector<std::array<int, 3>> asked;
    StopsLight stops = [&](int cx, int cy, int level) {
        asked.push_back({cx, cy, level});
        return cx == 1 && cy == 0 && level == 4;
    };
    ASSERT_TRUE(floorlight::light(grid, {light}, stops));
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 4; ++cx)
            EXPECT_EQ(half(grid, cx, cy).color, (cx == 1 && cy == 0 ? kInside : Color{1, 2, 3})) << cx << "," << cy;
    for (const auto& question : asked)
        EXPECT_TRUE(question[2] == 5 || question[2] == 4) << question[2];
}

TEST(FloorLightLevels, WarnsOnceOfALightMoreThan32LevelsAbove) {
    Grid grid = gridOf(openLevel(2, 2));
    Grid fresh = ambientOf(grid);
    LightSource light = lamp(0, 0, 2, 2);
    light.level = 33;
    testing::internal::CaptureStderr();
    // Two lights in one call and one more in the next must give a single line, so the warning has
    // to be remembered between calls.
    EXPECT_TRUE(floorlight::light(grid, {light, light}, {}));
    EXPECT_TRUE(floorlight::light(grid, {light}, {}));
    EXPECT_EQ(test::occurrences(testing::internal::GetCapturedStderr(),
                                "floor light: a light more than 32 levels above a floor leaves it unlit"),
              1u);
    EXPECT_EQ(grid, fresh);
}

TEST(FloorLightSpread, PullsAFixedShareOfTheNeighboursLightPerStep) {
    Grid grid = gridOf(openLevel(2, 2), 1);
    // With no ambient and a light of 1, a neighbour's colour after one step is the pulled share
    // itself.
    grid.insideAmbient = {};
    ASSERT_TRUE(light(grid, {lamp(0, 0, 0.5f, 0.5f, {1, 1, 1})}, {}));
    EXPECT_EQ(half(grid, 0, 0).color[0], 1.0f);
    for (std::size_t c = 0; c < 3; ++c) {
        // Bit patterns pin the result to its last place, so even a reordered float operation can
        // show up. The diagonal neighbour gets less than the two that share an edge with the lit
        // cell.
        EXPECT_EQ(bits(half(grid, 1, 0).color[c]), bits(0.7242857217788696f));
        EXPECT_EQ(bits(half(grid, 0, 1).color[c]), bits(0.7242857217788696f));
        EXPECT_EQ(bits(half(grid, 1, 1).color[c]), bits(0.651025652885437f));
    }
}

TEST(FloorLightSpread, StaysOnItsSideOfWallsAndOffBareTiles) {
    // Tiles 0 and 1 share a wall, tile 3 has no floor; the light starts on tile 1 and reaches only tile 2.
    LevelInput input = openLevel(5, 1);
    tileByte(input.wallSides, input, 0, 0) = lightgrid::kHighXEdge;
    tileByte(input.wallSides, input, 1, 0) = lightgrid::kLowXEdge;
    tileByte(input.floor, input, 3, 0) = 0;
    Grid grid = gridOf(input);
    ASSERT_TRUE(light(grid, {lamp(1, 0, 2, 1)}, {}));
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx : {0, 1, 8, 9})
            EXPECT_EQ(half(grid, cx, cy).color, kInside) << cx;
        // The bare tile's halves are not present, so they stay black instead of taking the
        // ambient. Tile 4 behind it has a floor but gets no light across the gap.
        for (int cx : {6, 7})
            EXPECT_EQ(half(grid, cx, cy).color, Color{}) << cx;
        for (int cx : {4, 5})
            EXPECT_GT(half(grid, cx, cy).color[0], kInside[0]) << cx;
    }
}

TEST(FloorLightSpread, StaysOnItsSideOfADiagonalWall) {
    // A rising wall from corner (0, 0) to (4, 4); room 1 lies on the high-x side.
    LevelInput input = openLevel(4, 4);
    // The four diagonals meet only at tile corners, so this also checks that no light slips
    // through between two of them.
    for (int i = 0; i < 4; ++i)
        tileByte(input.wallSides, input, i, i) = lightgrid::kRisingDiagonal;
    input.roomAt = [](float x, float y) { return std::int16_t(x > y ? 1 : 2); };
    Grid grid = gridOf(input);
    ASSERT_TRUE(light(grid, {lamp(3, 0, 4, 1)}, {}));
    // `sample` doubles the stored colour, so an unlit point reads twice the ambient. The two lit
    // points lie at the two ends of the wall on its low-y side.
    EXPECT_GT(sample(grid, 0.9f, 0.1f)[0], 2 * kInside[0]);
    EXPECT_GT(sample(grid, 3.9f, 3.1f)[0], 2 * kInside[0]);
    for (auto [x, y] : {std::pair{0.1f, 0.9f}, {3.1f, 3.9f}, {0.5f, 3.5f}, {2.2f, 2.8f}})
        EXPECT_EQ(sample(grid, x, y)[0], 2 * kInside[0]) << x << "," << y;
}

// A corridor 16 tiles long lit at both ends, spread with these falloffs.
Grid litCorridor(std::vector<float> falloffs) {
    Grid grid = gridOf(openLevel(16, 1));
    grid.insideAmbient = {};
    std::vector<LightSource> lights;
    // A falloff of 0 leaves that end's lamp out. The lamps cover columns 0 and 31 of the 32.
    if (falloffs[0] > 0) lights.push_back(lamp(0, 0, 0.5f, 1, {1, 1, 1}));
    if (falloffs[1] > 0) lights.push_back(lamp(15.5f, 0, 16, 1, {1, 1, 1}));
    // With the first lamp left out, the only light in the list is the second one, so it takes the
    // second falloff.
    for (std::size_t i = 0; i < lights.size(); ++i)
        lights[i].falloff = falloffs[falloffs[0] > 0 ? i : 1];
    EXPECT_TRUE(light(grid, lights, {}));
    return grid;
}

TEST(FloorLightSpread, SpreadsLightsOfNearlyOneFalloffAsOneGroup) {
    // Both orders match the run at 2.0, so a group spreads at its smallest falloff whichever lamp
    // is listed first.
    EXPECT_EQ(litCorridor({2.0f, 2.005f}), litCorridor({2.0f, 2.0f}));
    EXPECT_EQ(litCorridor({2.005f, 2.0f}), litCorridor({2.0f, 2.0f}));
}

TEST(FloorLightSpread, SpreadsLightsOfDifferentFalloffsApart) {
    Grid apart = litCorridor({2.0f, 2.02f});
    EXPECT_NE(apart, litCorridor({2.0f, 2.0f}));
    // `nearEnd` has only the lamp at x = 15.5 and `farEnd` only the one at x = 0. Next to each
    // lamp the run with both must equal the run with that lamp alone, so neither falloff has
    // touched the other.
    Grid nearEnd = litCorridor({0, 2.02f});
    Grid farEnd = litCorridor({2.0f, 0});
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            EXPECT_EQ(half(apart, cx, cy).color, half(farEnd, cx, cy).color) << cx;
            EXPECT_EQ(half(apart, 31 - cx, cy).color, half(nearEnd, 31 - cx, cy).color) << 31 - cx;
        }
    }
}

TEST(FloorLight, StartsAgainFromTheAmbientColoursEachTime) {
    Grid grid = gridOf(openLevel(6, 6));
    std::vector<LightSource> lights{lamp(0, 0, 1, 1), lamp(4, 4, 6, 5, {3, 0, 1})};
    lights[1].falloff = 0.5f;
    Grid fresh = grid;
    ASSERT_TRUE(light(grid, lights, {}));
    // The second run must not build on the light of the first; `fresh` is lit just once.
    ASSERT_TRUE(light(grid, lights, {}));
    ASSERT_TRUE(light(fresh, lights, {}));
    EXPECT_EQ(grid, fresh);
    Grid relit = grid;
    ASSERT_TRUE(light(relit, {}, {}));
    EXPECT_EQ(relit, ambientOf(gridOf(openLevel(6, 6))));
}

TEST(FloorLight, LeavesAGridThatDoesNotFitAlone) {
    Grid grid = gridOf(openLevel(2, 2));
    // One cell short of 4 by 4, so `fits` fails and `light` leaves the grid untouched, still
    // giving true.
    grid.cells.pop_back();
    Grid before = grid;
    EXPECT_TRUE(light(grid, {lamp(0, 0, 2, 2)}, {}));
    EXPECT_EQ(grid, before);
    EXPECT_FALSE(grid.fits());
    EXPECT_EQ(grid.at(0, 0), &grid.cells[0]);
    EXPECT_EQ(grid.at(3, 3), nullptr); // past the cells kept
    // A column outside the width must give null, not a cell of a neighbouring row.
    EXPECT_EQ(grid.at(4, 0), nullptr);
    EXPECT_EQ(grid.at(-1, 0), nullptr);
}

struct SampleCase {
    const char* name;
    float x, y;
    int diagonal;     // of tile 1
    int cx, cy, side; // the half read; cx -1 for (0, 0, 0)
};

class FloorLightSample : public testing::TestWithParam<SampleCase> {};

TEST_P(FloorLightSample, ReadsTwiceTheHalfUnderThePoint) {
    const SampleCase& row = GetParam();
    LevelInput input = openLevel(3, 1);
    tileByte(input.floor, input, 2, 0) = 0;
    if (row.diagonal == 1) tileByte(input.wallSides, input, 1, 0) = lightgrid::kFallingDiagonal;
    if (row.diagonal == 2) tileByte(input.wallSides, input, 1, 0) = lightgrid::kRisingDiagonal;
    Grid grid = lightgrid::build(input);
    // The colour spells out which half was read. The added 0.5 keeps side 0 of cell (0, 0) from
    // looking like the black of a miss. The bare tile is painted too, so its black result shows
    // that `sample` goes by the floor and not by the stored colour.
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 6; ++cx)
            for (int side = 0; side < 2; ++side)
                grid.at(cx, cy)->halves[std::size_t(side)].color = {float(cx), float(cy), float(side) + 0.5f};
    Color expected{};
    if (row.cx >= 0) expected = {2.0f * float(row.cx), 2.0f * float(row.cy), 2.0f * (float(row.side) + 0.5f)};
    EXPECT_EQ(sample(grid, row.x, row.y), expected);
}

// Coordinates double and round down, so 0.5 is in cell 1, and the width 3 and height 1 are already
// outside. On tile 1 the sides part where (x - 1) + y is 1 for a falling diagonal and where x - 1
// equals y for a rising one; a point on the line counts as side 1.
INSTANTIATE_TEST_SUITE_P(
    Points, FloorLightSample,
    testing::Values(
        SampleCase{"cellCorner", 0, 0, 0, 0, 0, 0}, SampleCase{"tileMiddle", 0.5f, 0.5f, 0, 1, 1, 0},
        SampleCase{"lowQuarter", 0.25f, 0.75f, 0, 0, 1, 0}, SampleCase{"pastTheWidth", 3, 0.5f, 0, -1, 0, 0},
        SampleCase{"pastTheHeight", 0.5f, 1, 0, -1, 0, 0}, SampleCase{"belowZero", -0.1f, 0.5f, 0, -1, 0, 0},
        SampleCase{"notANumber", kNaN, 0.5f, 0, -1, 0, 0}, SampleCase{"bareTile", 2.5f, 0.5f, 0, -1, 0, 0},
        SampleCase{"fallingLowSide", 1.2f, 0.2f, 1, 2, 0, 0}, SampleCase{"fallingJustLow", 1.45f, 0.45f, 1, 2, 0, 0},
        SampleCase{"fallingHighSide", 1.4f, 0.7f, 1, 2, 1, 1}, SampleCase{"fallingOnTheLine", 1.4f, 0.6f, 1, 2, 1, 1},
        SampleCase{"risingLowYSide", 1.7f, 0.6f, 2, 3, 1, 0}, SampleCase{"risingHighYSide", 1.6f, 0.7f, 2, 3, 1, 1},
        SampleCase{"risingOnTheLine", 1.25f, 0.25f, 2, 2, 0, 1}),
    [](const testing::TestParamInfo<SampleCase>& info) { return info.param.name; });

TEST(FloorLightSampleAmbient, TakesTheOutsideAmbientOffOutdoorHalvesWhenAsked) {
    LevelInput input = openLevel(2, 1);
    input.roomAt = [](float x, float) { return std::int16_t(x < 1 ? 0 : 1); };
    Grid grid = gridOf(input);
    grid.removeOutsideAmbient = true;
    ASSERT_TRUE(light(grid, {}, {}));
    EXPECT_EQ(sample(grid, 0.5f, 0.5f), Color{});
    EXPECT_EQ(sample(grid, 1.5f, 0.5f), (Color{2 * kInside[0], 2 * kInside[1], 2 * kInside[2]}));
    // The flag acts in `sample`: changing it changes the result without another call of `light`.
    grid.removeOutsideAmbient = false;
    EXPECT_EQ(sample(grid, 0.5f, 0.5f), (Color{2 * kOutside[0], 2 * kOutside[1], 2 * kOutside[2]}));
}

} // namespace
} // namespace wrn::scene::floorlight
