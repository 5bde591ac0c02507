/*
 * Checks how a lot's walls become runs that can be lit: wallsOf reads them, build cuts them into
 * pieces one tile long, gives each piece two faces and traces the faces into closed loops of runs,
 * and portalSample finds a face's light again by its Key. Layout keeps keys in step with runs, one
 * Key per segment at the same indices, and the stack and portal tests rely on that. A face looks
 * to the right of its piece's direction, so the order of a piece's two ends matters throughout.
 */
#include "scene/lighting/wall_runs.h"

#include "scene/lighting/level_input.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace wrn::scene::wallruns {
namespace {

using walllight::Link;

TEST(WallRunKeys, NameTheTileAndSideOnTheRightOfAPiece) {
    struct Case {
        std::array<std::int32_t, 4> piece;
        Key key;
    };
    // Turning a piece round names its other face: along an axis that is the tile across the edge,
    // on a diagonal the other half of the same tile. Right is meant with y pointing up, so (3, 7)
    // to (4, 7) looks toward -y, at the high-y side of tile (3, 6).
    const Case cases[] = {
        {{2, 5, 2, 6}, {.x = 2, .y = 5, .side = kLowX}},
        {{2, 6, 2, 5}, {.x = 1, .y = 5, .side = kHighX}},
        {{4, 4, 4, 4}, {.x = 3, .y = 4, .side = kHighX}}, // no length: the along-y rule
        {{3, 7, 4, 7}, {.x = 3, .y = 6, .side = kHighY}},
        {{4, 7, 3, 7}, {.x = 3, .y = 7, .side = kLowY}},
        {{3, 3, 4, 4}, {.x = 3, .y = 3, .side = kRising, .half = 1}},
        {{4, 4, 3, 3}, {.x = 3, .y = 3, .side = kRising, .half = 3}},
        {{3, 4, 4, 3}, {.x = 3, .y = 3, .side = kFalling, .half = 2}},
        {{4, 3, 3, 4}, {.x = 3, .y = 3, .side = kFalling, .half = 4}},
    };
    for (const Case& c : cases) {
        Key expected = c.key;
        expected.level = 7;
        EXPECT_EQ(keyOf(7, c.piece[0], c.piece[1], c.piece[2], c.piece[3]), expected)
            << c.piece[0] << "," << c.piece[1] << " to " << c.piece[2] << "," << c.piece[3];
    }
}

TEST(WallRunKeys, GiveTheQuartersEachFaceLooksInto) {
    struct Case {
        std::int32_t side;
        std::int32_t half;
        int quarters;
    };
    // The quarters are bits: 1 for low x, 2 for high y, 4 for high x and 8 for low y. A diagonal
    // face looks into two, so falling half 2 gives 1 + 8 = 9. Falling half 1 and rising half 2
    // count as the opposite face, and sides 0 and 64 look into nothing.
    const Case cases[] = {{kLowY, 0, 8},    {kLowX, 0, 1},    {kHighY, 0, 2},   {kHighX, 0, 4},
                          {kFalling, 2, 9}, {kFalling, 4, 6}, {kFalling, 1, 6}, {kRising, 1, 12},
                          {kRising, 3, 3},  {kRising, 2, 3},  {0, 0, 0},        {64, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(quarters({.side = c.side, .half = c.half}), c.quarters) << c.side << " " << c.half;
}

TEST(WallRunKeys, AskForTheRoomAThirdOfATileIntoTheFacesQuarters) {
    struct Case {
        Key key;
        float x;
        float y;
    };
    const float third = 0.33333334f;
    // The point starts at the tile's centre and moves a third toward each quarter the face looks
    // into, so a diagonal moves along both axes and side 0 stays put. The sums are written in
    // float because the points are compared exactly.
    const Case cases[] = {
        {{.x = 2, .y = 5, .level = 1, .side = kLowX}, 2.5f - third, 5.5f},
        {{.x = 2, .y = 5, .level = 1, .side = kHighY}, 2.5f, 5.5f + third},
        {{.x = 2, .y = 5, .level = 1, .side = kHighX}, 2.5f + third, 5.5f},
        {{.x = 2, .y = 5, .level = 1, .side = kLowY}, 2.5f, 5.5f - third},
        {{.x = 2, .y = 5, .level = 1, .side = kFalling, .half = 2}, 2.5f - third, 5.5f - third},
        {{.x = 2, .y = 5, .level = 1, .side = kRising, .half = 3}, 2.5f - third, 5.5f + third},
        {{.x = 2, .y = 5, .level = 1, .side = 0}, 2.5f, 5.5f},
    };
    for (const Case& c : cases) {
        std::vector<std::array<float, 3>> asked;
        const RoomAt roomAt = [&](std::int32_t level, float x, float y) {
            asked.push_back({float(level), x, y});
            return std::int16_t(9);
        };
        EXPECT_EQ(roomInFront(c.key, roomAt), 9);
        EXPECT_EQ(asked, (std::vector<std::array<float, 3>>{{1, c.x, c.y}})) << c.key.side << " " << c.key.half;
        // Without a lookup the face counts as room 0.
        EXPECT_EQ(roomInFront(c.key, {}), 0);
    }
}

std::int16_t insideSquare(std::int32_t, float x, float y) { return x > 0 && x < 2 && y > 0 && y < 2 ? 7 : 0; }

TEST(WallRunBuild, TracesAFreeStandingWallIntoTwoRunsThatFollowEachOther) {
    const Layout layout = build({{.x0 = 0, .y0 = 0, .x1 = 3, .y1 = 0}}, {}, {});
    ASSERT_EQ(layout.runs.size(), 2u);
    ASSERT_EQ(layout.keys.size(), 2u);
    EXPECT_TRUE(layout.complete);
    // The three pieces have six faces in one loop, out along one side and back along the other. It
    // turns at both ends of the wall and so splits into two runs, each of which comes both before
    // and after the other; hence 1 - r twice.
    for (std::size_t r = 0; r < 2; ++r) {
        const walllight::Run& run = layout.runs[r];
        ASSERT_EQ(run.segments.size(), 3u) << r;
        EXPECT_EQ(run.previous, std::int32_t(1 - r)) << r;
        EXPECT_EQ(run.next, std::int32_t(1 - r)) << r;
        EXPECT_FALSE(run.diagonal);
        ASSERT_EQ(layout.keys[r].size(), 3u) << r;
        for (std::size_t i = 0; i < 3; ++i) {
            const walllight::Segment& s = run.segments[i];
            EXPECT_EQ(layout.keys[r][i], keyOf(0, int(s.x0), int(s.y0), int(s.x1), int(s.y1))) << r << " " << i;
        }
    }
    EXPECT_EQ(layout.runs[0].segments[0].x0, 0);
    EXPECT_EQ(layout.runs[0].segments[2].x1, 3);
    EXPECT_EQ(layout.runs[1].segments[0].x0, 3);
    EXPECT_EQ(layout.runs[1].segments[2].x1, 0);
    EXPECT_EQ(layout.runs[0].angle, 0);
    // This is pi and not -pi: atan2 takes the sign from a positive zero, so the run's y difference
    // must not come out as -0.
    EXPECT_EQ(layout.runs[1].angle, float(std::atan2(0.0, -1.0)));
}

TEST(WallRunBuild, StartsALoopAtAChangeOfDirection) {
    // Traced from the piece (1, 0) to (2, 0), the loop first runs on along +x; it starts where it turns back.
    const Layout layout = build({{.x0 = 1, .y0 = 0, .x1 = 3, .y1 = 0}, {.x0 = 0, .y0 = 0, .x1 = 1, .y1 = 0}}, {}, {});
    ASSERT_EQ(layout.runs.size(), 2u);
    ASSERT_EQ(layout.runs[0].segments.size(), 3u);
    ASSERT_EQ(layout.runs[1].segments.size(), 3u);
    EXPECT_EQ(layout.runs[0].segments[0].x0, 3);
    EXPECT_EQ(layout.runs[0].segments[2].x1, 0);
    EXPECT_EQ(layout.runs[1].segments[0].x0, 0);
    EXPECT_EQ(layout.runs[1].segments[2].x1, 3);
}

TEST(WallRunBuild, TracesAClosedRoomInsideAndOutside) {
    const std::vector<Wall> walls{{.x0 = 0, .y0 = 0, .x1 = 2, .y1 = 0},
                                  {.x0 = 2, .y0 = 0, .x1 = 2, .y1 = 2},
                                  {.x0 = 2, .y0 = 2, .x1 = 0, .y1 = 2},
                                  {.x0 = 0, .y0 = 2, .x1 = 0, .y1 = 0}};
    const Layout layout = build(walls, insideSquare, {});
    // Eight pieces have 16 faces, which close into an inner and an outer loop of four runs with
    // two segments each. A loop's runs stand together, 0 to 3 and 4 to 7, so neighbours wrap
    // within the four: before run 4 comes run 7.
    ASSERT_EQ(layout.runs.size(), 8u);
    for (std::size_t loop = 0; loop < 2; ++loop) {
        const std::int16_t room = layout.runs[4 * loop].room;
        for (std::size_t k = 0; k < 4; ++k) {
            const walllight::Run& run = layout.runs[4 * loop + k];
            ASSERT_EQ(run.segments.size(), 2u);
            EXPECT_EQ(run.room, room) << loop << " " << k;
            EXPECT_EQ(run.previous, std::int32_t(4 * loop + (k + 3) % 4));
            EXPECT_EQ(run.next, std::int32_t(4 * loop + (k + 1) % 4));
            const walllight::Segment& s = run.segments[0];
            EXPECT_EQ(run.angle, float(std::atan2(double(s.y1 - s.y0), double(s.x1 - s.x0))));
            EXPECT_EQ(layout.keys[4 * loop + k].size(), 2u);
        }
    }
    EXPECT_NE(layout.runs[0].room, layout.runs[4].room);
    // Which loop comes first is left open, but one has to be in room 7 and the other in room 0.
    EXPECT_TRUE(layout.runs[0].room == 7 || layout.runs[4].room == 7);
    EXPECT_TRUE(layout.runs[0].room == 0 || layout.runs[4].room == 0);
}

TEST(WallRunBuild, KeepsOnePairOfFacesPerPieceAndLeavesOutCrookedWallsSilently) {
    testing::internal::CaptureStderr();
    // Both walls cover the stretch from 1 to 2, in opposite directions. Counted twice it would
    // make four pieces; three remain, with one face on each side.
    const Layout overlapping =
        build({{.x0 = 0, .y0 = 0, .x1 = 2, .y1 = 0}, {.x0 = 3, .y0 = 0, .x1 = 1, .y1 = 0}}, {}, {});
    // (0, 0) to (3, 1) is neither along an axis nor at 45 degrees, and the second wall has no
    // length. Dropping them leaves complete true.
    const Layout crooked = build({{.x0 = 0, .y0 = 0, .x1 = 3, .y1 = 1}, {.x0 = 1, .y0 = 1, .x1 = 1, .y1 = 1}}, {}, {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(overlapping.runs.size(), 2u);
    EXPECT_EQ(overlapping.runs[0].segments.size(), 3u);
    EXPECT_EQ(overlapping.runs[1].segments.size(), 3u);
    EXPECT_TRUE(crooked.runs.empty());
    EXPECT_TRUE(crooked.complete);
}

TEST(WallRunBuild, WarnsOnceOfWallsPastTheLimitsAndGoesOn) {
    testing::internal::CaptureStderr();
    // Level 64 and length 256 are still allowed; 65, -65 and 257 are not. The good wall comes
    // last, so its two runs show that building goes on after a refusal.
    const Layout layout = build({{.level = 65, .x0 = 0, .y0 = 0, .x1 = 1, .y1 = 0},
                                 {.x0 = 0, .y0 = 0, .x1 = 257, .y1 = 0},
                                 {.level = -65, .x0 = 0, .y0 = 0, .x1 = 1, .y1 = 0},
                                 {.level = 64, .x0 = 0, .y0 = 0, .x1 = 0, .y1 = 256}},
                                {}, {});
    EXPECT_EQ(wrn::test::occurrences(testing::internal::GetCapturedStderr(),
                                     "wall runs: a wall past 256 tiles or 64 levels is left out"),
              1u);
    ASSERT_EQ(layout.runs.size(), 2u);
    EXPECT_EQ(layout.runs[0].level, 64);
    EXPECT_EQ(layout.runs[0].segments.size(), 256u);
}

TEST(WallRunBuild, StopsAtTheFaceLimitWithTheRunsOfTheFirst2048Pieces) {
    std::vector<Wall> walls;
    // Eight walls of 256 pieces make 2048, or 4096 faces, which just fit. Two tiles apart, they
    // share no corner, so each closes its own loop of two runs, 16 in all.
    for (std::int32_t row = 0; row < 8; ++row)
        walls.push_back({.x0 = 0, .y0 = 2 * row, .x1 = 256, .y1 = 2 * row});
    Layout whole = build(walls, {}, {});
    EXPECT_TRUE(whole.complete);
    EXPECT_EQ(whole.runs.size(), 16u);
    // One piece too many, on a row no other wall uses, so its faces could be recognised among the
    // runs.
    walls.push_back({.x0 = 0, .y0 = 20, .x1 = 1, .y1 = 20});
    const Layout cut = build(walls, {}, {});
    EXPECT_FALSE(cut.complete);
    ASSERT_EQ(cut.runs.size(), 16u);
    for (const walllight::Run& run : cut.runs) {
        EXPECT_EQ(run.segments.size(), 256u);
        EXPECT_NE(run.segments[0].y0, 20);
    }
}

// A 2 x 2 lot of two storeys with one wall piece from (0, 1) to (1, 1) on both: its faces look into the high-y
// quarter of tile (0, 0) and the low-y quarter of tile (0, 1).
test::LotBuilder twoStoreyWall() {
    test::LotBuilder builder(2, 2, 2);
    builder.wall(1, 0, {0, 1}, {1, 1}, 1).wall(2, 1, {0, 1}, {1, 1}, 1);
    return builder;
}

TEST(WallRunStacks, LinkTheSameFaceOnNeighbouringStoreysUnlessAFloorSeparatesThem) {
    const test::LotBuilder open = twoStoreyWall();
    const Layout linked = build(wallsOf(open.lot(), {}), {}, floorSolidOf(open.lot()));
    ASSERT_EQ(linked.runs.size(), 4u);
    // The lower storey's runs come first, 0 and 1, so a link up has to lead to run 2 or 3. The
    // target is checked by its key: the same face with only the level changed.
    for (std::size_t r = 0; r < 2; ++r) {
        const walllight::Segment& lower = linked.runs[r].segments[0];
        ASSERT_GE(lower.up.run, 2);
        const Key& upperKey = linked.keys[std::size_t(lower.up.run)][std::size_t(lower.up.index)];
        Key expected = linked.keys[r][0];
        expected.level = 1;
        EXPECT_EQ(upperKey, expected) << r;
        const walllight::Segment& upper = linked.runs[std::size_t(lower.up.run)].segments[0];
        EXPECT_EQ(upper.down, (Link{std::int32_t(r), 0})) << r;
        EXPECT_EQ(lower.down, Link{}) << r;
        EXPECT_EQ(upper.up, Link{}) << r;
    }

    test::LotBuilder floored = twoStoreyWall();
    // Quarter 1 of tile (0, 0) is its high-y one and quarter 3 of tile (0, 1) its low-y one, so
    // both faces meet a floor. It is laid on level 1, the upper storey, because that floor parts
    // the two.
    floored.floor(1, 0, 0, 1, 3).floor(1, 0, 1, 3, 3);
    const Layout separated = build(wallsOf(floored.lot(), {}), {}, floorSolidOf(floored.lot()));
    ASSERT_EQ(separated.runs.size(), 4u);
    for (const walllight::Run& run : separated.runs) {
        EXPECT_EQ(run.segments[0].up, Link{});
        EXPECT_EQ(run.segments[0].down, Link{});
    }
}

TEST(WallRunStacks, TellSolidFloorsFromTheFloorGrid) {
    const content::Lot bare;
    const FloorSolid noGrid = floorSolidOf(bare);
    const Key face{.x = 0, .y = 0, .side = kHighY};
    EXPECT_TRUE(noGrid(0, face));
    EXPECT_FALSE(noGrid(1, face));
    EXPECT_FALSE(noGrid(-1, face));

    test::LotBuilder builder(2, 2, 2);
    // Quarter n here is bit 1 << n of quarters(): tile (0, 0) gets low x and low y, tile (1, 1)
    // only high x.
    builder.floor(1, 0, 0, 0, 5).floor(1, 0, 0, 3, 5).floor(1, 1, 1, 2, 5);
    const FloorSolid solid = floorSolidOf(builder.lot());
    struct Case {
        const char* name;
        std::int32_t level;
        Key key;
        bool solid;
    };
    // A face counts as floored only if all its quarters are: falling half 2 needs bits 1 and 8,
    // both laid, while rising half 1 needs 4 and 8 and has only 4. A face with no quarters must
    // come out open, though none of its quarters is missing. Level 0 is solid even for tile (9,
    // 9), outside the grid.
    const Case cases[] = {
        {"level 0 always", 0, {.x = 9, .y = 9, .side = 0}, true},
        {"the floored quarter", 1, {.x = 0, .y = 0, .side = kLowX}, true},
        {"both quarters of a diagonal", 1, {.x = 0, .y = 0, .side = kFalling, .half = 2}, true},
        {"one of two quarters floored", 1, {.x = 1, .y = 1, .side = kRising, .half = 1}, false},
        {"an open quarter", 1, {.x = 0, .y = 0, .side = kHighY}, false},
        {"no quarters", 1, {.x = 0, .y = 0, .side = 0}, false},
        {"outside the grid", 1, {.x = 2, .y = 0, .side = kLowX}, false},
        {"below the grid", -1, {.x = 0, .y = 0, .side = kLowX}, false},
        {"above the grid", 2, {.x = 0, .y = 0, .side = kLowX}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(solid(c.level, c.key), c.solid) << c.name;
}

TEST(WallRunWalls, TakeTheGraphsWallsThatHaveALayerEntryAndWholeCorners) {
    test::LotBuilder builder(8, 8, 2);
    builder.wall(1, 0, {0, 0}, {2, 0}, 5)
        .wall(2, 0, {0, 1}, {2, 1}, 5)    // its end point goes missing
        .wall(3, 1, {0, 2}, {2, 2}, 5)    // its end point moves a storey down
        .wall(4, 0, {0, 3}, {2, 3}, 5)    // its layer entry goes missing
        .wall(5, 0, {0, 4}, {2, 4}, 9)    // refused by the filter
        .wall(6, 0, {0, 5}, {257, 5}, 5)  // past the lot's corners
        .wall(7, 0, {0, 6}, {-1, 6}, 5)   // before them
        .wall(8, 0, {0.5f, 7}, {2, 7}, 5) // not on a corner
        .wall(9, 1, {3, 3}, {3, 5}, 5);   // kept, with the later of its two entries
    content::Lot& lot = builder.lot();
    wallgraph::WallGraph& graph = *lot.wallGraph;
    // The indices follow the order of the wall calls above, so walls[1] is wall 2 and walls[2] is
    // wall 3. A wall inserted before them would shift these edits.
    graph.walls[1].to = 999;
    graph.points.push_back({.id = 1000, .x = 2, .y = 2, .level = 0});
    graph.walls[2].to = 1000;
    std::erase_if(lot.roomWallCoverings, [](const walllayer::Entry& e) { return e.wallId == 4; });
    lot.roomWallCoverings.push_back({.wallId = 9, .style = 6});
    const LayerFilter filter = [](std::uint32_t value) { return value != 9; };

    // The fields are the level, the two corners and the layer value. Wall 9 ends in 6, from the
    // entry added last, not in 5.
    EXPECT_EQ(wallsOf(lot, filter), (std::vector<Wall>{{0, 0, 0, 2, 0, 5}, {1, 3, 3, 3, 5, 6}}));
    // An empty filter refuses nothing, so wall 5 joins walls 1 and 9.
    EXPECT_EQ(wallsOf(lot, {}).size(), 3u);
    EXPECT_TRUE(wallsOf(content::Lot{}, {}).empty());
}

TEST(WallRunPortals, SampleTheFirstFaceWithTheKey) {
    Layout layout = build({{.x0 = 0, .y0 = 0, .x1 = 2, .y1 = 0}}, {}, {});
    // Light and room are changed in a copy, so the samples show that both are read from the runs
    // passed in, while layout serves to find the key.
    std::vector<walllight::Run> runs = layout.runs;
    // Column 1, row 3 is the texel that is read. Its bytes come back divided by 255 as red, green,
    // blue: 255, 102 and 51 give 1, 0.4 and 0.2.
    runs[0].segments[1].light[1][3] = {.b = 51, .g = 102, .r = 255, .a = 255};
    runs[1].room = 3;
    runs[1].segments[0].light[1][3] = {.b = 0, .g = 0, .r = 51, .a = 255};
    const Key outdoor = layout.keys[0][1];
    const Key indoor = layout.keys[1][0];
    EXPECT_EQ(portalSample(runs, layout, outdoor, false, {1, 1, 1}, 1), (std::array<float, 3>{1, 0.4f, 0.2f}));
    // With the flag set, the colour times the factor is taken off, 0.5 * 0.5 = 0.25 from red.
    // Results below 0 are kept: green ends at about -0.1.
    EXPECT_EQ(portalSample(runs, layout, outdoor, true, {0.5f, 1, 2}, 0.5f),
              (std::array<float, 3>{1 - 0.25f, 0.4f - 0.5f, 0.2f - 1}));
    // The flag is set here too, but a run whose room is not 0 keeps its whole light.
    EXPECT_EQ(portalSample(runs, layout, indoor, true, {1, 1, 1}, 1), (std::array<float, 3>{0.2f, 0, 0}));
    Key elsewhere = outdoor;
    elsewhere.level = 1;
    // A key that no face has gives black.
    EXPECT_EQ(portalSample(runs, layout, elsewhere, false, {1, 1, 1}, 1), (std::array<float, 3>{0, 0, 0}));
}

} // namespace
} // namespace wrn::scene::wallruns
