/*
 * Checks how stairs are placed on a lot: coordinate helpers first, then the side the stairs leave
 * by, the water and heights at tile corners, and last the walls a run passes. Each test fills a
 * StairLot by hand and passes its world() to the function under test. That world is a live view: a
 * test may keep it and go on changing the lot. What the code asks or moves lands in the lot's log,
 * from which calls() takes the lines of one name. Sides are bits throughout: 1 is -x, 2 is +y, 4
 * is +x and 8 is -y.
 */
#include "content/build/stairs.h"

#include "content/build/stair_geometry.h"
#include "content/build/stair_lot.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>

namespace wrn::content {
namespace {

using test::StairLot;
using namespace stairs_detail;

// The tile's diagonals cut it into four triangles, one per side. A point with x + y below 1
// belongs to side 1 or 8, any other to 2 or 4, and x > y picks the second of each pair: (0.6, 0.3)
// sums to 0.9 with x larger, so 8. Points on x = y go to 1 or 2, which is why (0, 0) gives 1 and
// the centre 2.
TEST(StairEdge, namesTheSideNearestThePoint) {
    struct Case {
        float fx, fy;
        std::uint8_t side;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 2},   {0.2f, 0.2f, 1}, {0.8f, 0.1f, 8}, {0.9f, 0.6f, 4},
        {0.25f, 0.75f, 2}, {0.3f, 0.6f, 1}, {0.6f, 0.3f, 8}, {0.75f, 0.25f, 4}, // on x + y = 1: 2 or 4
        {0.0f, 0.0f, 1},   {1.0f, 0.0f, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stairEdgeUnder(c.fx, c.fy), c.side) << c.fx << ", " << c.fy;
}

// A search may walk to a tile at the ends of the coordinates; its corners and the next tile stay at the ends.
TEST(StairGeometry, keepsCornersAndStepsAtTheEndsOfTheCoordinatesInRange) {
    // Adding one to INT32_MAX is undefined for a signed type, so the helpers must limit the
    // coordinate before they add; the expected tiles repeat the end instead of wrapping.
    constexpr std::int32_t kMax = INT32_MAX;
    constexpr std::int32_t kMin = INT32_MIN;
    using Corners = std::array<StairTile, 4>;
    EXPECT_EQ(cornersOf({kMax, kMax, 1}),
              (Corners{{{kMax, kMax, 1}, {kMax, kMax, 1}, {kMax, kMax, 1}, {kMax, kMax, 1}}}));
    // Away from the ends the order shows: (x, y + 1), (x, y), (x + 1, y), (x + 1, y + 1).
    EXPECT_EQ(cornersOf({3, 4, 0}), (Corners{{{3, 5, 0}, {3, 4, 0}, {4, 4, 0}, {4, 5, 0}}}));
    EXPECT_EQ(cornersInGridOrder({kMax, 5, 0}), (Corners{{{kMax, 5, 0}, {kMax, 5, 0}, {kMax, 6, 0}, {kMax, 6, 0}}}));
    EXPECT_EQ(moved({kMin, kMax, 2}, -1, 1), (StairTile{kMin, kMax, 2}));
    EXPECT_EQ(moved({1, 2, 0}, 1, -1), (StairTile{2, 1, 0}));
}

// The tile (3, 3) on level 1, and the floors around it named by their side.
StairLot floorsAround(std::initializer_list<std::uint8_t> sides, bool centre = true) {
    StairLot lot;
    if (centre) lot.floors.insert({3, 3, 1});
    for (std::uint8_t side : sides) {
        // A value other than 1, 2, 4 or 8 gives no offset and puts a floor on the centre tile,
        // even with centre false.
        const int dx = side == 1 ? -1 : side == 4 ? 1 : 0;
        const int dy = side == 8 ? -1 : side == 2 ? 1 : 0;
        lot.floors.insert({3 + dx, 3 + dy, 1});
    }
    return lot;
}

// The given side is kept when the tile or the one in front has no floor, or when nothing else is
// open. Otherwise an open tile to the left or right wins over the one behind. With both open, the
// point decides by its half of the tile, and the exact middle goes round in one sense: 2 gives 1,
// 1 gives 8, 8 gives 4 and 4 gives 2.
TEST(StairEdge, picksTheSideTheStairsLeaveBy) {
    struct Case {
        const char* name;
        StairLot lot;
        std::uint8_t side;
        float fx, fy;
        std::uint8_t picked;
    };
    Case cases[] = {
        {"no floor on the tile", floorsAround({1, 2, 4, 8}, false), 2, 0.5f, 0.9f, 2},
        {"no floor in front", floorsAround({1, 4, 8}), 2, 0.5f, 0.9f, 2},
        {"floors all around", floorsAround({1, 2, 4, 8}), 2, 0.5f, 0.9f, 2},
        {"only the tile behind open", floorsAround({1, 2, 4}), 2, 0.5f, 0.9f, 8},
        {"only the tile behind open, side 1", floorsAround({1, 2, 8}), 1, 0.1f, 0.5f, 4},
        {"first side floored", floorsAround({2, 4}), 2, 0.5f, 0.9f, 1},
        {"second side floored", floorsAround({2, 1}), 2, 0.5f, 0.9f, 4},
        {"side 8, first side floored", floorsAround({8, 1}), 8, 0.5f, 0.1f, 4},
        {"both sides open, side 2 right", floorsAround({2}), 2, 0.75f, 0.9f, 4},
        {"both sides open, side 2 at the middle", floorsAround({2}), 2, 0.5f, 0.9f, 1},
        {"both sides open, side 1 high", floorsAround({1}), 1, 0.1f, 0.75f, 2},
        {"both sides open, side 1 at the middle", floorsAround({1}), 1, 0.1f, 0.5f, 8},
        {"both sides open, side 4 low", floorsAround({4}), 4, 0.9f, 0.25f, 8},
        {"both sides open, side 4 at the middle", floorsAround({4}), 4, 0.9f, 0.5f, 2},
        {"both sides open, side 8 left", floorsAround({8}), 8, 0.25f, 0.1f, 1},
        {"both sides open, side 8 at the middle", floorsAround({8}), 8, 0.5f, 0.1f, 4},
        {"not a side", floorsAround({}), 3, 0.5f, 0.5f, 3},
    };
    for (Case& c : cases) {
        const StairWorld world = c.lot.world();
        EXPECT_EQ(pickStairEdge(world, {3, 3, 1}, c.side, c.fx, c.fy), c.picked) << c.name;
    }
}

// A stage border between the tile and its front overrides the search for an open side. The lot is
// built so that the ordinary answer is 8; a result of 2 can then come only from the stage rule.
TEST(StairEdge, keepsTheSideWhereOnlyOneOfTileAndFrontIsStage) {
    StairLot lot = floorsAround({1, 2, 4});
    EXPECT_EQ(pickStairEdge(lot.world(), {3, 3, 1}, 2, 0.5f, 0.9f), 8) << "the tile behind is open";
    lot.addStageTile(3, 3, 1);
    EXPECT_EQ(pickStairEdge(lot.world(), {3, 3, 1}, 2, 0.5f, 0.9f), 2);
    // (3, 4) is the front tile for side 2. With both on the stage no border is left between them,
    // and the ordinary answer returns.
    lot.addStageTile(3, 4, 1);
    EXPECT_EQ(pickStairEdge(lot.world(), {3, 3, 1}, 2, 0.5f, 0.9f), 8) << "both on the stage";
}

TEST(StairTerrain, findsWaterOnlyAtGroundCornersInsideTheLot) {
    StairLot lot;
    lot.waterCorners = {{4, 4}};
    const StairWorld world = lot.world();
    EXPECT_TRUE(underWater(world, {3, 3, 0})) << "the far corner";
    EXPECT_TRUE(underWater(world, {4, 4, 0})) << "the near corner";
    EXPECT_FALSE(underWater(world, {5, 5, 0}));
    EXPECT_FALSE(underWater(world, {3, 3, 1})) << "upper levels never lie under water";

    lot.log.clear();
    lot.waterCorners = {{-1, 2}};
    EXPECT_FALSE(underWater(world, {-1, 2, 0})) << "a corner outside the lot is not asked";
    // Of the four corners of (-1, 2) the two at x = -1 are dropped before asking, though one is
    // marked as water; the two at x = 0 are asked and are dry.
    EXPECT_EQ(lot.calls("cornerUnderWater"),
              (std::vector<std::string>{"cornerUnderWater 0 2", "cornerUnderWater 0 3"}));
}

TEST(StairTerrain, callsATileFlatOnlyWhenItsCornersAreEqual) {
    StairLot lot;
    const StairWorld world = lot.world();
    EXPECT_TRUE(flat(world, {2, 2, 0}));
    lot.setTileHeights(2, 2, 0, 1.25f);
    EXPECT_TRUE(flat(world, {2, 2, 0}));
    // The next float above 1.25, on one corner of four: a comparison with even a tiny tolerance
    // would still call the tile flat.
    lot.setHeight(3, 3, 0, std::nextafter(1.25f, 2.0f));
    EXPECT_FALSE(flat(world, {2, 2, 0})) << "compared exactly";
    EXPECT_TRUE(flat(world, {2, 2, 1})) << "each level has its own heights";
}

// The tile (3, 1) on level 1 seen by a run in direction 0 (toward y + 1): front corners (3, 2) and (4, 2), back
// corners (3, 1) and (4, 1).
struct FitCase {
    const char* name;
    // 0 moves the back corners and one front corner to a front height; 1 and 3 move both front
    // corners to a back height.
    int mode;
    float back1, back2, front0, front3;
    std::vector<std::tuple<int, int, int>> fixed;
    // Asked with a corner and a target height; left empty, it refuses nothing.
    std::function<bool(StairTile, float)> rule;
    bool fits;
    float height;
    std::vector<std::string> moves; // with adjust
};

// Each row runs first as a trial and then with moves; the trial must give the same answer and
// height without moving a corner. Mode 0 moves the back corners before the front one, so a later
// refusal leaves them moved. Modes 1 and 3 try the lower back height first: of 2.5 and 2.25 that
// is 2.25, and 2.5 if a front corner refuses it, decided before anything has moved.
TEST(StairTerrain, fitsCornersToTheFrontOrBackEdge) {
    const std::vector<FitCase> cases = {
        {"mode 0 raises the lower front corner",
         0,
         3,
         3,
         3,
         3.5f,
         {},
         {},
         true,
         3.5f,
         {"moveCorner 3 1 1 3.5", "moveCorner 4 1 1 3.5", "moveCorner 3 2 1 3.5"}},
        {"mode 0 on equal heights moves the first front corner",
         0,
         2.5f,
         3,
         3,
         3,
         {},
         {},
         true,
         3,
         {"moveCorner 3 1 1 3", "moveCorner 4 1 1 3", "moveCorner 3 2 1 3"}},
        {"mode 0 falls back to the higher front corner",
         0,
         3,
         3,
         3,
         3.5f,
         {{3, 2, 1}},
         {},
         true,
         3,
         {"moveCorner 3 1 1 3", "moveCorner 4 1 1 3", "moveCorner 4 2 1 3"}},
        {"mode 0 with neither front corner free",
         0,
         3,
         3,
         3,
         3.5f,
         {{3, 2, 1}, {4, 2, 1}},
         {},
         false,
         0,
         {"moveCorner 3 1 1 3", "moveCorner 4 1 1 3"}},
        {"mode 0 keeps the moves made before a refused corner",
         0,
         3,
         3,
         3.5f,
         3,
         {{4, 1, 1}},
         {},
         false,
         0,
         {"moveCorner 3 1 1 3.5"}},
        {"mode 1 brings the front to the lower back corner",
         1,
         2.5f,
         2.25f,
         3,
         3,
         {},
         {},
         true,
         2.25f,
         {"moveCorner 3 2 1 2.25", "moveCorner 4 2 1 2.25"}},
        {"mode 3 takes the higher back corner when the lower is refused",
         3,
         2.5f,
         2.25f,
         3,
         3,
         {},
         [](StairTile corner, float to) { return !(corner.x == 4 && corner.y == 2 && to < 2.4f); },
         true,
         2.5f,
         {"moveCorner 3 2 1 2.5", "moveCorner 4 2 1 2.5"}},
        {"mode 1 with a fixed front corner", 1, 2.5f, 2.25f, 3, 3, {{4, 2, 1}}, {}, false, 0, {"moveCorner 3 2 1 2.5"}},
    };
    for (const FitCase& c : cases) {
        for (bool adjust : {false, true}) {
            StairLot lot;
            lot.setHeight(3, 1, 1, c.back1);
            lot.setHeight(4, 1, 1, c.back2);
            lot.setHeight(3, 2, 1, c.front0);
            lot.setHeight(4, 2, 1, c.front3);
            for (const auto& corner : c.fixed)
                lot.fixedCorners.insert(corner);
            lot.mayMoveTo = c.rule;
            // No row expects this value, so a height written on failure would show.
            float height = -7;
            EXPECT_EQ(fitCorners(lot.world(), {3, 1, 1}, 0, c.mode, adjust, &height), c.fits) << c.name;
            EXPECT_EQ(height, c.fits ? c.height : -7) << c.name << ": the height is written only on success";
            EXPECT_EQ(lot.calls("moveCorner"), adjust ? c.moves : std::vector<std::string>{}) << c.name;
        }
    }
}

// Corners already at the target height are moved all the same, so the log shows the whole walk.
// Direction 2 faces x - 1, 4 faces y - 1 and 6 faces x + 1.
TEST(StairTerrain, fitsCornersForEachDirection) {
    // The tile (2, 2) with all corners at 1: mode 0 walks the back corners and then the first front corner, the
    // other modes the two front corners, each in the direction's own order.
    struct Case {
        int direction;
        std::vector<std::string> level;
        std::vector<std::string> front;
    };
    const Case cases[] = {
        {0,
         {"moveCorner 2 2 0 1", "moveCorner 3 2 0 1", "moveCorner 2 3 0 1"},
         {"moveCorner 2 3 0 1", "moveCorner 3 3 0 1"}},
        {2,
         {"moveCorner 3 2 0 1", "moveCorner 3 3 0 1", "moveCorner 2 2 0 1"},
         {"moveCorner 2 2 0 1", "moveCorner 2 3 0 1"}},
        {4,
         {"moveCorner 3 3 0 1", "moveCorner 2 3 0 1", "moveCorner 3 2 0 1"},
         {"moveCorner 3 2 0 1", "moveCorner 2 2 0 1"}},
        {6,
         {"moveCorner 2 3 0 1", "moveCorner 2 2 0 1", "moveCorner 3 3 0 1"},
         {"moveCorner 3 3 0 1", "moveCorner 3 2 0 1"}},
    };
    for (const Case& c : cases) {
        StairLot lot;
        lot.setTileHeights(2, 2, 0, 1);
        // A null height is allowed when only the moves matter.
        EXPECT_TRUE(fitCorners(lot.world(), {2, 2, 0}, c.direction, 0, true, nullptr));
        EXPECT_EQ(lot.calls("moveCorner"), c.level) << c.direction;
        lot.log.clear();
        EXPECT_TRUE(fitCorners(lot.world(), {2, 2, 0}, c.direction, 1, true, nullptr));
        EXPECT_EQ(lot.calls("moveCorner"), c.front) << c.direction;
    }
}

struct CrossCase {
    const char* name;
    StairPoint from, to;
    std::vector<StairWorld::Wall> walls;
    bool crosses;
};

// The run is lengthened by a quarter at its top and foot, here to y from 1.75 to 6.25. A wall
// counts when it passes through that line or overlaps it lengthwise; touching at a point is not
// enough, so 6.2 crosses and 6.25 does not. Levels between the ends use the plain run: from level
// 2 to 0, a wall on level 1 at 6.2 is missed and one at 5.9 is found.
TEST(StairWalls, findsTheWallsARunCrosses) {
    const StairPoint top{3.5f, 2, 1};
    const StairPoint foot{3.5f, 6, 0};
    const std::vector<CrossCase> cases = {
        {"no walls", top, foot, {}, false},
        {"a wall across the run", top, foot, {{2, 4, 5, 4, 0}}, true},
        {"a wall across the run on the upper level", top, foot, {{2, 4, 5, 4, 1}}, true},
        {"a wall on a level the run does not reach", top, foot, {{2, 4, 5, 4, 2}}, false},
        {"a wall beside the run", top, foot, {{4, 3, 4, 5, 0}}, false},
        {"a wall along the run's line", top, foot, {{3.5f, 3, 3.5f, 5, 0}}, true},
        {"a wall on the run's line, beyond its end", top, foot, {{3.5f, 8, 3.5f, 9, 0}}, false},
        {"a wall on the run's line, before its start", top, foot, {{3.5f, -3, 3.5f, 0, 0}}, false},
        {"a wall on the run's line, touching its lengthened end", top, foot, {{3.5f, 6.25f, 3.5f, 9, 0}}, false},
        {"a wall on the run's line, reaching into its lengthened end", top, foot, {{3.5f, 6.2f, 3.5f, 9, 0}}, true},
        {"a wall on the run's line that holds the whole run", top, foot, {{3.5f, -5, 3.5f, 20, 0}}, true},
        {"a wall of no length on the run's line", top, foot, {{3.5f, 4, 3.5f, 4, 0}}, false},
        {"a wall whose end touches the run", top, foot, {{3.5f, 4, 5, 4, 0}}, false},
        {"a wall just past the foot, within a quarter", top, foot, {{2, 6.2f, 5, 6.2f, 0}}, true},
        {"a wall a quarter past the foot: only the end touches", top, foot, {{2, 6.25f, 5, 6.25f, 0}}, false},
        {"a wall past the quarter", top, foot, {{2, 6.3f, 5, 6.3f, 0}}, false},
        {"a wall just behind the top, within a quarter", top, foot, {{2, 1.8f, 5, 1.8f, 1}}, true},
        {"a wall behind the top, past the quarter", top, foot, {{2, 1.7f, 5, 1.7f, 1}}, false},
        {"the first wall that crosses counts", top, foot, {{4, 3, 4, 5, 0}, {2, 4, 5, 4, 0}}, true},
        {"a middle level is not lengthened", {3.5f, 2, 2}, foot, {{2, 6.2f, 5, 6.2f, 1}}, false},
        {"a middle level's wall across", {3.5f, 2, 2}, foot, {{2, 5.9f, 5, 5.9f, 1}}, true},
        {"a run that goes nowhere", top, {3.5f, 2, 1}, {{2, 2, 5, 2, 1}}, false},
        {"a run that only changes level, on a wall's line", top, {3.5f, 2, 0}, {{3.5f, 1, 3.5f, 3, 0}}, true},
        {"a run that only changes level, on a wall's line past its end",
         top,
         {3.5f, 2, 0},
         {{3.5f, 5, 3.5f, 7, 0}},
         false},
        {"a run that only changes level, at a wall's end", top, {3.5f, 2, 0}, {{3.5f, 2, 3.5f, 7, 0}}, false},
    };
    for (const CrossCase& c : cases) {
        StairLot lot;
        lot.walls = c.walls;
        EXPECT_EQ(runCrossesWall(lot.world(), c.from, c.to), c.crosses) << c.name;
    }
}

TEST(StairWalls, leavesTheWallListUnaskedForARunThatGoesNowhere) {
    StairLot lot;
    lot.walls = {{2, 2, 5, 2, 1}};
    // The points are distinct floats, one apart, but the tolerance grows with the coordinate: 4e-6
    // of a million is 4, more than 1, so the run counts as going nowhere.
    EXPECT_FALSE(runCrossesWall(lot.world(), {1e6f, 2, 1}, {1e6f + 1, 2, 1})) << "within 4e-6 of a million";
    EXPECT_FALSE(lot.called("walls"));
    // The wall lies at y = 2, where the run starts. Unlengthened, the run would only touch it; the
    // quarter carries it back to 1.75 and across.
    EXPECT_TRUE(runCrossesWall(lot.world(), {3, 2, 1}, {3, 2.5f, 1})) << "a short run still reaches past its ends";
    EXPECT_TRUE(lot.called("walls"));
}

} // namespace
} // namespace wrn::content
