/*
 * Checks WallTiles, which stores walls as bits on the tiles beside them, and the queries that run
 * on those bits. add splits a wall into tile-long steps and marks the tiles it borders, while
 * fromLot, builtWalls and coveredWalls fill the tiles from differing sets of a lot's walls.
 * Distance, crossing and touching are then answered per level from the marks, each both as a free
 * function and as a method, which must agree. Tiles are keyed by level, x and y, and may be
 * negative.
 */
#include "sim/rooms/wall_tiles.h"

#include "support/placement_lot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using Tiles = std::map<WallTiles::Tile, std::uint8_t>;

// Bits 1, 2, 4 and 8 put a wall on a tile's low y, low x, high y and high x side, 0x10 and 0x20 on
// its falling and rising diagonal. A wall from (2, 3) to (5, 3) is thus the low y side of tiles 2
// to 4 at y = 3 and the high y side of those at y = 2. A diagonal runs inside its tiles and needs
// one mark per step.
struct AddCase {
    const char* name;
    float x0, y0, x1, y1;
    Tiles marked;
    const char* warning = ""; // empty for none
};

void PrintTo(const AddCase& row, std::ostream* out) { *out << row.name; }

// In roundedEnds the length, 1.8, counts as two steps from x = 2 and marks tiles 2 and 3; rounding
// both ends would give 2 to 3, one tile. The limit of 256 is itself allowed, a NaN end counts as
// past it, and a wall shorter than half a tile marks nothing and gives no warning.
const AddCase kAddCases[] = {
    {"alongX",
     2,
     3,
     5,
     3,
     {{{0, 2, 3}, 1}, {{0, 3, 3}, 1}, {{0, 4, 3}, 1}, {{0, 2, 2}, 4}, {{0, 3, 2}, 4}, {{0, 4, 2}, 4}}},
    {"alongXBackwards",
     5,
     3,
     2,
     3,
     {{{0, 2, 3}, 1}, {{0, 3, 3}, 1}, {{0, 4, 3}, 1}, {{0, 2, 2}, 4}, {{0, 3, 2}, 4}, {{0, 4, 2}, 4}}},
    {"alongY", 3, 1, 3, 3, {{{0, 3, 1}, 2}, {{0, 3, 2}, 2}, {{0, 2, 1}, 8}, {{0, 2, 2}, 8}}},
    {"alongYBackwards", 3, 3, 3, 1, {{{0, 3, 1}, 2}, {{0, 3, 2}, 2}, {{0, 2, 1}, 8}, {{0, 2, 2}, 8}}},
    {"rising", 0, 0, 2, 2, {{{0, 0, 0}, 0x20}, {{0, 1, 1}, 0x20}}},
    {"risingBackwards", 2, 2, 0, 0, {{{0, 0, 0}, 0x20}, {{0, 1, 1}, 0x20}}},
    {"falling", 0, 2, 2, 0, {{{0, 0, 1}, 0x10}, {{0, 1, 0}, 0x10}}},
    {"fallingBackwards", 2, 0, 0, 2, {{{0, 0, 1}, 0x10}, {{0, 1, 0}, 0x10}}},
    {"roundedEnds", 1.6f, 0.4f, 3.4f, 0.4f, {{{0, 2, 0}, 1}, {{0, 3, 0}, 1}, {{0, 2, -1}, 4}, {{0, 3, -1}, 4}}},
    {"negativeTiles", -2, 0, -1, 0, {{{0, -2, 0}, 1}, {{0, -2, -1}, 4}}},
    {"atTheEdge", 255, 256, 256, 256, {{{0, 255, 256}, 1}, {{0, 255, 255}, 4}}},
    {"pastTheEdge", 255, 3, 257, 3, {}, "idle spots: a wall past 256 tiles is left out"},
    {"pastTheNegativeEdge", 0, -257, 0, 0, {}, "idle spots: a wall past 256 tiles is left out"},
    {"tooLong", -150, 3, 150, 3, {}, "idle spots: a wall longer than 256 tiles is left out"},
    {"nanEnd", 0, 0, kNaN, 3, {}, "idle spots: a wall past 256 tiles is left out"},
    {"zeroLength", 4, 4, 4, 4, {}},
    {"shorterThanHalf", 4, 4, 4.4f, 4, {}},
};

class WallTilesAdd : public testing::TestWithParam<AddCase> {};

TEST_P(WallTilesAdd, marksTheTilesOnBothSides) {
    const AddCase& row = GetParam();
    testing::internal::CaptureStderr();
    WallTiles tiles;
    tiles.add(0, row.x0, row.y0, row.x1, row.y1);
    // Adding the wall again must change nothing: or-ing in a bit that is set keeps it, and a wall
    // left out twice is warned about once.
    tiles.add(0, row.x0, row.y0, row.x1, row.y1);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(tiles.tiles(), row.marked);
    std::string warning = row.warning;
    if (warning.empty()) {
        EXPECT_EQ(log, "");
    } else {
        std::size_t first = log.find(warning);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, WallTilesAdd, testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WallTiles, warnsOncePerSiteForBothKindsOfWallLeftOut) {
    testing::internal::CaptureStderr();
    WallTiles tiles;
    // This wall ends past the limit of 256; the next has both ends within it but is 300 long. Each
    // kind has its own warning, so the first must not silence the second.
    tiles.add(0, 0, 0, 300, 0);
    tiles.add(0, -150, 0, 150, 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("idle spots: a wall past 256 tiles is left out"), std::string::npos) << log;
    EXPECT_NE(log.find("idle spots: a wall longer than 256 tiles is left out"), std::string::npos) << log;
    EXPECT_TRUE(tiles.tiles().empty());
}

TEST(WallTiles, marksOrIntoATileAndAnswersZeroForOthers) {
    WallTiles tiles;
    tiles.mark(1, 2, 3, 0x01);
    tiles.mark(1, 2, 3, 0x20);
    // Marking no bits still creates the tile's entry, so a key in tiles() does not prove a wall;
    // at answers 0 for it just as for a tile never marked.
    tiles.mark(0, -4, 7, 0);
    EXPECT_EQ(tiles.at(1, 2, 3), 0x21);
    EXPECT_EQ(tiles.tileWallBits(1, 2, 3), 0x21u);
    EXPECT_EQ(tiles.at(0, 2, 3), 0);
    EXPECT_EQ(tiles.at(1, 3, 2), 0);
    EXPECT_EQ(tiles.tiles().count({0, -4, 7}), 1u);
    EXPECT_EQ(tiles.at(0, -4, 7), 0);
}

// A lot whose wall graph holds, in order: wall 1 (1, 1)-(1, 3) with a built entry, wall 2 (4, 0)-(4, 2) with an entry
// of a non-zero upper style half, wall 3 (6, 6)-(7, 7) without an entry, wall 4 across two levels and wall 5 with a
// missing end. Points are stored (y, x).
content::Lot layeredLot() {
    test::PlacementLotBuilder builder(8, 8, 2);
    builder.roomWall(1, 1, 3, 1, 0x00000007);
    builder.roomWall(0, 4, 2, 4, 0x00020007);
    builder.bareWall(6, 6, 7, 7);
    content::Lot lot = builder.build();
    wallgraph::WallGraph& graph = *lot.wallGraph;
    graph.points.push_back({100, 2, 2, 0});
    graph.points.push_back({101, 2, 3, 1});
    graph.walls.push_back({4, 100, 0, 101, 0});
    graph.walls.push_back({5, 100, 0, 999, 0});
    // Walls 4 and 5 get entries with a zero upper half, so nothing but their ends keeps them out:
    // points 100 and 101 lie on levels 0 and 1, and 999 names no point.
    lot.roomWallCoverings.push_back({4, 0});
    lot.roomWallCoverings.push_back({5, 0});
    return lot;
}

TEST(WallTiles, takesTheWallSetsFromTheLot) {
    const content::Lot lot = layeredLot();
    const Tiles wall1{{{0, 1, 1}, 2}, {{0, 1, 2}, 2}, {{0, 0, 1}, 8}, {{0, 0, 2}, 8}};
    const Tiles wall2{{{0, 4, 0}, 2}, {{0, 4, 1}, 2}, {{0, 3, 0}, 8}, {{0, 3, 1}, 8}};
    const Tiles wall3{{{0, 6, 6}, 0x20}};
    auto joined = [](std::initializer_list<Tiles> parts) {
        Tiles all;
        for (const Tiles& part : parts)
            for (const auto& [tile, bits] : part)
                all[tile] |= bits;
        return all;
    };
    // fromLot takes walls with or without an entry, coveredWalls needs an entry, and builtWalls
    // needs one whose upper style half is zero. Wall 3 therefore shows only in the first set, and
    // wall 2 is missing from the built ones.
    EXPECT_EQ(WallTiles::fromLot(lot).tiles(), joined({wall1, wall2, wall3}));
    EXPECT_EQ(WallTiles::builtWalls(lot).tiles(), wall1);
    EXPECT_EQ(WallTiles::coveredWalls(lot).tiles(), joined({wall1, wall2}));
}

TEST(WallTiles, aLotWithoutAWallGraphHasNoWalls) {
    // The covering entries remain, but the ends of a wall come from the graph, so nothing can be
    // marked without it.
    content::Lot lot = layeredLot();
    lot.wallGraph.reset();
    EXPECT_TRUE(WallTiles::fromLot(lot).tiles().empty());
    EXPECT_TRUE(WallTiles::builtWalls(lot).tiles().empty());
    EXPECT_TRUE(WallTiles::coveredWalls(lot).tiles().empty());
}

struct DistanceCase {
    const char* name;
    std::uint8_t bits;
    float x, y;
    float distance;
};

void PrintTo(const DistanceCase& row, std::ostream* out) { *out << row.name; }

// The point lies 0.25 and 0.125 into tile (3, 5). The falling diagonal is |0.25 + 0.125 - 1| /
// sqrt(2) = 0.625 / sqrt(2) away, the rising one |0.25 - 0.125| / sqrt(2). 0x0C holds high y at
// 0.875 and high x at 0.75, and the nearer wins. Without a wall on the tile the answer is
// infinity.
const DistanceCase kDistanceCases[] = {
    {"lowY", 0x01, 3.25f, 5.125f, 0.125f},
    {"lowX", 0x02, 3.25f, 5.125f, 0.25f},
    {"highY", 0x04, 3.25f, 5.125f, 0.875f},
    {"highX", 0x08, 3.25f, 5.125f, 0.75f},
    {"falling", 0x10, 3.25f, 5.125f, 0.625f / 1.4142135f},
    {"rising", 0x20, 3.25f, 5.125f, 0.125f / 1.4142135f},
    {"nearestOfSeveral", 0x0C, 3.25f, 5.125f, 0.75f},
    {"noBits", 0x00, 3.25f, 5.125f, kInfinity},
    {"farAway", 0x01, 1000000.5f, 5.125f, kInfinity},
    {"farAwayNegative", 0x01, 3.25f, -1000000.5f, kInfinity},
    {"nan", 0x01, kNaN, 5.125f, kInfinity},
};

class WallDistance : public testing::TestWithParam<DistanceCase> {};

TEST_P(WallDistance, isTheNearestWallOfTheTile) {
    const DistanceCase& row = GetParam();
    WallTiles tiles;
    tiles.mark(2, 3, 5, row.bits);
    EXPECT_FLOAT_EQ(wallDistanceOnTile(tiles, 2, row.x, row.y), row.distance);
    EXPECT_FLOAT_EQ(tiles.wallDistance(2, row.x, row.y), row.distance);
    EXPECT_EQ(wallDistanceOnTile(tiles, 1, row.x, row.y), kInfinity);
}

INSTANTIATE_TEST_SUITE_P(Bits, WallDistance, testing::ValuesIn(kDistanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Crossing needs the segment to pass from one side of a wall to the other, touching only a shared
// point, so what crosses also touches. (3.5, 2.5) to (3.5, 3.5) crosses the wall at y = 3;
// stopping at y = 3 or running along it only touches.
struct SegmentCase {
    const char* name;
    float x0, y0, x1, y1;
    bool crosses;
    bool touches;
};

void PrintTo(const SegmentCase& row, std::ostream* out) { *out << row.name; }

// Walls: (2, 3)-(5, 3) along x, (8, 0)-(8, 2) along y, the diagonal (10, 10)-(12, 12), on level 0.
const SegmentCase kSegmentCases[] = {
    {"crossesAlongX", 3.5f, 2.5f, 3.5f, 3.5f, true, true},
    {"crossesFromAbove", 3.5f, 3.5f, 3.5f, 2.5f, true, true},
    {"endsOnTheWall", 3.5f, 2.5f, 3.5f, 3.0f, false, true},
    {"startsOnTheWall", 3.5f, 3.0f, 3.5f, 4.0f, false, true},
    {"runsAlongTheWall", 1.0f, 3.0f, 2.5f, 3.0f, false, true},
    {"runsAlongInside", 2.5f, 3.0f, 4.5f, 3.0f, false, true},
    {"runsOnTheLineBeyondTheWall", 5.5f, 3.0f, 7.0f, 3.0f, false, false},
    {"passesBesideTheWall", 5.5f, 2.5f, 5.5f, 3.5f, false, false},
    {"crossesAlongY", 7.5f, 1.5f, 8.5f, 1.5f, true, true},
    // Between two tiles' pieces of the wall, the segment only meets their ends.
    {"passesThroughAJoint", 7.5f, 1.0f, 8.5f, 1.0f, false, true},
    {"crossesTheDiagonal", 10.0f, 11.0f, 11.0f, 10.0f, true, true},
    {"touchesTheDiagonal", 10.0f, 11.0f, 10.5f, 10.5f, false, true},
    {"missesTheDiagonal", 11.0f, 10.0f, 12.0f, 10.5f, false, false},
    {"aPointOnTheWall", 3.5f, 3.0f, 3.5f, 3.0f, false, true},
    {"aNaN", kNaN, 2.5f, 3.5f, 3.5f, false, false},
};

class WallSegments : public testing::TestWithParam<SegmentCase> {};

TEST_P(WallSegments, crossOnlyThroughAndTouchAtAll) {
    const SegmentCase& row = GetParam();
    WallTiles tiles;
    tiles.add(0, 2, 3, 5, 3);
    tiles.add(0, 8, 0, 8, 2);
    tiles.add(0, 10, 10, 12, 12);
    EXPECT_EQ(wallCrosses(tiles, 0, row.x0, row.y0, row.x1, row.y1), row.crosses);
    EXPECT_EQ(wallTouches(tiles, 0, row.x0, row.y0, row.x1, row.y1), row.touches);
    EXPECT_EQ(tiles.crossesWall(0, row.x0, row.y0, row.x1, row.y1), row.crosses);
    EXPECT_EQ(tiles.touchesWall(0, row.x0, row.y0, row.x1, row.y1), row.touches);
    EXPECT_FALSE(wallTouches(tiles, 1, row.x0, row.y0, row.x1, row.y1));
}

INSTANTIATE_TEST_SUITE_P(Walls, WallSegments, testing::ValuesIn(kSegmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WallSegments, clampTheirEndsToTheLot) {
    WallTiles tiles;
    tiles.add(0, 0, 0, 0, 2);     // along y at x = 0
    tiles.add(0, 255, 0, 255, 2); // along y at x = 255
    // Clamped to x = 0, the segment ends on the wall instead of crossing it.
    EXPECT_FALSE(wallCrosses(tiles, 0, -5.0f, 1.5f, 0.5f, 1.5f));
    EXPECT_TRUE(wallTouches(tiles, 0, -5.0f, 1.5f, 0.5f, 1.5f));
    // Clamped to x = 256, the segment still crosses the wall at 255.
    EXPECT_TRUE(wallCrosses(tiles, 0, 254.5f, 1.5f, 1e30f, 1.5f));
    // The infinite ends have to become 0 and 256 before any difference is taken, as infinity minus
    // infinity is NaN. The segment then starts on the wall at x = 0 and crosses the one at 255 at
    // y of about 1.498, clear of the joint at y = 1.
    EXPECT_TRUE(wallCrosses(tiles, 0, -kInfinity, 1.0f, kInfinity, 1.5f));
}

} // namespace
} // namespace wrn::sim
