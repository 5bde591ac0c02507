/*
 * Tests the two wall queries of placement on small lots. One, sides, checks the needed and
 * forbidden edges and diagonals of a tile and answers with a reason and the middle of the side
 * that failed. The other, crossing, answers with the middle of the first wall inside a rectangle.
 * A table row carries an edit that adds walls to an empty lot, wallsOf builds the queries from it,
 * and the row's expected answer is compared whole. Plain tests add what the partition callback is
 * given and tiles off the grid.
 */
#include "sim/placement/placement_walls.h"

#include "support/placement_lot.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

namespace wrn::sim {

// How gtest shows the answers (found by argument lookup, so beside the types' namespace).
void PrintTo(const PlacementWalls::Refusal& refusal, std::ostream* out) {
    *out << refusal.reason << " at (" << refusal.x << ", " << refusal.y << ")";
}
void PrintTo(const PlacementWalls::Point& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

namespace {

using test::PlacementLotBuilder;
using LotEdit = std::function<void(PlacementLotBuilder&)>;
using Refusal = PlacementWalls::Refusal;
using Point = PlacementWalls::Point;

// Layer values from kPartition up are used as partitions, such as kPartition + 7 below, while a
// plain wall has a small value.
constexpr std::uint32_t kPlain = 5, kPartition = 0x10000;
constexpr unsigned short kPartitionsCount = 0x1000;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A lot of 8 x 8 tiles with a room wall graph of one storey, walls added by `edit`.
PlacementWalls wallsOf(const LotEdit& edit) {
    PlacementLotBuilder lot(8, 8, 2);
    // Only storey 0 gets a wall graph, so queries on level 1 find nothing. The edit runs after
    // this and may widen the range, as the rows with a wall on storey 1 do.
    lot.wallLevels(0, 1);
    edit(lot);
    return PlacementWalls(lot.build());
}

// The sides of tile (3, 3), at facing 2, where every corner keeps its number.
LotEdit sideWall(int side, std::uint32_t type = kPlain) {
    return [=](PlacementLotBuilder& lot) {
        // Side 0 is the edge at x = 3, side 1 at y = 4, side 2 at x = 4 and side 3 at y = 3. Sides
        // 1 and 2 are also the low edges of the neighbouring tiles, which is why their rows speak
        // of the tile beyond.
        const float walls[4][4] = {{3, 3, 3, 4}, {3, 4, 4, 4}, {4, 3, 4, 4}, {3, 3, 4, 3}};
        const float* at = walls[side];
        lot.roomWall(at[0], at[1], at[2], at[3], type);
    };
}
// Rising means that x and y grow together, from (3, 3) to (4, 4); the falling diagonal joins the
// other two corners.
void rising(PlacementLotBuilder& lot) { lot.roomWall(3, 3, 4, 4, kPlain); }
void falling(PlacementLotBuilder& lot) { lot.roomWall(3, 4, 4, 3, kPlain); }
// Rows without walls still need something to call, since calling an empty std::function throws.
void noEdit(PlacementLotBuilder&) {}
LotEdit both(LotEdit a, LotEdit b) {
    // Holds copies of both edits, because the combined one is stored in a table and run after this
    // function has returned.
    return [=](PlacementLotBuilder& lot) {
        a(lot);
        b(lot);
    };
}

// kNoAnswer leaves the callback empty, whereas kDoesNotCount installs one that returns false; a
// needed side held by a partition is refused with 137 either way.
enum class Partition { kNoAnswer, kCounts, kDoesNotCount };

// One call of sides with its expected answer, empty when nothing is refused. The defaults are
// facing 2, storey 0 and no partition callback, so a row spells out only what differs.
struct SideCase {
    const char* name;
    LotEdit edit;
    unsigned short flags;
    std::optional<Refusal> refusal;
    short facing = 2;
    bool missingReadsOne = false;
    bool onlyPlainWalls = false;
    Partition partition = Partition::kNoAnswer;
    int level = 0;
};
void PrintTo(const SideCase& row, std::ostream* out) { *out << row.name; }

// Bits 0x1 to 0x8 need sides 0 to 3, and 0x100 to 0x800 forbid them. A missing side gives 7, or 59
// beside a layered diagonal, or 137 when a partition might have counted; missingReadsOne turns
// these into 1. A forbidden wall gives 8, as does a diagonal unless 0x20 allows the rising or 0x80
// the falling one. Walls without a layer neither fill a needed side nor block a forbidden one.
const SideCase kSides[] = {
    {"noFlagsAnswerNothing", both(rising, sideWall(0, kPartition)), 0, std::nullopt},
    {"missingWall", noEdit, 0x1, Refusal{7, 3, 3.5f}},
    {"neededWall", sideWall(0), 0x1, std::nullopt},
    {"missingBesideALayeredDiagonal", falling, 0x1, Refusal{59, 3, 3.5f}},
    {"missingBesideABareDiagonal", [](auto& lot) { lot.bareWall(3, 4, 4, 3); }, 0x1, Refusal{7, 3, 3.5f}},
    {"missingWhereAPartitionMayCount", noEdit, 0x1 | kPartitionsCount, Refusal{137, 3, 3.5f}},
    {"missingReadsOneAsAsked", falling, 0x1 | kPartitionsCount, Refusal{1, 3, 3.5f}, 2, true},
    {"missingBareWallDoesNotCount", [](auto& lot) { lot.bareWall(3, 3, 3, 4); }, 0x1, Refusal{7, 3, 3.5f}},
    {"secondSideMissing", noEdit, 0x2, Refusal{7, 3.5f, 4}},
    {"secondSideOnTheTileBeyond", sideWall(1), 0x2, std::nullopt},
    {"thirdSideMissing", noEdit, 0x4, Refusal{7, 4, 3.5f}},
    {"thirdSideOnTheTileBeyond", sideWall(2), 0x4, std::nullopt},
    {"fourthSideMissing", noEdit, 0x8, Refusal{7, 3.5f, 3}},
    {"fourthSide", sideWall(3), 0x8, std::nullopt},
    {"firstFailingSideDecides", noEdit, 0x1 | 0x8, Refusal{7, 3, 3.5f}},
    {"laterSideFails", sideWall(0), 0x1 | 0x8, Refusal{7, 3.5f, 3}},
    {"blockedEdgeWithAWall", sideWall(0), 0x100, Refusal{8, 3, 3.5f}},
    {"blockedEdgeWithoutAWall", sideWall(1), 0x100, std::nullopt},
    {"blockedFourthEdge", sideWall(3), 0x800, Refusal{8, 3.5f, 3}},
    {"blockedEdgeOfABareWall", [](auto& lot) { lot.bareWall(3, 3, 3, 4); }, 0x100, std::nullopt},
    {"risingDiagonalInTheWay", both(sideWall(0), rising), 0x1, Refusal{8, 3.5f, 3.5f}},
    {"fallingDiagonalInTheWay", both(sideWall(0), falling), 0x1, Refusal{8, 3.5f, 3.5f}},
    {"risingDiagonalAllowed", both(sideWall(0), rising), 0x1 | 0x20, std::nullopt},
    {"fallingDiagonalAllowed", both(sideWall(0), falling), 0x1 | 0x80, std::nullopt},
    {"fallingDiagonalNeedsItsOwnBlockBit", both(sideWall(0), falling), 0x1 | 0x20, Refusal{8, 3.5f, 3.5f}},
    {"neededDiagonal", rising, 0x10 | 0x20, std::nullopt},
    {"neededDiagonalMissing", noEdit, 0x10 | 0x20, Refusal{7, 3.5f, 3.5f}},
    {"facingZeroNeedsTheEdgeBeyondY", sideWall(1), 0x1, std::nullopt, 0},
    {"facingZeroMissesTheEdgeBeyondY", sideWall(0), 0x1, Refusal{7, 3.5f, 4}, 0},
    {"facingMinusTwoNeedsTheEdgeBeyondX", sideWall(2), 0x1, std::nullopt, -2},
    {"facingMostNegative", sideWall(1), 0x1, std::nullopt, -32768},
    {"partitionWithoutItsFlag", sideWall(0, kPartition), 0x1, Refusal{7, 3, 3.5f}, 2, false, false, Partition::kCounts},
    {"partitionThatCounts", sideWall(0, kPartition), 0x1 | kPartitionsCount, std::nullopt, 2, false, false,
     Partition::kCounts},
    {"partitionThatDoesNotCount", sideWall(0, kPartition), 0x1 | kPartitionsCount, Refusal{137, 3, 3.5f}, 2, false,
     false, Partition::kDoesNotCount},
    {"partitionWithNoOneToAsk", sideWall(0, kPartition), 0x1 | kPartitionsCount, Refusal{137, 3, 3.5f}},
    {"blockedByAPartition", sideWall(0, kPartition), 0x100, Refusal{8, 3, 3.5f}},
    {"onlyPlainWallsPassAPartition", sideWall(0, kPartition), 0x100, std::nullopt, 2, false, true},
    {"onlyPlainWallsStillBlock", sideWall(0), 0x100, Refusal{8, 3, 3.5f}, 2, false, true},
    {"onlyPlainWallsPassAPartitionDiagonal", both(sideWall(0), [](auto& lot) { lot.roomWall(3, 3, 4, 4, kPartition); }),
     0x1, std::nullopt, 2, false, true},
    {"wallOnAnotherStorey", [](auto& lot) { lot.wallLevels(0, 2).roomWall(3, 3, 3, 4, kPlain, 1); }, 0x1,
     Refusal{7, 3, 3.5f}},
    {"wallOnTheAskedStorey", [](auto& lot) { lot.wallLevels(0, 2).roomWall(3, 3, 3, 4, kPlain, 1); }, 0x1, std::nullopt,
     2, false, false, Partition::kNoAnswer, 1},
};

class PlacementWallsSides : public testing::TestWithParam<SideCase> {};

// The facing turns the sides in steps of 2: bit 0x1 means the edge at x = 3 for facing 2, at y = 4
// for facing 0 and at x = 4 for facing -2. The lowest short, -32768, is a multiple of 8 and acts
// like 0.
TEST_P(PlacementWallsSides, refusesWithTheReasonAndTheSidesMiddle) {
    const SideCase& row = GetParam();
    PlacementWalls walls = wallsOf(row.edit);
    // Stays empty for kNoAnswer, so sides has to test the callback before calling it.
    std::function<bool(unsigned)> counts;
    if (row.partition != Partition::kNoAnswer)
        counts = [answer = row.partition == Partition::kCounts](unsigned) { return answer; };
    // Compares the whole optional, so a right reason at the wrong point fails as well. For side 0
    // of tile (3, 3) the middle is (3, 3.5).
    EXPECT_EQ(walls.sides(row.flags, 3, 3, row.level, row.facing, row.missingReadsOne, row.onlyPlainWalls, counts),
              row.refusal);
}

// The instantiated suite is named with the prefix Rows/, which keeps it apart from the plain tests
// that use the same suite name.
INSTANTIATE_TEST_SUITE_P(Rows, PlacementWallsSides, testing::ValuesIn(kSides),
                         [](const auto& info) { return std::string(info.param.name); });

// The callback receives the full value 0x10007, not just the part above kPartition, so a caller
// can use it to look up the kind of fence.
TEST(PlacementWallsSides, asksAboutThePartitionsLayerValue) {
    PlacementWalls walls = wallsOf(sideWall(1, kPartition + 7));
    std::vector<unsigned> asked;
    auto counts = [&](unsigned value) {
        asked.push_back(value);
        return true;
    };
    EXPECT_FALSE(walls.sides(0x2 | kPartitionsCount, 3, 3, 0, 2, false, false, counts));
    // One entry also shows that the partition was asked about just once.
    EXPECT_EQ(asked, std::vector<unsigned>{kPartition + 7});
}

// A needed side off the grid, or on a storey without walls, is missing like any other, and its
// middle is still worked out from the tile: y = 20 gives 20.5.
TEST(PlacementWallsSides, answersTilesOffTheGridAsWallless) {
    PlacementWalls walls = wallsOf(sideWall(0));
    EXPECT_EQ(walls.sides(0x1, -1, 20, 0, 2, false, false, {}), (Refusal{7, -1, 20.5f}));
    EXPECT_EQ(walls.sides(0x1, 3, 3, 5, 2, false, false, {}), (Refusal{7, 3, 3.5f}));
    // A forbidden edge with no wall refuses nothing, and this must hold at the ends of the int
    // range too.
    EXPECT_FALSE(walls.sides(0x100, INT_MAX, INT_MIN, INT_MIN, -32768, false, false, {}));
}

// The rectangle lists low x, low y, high x and high y. An empty point means that no wall lies
// inside.
struct CrossingCase {
    const char* name;
    LotEdit edit;
    GameRect rect;
    std::optional<Point> point;
    bool onlyPlainWalls = false;
    int level = 0;
};
void PrintTo(const CrossingCase& row, std::ostream* out) { *out << row.name; }

// Spans the whole lot, so the reported point also tells which unit of the wall was met first: a
// rectangle starting at y = 1 gives (2, 1.5).
void lineAtX2(PlacementLotBuilder& lot) { lot.roomWall(2, 0, 2, 8, kPlain); }
void lineAtY2(PlacementLotBuilder& lot) { lot.roomWall(0, 2, 8, 2, kPlain); }
// The order of the corners makes it rising or falling; with equal x or y it is a single straight
// edge, as runInYBeforeRunInX uses it.
LotEdit diagonal(float x0, float y0, float x1, float y1) {
    return [=](PlacementLotBuilder& lot) { lot.roomWall(x0, y0, x1, y1, kPlain); };
}

// A wall on the border is outside: with the low edge at x = 2 the wall at 2 is passed over, with
// 1.99 it is found. The search finishes a column of tiles before the next, so of the two long
// walls the one at y = 2 is met first, in column 0, giving (0.5, 2).
const CrossingCase kCrossings[] = {
    {"emptyRectangle", lineAtX2, {1, 1, 1, 4}, std::nullopt},
    {"invertedRectangle", lineAtX2, {4, 1, 1, 4}, std::nullopt},
    {"notANumber", lineAtX2, {kNaN, 1, 4, 4}, std::nullopt},
    {"noWalls", noEdit, {0, 0, 8, 8}, std::nullopt},
    {"levelAbove", lineAtX2, {1, 1, 4, 4}, std::nullopt, false, 1},
    {"levelBelow", lineAtX2, {1, 1, 4, 4}, std::nullopt, false, -1},
    {"wallOnTheMinimumEdge", lineAtX2, {2, 1, 4, 3}, std::nullopt},
    {"wallJustInsideTheMinimumEdge", lineAtX2, {1.99f, 1, 4, 3}, Point{2, 1.5f}},
    {"wallOnTheMaximumEdge", lineAtX2, {0.5f, 1, 2, 3}, std::nullopt},
    {"wallJustInsideTheMaximumEdge", lineAtX2, {0.5f, 1, 2.01f, 3}, Point{2, 1.5f}},
    {"wallOnTheFirstRow", lineAtY2, {1, 2, 3, 4}, std::nullopt},
    {"wallJustInsideTheFirstRow", lineAtY2, {1, 1.99f, 3, 4}, Point{1.5f, 2}},
    {"columnsBeforeRows", both(lineAtX2, lineAtY2), {0.5f, 0.5f, 4, 4}, Point{0.5f, 2}},
    {"runInYBeforeRunInX", both(diagonal(2, 2, 2, 3), diagonal(2, 2, 3, 2)), {1, 1, 4, 4}, Point{2, 2.5f}},
    {"diagonalInside", diagonal(2, 2, 3, 3), {1, 1, 4, 4}, Point{2.5f, 2.5f}},
    {"firstCornerKeepsOnlyTheRising", diagonal(2, 3, 3, 2), {2.6f, 2.6f, 4, 4}, std::nullopt},
    {"firstCornerRising", diagonal(2, 2, 3, 3), {2.6f, 2.6f, 4, 4}, Point{2.5f, 2.5f}},
    {"firstCornerHalfCovered", diagonal(2, 3, 3, 2), {2.4f, 2.4f, 4, 4}, Point{2.5f, 2.5f}},
    {"lastCornerDropsTheFalling", diagonal(3, 4, 4, 3), {1, 1, 3.4f, 3.4f}, std::nullopt},
    {"lastCornerRising", diagonal(3, 3, 4, 4), {1, 1, 3.4f, 3.4f}, Point{3.5f, 3.5f}},
    {"lowXHighYCornerDropsTheRising", diagonal(2, 3, 3, 4), {2.6f, 1, 4, 3.4f}, std::nullopt},
    {"lowXHighYCornerFalling", diagonal(2, 4, 3, 3), {2.6f, 1, 4, 3.4f}, Point{2.5f, 3.5f}},
    {"highXLowYCornerDropsTheRising", diagonal(3, 2, 4, 3), {1, 2.6f, 3.4f, 4}, std::nullopt},
    {"highXLowYCornerFalling", diagonal(3, 3, 4, 2), {1, 2.6f, 3.4f, 4}, Point{3.5f, 2.5f}},
    {"onlyPlainWallsSkipPartitions",
     [](auto& lot) { lot.roomWall(2, 0, 2, 8, kPartition); },
     {1, 1, 4, 3},
     std::nullopt,
     true},
    {"partitionsCross", [](auto& lot) { lot.roomWall(2, 0, 2, 8, kPartition); }, {1, 1, 4, 3}, Point{2, 1.5f}},
    {"onlyPlainWallsKeepBareWalls", [](auto& lot) { lot.bareWall(2, 0, 2, 8); }, {1, 1, 4, 3}, Point{2, 1.5f}, true},
    {"clampedToTheGrid", diagonal(7, 7, 8, 8), {-50, -50, 50, 50}, Point{7.5f, 7.5f}},
    {"fromTheBoundsOrigin",
     [](auto& lot) { lot.bounds(10, 10, 17, 17).roomWall(12, 10, 12, 18, kPlain); },
     {11, 11, 14, 14},
     Point{12, 11.5f}},
};

class PlacementWallsCrossing : public testing::TestWithParam<CrossingCase> {};

// A corner tile covered less than half keeps only the diagonal that runs into the covered part.
// From (2.6, 2.6) the falling one in tile (2, 2) has x + y = 5, below the 5.2 at the rectangle's
// corner, so it is dropped; from 2.4 the sum is 4.8 and it counts. The answer is the middle of the
// wall, which may lie outside the rectangle, as (2.5, 2.5) does for the rising diagonal.
TEST_P(PlacementWallsCrossing, findsTheFirstWallInsideTheRectangle) {
    const CrossingCase& row = GetParam();
    // With onlyPlainWalls set, partitions are skipped but walls without a layer still cross,
    // unlike in sides, where such walls do not count.
    EXPECT_EQ(wallsOf(row.edit).crossing(row.rect, row.level, row.onlyPlainWalls), row.point);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlacementWallsCrossing, testing::ValuesIn(kCrossings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wrn::sim
