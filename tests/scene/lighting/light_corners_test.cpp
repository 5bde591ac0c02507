/*
 * Checks how right turns between wall runs are blended toward the ambient light, on the panel
 * texels of the walls and on the cells of the floor. The fixtures make a small Walls or Grid, a
 * copy is kept, the blend changes the original in place, and the result is compared with values
 * worked out again from the copy. The two halves meet in corners(), which turns the links and
 * angles of the runs into the Corner list that blendFloor takes. Blended values are compared for
 * exact equality, so the helpers repeat the order of rounding as well as the formula.
 */
#include "scene/lighting/light_corners.h"

#include "scene/lighting/level_input.h"
#include "scene/lighting/light_grid.h"
#include "scene/lighting/wall_runs.h"
#include "scene/lighting/walls_by_hand.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

namespace wrn::scene::lightcorners {
namespace {

using walllight::Pixel;
using WallRun = walllight::Run;
using walllight::Walls;
using Color = std::array<float, 3>;

const float kHalfPi = 1.5707964f;

// Panel column c of run r, row 3, before and after; every panel texel starts at 100 + c.
Pixel panelTexel(const WallRun& run, int column, int row = 3) {
    // Each segment holds four of the run's columns, so panel column 6 is column 2 of segment 1.
    // The column must stay below four times the number of segments.
    return run.segments[std::size_t(column / 4)].padded[std::size_t(column % 4)][std::size_t(row)];
}

// Run 1 of n segments at angle 0, lamplit; run 0 before it at the angle given, not lamplit.
Walls turnInto(int n, float beforeAngle, bool beforeLit = false) {
    Walls walls;
    walls.insideAmbient = {0.5f, 0.25f, 1};
    walls.outsideAmbient = {0, 0, 0};
    walls.runs.push_back(walllight::test::straightRun(2, 0, 0, 0, 1));
    walls.runs.push_back(walllight::test::straightRun(n, 0, 2, 1, 0));
    walls.runs[0].angle = beforeAngle;
    walls.runs[0].lamplit = beforeLit;
    // The links are indices into runs, with -1 for no neighbour. Both directions are set so that
    // the two runs agree on which comes first.
    walls.runs[0].next = 1;
    walls.runs[1].previous = 0;
    walls.runs[1].lamplit = true;
    // The values restart with each segment, so panel column 4 begins as 100, 90, 80 just like
    // column 0. The channels differ from one another, so a swap of two of them would show.
    for (WallRun& run : walls.runs)
        for (walllight::Segment& segment : run.segments)
            for (std::size_t c = 0; c < 4; ++c)
                segment.padded[c].fill(Pixel{std::uint8_t(100 + c), std::uint8_t(90 + c), std::uint8_t(80 + c), 255});
    return walls;
}

// Gives the eighth of a full turn that a corner faces, from the angle a of the run before it and
// the angle b of the run after. For a = pi/2 and b = 0, t is pi/4, v is about 1.178, v times 4/pi
// is 1.5, the floor is 1, and 1 + 6 gives octant 7.
std::uint8_t octantOfTurn(float a, float b) {
    const auto t = float((double(a) - 3.1415927410125732 + double(b)) * -0.5);
    // Adding pi/8, half an octant, makes the floor below round to the nearest octant. fmod keeps
    // the sign of its input, so v can be negative; floor and the mask with 7 still bring that into
    // 0 to 7, where truncating toward zero would land one octant off.
    const double v = std::fmod(double(t) + 0.39269909262657166, 6.2831854820251465);
    return std::uint8_t((static_cast<std::int64_t>(std::floor(v * 1.2732394933700562)) + 6) & 7);
}

// T - ((o x m) >> 16), held to a byte, for each byte of a pixel.
Pixel blended(Pixel old, const Color& ambient, float weight, int m) {
    // The weighted ambient is packed to bytes before the old pixel is added, so the two parts are
    // rounded separately. Adding them as floats and packing once could differ by one.
    const Pixel t = walllight::pack({ambient[0] * weight, ambient[1] * weight, ambient[2] * weight});
    const auto one = [m](std::uint8_t to, std::uint8_t o) {
        // m is negative, the kept share times -65536: -13108 keeps about 0.2 of the old byte and
        // -39322 about 0.6. The right shift rounds a negative product down, so subtracting it
        // rounds the kept share up.
        return std::uint8_t(std::clamp(int(to) - ((int(o) * m) >> 16), 0, 255));
    };
    return {one(t.b, old.b), one(t.g, old.g), one(t.r, old.r), one(t.a, old.a)};
}

TEST(LightCornersWalls, BlendTheColumnsNextToARightAngleTurnFromARunThatIsNotLamplit) {
    // Run 0 at pi/2 followed by run 1 at 0 is a change of -pi/2, which counts as a right turn.
    Walls walls = turnInto(3, kHalfPi);
    const Walls fresh = walls;
    blendWalls(walls);
    const Color& ambient = walls.insideAmbient;
    struct Case {
        int column;
        float weight;
        int m;
    };
    // The ambient takes 0.8 of the two columns nearest the turn and 0.4 of columns 2 and 4. Column
    // 3 is passed over, which the list of untouched columns below confirms.
    for (const Case c : {Case{0, 0.8f, -13108}, Case{1, 0.8f, -13108}, Case{2, 0.4f, -39322}, Case{4, 0.4f, -39322}})
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(panelTexel(walls.runs[1], c.column, row),
                      blended(panelTexel(fresh.runs[1], c.column, row), ambient, c.weight, c.m))
                << c.column << "," << row;
    EXPECT_EQ(panelTexel(walls.runs[1], 0).r, 102 + 17); // pack(0.4) is 102; 80 x 13108 >> 16 is 16.0, so 17
    for (int column : {3, 5, 6, 11})
        EXPECT_EQ(panelTexel(walls.runs[1], column), panelTexel(fresh.runs[1], column)) << column;
    // Only the lamplit run is changed; the run on the other side of the turn keeps its texels.
    EXPECT_EQ(walls.runs[0].segments[0].padded, fresh.runs[0].segments[0].padded);
    // The same turn is one corner, at the end of the run before it; a run without tiles makes none.
    EXPECT_EQ(corners(walls, {{{0, 0, 0}, {0, 1, 0}}, {{1, 2, 0}}}),
              (std::vector<Corner>{{0, 1, 0, octantOfTurn(kHalfPi, 0), false}}));
    EXPECT_TRUE(corners(walls, {{}, {{1, 2, 0}}}).empty());
}

TEST(LightCornersWalls, BlendTheLastColumnsBeforeATurnIntoTheNextRun) {
    // Run 1 at angle 0 turns into run 0 at -pi/2.
    Walls walls = turnInto(3, -kHalfPi);
    // Turns the chain round, so that run 1 comes first and its last columns, not its first, lie at
    // the turn. The angle of -pi/2 for run 0 keeps this a right turn.
    walls.runs[0].next = -1;
    walls.runs[1].previous = -1;
    walls.runs[1].next = 0;
    walls.runs[0].previous = 1;
    const Walls fresh = walls;
    blendWalls(walls);
    // The mirror image of the start of a run: counted back from column 11, the columns at distance
    // 0, 1, 2 and 4 change and the one at distance 3 does not.
    for (const int column : {11, 10, 9, 7})
        EXPECT_NE(panelTexel(walls.runs[1], column), panelTexel(fresh.runs[1], column)) << column;
    for (const int column : {8, 6, 0})
        EXPECT_EQ(panelTexel(walls.runs[1], column), panelTexel(fresh.runs[1], column)) << column;
    EXPECT_EQ(panelTexel(walls.runs[1], 11), blended(panelTexel(fresh.runs[1], 11), walls.insideAmbient, 0.8f, -13108));
}

// With a single segment there is no column 4, and the 0.4 blend falls on column 3 instead, which
// longer runs leave alone.
TEST(LightCornersWalls, BlendColumnThreeOfAOneSegmentRun) {
    Walls walls = turnInto(1, kHalfPi);
    const Walls fresh = walls;
    blendWalls(walls);
    EXPECT_EQ(panelTexel(walls.runs[1], 3), blended(panelTexel(fresh.runs[1], 3), walls.insideAmbient, 0.4f, -39322));
    EXPECT_EQ(panelTexel(walls.runs[1], 2), blended(panelTexel(fresh.runs[1], 2), walls.insideAmbient, 0.4f, -39322));
}

TEST(LightCornersWalls, LeaveLamplitPairsAndLeftTurnsAlone) {
    struct Case {
        const char* name;
        float beforeAngle;
        bool beforeLit;
    };
    // The last case misses a quarter turn by 0.095, just over the tolerance of about 0.0942 that
    // the square room test below applies. The other cases fail on the lamps or on the direction of
    // the turn.
    for (const Case c : {Case{"both lamplit", kHalfPi, true}, Case{"a left turn", -kHalfPi, false},
                         Case{"straight on", 0, false}, Case{"just outside the tolerance", kHalfPi + 0.095f, false}}) {
        Walls walls = turnInto(3, c.beforeAngle, c.beforeLit);
        const Walls fresh = walls;
        blendWalls(walls);
        for (std::size_t s = 0; s < 3; ++s)
            EXPECT_EQ(walls.runs[1].segments[s].padded, fresh.runs[1].segments[s].padded) << c.name;
        EXPECT_TRUE(corners(walls, {{{0, 0, 0}}, {{1, 2, 0}}}).empty()) << c.name;
    }
}

// An 8 by 8 level gives 16 by 16 cells, two along each side of a tile. Each cell gets its own
// colour, so a blend that reads or writes a neighbour's cell is caught, and the two ambients
// differ, so a mix-up between them is too.
floorlight::Grid paintedGrid() {
    floorlight::Grid grid = lightgrid::build(test::openLevel(8, 8));
    grid.insideAmbient = {0.25f, 0.5f, 0.75f};
    grid.outsideAmbient = {0.1f, 0.2f, 0.3f};
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 16; ++cx)
            for (floorlight::Half& half : grid.at(cx, cy)->halves)
                half.color = {1 + float(cx) / 7, 2 + float(cy) / 3, 0.3f};
    return grid;
}

// Ambient times w in float, plus the colour times 1 - w in double, rounded to float.
Color wideBlend(const Color& ambient, const Color& color, float w) {
    Color out{};
    // The ambient product is rounded to float before it is widened, while the colour product stays
    // in double until the sum. Doing both in one width can change the last bit and fail the exact
    // comparison.
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = float(double(ambient[c] * w) + double(color[c]) * (1.0 - double(w)));
    return out;
}

TEST(LightCornersFloor, BlendAFanOfCellsInFrontOfACorner) {
    const std::array<std::array<float, 4>, 4> weights{{{0.9098039f, 0.7411765f, 0.5137255f, 0.2745098f},
                                                       {0.7411765f, 0.5137255f, 0.2745098f, 0.0784314f},
                                                       {0.5137255f, 0.2745098f, 0.1333333f, 0.0235294f},
                                                       {0.2745098f, 0.0784314f, 0.0235294f, 0}}};
    floorlight::Grid grid = paintedGrid();
    const floorlight::Grid fresh = grid;
    blendFloor(grid, {{.x = 2, .y = 3, .level = 0, .octant = 3, .single = false}});
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 16; ++cx) {
            // Tile (2, 3) covers cells 4 to 5 by 6 to 7. For octant 3 the fan starts at cell (5,
            // 6) and spreads toward lower x and higher y, so cell (4, 8) is i = 1, j = 2 with
            // weight 0.2745098.
            const int i = 5 - cx, j = cy - 6;
            const floorlight::Cell& cell = *grid.at(cx, cy);
            const floorlight::Cell& before = *fresh.at(cx, cy);
            const bool fanned = i >= 0 && i < 4 && j >= 0 && j < 4;
            const Color expected =
                fanned ? wideBlend(grid.insideAmbient, before.halves[0].color, weights[std::size_t(i)][std::size_t(j)])
                       : before.halves[0].color;
            EXPECT_EQ(cell.halves[0].color, expected) << cx << "," << cy;
            // The second half is not present on a tile without a diagonal, and its colour must
            // stay as it was even inside the fan.
            EXPECT_EQ(cell.halves[1].color, before.halves[1].color) << cx << "," << cy;
        }
}

TEST(LightCornersFloor, BlendFourCellsOfASingleCorner) {
    floorlight::Grid grid = paintedGrid();
    // Gives the starting cell a second half, to show that both present halves are blended there
    // and that each picks its ambient by its own outdoor flag.
    grid.at(5, 6)->halves[1].present = 1;
    const floorlight::Grid fresh = grid;
    blendFloor(grid, {{.x = 2, .y = 3, .level = 0, .octant = 3, .single = true}});
    const Color& ambient = grid.insideAmbient;
    // The starting cell is worked out wholly in float, with 0.7254902 and 0.2745098 as two
    // separate factors, while its three neighbours follow wideBlend. Using one helper for all four
    // could miss by a rounding step.
    const auto floatBlend = [&](const floorlight::Half& half) {
        const Color& a = half.outdoor ? grid.outsideAmbient : grid.insideAmbient;
        return Color{a[0] * 0.7254902f + half.color[0] * 0.2745098f, a[1] * 0.7254902f + half.color[1] * 0.2745098f,
                     a[2] * 0.7254902f + half.color[2] * 0.2745098f};
    };
    ASSERT_TRUE(fresh.at(5, 6)->halves[1].outdoor); // the added half takes the outside ambient
    for (std::size_t side = 0; side < 2; ++side)
        EXPECT_EQ(grid.at(5, 6)->halves[side].color, floatBlend(fresh.at(5, 6)->halves[side])) << side;
    EXPECT_EQ(grid.at(5, 7)->halves[0].color, wideBlend(ambient, fresh.at(5, 7)->halves[0].color, 0.28235295f));
    EXPECT_EQ(grid.at(4, 6)->halves[0].color, wideBlend(ambient, fresh.at(4, 6)->halves[0].color, 0.28235295f));
    EXPECT_EQ(grid.at(4, 7)->halves[0].color, wideBlend(ambient, fresh.at(4, 7)->halves[0].color, 0.047058824f));
    // The next cells along either side lie outside the two by two block and keep their colours.
    EXPECT_EQ(grid.at(3, 6)->halves[0].color, fresh.at(3, 6)->halves[0].color);
    EXPECT_EQ(grid.at(5, 8)->halves[0].color, fresh.at(5, 8)->halves[0].color);
}

TEST(LightCornersFloor, LeaveTheFloorAloneForEvenOctantsOtherLevelsAndFarCorners) {
    // Each corner breaks one condition: an octant that is even, a level other than the grid's, or
    // a place far outside the 8 by 8 tiles on either axis.
    for (const Corner corner :
         {Corner{.x = 2, .y = 3, .octant = 2}, Corner{.x = 2, .y = 3, .level = 1, .octant = 3},
          Corner{.x = 1048577, .y = 3, .octant = 3}, Corner{.x = 2, .y = -1048577, .octant = 3}}) {
        floorlight::Grid grid = paintedGrid();
        const floorlight::Grid fresh = grid;
        blendFloor(grid, {corner});
        EXPECT_EQ(grid, fresh) << corner.x << "," << corner.y << " octant " << int(corner.octant);
    }
    // A default grid has no cells, and the blend must leave it that way instead of reaching for a
    // cell.
    floorlight::Grid unusable;
    blendFloor(unusable, {{.x = 0, .y = 0, .octant = 1}});
    EXPECT_TRUE(unusable.cells.empty());
}

TEST(LightCornersFloor, FindTheRightAngleCornersOfASquareRoomOnce) {
    const std::vector<wallruns::Wall> walls{{.x0 = 0, .y0 = 0, .x1 = 2, .y1 = 0},
                                            {.x0 = 2, .y0 = 0, .x1 = 2, .y1 = 2},
                                            {.x0 = 2, .y0 = 2, .x1 = 0, .y1 = 2},
                                            {.x0 = 0, .y0 = 2, .x1 = 0, .y1 = 0}};
    const wallruns::Layout layout = wallruns::build(walls, {}, {});
    Walls lit{.runs = layout.runs};
    std::vector<std::vector<Tile>> tiles;
    // Keeps tiles parallel to runs: entry r lists the tiles of run r in the order of its keys,
    // which matters because the last one is where a corner is placed.
    for (const std::vector<wallruns::Key>& keys : layout.keys) {
        tiles.emplace_back();
        for (const wallruns::Key& key : keys)
            tiles.back().push_back({key.x, key.y, key.level});
    }
    std::vector<Corner> found = corners(lit, tiles);

    // Each right turn (the next run's angle a quarter turn less, taken within half a turn) makes one corner at the
    // end of the run before it, the turn across the angles' seam (-pi/2 to pi) too.
    std::vector<Corner> expected;
    for (std::size_t r = 0; r < lit.runs.size(); ++r) {
        const WallRun& run = lit.runs[r];
        // The walls close into loops, so every run has a next one and the index cannot be -1 here.
        const WallRun& next = lit.runs[std::size_t(run.next)];
        // remainder brings the difference into -pi to pi. From -pi/2 to pi the plain difference is
        // 3pi/2, which becomes -pi/2, a right turn.
        const double turn = std::remainder(double(next.angle) - double(run.angle), 2.0 * 3.1415927410125732);
        if (std::fabs(turn + double(1.5707963705062866f)) >= 0.09424778074026108) continue;
        const Tile& last = tiles[r].back();
        // The octant needs the unwrapped angle, run.angle + turn, not next.angle. For -pi/2
        // turning to pi, passing -pi gives octant 3, while passing pi would give 7, the opposite
        // way.
        expected.push_back({last.x, last.y, last.level, octantOfTurn(run.angle, float(run.angle + turn)), false});
    }
    EXPECT_EQ(found.size(), 4u); // the inside loop's four; the outside loop turns left
    std::set<std::uint8_t> octants;
    for (const Corner& corner : found)
        octants.insert(corner.octant);
    EXPECT_EQ(octants.size(), 4u) << "the four corners face four ways";
    // Puts both lists into one order, so the comparison does not depend on the order in which
    // corners are found.
    const auto byPlace = [](const Corner& a, const Corner& b) {
        return std::tie(a.level, a.x, a.y, a.octant) < std::tie(b.level, b.x, b.y, b.octant);
    };
    std::sort(found.begin(), found.end(), byPlace);
    std::sort(expected.begin(), expected.end(), byPlace);
    EXPECT_EQ(found, expected);
    for (const Corner& corner : found)
        EXPECT_EQ(corner.octant % 2, 1) << corner.x << "," << corner.y;

    // Lamplit runs on both sides of a turn make none; a missing tile list makes none either.
    for (WallRun& run : lit.runs)
        run.lamplit = true;
    EXPECT_TRUE(corners(lit, tiles).empty());
    lit.runs[0].lamplit = false;
    EXPECT_TRUE(corners(Walls{.runs = layout.runs}, {}).empty());
}

} // namespace
} // namespace wrn::scene::lightcorners
