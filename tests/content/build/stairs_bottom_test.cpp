/*
 * Checks where a staircase going down from a start tile meets the ground, and which error is left
 * when it cannot. The tests shape a StairLot, mostly the one from loftLot, run the search through
 * findFrom and compare the bottom point and the error texts; some also read the lot's log to see
 * which tiles were asked about. The expected points rest on a run that drops 0.1875 per quarter
 * tile, or 0.75 per tile, so a drop of 3 takes four tiles.
 */
#include "content/build/stairs.h"

#include "content/build/stair_lot.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

using test::describe;
using test::described;
using test::errorAt;
using test::kTestStaircase;
using test::loftLot;
using test::StairLot;

struct Found {
    std::optional<StairPoint> bottom;
    std::vector<std::string> errors;
};

// The lot is taken by reference so that its log can be read after the search. The error list
// starts empty on each call, so the texts belong to this search alone.
Found findFrom(StairLot& lot, StairTile start, std::uint8_t side) {
    std::vector<StairError> errors;
    Found found;
    found.bottom = findStairBottom(lot.world(), kTestStaircase, start, side, true, errors);
    found.errors = described(errors);
    return found;
}

TEST(StairBottom, findsTheGroundBelowALoftInEachDirection) {
    struct Case {
        std::uint8_t side;
        int x0, y0, x1, y1; // the loft
        StairTile start;
        StairPoint bottom;
    };
    // Side 2 runs towards larger y, 4 towards larger x, 1 towards smaller x and 8 towards smaller
    // y. In each row the bottom lies four tiles from the start tile's front edge: for side 2 that
    // edge is y 2, and 2 + 4 = 6.
    const Case cases[] = {
        {2, 0, 0, 7, 1, {3, 1, 1}, {3.5f, 6, 0}},
        {4, 0, 0, 1, 7, {1, 3, 1}, {6, 3.5f, 0}},
        {1, 6, 0, 7, 7, {6, 3, 1}, {2, 3.5f, 0}},
        {8, 0, 6, 7, 7, {3, 6, 1}, {3.5f, 2, 0}},
    };
    for (const Case& c : cases) {
        StairLot lot;
        lot.addFloors(c.x0, c.y0, c.x1, c.y1, 1);
        const Found found = findFrom(lot, c.start, c.side);
        ASSERT_TRUE(found.bottom) << int{c.side};
        EXPECT_EQ(*found.bottom, c.bottom) << int{c.side};
        EXPECT_TRUE(found.errors.empty()) << int{c.side};
    }
}

TEST(StairBottom, meetsTheGroundWhereTheRunComesDownToIt) {
    struct Case {
        const char* name;
        std::function<void(StairLot&)> setup;
        StairPoint bottom;
    };
    // A front edge at 3.75 needs 3.75 / 0.75 = 5 tiles, so the bottom moves from y 6 to 7. A stage
    // under the start has the same effect, and a stage on the ground ends the run a tile sooner.
    const Case cases[] = {
        {"a flat loft", [](StairLot&) {}, {3.5f, 6, 0}},
        {"a start tile fitted up to its front edge",
         [](StairLot& lot) { lot.setHeight(3, 2, 1, 3.75f), lot.setHeight(4, 2, 1, 3.75f); },
         {3.5f, 7, 0}},
        {"a start tile on a stage", [](StairLot& lot) { lot.addStageTile(3, 1, 1); }, {3.5f, 7, 0}},
        {"a stage on the ground, a tile higher", [](StairLot& lot) { lot.addStageTile(3, 5, 0); }, {3.5f, 5, 0}},
        {"a floor in front that may be cut through", [](StairLot& lot) { lot.addFloors(3, 2, 3, 2, 1); }, {3.5f, 6, 0}},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        c.setup(lot);
        const Found found = findFrom(lot, {3, 1, 1}, 2);
        ASSERT_TRUE(found.bottom) << c.name << ": " << testing::PrintToString(found.errors);
        EXPECT_EQ(*found.bottom, c.bottom) << c.name;
        EXPECT_TRUE(found.errors.empty()) << c.name;
        EXPECT_FALSE(lot.called("moveCorner")) << c.name << ": finding the bottom never moves terrain";
    }
}

// The cases in the table each spoil one thing about the start tile and expect exactly one error,
// placed at that tile's centre. A second error or another position fails the comparison just as a
// wrong reason does.
TEST(StairBottom, refusesAStartTileThatCannotHoldStairs) {
    struct Case {
        const char* name;
        StairTile start;
        std::function<void(StairLot&)> setup;
        int reason;
    };
    const Case cases[] = {
        {"no floor",
         {3, 1, 1},
         [](StairLot& lot) {
             lot.floors.erase({3, 1, 1});
         },
         109},
        {"a ground corner under water",
         {3, 1, 0},
         [](StairLot& lot) {
             // (4, 2) is a corner of the start tile (3, 1). This case starts on level 0 because
             // water entries stand for ground corners.
             lot.waterCorners.insert({4, 2});
         },
         29},
        {"corners that cannot be levelled",
         {3, 1, 1},
         [](StairLot& lot) {
             lot.setHeight(3, 2, 1, 3.5f);
             // Both front corners are fixed, at 3.5 and 3, so no height can level the front edge.
             lot.fixedCorners = {{3, 2, 1}, {4, 2, 1}};
         },
         111},
        {"a blocked landing",
         {3, 1, 1},
         [](StairLot& lot) {
             lot.blocked.insert({0xA1, 3, 1, 1});
         },
         113},
        {"a wall on the front edge",
         {3, 1, 1},
         [](StairLot& lot) {
             // The ends are given from right to left, so this also covers a wall stored the other
             // way round.
             lot.walls.push_back({4, 2, 3, 2, 1});
         },
         119},
        {"a wall across one diagonal",
         {3, 1, 1},
         [](StairLot& lot) {
             lot.walls.push_back({3, 1, 4, 2, 1});
         },
         119},
        {"a wall across the other diagonal",
         {3, 1, 1},
         [](StairLot& lot) {
             lot.walls.push_back({4, 1, 3, 2, 1});
         },
         119},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        c.setup(lot);
        const Found found = findFrom(lot, c.start, 2);
        EXPECT_FALSE(found.bottom) << c.name;
        EXPECT_EQ(found.errors,
                  (std::vector<std::string>{errorAt(c.reason, c.start.x + 0.5f, c.start.y + 0.5f, c.start.level)}))
            << c.name;
    }

    StairLot lot = loftLot();
    lot.walls.push_back({3, 1, 4, 1, 1});
    EXPECT_TRUE(findFrom(lot, {3, 1, 1}, 2).bottom) << "a wall on the back edge is no hindrance";
}

TEST(StairBottom, refusesAFirstTileOutsideTheLotAndStopsBelowTheLowestLevel) {
    StairLot lot = loftLot();
    // Side 8 leads from y 0 to the tile at y -1, whose centre is at -0.5.
    const Found outside = findFrom(lot, {3, 0, 1}, 8);
    EXPECT_FALSE(outside.bottom);
    EXPECT_EQ(outside.errors, (std::vector<std::string>{errorAt(117, 3.5f, -0.5f, 1)}));

    StairWorld world = lot.world();
    // Changed on the world alone: the lot still answers for levels 0 and 1, so it is this limit
    // that ends the search. With the start on level 1 and the limit at 2, no level is left to look
    // at.
    world.lowestLevel = 2;
    std::vector<StairError> errors;
    EXPECT_FALSE(findStairBottom(world, kTestStaircase, {3, 1, 1}, 2, false, errors));
    EXPECT_TRUE(errors.empty()) << "below the lowest level there is nothing to find and nothing wrong";
}

TEST(StairBottom, searchesNoMoreThan64LevelsDown) {
    // A lot that claims levels all the way down, with water on the ground: no level below it ever has a floor.
    StairLot lot = loftLot();
    // The world copies this value when findFrom calls world(), so it has to be set before that.
    lot.lowestLevel = std::numeric_limits<int>::min();
    // Water at the corners of the ground tiles ahead keeps the run from ending on level 0, so the
    // search goes on below it.
    for (int x = 3; x <= 4; ++x)
        for (int y = 2; y <= 9; ++y)
            lot.waterCorners.insert({x, y});
    const Found found = findFrom(lot, {3, 1, 1}, 2);
    EXPECT_FALSE(found.bottom);
    EXPECT_EQ(found.errors, (std::vector<std::string>{errorAt(29, 3.5f, 2.5f, 0)}));
    // Counting from level 1 as the first, the 64th level is 1 - 63 = -62.
    EXPECT_TRUE(lot.called("tileInLot 3 2 -62"));
    EXPECT_FALSE(lot.called("tileInLot 3 2 -63"));
}

TEST(StairBottom, searchesNoMoreThan256TilesAlongTheRun) {
    // A loft over a lot that claims to be a thousand tiles long, its ground far below: the run never meets it.
    StairLot lot = loftLot();
    // Set before setLevelHeight, which fills corners up to the current depth. The drop of 1003
    // would take more than 1300 tiles, far past the limit.
    lot.depth = 1000;
    lot.setLevelHeight(0, -1000);
    const Found found = findFrom(lot, {3, 1, 1}, 2);
    EXPECT_FALSE(found.bottom);
    // The run's first tile is y 2, so the 256th is 2 + 255 = 257. Tile 258 must not be asked about
    // on either level.
    EXPECT_TRUE(lot.called("tileInLot 3 257 0"));
    EXPECT_FALSE(lot.called("tileInLot 3 258 0"));
    EXPECT_FALSE(lot.called("tileInLot 3 258 1"));
}

// The ground tile (3, 5) where the loft's run meets the ground, seen from the run: back corners (3, 5) and
// (4, 5), front corners (3, 6) and (4, 6).
void shapeMeetingTile(StairLot& lot, float back1, float back2, float front) {
    // The back corners also belong to tile (3, 4) and the front corners to the exit tile (3, 6),
    // so raising them tilts those neighbours too.
    lot.setHeight(3, 5, 0, back1);
    lot.setHeight(4, 5, 0, back2);
    lot.setHeight(3, 6, 0, front);
    lot.setHeight(4, 6, 0, front);
}

void makeMeetingTileUnfittable(StairLot& lot) {
    // The run comes down to 0 at y 6, but the ground there stands at 0.2 and may not move.
    shapeMeetingTile(lot, 0, 0, 0.2f);
    lot.fixedCorners = {{3, 6, 0}, {4, 6, 0}};
}

// The first six cases meet trouble on level 1 and again on level 0, yet one error remains. Water
// or a blocked step on level 0 replaces what level 1 left; a tile that cannot be fitted does not,
// so level 1's reason and position stay.
TEST(StairBottom, keepsTheReasonThatWinsAcrossLevels) {
    struct Case {
        const char* name;
        std::function<void(StairLot&)> setup;
        std::string error;
    };
    const Case cases[] = {
        {"a blocked step on level 1, then water on level 0",
         [](StairLot& lot) {
             lot.blocked.insert({0xC3, 3, 2, 1});
             // Corner (3, 3) belongs to the run's first tile, (3, 2), so the error lies at y 2.5.
             lot.waterCorners.insert({3, 3});
         },
         errorAt(29, 3.5f, 2.5f, 0)},
        {"no floor on level 1, then a tile on level 0 that cannot be fitted",
         [](StairLot& lot) { makeMeetingTileUnfittable(lot); }, errorAt(120, 3.5f, 2.5f, 1)},
        {"a pool below level 1's second tile, then an unfittable tile",
         [](StairLot& lot) {
             // poolBelow looks one level down, so this entry concerns the run on level 1.
             lot.pools.insert({3, 3, 0});
             makeMeetingTileUnfittable(lot);
         },
         errorAt(28, 3.5f, 3.5f, 1)},
        {"no floor on level 1, then a blocked step on level 0",
         [](StairLot& lot) {
             lot.blocked.insert({0xC3, 3, 3, 0});
         },
         errorAt(114, 3.5f, 3.5f, 0)},
        {"a pool on level 1, then a blocked step on level 0",
         [](StairLot& lot) {
             lot.pools.insert({3, 3, 0});
             lot.blocked.insert({0xC3, 3, 2, 0});
         },
         errorAt(114, 3.5f, 2.5f, 0)},
        {"a blocked step on level 1, then an unfittable tile",
         [](StairLot& lot) {
             lot.blocked.insert({0xC3, 3, 2, 1});
             makeMeetingTileUnfittable(lot);
         },
         errorAt(114, 3.5f, 2.5f, 1)},
        {"a floor in front whose front may not be lowered",
         [](StairLot& lot) {
             lot.addFloors(3, 2, 3, 2, 1);
             // These are the front corners of the floor tile added above, the first tile of the
             // run on level 1.
             lot.fixedCorners = {{3, 3, 1}, {4, 3, 1}};
         },
         errorAt(121, 3.5f, 2.5f, 1)},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        c.setup(lot);
        const Found found = findFrom(lot, {3, 1, 1}, 2);
        EXPECT_FALSE(found.bottom) << c.name;
        EXPECT_EQ(found.errors, std::vector<std::string>{c.error}) << c.name;
    }
}

TEST(StairBottom, placesTheBottomByTheQuarterStepsLeftAtTheGround) {
    struct Case {
        const char* name;
        float back1, back2, front;
        StairPoint bottom;
    };
    // The plain foot is at y 6 and each quarter step takes 0.25 off: three give 6 - 0.75 = 5.25,
    // four give 5, the meeting tile's back edge and the limit. In the rows where a back corner
    // stands above the front, the bottom stays at 6.
    const Case cases[] = {
        {"a flat meeting tile", 0, 0, 0, {3.5f, 6, 0}},
        {"a front edge three quarter steps up", 0.1f, 0.1f, 0.475f, {3.5f, 5.25f, 0}},
        {"a front edge five quarter steps up, held to four", 0.1f, 0.1f, 1.0f, {3.5f, 5, 0}},
        {"a front edge below the back edge", 0.1f, 0.6f, 0.3f, {3.5f, 6, 0}},
        {"one back corner above the run", 0.1f, 0.8f, 0.3f, {3.5f, 6, 0}},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        // Under the rule below, a move of the row at y 6 to 0.1 is allowed and one to 0 is
        // refused.
        shapeMeetingTile(lot, c.back1, c.back2, c.front);
        // The raised front may be fitted to the back edge but not lowered to the run.
        lot.mayMoveTo = [](StairTile corner, float to) { return !(corner.y == 6 && corner.level == 0 && to < 0.05f); };
        const Found found = findFrom(lot, {3, 1, 1}, 2);
        ASSERT_TRUE(found.bottom) << c.name << ": " << testing::PrintToString(found.errors);
        EXPECT_EQ(*found.bottom, c.bottom) << c.name;
        EXPECT_TRUE(found.errors.empty()) << c.name;
    }
}

TEST(StairBottom, refusesAnExitTileThatCannotTakeTheLanding) {
    struct Case {
        const char* name;
        std::function<void(StairLot&)> setup;
        int reason;
    };
    // The exit tile is (3, 6), just past the bottom, and the errors name its centre at y 6.5.
    // Water and a pool keep their own reasons, 29 and 28; the other causes share 114. A depth of 6
    // makes y 5 the last row, so the run still lies in the lot and the landing does not.
    const Case cases[] = {
        {"outside the lot", [](StairLot& lot) { lot.depth = 6; }, 114},
        {"under water",
         [](StairLot& lot) {
             // (3, 7) touches the exit tile but not the meeting tile (3, 5), so the run itself
             // stays dry.
             lot.waterCorners.insert({3, 7});
         },
         29},
        {"over a pool",
         [](StairLot& lot) {
             lot.pools.insert({3, 6, -1});
         },
         28},
        {"cannot be fitted",
         [](StairLot& lot) {
             // The ground is flat here, yet one corner that may not move is enough to refuse the
             // tile.
             lot.fixedCorners.insert({3, 7, 0});
         },
         114},
        {"a blocked landing",
         [](StairLot& lot) {
             lot.blocked.insert({0xA1, 3, 6, 0});
         },
         114},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        c.setup(lot);
        const Found found = findFrom(lot, {3, 1, 1}, 2);
        EXPECT_FALSE(found.bottom) << c.name;
        EXPECT_EQ(found.errors, (std::vector<std::string>{errorAt(c.reason, 3.5f, 6.5f, 0)})) << c.name;
    }
}

TEST(StairBottom, givesTheNoPointForABlockedStepLeftPendingFromAStage) {
    struct Case {
        const char* name;
        bool stage;
        bool blockedStep;
        StairPoint bottom;
    };
    // A blocked step on level 1 alone is forgotten once level 0 gives a bottom, and a stage alone
    // lengthens the run by a tile. Together they yield a value, (-1, -1, 0), and no error, so a
    // filled optional does not by itself mean a point on the lot.
    const Case cases[] = {
        {"from a stage, with a blocked step on level 1", true, true, {-1, -1, 0}},
        {"from a stage", true, false, {3.5f, 7, 0}},
        {"with a blocked step on level 1", false, true, {3.5f, 6, 0}},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        if (c.stage) lot.addStageTile(3, 1, 1);
        if (c.blockedStep) lot.blocked.insert({0xC3, 3, 2, 1});
        const Found found = findFrom(lot, {3, 1, 1}, 2);
        ASSERT_TRUE(found.bottom) << c.name;
        EXPECT_EQ(*found.bottom, c.bottom) << c.name;
        EXPECT_TRUE(found.errors.empty()) << c.name;
    }
}

} // namespace
} // namespace wrn::content
