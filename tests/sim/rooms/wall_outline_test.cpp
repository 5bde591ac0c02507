/*
 * Checks WallOutline, which turns wall pieces into a graph of half edges and walks around the
 * areas they close in. Construction joins close ends into vertices and stores each kept piece as
 * two opposite half edges; next picks the half edge to follow at a vertex, and around repeats that
 * from a given piece until the loop closes. nearest finds the wall beside a point, and
 * mostlyGreenhouse judges the styles of the walls around a room, an answer that roomField also
 * gives from a World.
 */
#include "sim/rooms/wall_outline.h"

#include "sim/core/world.h"
#include "sim/rooms/room_fields.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::sim {
namespace {

using test::RoomMapBuilder;
using Ends = std::tuple<float, float, float, float>;

// The pieces made here all carry the end ids 1 and 2, so the outline has to join ends by position
// and level, not by id.
WallPiece piece(float x1, float y1, float x2, float y2, std::uint32_t style = 0, int level = 0) {
    return {{1, x1, y1, level}, {2, x2, y2, level}, style};
}

std::vector<Ends> endsOf(const std::vector<WallPiece>& pieces) {
    std::vector<Ends> ends;
    for (const WallPiece& p : pieces)
        ends.emplace_back(p.from.x, p.from.y, p.to.x, p.to.y);
    return ends;
}

// The unit square with corners (1, 1) and (2, 2), counter-clockwise from its low corner, in the given styles.
std::vector<WallPiece> square(std::vector<std::uint32_t> styles = {0, 0, 0, 0}) {
    return {piece(1, 1, 2, 1, styles[0]), piece(2, 1, 2, 2, styles[1]), piece(2, 2, 1, 2, styles[2]),
            piece(1, 2, 1, 1, styles[3])};
}

TEST(WallOutline, pairsEachPieceIntoReverseHalfEdgesAndSortsEachVertexByAngle) {
    // A star around (2, 2): one piece given twice (once each way), one of zero length.
    WallOutline outline({piece(2, 2, 3, 2), piece(2, 2, 2, 3), piece(2, 2, 1, 2), piece(2, 1, 2, 2), piece(2, 2, 2, 1),
                         piece(3, 3, 3, 3)});
    ASSERT_EQ(outline.halfEdges.size(), 8u);
    // The two halves of a piece sit at 2k and 2k + 1, so e ^ 1 is the way back from e: 4 and 5
    // name each other.
    for (std::size_t e = 0; e < outline.halfEdges.size(); ++e) {
        EXPECT_EQ(outline.halfEdges[e].from, outline.halfEdges[e ^ 1].to) << e;
        EXPECT_EQ(outline.halfEdges[e].to, outline.halfEdges[e ^ 1].from) << e;
    }
    const WallOutline::Vertex& centre = outline.vertices[*outline.vertex(2, 2, 0)];
    std::vector<float> angles;
    for (std::size_t e : centre.edges)
        angles.push_back(outline.halfEdges[e].angle);
    // The angles ascend from south at -pi/2 through east and north to west at pi. The compare is
    // exact, so pi is taken as the float that atan2 gives for due west.
    const float pi = std::atan2(0.0f, -1.0f);
    EXPECT_EQ(angles, (std::vector<float>{-pi / 2, 0.0f, pi / 2, pi}));
    EXPECT_TRUE(outline.vertex(3, 3, 0)); // the zero-length piece still names its end
    EXPECT_FALSE(outline.edge(*outline.vertex(3, 3, 0), *outline.vertex(3, 3, 0)));
}

TEST(WallOutline, endsCloserThanAFiveHundredTwelfthShareAVertex) {
    // A 512th is about 0.00195: 2.0015 falls within it and joins the vertex at 2, while 3.003 is
    // 0.003 off and gets its own. That leaves vertices at x = 1, 2, 3, 3.003 and 4.
    WallOutline outline({piece(1, 1, 2, 1), piece(2.0015f, 1, 3, 1), piece(3.003f, 1, 4, 1)});
    EXPECT_EQ(outline.vertices.size(), 5u);
    EXPECT_EQ(outline.vertex(2.0015f, 1, 0), outline.vertex(2, 1, 0));
    EXPECT_NE(outline.vertex(3.003f, 1, 0), outline.vertex(3, 1, 0));
    EXPECT_FALSE(outline.vertex(2, 1, 1));
}

TEST(WallOutline, leavesOutPiecesAcrossLevelsOrOutOfReachSilently) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    WallPiece acrossLevels = piece(0, 0, 1, 0, 0, 1);
    acrossLevels.to.level = 2;
    testing::internal::CaptureStderr();
    WallOutline outline({acrossLevels, piece(0, 0, 513, 0), piece(nan, 0, 1, 0), piece(0, 0, 1, 0, 0, 17),
                         piece(-512, 0, 512, 0, 0, -16)});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Only the last piece stays: 512 tiles and level -16 are still in reach, 513 tiles and level
    // 17 are not.
    EXPECT_EQ(outline.halfEdges.size(), 2u);
}

TEST(WallOutline, keepsTheFirst65536PiecesAndWarnsOnce) {
    std::vector<WallPiece> pieces;
    // Each piece is half a tile long, so no two share an end. With 256 to a row, piece 65536,
    // counted from 0, starts at (0, 256), where the missing vertex shows that it was the one left
    // out.
    for (int i = 0; i < 65537; ++i)
        pieces.push_back(piece(float(i % 256), float(i / 256), float(i % 256) + 0.5f, float(i / 256)));
    testing::internal::CaptureStderr();
    WallOutline outline(pieces);
    // The second outline goes past the limit too, so finding the warning at one place only means
    // that it is given once across objects, not once per outline.
    WallOutline again(pieces);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "rooms: more than 65536 wall pieces, the rest are left out of the wall outline";
    EXPECT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << log;
    EXPECT_EQ(outline.halfEdges.size(), 2u * 65536);
    EXPECT_FALSE(outline.vertex(0, 256, 0));
}

TEST(WallOutline, walksAroundASquareBothWays) {
    WallOutline outline(square());
    const std::vector<Ends> counterClockwise{{1, 1, 2, 1}, {2, 1, 2, 2}, {2, 2, 1, 2}, {1, 2, 1, 1}};
    EXPECT_EQ(endsOf(outline.around(piece(1, 1, 2, 1))), counterClockwise);
    const std::vector<Ends> fromTheThird{{2, 2, 1, 2}, {1, 2, 1, 1}, {1, 1, 2, 1}, {2, 1, 2, 2}};
    EXPECT_EQ(endsOf(outline.around(piece(2, 2, 1, 2))), fromTheThird);
    const std::vector<Ends> clockwise{{2, 1, 1, 1}, {1, 1, 1, 2}, {1, 2, 2, 2}, {2, 2, 2, 1}};
    EXPECT_EQ(endsOf(outline.around(piece(2, 1, 1, 1))), clockwise);
    // The ids 1 and 2 that went in do not come back: a vertex can stand for several joined ends,
    // so the pieces of a walk carry id 0.
    for (const WallPiece& p : outline.around(piece(1, 1, 2, 1))) {
        EXPECT_EQ(p.from.id, 0);
        EXPECT_EQ(p.to.id, 0);
    }
}

TEST(WallOutline, turnsBackAtTheEndOfAFreeStandingPiece) {
    WallOutline outline({piece(1, 1, 3, 1, 7)});
    // At a free end the way back is the only way on, so a single wall is walked along both sides
    // and the loop closes after two steps.
    EXPECT_EQ(outline.next(0), 1u);
    EXPECT_EQ(outline.next(1), 0u);
    const std::vector<Ends> both{{1, 1, 3, 1}, {3, 1, 1, 1}};
    EXPECT_EQ(endsOf(outline.around(piece(1, 1, 3, 1))), both);
    EXPECT_EQ(outline.around(piece(1, 1, 3, 1))[1].style, 7u);
}

TEST(WallOutline, turnsSharpestRightAtAJunction) {
    // Coming east along y = 1 to (2, 1), with walls going on north, east and south.
    WallOutline outline({piece(1, 1, 2, 1), piece(2, 1, 2, 2), piece(2, 1, 3, 1), piece(2, 1, 2, 0)});
    const auto at = [&](float x1, float y1, float x2, float y2) {
        return *outline.edge(*outline.vertex(x1, y1, 0), *outline.vertex(x2, y2, 0));
    };
    // Heading east, the right hand is south, so the wall to (2, 0) wins over north and east.
    // Heading south from (2, 2), the right hand is west, back along the first piece. Turning this
    // way keeps the same open area on the right for the whole walk.
    EXPECT_EQ(outline.next(at(1, 1, 2, 1)), at(2, 1, 2, 0));
    EXPECT_EQ(outline.next(at(2, 2, 2, 1)), at(2, 1, 1, 1));
}

TEST(WallOutline, aroundAPieceItLacksIsEmpty) {
    WallOutline outline(square());
    EXPECT_TRUE(outline.around(piece(1, 1, 2, 2)).empty()); // both ends known, no such half edge
    EXPECT_TRUE(outline.around(piece(1, 1, 5, 1)).empty());
    EXPECT_TRUE(outline.around(piece(1, 1, 2, 1, 0, 1)).empty());
    EXPECT_TRUE(WallOutline().around(piece(1, 1, 2, 1)).empty());
}

// The answer is directed so that the point lies on its right: (1.5, 1.2) is above the square's low
// edge, so that edge runs west, from (2, 1) to (1, 1); seen from below, at (1.5, 0.8), it runs
// east.
struct NearestCase {
    const char* name;
    float x, y;
    int level;
    std::optional<Ends> answer; // the ends of the oriented piece
};

void PrintTo(const NearestCase& row, std::ostream* out) { *out << row.name; }

// The square on level 1; a two-tile piece from (4, 1) to (4, 3) on level 0 only.
const NearestCase kNearestCases[] = {
    {"insideTheSquareNearItsLowEdge", 1.5f, 1.2f, 1, Ends{2, 1, 1, 1}},
    {"outsideBelowItsLowEdge", 1.5f, 0.8f, 1, Ends{1, 1, 2, 1}},
    {"insideNearItsHighXEdge", 1.9f, 1.5f, 1, Ends{2, 2, 2, 1}},
    {"onTheWallGivesThePieceThroughIt", 1.5f, 1.0f, 1, Ends{2, 1, 1, 1}},
    {"fromTheNearestCornersEdges", 3.7f, 1.3f, 0, Ends{4, 3, 4, 1}},
    {"aLevelWithoutWallsLooksBelow", 3.7f, 1.3f, 1, Ends{4, 3, 4, 1}},
    {"noCornerOfTheLongPieceNear", 3.6f, 2.0f, 0, std::nullopt},
    {"nothingNearOnAnyLevel", 7.5f, 7.5f, 1, std::nullopt},
    {"pastTheMapsX", 8.5f, 1.0f, 1, std::nullopt},
    {"belowTheMapsY", 1.0f, -0.5f, 1, std::nullopt},
    {"aboveTheStoredLevels", 1.5f, 1.2f, 2, std::nullopt},
    {"belowTheLowestLevel", 1.5f, 1.2f, -1, std::nullopt},
};

class WallOutlineNearest : public testing::TestWithParam<NearestCase> {};

// Walls are reached through corners near the point: (3.6, 2) is 0.4 from the long wall but about
// 1.08 from both its ends, so it finds nothing.
TEST_P(WallOutlineNearest, orientsTheNearestPieceWithThePointOnItsRight) {
    const NearestCase& row = GetParam();
    std::vector<WallPiece> pieces;
    for (WallPiece p : square()) {
        p.from.level = p.to.level = 1;
        pieces.push_back(p);
    }
    pieces.push_back(piece(4, 1, 4, 3));
    WallOutline outline(pieces);
    // No room is set; the map matters here for its limits, x and y below 8 and levels 0 and 1.
    // Past them nearest finds nothing, even on level 2 right above the square.
    const RoomMap rooms = RoomMapBuilder(8, 8, 0, 2).build();
    auto found = outline.nearest(rooms, row.x, row.y, row.level);
    if (!row.answer) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    const WallOutline::Vertex &s = outline.vertices[found->first], &t = outline.vertices[found->second];
    EXPECT_EQ((Ends{s.x, s.y, t.x, t.y}), *row.answer);
}

INSTANTIATE_TEST_SUITE_P(Points, WallOutlineNearest, testing::ValuesIn(kNearestCases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr std::uint32_t kGlass = 40;

// Room 3 fills the tile (1, 1) that the walls close in.
RoomMap squareRoom() { return RoomMapBuilder(4, 4).tile(0, 1, 1, 3).record({3, 0, 4, false, {0, 0}}).build(); }

// Two glass pieces of four are not enough, three of five are. In the last case the only wall is
// glass but lies away from the room's tile, so it does not count.
struct GreenhouseCase {
    const char* name;
    std::vector<WallPiece> pieces;
    bool mostly;
};

void PrintTo(const GreenhouseCase& row, std::ostream* out) { *out << row.name; }

const GreenhouseCase kGreenhouseCases[] = {
    {"threeOfFour", square({kGlass, kGlass, 0, kGlass}), true},
    {"twoOfFour", square({kGlass, 0, kGlass, 0}), false},
    {"allFour", square({kGlass, kGlass, kGlass, kGlass}), true},
    // The high-y side in two halves: five pieces around the room.
    {"threeOfFive",
     {piece(1, 1, 2, 1, kGlass), piece(2, 1, 2, 2, kGlass), piece(2, 2, 1.5f, 2, kGlass), piece(1.5f, 2, 1, 2),
      piece(1, 2, 1, 1)},
     true},
    {"noWallNearTheRoom", {piece(3, 3, 4, 3, kGlass)}, false},
};

class MostlyGreenhouse : public testing::TestWithParam<GreenhouseCase> {};

TEST_P(MostlyGreenhouse, countsTheStylesAroundTheRoom) {
    const GreenhouseCase& row = GetParam();
    EXPECT_EQ(WallOutline(row.pieces).mostlyGreenhouse(squareRoom(), 3, {kGlass}), row.mostly);
}

INSTANTIATE_TEST_SUITE_P(Rooms, MostlyGreenhouse, testing::ValuesIn(kGreenhouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MostlyGreenhouse, samplesTowardTheRoomsQuarters) {
    // Two free-standing walls along tile (1, 1): glass at its low y, plain at its high y. From the tile's centre
    // both are as near, and the glass one is tried first; a room in quarter 2 alone leans the sample to the plain
    // one, a room in quarter 0 alone to the glass one.
    WallOutline outline({piece(1, 1, 2, 1, kGlass), piece(1, 2, 2, 2)});
    const auto roomInQuarter = [](int quarter) {
        return RoomMapBuilder(4, 4).quarter(0, 1, 1, quarter, 3).record({3, 0, 1, false, {0, 0}}).build();
    };
    EXPECT_FALSE(outline.mostlyGreenhouse(roomInQuarter(2), 3, {kGlass}));
    EXPECT_TRUE(outline.mostlyGreenhouse(roomInQuarter(0), 3, {kGlass}));
    EXPECT_FALSE(outline.mostlyGreenhouse(roomInQuarter(0), 9, {kGlass})); // no tile holds room 9
}

TEST(RoomFieldGreenhouse, answersFromTheWorldsOutline) {
    World world;
    world.roomMap = squareRoom();
    world.greenhouseFences = {kGlass};
    world.wallOutline = std::make_shared<const WallOutline>(square({kGlass, kGlass, 0, kGlass}));
    // Field 6 follows the outline the world holds at the time of the call: swapping in one with
    // two glass walls of four turns the answer to 0.
    EXPECT_EQ(roomField(world, 3, 6), 1);
    world.wallOutline = std::make_shared<const WallOutline>(square({kGlass, 0, 0, kGlass}));
    EXPECT_EQ(roomField(world, 3, 6), 0);
}

} // namespace
} // namespace wrn::sim
