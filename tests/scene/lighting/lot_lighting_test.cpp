/*
 * Runs compute() on small lots and compares the floor grids, wall light and two grids of the
 * ground around the lot with numbers worked out by hand, or with a grid lit directly through
 * floorlight. LotBuilder makes the lot, Inputs points at it and carries the lamps and room
 * lookups, and marked() gives settings that can be told apart in the result. Inputs holds a bare
 * pointer to the lot, so the builder has to outlive the compute() call. aroundMargin and
 * FloorStops are also checked on their own, row by row.
 */
#include "scene/lighting/lot_lighting.h"

#include "scene/lighting/level_input.h"
#include "scene/lighting/light_grid.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::scene::lotlighting {
namespace {

using lotlighting_detail::FloorStops;
using test::LotBuilder;
using Rgb = std::array<float, 3>;

// Searched for in the captured stderr, so it has to match the emitted message word for word.
const std::string kTooManyLevels = "lot lighting: levels past 16 are left unlit";

// A lot with a floor grid of `storeys` storeys; the ground storey is floored everywhere when lit anyway.
LotBuilder floored(int sizeX, int sizeY, int storeys = 1, int lowestStorey = 0) {
    LotBuilder builder(sizeX, sizeY, storeys, lowestStorey);
    // Sets a single floor quarter in the far corner of the top storey: floored(4, 4, 20) puts
    // floor 1 in quarter 0 of tile (3, 3) on storey 19.
    builder.floor(storeys - 1, sizeX - 1, sizeY - 1, 0, 1);
    return builder;
}

// A lamp covering exactly one tile. The tests below read twice `bright` on that tile: 2 gives 4
// and 3 gives 6.
LightSource lampAt(int x, int y, float bright, int level = 0, std::int16_t room = 0) {
    LightSource light;
    light.color = {bright, bright, bright};
    light.level = level;
    light.room = room;
    light.minX = float(x);
    light.minY = float(y);
    light.maxX = float(x + 1);
    light.maxY = float(y + 1);
    light.falloff = 1;
    light.floorScale = 1;
    light.wallScale = 1;
    return light;
}

// Asks for all three, so a grid that has a size but no cells, or cells but no size, does not pass
// as empty.
bool isEmptyGrid(const floorlight::Grid& grid) { return grid.width == 0 && grid.height == 0 && grid.cells.empty(); }

// Numbers that differ from every default, so each one shows where it went.
Settings marked() {
    Settings s;
    s.insideFloorAmbient = 0.25f;
    s.outsideFloorAmbient = 0.5f;
    s.insideWallAmbient = 0.125f;
    s.outsideWallAmbient = 0.75f;
    s.insideAmbientColor = {0.2f, 0.4f, 0.6f};
    s.outsideAmbientColor = {0.8f, 0.6f, 0.4f};
    s.floorThreshold = 0.3f;
    s.wallThreshold = 0.35f;
    s.wallPropagationSteps = 7;
    s.brightWallFloorContribution = 0.9f;
    s.darkWallFloorContribution = 0.2f;
    s.removeOutsideAmbient = false;
    return s;
}

// Results are compared exactly, so this must multiply colour by strength in single floats, one
// channel at a time.
Rgb scaled(const Rgb& c, float k) { return {c[0] * k, c[1] * k, c[2] * k}; }

// One way of having no lot to light. nullLot is looked at first, so withGrids matters only when it
// is false; `name` becomes the test's suffix and must be unique and made of letters, digits or
// underscores.
struct EmptyCase {
    const char* name;
    bool nullLot;
    bool withGrids;
};

class LotLightingEmpty : public testing::TestWithParam<EmptyCase> {};

TEST_P(LotLightingEmpty, LightsNothingAndIsComplete) {
    const EmptyCase& row = GetParam();
    LotBuilder builder(8, 8); // grid 1 only: the smallest id is not 0
    content::Lot bare;
    Inputs in;
    in.lot = row.nullLot ? nullptr : row.withGrids ? &builder.lot() : &bare;
    // A lamp and working room lookups are supplied, so an empty result can only come from the lot.
    in.lights = {lampAt(2, 2, 1)};
    in.roomCount = 5;
    in.roomAt = [](int, float, float) { return std::int16_t(1); };
    in.quarterRoom = [](int, int, int, int) { return std::int16_t(1); };
    Result r = compute(in, marked());
    EXPECT_TRUE(r.floors.empty());
    EXPECT_TRUE(r.layout.runs.empty());
    EXPECT_TRUE(r.walls.runs.empty());
    EXPECT_TRUE(r.rooms.empty());
    EXPECT_TRUE(r.portalLights.empty());
    EXPECT_TRUE(isEmptyGrid(r.around));
    EXPECT_TRUE(isEmptyGrid(r.aroundUnlit));
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.firstLevel, 0);
    // These are not the 0.35, 7, 0.9 and 0.2 of marked(): without a lot to light the settings
    // never reach the walls, which keep their defaults.
    EXPECT_EQ(r.walls.threshold, 0.4f);
    EXPECT_EQ(r.walls.propagationSteps, 50);
    EXPECT_EQ(r.walls.brightFloorContribution, 1.0f);
    EXPECT_EQ(r.walls.darkFloorContribution, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Lots, LotLightingEmpty,
                         testing::Values(EmptyCase{"nullLot", true, false}, EmptyCase{"noGrids", false, false},
                                         EmptyCase{"noGridZero", false, true}),
                         [](const testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

TEST(LotLightingLevels, LightsSixteenOfTwentyStoreysAndSaysSoOnce) {
    LotBuilder builder = floored(4, 4, 20);
    Inputs in;
    in.lot = &builder.lot();
    // One capture spans both calls, so a single occurrence shows that the second call does not
    // repeat the message.
    testing::internal::CaptureStderr();
    Result first = compute(in, marked());
    Result second = compute(in, marked());
    EXPECT_EQ(test::occurrences(testing::internal::GetCapturedStderr(), kTooManyLevels), 1u);
    // Storeys 16 to 19 get no entry at all, not even an empty grid.
    ASSERT_EQ(first.floors.size(), 16u);
    EXPECT_EQ(second.floors.size(), 16u);
    for (std::size_t i = 0; i < first.floors.size(); ++i)
        EXPECT_EQ(first.floors[i].level, int(i));
}

TEST(LotLightingLevels, StartBelowGroundWhenTheGroundStoreyIsNotTheFirst) {
    LotBuilder builder = floored(4, 4, 2, -1);
    Inputs in;
    in.lot = &builder.lot();
    Result r = compute(in, marked());
    // A grid's index is its level minus firstLevel, so the ground storey of this lot is at index
    // 1.
    EXPECT_EQ(r.firstLevel, -1);
    ASSERT_EQ(r.floors.size(), 2u);
    EXPECT_EQ(r.floors[0].level, -1);
    EXPECT_EQ(r.floors[1].level, 0);
    EXPECT_EQ(r.floors[1].width, 4);
}

TEST(LotLightingLevels, KeepAnEmptyGridForALevelThatCannotBeLit) {
    LotBuilder builder = floored(300, 2, 2); // wider than any level may be
    Inputs in;
    in.lot = &builder.lot();
    // Keeps anything printed about the oversized level out of the test log; the text itself is not
    // checked.
    testing::internal::CaptureStderr();
    Result r = compute(in, marked());
    testing::internal::GetCapturedStderr();
    // Both entries stay in the list although neither is lit, so an index still maps to its level.
    ASSERT_EQ(r.floors.size(), 2u);
    EXPECT_TRUE(isEmptyGrid(r.floors[0]));
    EXPECT_TRUE(isEmptyGrid(r.floors[1]));
    EXPECT_TRUE(isEmptyGrid(r.around));
    EXPECT_TRUE(r.complete);
}

// An 8 x 8 lot with a walled room 1 from (2, 2) to (6, 6).
struct WalledRoom {
    // in.lot points into this object's own builder, so use the struct where it was constructed: a
    // copy's in.lot would still point at the first one's lot.
    LotBuilder builder = floored(8, 8);
    Inputs in;

    WalledRoom() {
        // Each wall starts where the one before it ends, which closes the square.
        builder.wall(1, 0, {2, 2}, {6, 2}, 1).wall(2, 0, {6, 2}, {6, 6}, 1);
        builder.wall(3, 0, {6, 6}, {2, 6}, 1).wall(4, 0, {2, 6}, {2, 2}, 1);
        in.lot = &builder.lot();
        // The bool turns into room id 1 or 0. The upper bounds are exclusive, so tile (5, 5) is in
        // room 1 and tile (6, 6) is in room 0, which agrees with the walls.
        in.roomAt = [](int, float x, float y) { return std::int16_t(x >= 2 && x < 6 && y >= 2 && y < 6); };
        in.quarterRoom = [](int, int x, int y, int) { return std::int16_t(x >= 2 && x < 6 && y >= 2 && y < 6); };
        // Counts room 0 as well as room 1.
        in.roomCount = 2;
    }
};

TEST(LotLightingPasses, GiveEveryGridAndTheWallsTheSettingsNumbers) {
    WalledRoom lot;
    lot.in.lights = {lampAt(3, 3, 1, 0, 1)};
    Settings s = marked();
    Result r = compute(lot.in, s);
    ASSERT_EQ(r.floors.size(), 1u);
    const floorlight::Grid& g = r.floors[0];
    EXPECT_EQ(g.insideAmbient, scaled(s.insideAmbientColor, 0.25f));
    EXPECT_EQ(g.outsideAmbient, scaled(s.outsideAmbientColor, 0.5f));
    EXPECT_EQ(g.threshold, 0.3f);
    EXPECT_EQ(g.steps, 7);
    EXPECT_FALSE(g.removeOutsideAmbient);
    EXPECT_EQ(r.walls.insideAmbient, scaled(s.insideAmbientColor, 0.125f));
    EXPECT_EQ(r.walls.outsideAmbient, scaled(s.outsideAmbientColor, 0.75f));
    EXPECT_EQ(r.walls.threshold, 0.35f);
    EXPECT_EQ(r.walls.propagationSteps, 7);
    EXPECT_EQ(r.walls.brightFloorContribution, 0.9f);
    EXPECT_EQ(r.walls.darkFloorContribution, 0.2f);
    // An 8 x 8 lot has a margin of 16, so both surrounding grids exist here. They take the same
    // outside floor ambient as the lot's own grid.
    for (const floorlight::Grid* grid : {&r.around, &r.aroundUnlit}) {
        EXPECT_EQ(grid->outsideAmbient, g.outsideAmbient);
        EXPECT_EQ(grid->threshold, 0.3f);
        EXPECT_EQ(grid->steps, 7);
    }
    EXPECT_FALSE(r.walls.runs.empty());
    EXPECT_EQ(r.layout.runs.size(), r.walls.runs.size());
}

TEST(LotLightingPasses, LightTheFloorAsOnePassOfTheLampsWithoutPortals) {
    LotBuilder builder = floored(8, 8);
    Inputs in;
    in.lot = &builder.lot();
    in.lights = {lampAt(3, 4, 2), lampAt(6, 1, 1)};
    Settings s = marked();
    Result r = compute(in, s);
    EXPECT_TRUE(r.portalLights.empty());
    EXPECT_TRUE(r.complete);
    // The expected grid gets its settings before it is lit, because the whole grid is compared,
    // settings and cells alike. The callback always answers true, as FloorStops does for the
    // ground level, the only one here.
    floorlight::Grid expected = lightgrid::build(lightgrid::fromLot(builder.lot(), 0, {}));
    expected.insideAmbient = scaled(s.insideAmbientColor, 0.25f);
    expected.outsideAmbient = scaled(s.outsideAmbientColor, 0.5f);
    expected.threshold = 0.3f;
    expected.steps = 7;
    expected.removeOutsideAmbient = false;
    floorlight::light(expected, in.lights, [](int, int, int) { return true; });
    ASSERT_EQ(r.floors.size(), 1u);
    EXPECT_EQ(r.floors[0], expected);
    // The middle of the first lamp's tile: brightness 2 gives 4, and neither the ambient nor the
    // second lamp raises it.
    EXPECT_EQ(floorlight::sample(r.floors[0], 3.5f, 4.5f), (Rgb{4, 4, 4}));
}

// The rows fit half of what the longer side leaves up to 256, with a cap of 16: 230 leaves 26 and
// gives 13, 64 leaves 192 and is capped, and 255 leaves 1, which halves to 0. Sizes of zero or
// less, or above 256, give 0.
TEST(AroundMargin, LeavesRoomUpToTwoHundredAndFiftySixTiles) {
    struct Row {
        int width, height, margin;
    };
    for (Row row :
         {Row{64, 64, 16}, Row{230, 100, 13}, Row{240, 200, 8}, Row{100, 240, 8}, Row{255, 10, 0}, Row{256, 256, 0},
          Row{256, 1, 0}, Row{0, 10, 0}, Row{10, 0, 0}, Row{-5, 10, 0}, Row{257, 10, 0}, Row{1, 1, 16}})
        EXPECT_EQ(aroundMargin(row.width, row.height), row.margin) << row.width << " x " << row.height;
}

TEST(LotLightingAround, LightsTheGroundAroundTheLotShiftedByTheMargin) {
    LotBuilder builder = floored(64, 64);
    Inputs in;
    in.lot = &builder.lot();
    in.lights = {lampAt(2, 3, 3)};
    Settings s = marked();
    Result r = compute(in, s);
    // 64 tiles plus a margin of 16 on either side.
    ASSERT_EQ(r.around.width, 96);
    ASSERT_EQ(r.around.height, 96);
    // Lot point (2.5, 3.5) lies at (18.5, 19.5) once the margin is added.
    EXPECT_EQ(floorlight::sample(r.around, 18.5f, 19.5f), (Rgb{6, 6, 6}));
    EXPECT_EQ(floorlight::sample(r.around, 18.5f, 19.5f), floorlight::sample(r.floors[0], 2.5f, 3.5f));
    // The same numbers without the shift name a spot out in the margin. It would read 6 if the
    // lamp had been placed without adding the margin.
    EXPECT_LT(floorlight::sample(r.around, 2.5f, 3.5f)[0], 6);
    // Off the lot, where the lot's grid has no cell, the margin still carries the lamp's light.
    EXPECT_GT(floorlight::sample(r.around, 15.5f, 19.5f)[0], floorlight::sample(r.around, 80.5f, 80.5f)[0]);
    ASSERT_EQ(r.aroundUnlit.cells.size(), r.around.cells.size());
    for (const floorlight::Cell& cell : r.aroundUnlit.cells)
        for (const floorlight::Half& half : cell.halves)
            if (half.present) {
                // Asserts rather than expects, so that one wrong grid stops at its first bad half
                // instead of reporting every one.
                ASSERT_EQ(half.color, r.aroundUnlit.outsideAmbient);
            }
}

TEST(LotLightingAround, StaysEmptyWithoutAMargin) {
    LotBuilder builder = floored(255, 10);
    Inputs in;
    in.lot = &builder.lot();
    in.lights = {lampAt(2, 3, 3)};
    Result r = compute(in, marked());
    // At 255 tiles the margin comes to 0. That drops the surrounding grids only; the lot's own
    // floor is still there at full width.
    EXPECT_TRUE(isEmptyGrid(r.around));
    EXPECT_TRUE(isEmptyGrid(r.aroundUnlit));
    ASSERT_EQ(r.floors.size(), 1u);
    EXPECT_EQ(r.floors[0].width, 255);
}

TEST(LotLightingAround, AsksWhetherFloorsStopLightAtLotPoints) {
    // An upper floor over lot tile (3, 3) only: a lamp above lights the ground around it but not under it.
    LotBuilder builder = floored(64, 64, 2);
    for (int q = 0; q < 4; ++q)
        builder.floor(1, 3, 3, q, 1).quarterFlag(1, 3, 3, q, 1);
    Inputs in;
    in.lot = &builder.lot();
    LightSource lamp = lampAt(2, 3, 3, 1);
    // The lamp now spans x 2 to 5 on storey 1: the tile with the upper floor and one open tile on
    // either side.
    lamp.maxX = 5;
    in.lights = {lamp};
    Result r = compute(in, marked());
    const int m = 16;
    EXPECT_EQ(floorlight::sample(r.around, 2.5f + m, 3.5f + m), (Rgb{6, 6, 6}));
    EXPECT_EQ(floorlight::sample(r.around, 4.5f + m, 3.5f + m), (Rgb{6, 6, 6}));
    EXPECT_LT(floorlight::sample(r.around, 3.5f + m, 3.5f + m)[0], 6);
    // Tile (3, 3) of the lot is tile (19, 19) of the surrounding grid. Asking about floors at the
    // shifted point would miss the upper floor and leave this tile as bright as its neighbours.
    EXPECT_EQ(floorlight::sample(r.around, 3.5f + m, 3.5f + m), floorlight::sample(r.floors[0], 3.5f, 3.5f));
}

// Tile (2, 2) of storey 1: floors in quarters 0 to 2, open ground flagged in quarters 0, 2 and 3.
LotBuilder stopLot() {
    // Only quarters 0 and 2 have both a floor and a flag. Quarter 1 has a floor without a flag,
    // quarter 3 a flag without a floor, and quarter 2's flag of 5 shows that values other than 1
    // count.
    LotBuilder builder = floored(8, 8, 2);
    const std::array<std::int16_t, 4> floors{1, 2, 3, 0};
    const std::array<std::uint8_t, 4> flags{1, 0, 5, 1};
    for (int q = 0; q < 4; ++q)
        builder.floor(1, 2, 2, q, floors[std::size_t(q)]).quarterFlag(1, 2, 2, q, flags[std::size_t(q)]);
    return builder;
}

struct StopCase {
    int level;
    float x;
    float y;
    bool stops;
};

TEST(FloorStops, StopLightOnTheGroundAndWhereAFlaggedUpperFloorIs) {
    LotBuilder builder = stopLot();
    const FloorStops stops(builder.lot());
    // Level 0 stops light everywhere, even off the lot or at NaN; other levels answer false there,
    // as do levels 2 and -1, which this lot lacks. A tile is cut along its diagonals: (2.1, 2.5)
    // is in quarter 0 and (2.9, 2.5) in the other stopping quarter. The rows from (2.0, 2.0) on
    // pin down which quarter owns a point on a diagonal, the centre belonging to one that lets
    // light through.
    const std::vector<StopCase> rows{
        {0, -3, 5000, true},     {0, 2.5f, 2.5f, true},   {0, NAN, 0, true},       {1, -0.5f, 2.5f, false},
        {1, 4096, 2.5f, false},  {1, 2.5f, 4096, false},  {1, NAN, 2.5f, false},   {1, 10.5f, 2.5f, false},
        {1, 2.1f, 2.5f, true},   {1, 2.5f, 2.9f, false},  {1, 2.9f, 2.5f, true},   {1, 2.5f, 2.1f, false},
        {1, 2.0f, 2.0f, true},   {1, 2.5f, 2.5f, false},  {1, 2.75f, 2.25f, true}, {1, 2.25f, 2.75f, false},
        {1, 2.0f, 2.99f, true},  {1, 2.99f, 2.0f, false}, {1, 3.5f, 2.5f, false},  {2, 2.1f, 2.5f, false},
        {-1, 2.1f, 2.5f, false},
    };
    for (const StopCase& row : rows)
        EXPECT_EQ(stops(row.level, row.x, row.y), row.stops) << row.level << " " << row.x << " " << row.y;
}

TEST(FloorStops, NeedBothGridsInTheirCellSizes) {
    const StopCase inQuarter0{1, 2.1f, 2.5f, false};
    LotBuilder noFlags = stopLot();
    noFlags.lot().grids.erase(LotBuilder::kQuarterFlagGrid);
    LotBuilder wideFlags = stopLot();
    array3d::Array3D& flags = wideFlags.lot().grids.at(LotBuilder::kQuarterFlagGrid);
    // The cell array is doubled along with the cell size and filled with ones, so the unexpected
    // cell size is the only thing that can turn the answer to false.
    flags.cellSize = 8;
    flags.cells.assign(flags.cells.size() * 2, 1);
    LotBuilder wideFloors = stopLot();
    array3d::Array3D& floors = wideFloors.lot().grids.at(LotBuilder::kFloorGrid);
    floors.cellSize = 16;
    floors.cells.assign(floors.cells.size() * 2, 1);
    for (LotBuilder* lot : {&noFlags, &wideFlags, &wideFloors}) {
        const FloorStops stops(lot->lot());
        EXPECT_FALSE(stops(inQuarter0.level, inQuarter0.x, inQuarter0.y));
        // The ground needs neither grid to stop light.
        EXPECT_TRUE(stops(0, inQuarter0.x, inQuarter0.y));
    }
}

} // namespace
} // namespace wrn::scene::lotlighting
