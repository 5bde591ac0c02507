/*
 * Builds PlacementWalls from small lots and compares its grids and answers with tables of expected
 * values. A test shapes a lot through PlacementLotBuilder, the constructor turns the lot's walls
 * into direction bits per tile, and marksOf reads one grid back as a sorted list. A wall that can
 * be marked lands in allWalls; a layer value puts it into layeredWalls too, and then either into
 * plainWalls or, from 0x10000 up, into the layerValues map. The edge tests call the static
 * neededEdges, which needs no lot. The last test feeds extreme coordinates, levels and facings to
 * all of these.
 */
#include "sim/placement/placement_walls.h"

#include "support/placement_lot.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::sim {

// How gtest shows the answers (found by argument lookup, so beside the types' namespace).
void PrintTo(const PlacementWalls::Edge& edge, std::ostream* out) {
    *out << "(" << edge.x1 << "," << edge.y1 << ")-(" << edge.x2 << "," << edge.y2 << ")";
}

namespace {

using test::PlacementLotBuilder;
using LotEdit = std::function<void(PlacementLotBuilder&)>;

// These two sit on either side of the limit at 0x10000: a layer value of 0xFFFF still sorts as
// plain, while 0x10000 and above are kept in layerValues.
constexpr std::uint32_t kPlain = 5, kPartition = 0x10000;
constexpr unsigned char kRunInY = PlacementWalls::kRunInY, kRunInX = PlacementWalls::kRunInX,
                        kRising = PlacementWalls::kRising, kFalling = PlacementWalls::kFalling;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

void noEdit(PlacementLotBuilder&) {}

// The builder and its lot are gone by the time a test reads the result, so PlacementWalls has to
// own its grids and must not point back into the lot.
PlacementWalls wallsOf(const LotEdit& edit, std::uint32_t size = 8) {
    PlacementLotBuilder lot(size, size, 2);
    edit(lot);
    return PlacementWalls(lot.build());
}

// Every bit of a grid on one storey, as (x, y, bits) of the tiles that have any.
using Marks = std::vector<std::tuple<int, int, int>>;
// Walks x in the outer loop and y in the inner one, so expected lists must be sorted by x and then
// y: the vectors are compared element by element. The grid is read through at(), in lot
// coordinates, so an origin other than zero works too.
Marks marksOf(const PlacementWalls& walls, const std::vector<unsigned char>& grid, int level) {
    Marks marks;
    for (int x = walls.originX; x < walls.originX + walls.sizeX; ++x)
        for (int y = walls.originY; y < walls.originY + walls.sizeY; ++y)
            if (unsigned char bits = walls.at(grid, level, x, y)) marks.emplace_back(x, y, bits);
    return marks;
}

struct EmptyCase {
    const char* name;
    LotEdit edit;
};
// Lets gtest report a failing row by its name, since a std::function has no readable form.
void PrintTo(const EmptyCase& row, std::ostream* out) { *out << row.name; }

// Adds a wall before changing the header, so that there is a graph to edit and a wall that would
// be marked if the header were accepted. An empty result then comes from the changed word and not
// from a lot without walls.
auto withHeader(std::size_t word, std::uint32_t value) {
    return [=](PlacementLotBuilder& lot) {
        lot.roomWall(1, 1, 1, 4, kPlain);
        lot.lot().wallGraph->header[word] = value;
    };
}

// The refused sizes start just past the limit: 257 tiles against 256, and 17 levels against the 16
// that hostileLotsBuildAndAnswer builds with. A zero in any of the three words leaves the grids
// empty as well.
const EmptyCase kEmpty[] = {
    {"noRoomWallGraph", noEdit},      {"sizeXZero", withHeader(3, 0)}, {"sizeXOver256", withHeader(3, 257)},
    {"sizeY300", withHeader(4, 300)}, {"noLevels", withHeader(5, 0)},  {"seventeenLevels", withHeader(5, 17)},
};

class PlacementWallsEmpty : public testing::TestWithParam<EmptyCase> {};

// With empty grids, at() must answer 0 without indexing, and sides() and crossing() must report
// nothing. The flags given to sides() include need bits, so its answer is not false merely for
// want of a question.
TEST_P(PlacementWallsEmpty, keepsEmptyGridsThatAnswerNothing) {
    PlacementWalls walls = wallsOf(GetParam().edit);
    EXPECT_TRUE(walls.allWalls.empty());
    EXPECT_TRUE(walls.layeredWalls.empty());
    EXPECT_TRUE(walls.plainWalls.empty());
    EXPECT_TRUE(walls.layerValues.empty());
    EXPECT_EQ(walls.at(walls.allWalls, 0, 1, 1), 0);
    EXPECT_FALSE(walls.sides(0x1 | 0x100 | 0x1000, 1, 1, 0, 2, false, false, {}));
    EXPECT_FALSE(walls.crossing({0, 0, 8, 8}, 0, false));
}

// gtest builds test names from these strings, so a row's name must be unique in its table and made
// of letters and digits. The same holds for the other tables here.
INSTANTIATE_TEST_SUITE_P(Rows, PlacementWallsEmpty, testing::ValuesIn(kEmpty),
                         [](const auto& info) { return std::string(info.param.name); });

struct MarkCase {
    const char* name;
    float x0, y0, x1, y1;
    Marks marks; // on storey 0
};
void PrintTo(const MarkCase& row, std::ostream* out) { *out << row.name; }

// A wall marks the tiles between its ends, whichever end comes first: x from 1 to 4 marks 1, 2 and
// 3. A rising wall marks the tile at the lower corner of each step. A falling one goes up in x and
// down in y, so the step from (1, 3) to (2, 2) crosses tile (1, 2). Any other slope, such as (1,
// 1) to (3, 2), marks nothing.
const MarkCase kMarks[] = {
    {"runInX", 1, 2, 4, 2, {{1, 2, kRunInX}, {2, 2, kRunInX}, {3, 2, kRunInX}}},
    {"runInYBackwards", 3, 4, 3, 1, {{3, 1, kRunInY}, {3, 2, kRunInY}, {3, 3, kRunInY}}},
    {"rising", 1, 1, 3, 3, {{1, 1, kRising}, {2, 2, kRising}}},
    {"risingBackwards", 3, 3, 1, 1, {{1, 1, kRising}, {2, 2, kRising}}},
    {"falling", 1, 3, 3, 1, {{1, 2, kFalling}, {2, 1, kFalling}}},
    {"fallingBackwards", 3, 1, 1, 3, {{1, 2, kFalling}, {2, 1, kFalling}}},
    {"halvesRoundAwayFromZero", 0.5f, 2, 2.4f, 2, {{1, 2, kRunInX}, {2, 2, kRunInX}}},
    {"negativeHalvesRoundAwayFromZero", -0.5f, 3, 1, 3, {{0, 3, kRunInX}}},
    {"otherSlopesMarkNothing", 1, 1, 3, 2, {}},
    {"nearestCoordinateMarksInsideTheGrid", -256, 2, 2, 2, {{0, 2, kRunInX}, {1, 2, kRunInX}}},
    {"pastTheNearestMarksNothing", -256.5f, 2, 2, 2, {}},
    {"farthestCoordinateMarksInsideTheGrid",
     6,
     1,
     6,
     512,
     {{6, 1, kRunInY},
      {6, 2, kRunInY},
      {6, 3, kRunInY},
      {6, 4, kRunInY},
      {6, 5, kRunInY},
      {6, 6, kRunInY},
      {6, 7, kRunInY}}},
    {"pastTheFarthestMarksNothing", 6, 1, 6, 512.5f, {}},
    {"runningOffTheGrid", 6, 1, 10, 1, {{6, 1, kRunInX}, {7, 1, kRunInX}}},
    {"runningOffTheGridInY", 2, 6, 2, 10, {{2, 6, kRunInY}, {2, 7, kRunInY}}},
    {"risingFromBeforeTheGrid", -1, -1, 2, 2, {{0, 0, kRising}, {1, 1, kRising}}},
    {"fallingOffBothEdges", 6, 2, 10, -2, {{6, 1, kFalling}, {7, 0, kFalling}}},
    {"notANumber", kNaN, 1, 3, 1, {}},
    {"aBillion", 1, 1, 1e9f, 1, {}},
    {"minusABillion", -1e9f, 1, 1, 1, {}},
};

class PlacementWallsMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(PlacementWallsMarks, marksTheWallsTilesWithItsBit) {
    const MarkCase& row = GetParam();
    // Ends at -256 and 512 are still accepted, and the wall is cut to the grid. One end beyond
    // them drops the whole wall: from -256.5 nothing is marked, although the wall would cross
    // tiles 0 and 1.
    PlacementWalls walls = wallsOf([&](auto& lot) { lot.bareWall(row.x0, row.y0, row.x1, row.y1); });
    EXPECT_EQ(marksOf(walls, walls.allWalls, 0), row.marks);
    EXPECT_TRUE(marksOf(walls, walls.allWalls, 1).empty());
    // A bare wall has no layer entry, so it must stay out of layeredWalls.
    EXPECT_TRUE(marksOf(walls, walls.layeredWalls, 0).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, PlacementWallsMarks, testing::ValuesIn(kMarks),
                         [](const auto& info) { return std::string(info.param.name); });

// One tile deep, a falling wall's tiles lie no cells apart: the one of them on the grid is still marked.
TEST(PlacementWalls, marksAFallingWallOnAGridOneTileDeep) {
    // The grid index grows by sizeY for a step in x and shrinks by 1 for a step down in y, so a
    // falling wall advances by sizeY - 1, which is 0 here. A loop that counts or divides by that
    // stride would fail. The second wall crosses (1, 1), off the grid, and then (2, 0).
    PlacementLotBuilder lot(4, 1, 2);
    lot.bareWall(0, 1, 1, 0);
    lot.bareWall(1, 2, 3, 0);
    PlacementWalls walls(lot.build());
    EXPECT_EQ(marksOf(walls, walls.allWalls, 0), (Marks{{0, 0, kFalling}, {2, 0, kFalling}}));
}

// Five walls side by side cover the cases: no layer entry, 5, 0xFFFF, 0x10000 and 0x12345. The
// first appears in allWalls alone, the next two are plain, and the last two are layered without
// being plain.
TEST(PlacementWalls, sortsWallsByTheirLayerValue) {
    PlacementWalls walls = wallsOf([](auto& lot) {
        lot.bareWall(1, 1, 1, 2).roomWall(2, 1, 2, 2, kPlain).roomWall(3, 1, 3, 2, 0xFFFF);
        lot.roomWall(4, 1, 4, 2, kPartition).roomWall(5, 1, 6, 2, 0x12345);
    });
    EXPECT_EQ(marksOf(walls, walls.allWalls, 0),
              (Marks{{1, 1, kRunInY}, {2, 1, kRunInY}, {3, 1, kRunInY}, {4, 1, kRunInY}, {5, 1, kRising}}));
    EXPECT_EQ(marksOf(walls, walls.layeredWalls, 0),
              (Marks{{2, 1, kRunInY}, {3, 1, kRunInY}, {4, 1, kRunInY}, {5, 1, kRising}}));
    EXPECT_EQ(marksOf(walls, walls.plainWalls, 0), (Marks{{2, 1, kRunInY}, {3, 1, kRunInY}}));
    // The key is storey, x, y and direction bit, so two walls that cross in one tile can keep
    // separate values.
    std::map<PlacementWalls::WallKey, std::uint32_t> partitions{{{0, 4, 1, kRunInY}, kPartition},
                                                                {{0, 5, 1, kRising}, 0x12345}};
    EXPECT_EQ(walls.layerValues, partitions);
}

// The last entry for a wall decides. Wall 1 goes from partition to plain and must also vanish from
// layerValues; wall 2 goes the other way and must leave plainWalls.
TEST(PlacementWalls, takesAWallsLaterLayerEntry) {
    // Entries out of id order are sorted into a table, with and without a far-off wall id among them.
    for (bool farOffIds : {false, true}) {
        PlacementWalls walls = wallsOf([&](auto& lot) {
            lot.roomWall(1, 1, 1, 2, kPartition).roomWall(2, 1, 2, 2, kPlain);
            // This id belongs to no wall and lies far above the others, so a table sized by the
            // highest id would be huge. The answers must be the same with it and without it.
            if (farOffIds) lot.lot().roomWallCoverings.push_back({0xFFFFFFF0, kPlain});
            lot.lot().roomWallCoverings.push_back({1, kPlain});
            lot.lot().roomWallCoverings.push_back({2, kPartition + 1});
        });
        EXPECT_EQ(marksOf(walls, walls.plainWalls, 0), (Marks{{1, 1, kRunInY}})) << farOffIds;
        std::map<PlacementWalls::WallKey, std::uint32_t> partitions{{{0, 2, 1, kRunInY}, kPartition + 1}};
        EXPECT_EQ(walls.layerValues, partitions) << farOffIds;
    }
}

TEST(PlacementWalls, skipsWallsWithoutBothPointsOnOneLevel) {
    PlacementWalls walls = wallsOf([](auto& lot) {
        // Each roomWall adds two points of its own, so points[1] is the end of the first wall. Two
        // storeys are declared so that a climbing wall could have been marked on either of them.
        lot.wallLevels(0, 2).roomWall(1, 1, 1, 3, kPlain).roomWall(2, 1, 2, 3, kPlain);
        wallgraph::WallGraph& graph = *lot.lot().wallGraph;
        graph.points[1].level = 1; // the first wall's end climbs a storey
        graph.walls[1].to = 99;    // the second's end is missing
    });
    EXPECT_TRUE(marksOf(walls, walls.allWalls, 0).empty());
    EXPECT_TRUE(marksOf(walls, walls.allWalls, 1).empty());
}

TEST(PlacementWalls, indexesTilesFromTheBoundsAndLevelsFromTheLowestStorey) {
    PlacementLotBuilder lot(8, 8, 2);
    // The bounds include both ends, so 10 to 17 is eight tiles, and the storeys are 1 and 2.
    lot.bounds(10, 20, 17, 27).wallLevels(1, 2).roomWall(12, 21, 14, 21, kPlain, 2);
    PlacementWalls walls(lot.build());
    EXPECT_EQ(walls.originX, 10);
    EXPECT_EQ(walls.originY, 20);
    EXPECT_EQ(walls.baseLevel, 1);
    EXPECT_EQ(walls.levelCount, 2);
    ASSERT_EQ(walls.allWalls.size(), 2u * 8 * 8);
    // The index is (storey * sizeX + x) * sizeY + y, each counted from its lowest value. Storey 2,
    // tile (12, 21) gives (1 * 8 + 2) * 8 + 1 = 81, and the next tile in x lies eight cells on, at
    // 89.
    EXPECT_EQ(walls.allWalls[(1 * 8 + 2) * 8 + 1], kRunInX);
    EXPECT_EQ(walls.allWalls[(1 * 8 + 3) * 8 + 1], kRunInX);
    EXPECT_EQ(walls.at(walls.plainWalls, 2, 12, 21), kRunInX);
    // Each row lies just outside one bound, and the last takes the extremes of int. Without a
    // check per axis, y = 28 would give index 88, which is the cell of tile (13, 20).
    for (auto [level, x, y] : {std::tuple{0, 12, 21},
                               {3, 12, 21},
                               {2, 9, 21},
                               {2, 18, 21},
                               {2, 12, 19},
                               {2, 12, 28},
                               {INT_MIN, INT_MAX, INT_MIN}})
        EXPECT_EQ(walls.at(walls.allWalls, level, x, y), 0) << level << " " << x << " " << y;
}

struct EdgeCase {
    const char* name;
    unsigned short flags;
    short facing;
    std::vector<PlacementWalls::Edge> edges; // at tile (5, 5)
};
void PrintTo(const EdgeCase& row, std::ostream* out) { *out << row.name; }

// At facing 2 the corners run (5, 5), (5, 6), (6, 6), (6, 5), and bits 0x1 to 0x8 ask for the
// sides between neighbours in that order. 0x10 and 0x40 are the diagonals; 0x20 and 0x80 ask for
// no edge. Facing 0 moves each corner one place on, so 0x1 becomes (5, 6)-(6, 6). Facing is halved
// towards zero, which is why -1 acts like 0 while -2 acts like 6.
const EdgeCase kEdges[] = {
    {"noNeedBits", 0x1100 | 0x20 | 0x80, 2, {}},
    {"facingTwoKeepsTheCorners",
     0x7F,
     2,
     {{5, 5, 5, 6}, {5, 6, 6, 6}, {6, 6, 6, 5}, {6, 5, 5, 5}, {6, 6, 5, 5}, {5, 6, 6, 5}}},
    {"facingThreeActsLikeTwo", 0x1, 3, {{5, 5, 5, 6}}},
    {"facingZeroTurnsCornerThreeIntoOne", 0x1, 0, {{5, 6, 6, 6}}},
    {"facingOneActsLikeZero", 0x1, 1, {{5, 6, 6, 6}}},
    {"facingFour", 0x1, 4, {{6, 5, 5, 5}}},
    {"facingSix", 0x1, 6, {{6, 6, 6, 5}}},
    {"minusOneActsLikeZero", 0x1, -1, {{5, 6, 6, 6}}},
    {"minusTwoActsLikeSix", 0x1, -2, {{6, 6, 6, 5}}},
    {"mostNegativeActsLikeZero", 0x1, -32768, {{5, 6, 6, 6}}},
    {"diagonalsTurn", 0x10 | 0x40, 0, {{6, 5, 5, 6}, {6, 6, 5, 5}}},
};

class PlacementWallsEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(PlacementWallsEdges, turnsTheNeededRowsToTheTile) {
    const EdgeCase& row = GetParam();
    EXPECT_EQ(PlacementWalls::neededEdges(row.flags, 5, 5, row.facing), row.edges);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlacementWallsEdges, testing::ValuesIn(kEdges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlacementWalls, neededEdgesAtTheLastTileStayInRange) {
    // The far corner would be at INT_MAX + 1, which overflows an int, so it is held at INT_MAX and
    // the edge shrinks to a point.
    EXPECT_EQ(PlacementWalls::neededEdges(0x4, INT_MAX, INT_MAX, 2),
              (std::vector<PlacementWalls::Edge>{{INT_MAX, INT_MAX, INT_MAX, INT_MAX}}));
}

} // namespace
} // namespace wrn::sim

namespace wrn::sim {
namespace {

TEST(PlacementWalls, hostileLotsBuildAndAnswer) {
    const float kInfinity = std::numeric_limits<float>::infinity();
    PlacementLotBuilder lot(8, 8, 1);
    lot.wallLevels(0, 16); // far more levels than the points use
    lot.bareWall(kNaN, kNaN, kNaN, kNaN).roomWall(1e9f, 1, -1e9f, 1, kPlain).roomWall(1, -kInfinity, 1, 3, kPartition);
    // These two are the walls that get marked: both reach exactly to the accepted limits and are
    // cut to the 8 x 8 grid.
    lot.roomWall(-256, -256, 512, 512, kPartition).roomWall(-256, 3, 512, 3, kPlain);
    // Walls on storeys outside the graph's range are dropped, so their partition values must not
    // reach layerValues.
    lot.roomWall(1, 1, 1, 2, kPartition, INT_MIN).roomWall(2, 1, 2, 2, kPartition, INT_MAX);
    lot.lot().roomWallCoverings.push_back({0xFFFFFFFF, 0xFFFFFFFF});
    PlacementWalls walls(lot.build());

    ASSERT_EQ(walls.allWalls.size(), 16u * 8 * 8);
    // Eight rising tiles and eight in row 3 share tile (3, 3), which leaves 8 + 8 - 1 = 15.
    EXPECT_EQ(marksOf(walls, walls.allWalls, 0).size(), 15u);
    EXPECT_EQ(marksOf(walls, walls.plainWalls, 0), (Marks{{0, 3, kRunInX},
                                                          {1, 3, kRunInX},
                                                          {2, 3, kRunInX},
                                                          {3, 3, kRunInX},
                                                          {4, 3, kRunInX},
                                                          {5, 3, kRunInX},
                                                          {6, 3, kRunInX},
                                                          {7, 3, kRunInX}}));
    EXPECT_EQ(walls.layerValues.size(), 8u);
    for (int level = 1; level < 16; ++level)
        EXPECT_TRUE(marksOf(walls, walls.allWalls, level).empty()) << level;

    // The storeys step across both ends of 0 to 15 and the tiles across both ends of 0 to 7. No
    // answer is compared in these loops; the calls have to return.
    for (int level : {INT_MIN, -1, 0, 15, 16, INT_MAX})
        for (int x : {INT_MIN, -1, 0, 3, 7, 8, INT_MAX})
            for (short facing : {short(-32768), short(-1), short(0), short(7), short(32767)}) {
                walls.sides(0xFFFF, x, x, level, facing, false, false, [](unsigned) { return true; });
                walls.sides(0x1FFF, x, -x - 1, level, facing, false, true, {});
                PlacementWalls::neededEdges(0xFFFF, x, x, facing);
            }
    for (GameRect rect : {GameRect{-kInfinity, -kInfinity, kInfinity, kInfinity}, GameRect{kNaN, 0, 8, 8},
                          GameRect{-1e30f, 3.5f, 1e30f, 1e30f}, GameRect{20, 20, 30, 30}, GameRect{1, 1, 1.0015f, 2}})
        for (int level : {INT_MIN, 0, INT_MAX})
            walls.crossing(rect, level, level == 0);
    // A rectangle without bounds still yields a finite point: the middle of tile (0, 0), which the
    // rising wall crosses.
    EXPECT_EQ(walls.crossing({-kInfinity, -kInfinity, kInfinity, kInfinity}, 0, false),
              (PlacementWalls::Point{0.5f, 0.5f}));
}

} // namespace
} // namespace wrn::sim
