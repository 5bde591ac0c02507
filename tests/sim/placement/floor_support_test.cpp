/*
 * Checks FloorSupport, which marks the walls, posts and columns of a lot that hold floors and then
 * answers whether a floor may lie on a tile. Most tests are tables: a row edits an 8 x 8 lot of
 * two levels through PlacementLotBuilder, the finished lot becomes a FloorSupport, and its arrays
 * or its answer are compared with the row. The later tests ask the helper queries directly and
 * feed in cut-off grids and extreme values. The lookups for partition types and column objects are
 * the small functions defined first.
 */
#include "sim/placement/floor_support.h"

#include "support/placement_lot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::PlacementLotBuilder;

// Types for walls and for fences, each with and without the power to hold a floor. Type 302
// answers just as 100 does and serves to try a wall type on a post.
constexpr std::uint32_t kHolding = 100, kNotHolding = 101, kHoldingFence = 300, kFence = 301, kHoldingWallType = 302;
constexpr std::uint32_t kColumn = 0xC0, kCandidate = 0xC3;

// The first value says whether the type holds floors, the second tells fences (1) from walls (0).
// The tables depend on both: a holding fence type on a room wall marks nothing, and neither does a
// holding wall type on a post. An unknown type gives no answer and no mark.
std::optional<PartitionSupport> partition(unsigned type) {
    switch (type) {
    case kHolding:
    case kHoldingWallType:
        return PartitionSupport{true, 0};
    case kNotHolding:
        return PartitionSupport{false, 0};
    case kHoldingFence:
        return PartitionSupport{true, 1};
    case kFence:
        return PartitionSupport{false, 1};
    default:
        return std::nullopt;
    }
}

// An object with no value is no column at all. Value 8 makes a column even at a whole position;
// value 3 counts only when a coordinate has a fraction.
std::optional<unsigned short> columnValue(unsigned guid) {
    if (guid == kColumn) return 8;
    if (guid == kCandidate) return 3;
    return std::nullopt;
}

FloorSupport supportOf(const content::Lot& lot) { return FloorSupport(lot, partition, columnValue); }

using LotEdit = std::function<void(PlacementLotBuilder&)>;

// The edit is applied after the lot has been furnished with things that hold floors, so an empty
// result comes from the unusable grid and not from an empty lot.
struct UnusableCase {
    const char* name;
    LotEdit edit;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the row's name in place of its raw bytes.
void PrintTo(const UnusableCase& row, std::ostream* out) { *out << row.name; }

// Each row spoils one property of grid 0, the floor grid, whose usable cells take 8 bytes.
const UnusableCase kUnusable[] = {
    {"missing", [](PlacementLotBuilder& lot) { lot.lot().grids.erase(0); }},
    {"cellsOf4Bytes", [](PlacementLotBuilder& lot) { lot.lot().grids[0].cellSize = 4; }},
    {"noTilesAlongX", [](PlacementLotBuilder& lot) { lot.lot().grids[0].sizeX = 0; }},
    {"257TilesAlongY", [](PlacementLotBuilder& lot) { lot.lot().grids[0].sizeY = 257; }},
    {"17Levels", [](PlacementLotBuilder& lot) { lot.lot().grids[0].levels = 17; }},
};

class UnusableFloorGrid : public testing::TestWithParam<UnusableCase> {};

// With the floor grid unusable, nothing else in the lot is used either: the room, wall and post
// around (3, 3) would hold a floor there, yet level 1 is refused. Level 0 and below are still
// allowed, even off the grid, as they need no support.
TEST_P(UnusableFloorGrid, keepsNothingAndRefusesEveryUpperLevel) {
    PlacementLotBuilder builder(8, 8, 2);
    builder.loadBearingRoom(1, 1, 7, 7, 5).roomWall(2, 2, 4, 2, kHolding).post(0, 3, 3, kHoldingFence);
    GetParam().edit(builder);
    content::Lot lot = builder.build();
    FloorSupport support = supportOf(lot);
    // One sum covers all three sizes, as sizes that aren't negative add up to 0 only when each is
    // 0.
    EXPECT_EQ(support.sizeX + support.sizeY + support.levels, 0);
    EXPECT_TRUE(support.wallBits.empty() && support.posts.empty() && support.columns.empty());
    EXPECT_FALSE(support.rooms);
    EXPECT_FALSE(support.allowed(1, 3, 3));
    EXPECT_TRUE(support.allowed(0, 3, 3));
    EXPECT_TRUE(support.allowed(-1, 99, 99));
}

// The lambda turns each row's name into part of the test's name. GoogleTest wants these unique and
// made of letters, digits and underscores, so row names have no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, UnusableFloorGrid, testing::ValuesIn(kUnusable),
                         [](const auto& info) { return std::string(info.param.name); });

// One expected entry. For walls, x and y name a tile and the bits give the wall's course: 1 along
// x, 2 along y, 4 rising and 8 falling. For posts they name a corner.
struct Mark {
    int level, x, y;
    std::uint8_t bits;
};

struct MarkCase {
    const char* name;
    LotEdit edit;
    std::vector<Mark> wallMarks;
    std::vector<Mark> postMarks = {}; // bits 1
};
void PrintTo(const MarkCase& row, std::ostream* out) { *out << row.name; }

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A wall marks the tiles from its lower end up to, but not including, its higher end, whichever
// way it was drawn: x 1 to 3 marks tiles 1 and 2. Ends are rounded first, so 1.5 to 3.5 becomes 2
// to 4 and marks tiles 2 and 3. A diagonal marks one tile for each unit square it crosses. A wall
// that runs off the grid keeps the part on it, but an end that is negative, past 256 or not finite
// drops the whole wall.
const MarkCase kMarks[] = {
    {"runInX", [](auto& lot) { lot.roomWall(1, 2, 3, 2, kHolding); }, {{0, 1, 2, 1}, {0, 2, 2, 1}}},
    {"runInY", [](auto& lot) { lot.roomWall(2, 3, 2, 1, kHolding); }, {{0, 2, 1, 2}, {0, 2, 2, 2}}},
    {"rising", [](auto& lot) { lot.roomWall(3, 3, 1, 1, kHolding); }, {{0, 1, 1, 4}, {0, 2, 2, 4}}},
    {"falling", [](auto& lot) { lot.roomWall(1, 3, 3, 1, kHolding); }, {{0, 1, 2, 8}, {0, 2, 1, 8}}},
    {"halvesRoundAwayFromZero",
     [](auto& lot) { lot.roomWall(1.5f, 2, 3.5f, 2, kHolding); },
     {{0, 2, 2, 1}, {0, 3, 2, 1}}},
    {"onTheUpperStorey", [](auto& lot) { lot.roomWall(1, 2, 2, 2, kHolding, 1); }, {{1, 1, 2, 1}}},
    {"offTheGridPartly", [](auto& lot) { lot.roomWall(6, 5, 9, 5, kHolding); }, {{0, 6, 5, 1}, {0, 7, 5, 1}}},
    {"notHoldingFloors", [](auto& lot) { lot.roomWall(1, 2, 3, 2, kNotHolding); }, {}},
    {"aFenceType", [](auto& lot) { lot.roomWall(1, 2, 3, 2, kHoldingFence); }, {}},
    {"unknownType", [](auto& lot) { lot.roomWall(1, 2, 3, 2, 999); }, {}},
    {"crooked", [](auto& lot) { lot.roomWall(1, 1, 3, 2, kHolding); }, {}},
    // Just under a half rounds down, which adding a half in float arithmetic would not.
    {"justUnderAHalf", [](auto& lot) { lot.roomWall(0.49999997f, 2, 2, 2, kHolding); }, {{0, 0, 2, 1}, {0, 1, 2, 1}}},
    {"fromMinusZero", [](auto& lot) { lot.roomWall(-0.0f, 2, 2, 2, kHolding); }, {{0, 0, 2, 1}, {0, 1, 2, 1}}},
    {"reachingExactly256", [](auto& lot) { lot.roomWall(6, 2, 256, 2, kHolding); }, {{0, 6, 2, 1}, {0, 7, 2, 1}}},
    {"past256", [](auto& lot) { lot.roomWall(1, 2, 256.5f, 2, kHolding); }, {}},
    {"justPast256", [](auto& lot) { lot.roomWall(6, 2, 256.00003f, 2, kHolding); }, {}},
    {"negative", [](auto& lot) { lot.roomWall(-1, 2, 2, 2, kHolding); }, {}},
    {"notFinite", [](auto& lot) { lot.roomWall(kNaN, 2, 2, 2, kHolding); }, {}},
    {"pointsOnTwoLevels",
     [](auto& lot) {
         // The wall would mark two tiles if both its ends stayed on level 0; with one end moved to
         // level 1 it marks none.
         lot.roomWall(1, 2, 3, 2, kHolding);
         lot.lot().wallGraph->points[1].level = 1;
     },
     {}},
    {"laterLayerEntryWins",
     [](auto& lot) {
         // The builder's own entry makes wall 1 one that doesn't hold; the entry added behind it
         // for the same wall replaces that.
         lot.roomWall(1, 2, 3, 2, kNotHolding);
         lot.lot().roomWallCoverings.push_back({1, kHolding});
     },
     {{0, 1, 2, 1}, {0, 2, 2, 1}}},
    // Entries out of id order are sorted, still the last of a wall's counting; walls out of id order are found.
    {"layerEntriesOutOfIdOrder",
     [](auto& lot) {
         lot.roomWall(1, 2, 3, 2, kHolding).roomWall(5, 4, 5, 5, kHolding).roomWall(2, 6, 3, 6, kHolding);
         // The last entries say that wall 3 doesn't hold, wall 1 doesn't and wall 2 does, so only
         // wall 2 is marked, at (5, 4). Taking the first entry of each wall would give the
         // opposite result for all three.
         lot.lot().roomWallCoverings = {{3, kHolding},    {1, kHolding},    {3, kNotHolding},
                                        {2, kNotHolding}, {1, kNotHolding}, {2, kHolding}};
     },
     {{0, 5, 4, 2}}},
    {"wallsOutOfIdOrder",
     [](auto& lot) {
         lot.roomWall(1, 2, 3, 2, kHolding).roomWall(5, 4, 5, 5, kNotHolding).roomWall(2, 6, 3, 6, kHolding);
         // Only the order of the walls changes, not their ids, so each must still find its own
         // covering. Pairing walls and entries by position would work here for wall 2 alone.
         std::swap(lot.lot().wallGraph->walls[0], lot.lot().wallGraph->walls[2]);
     },
     {{0, 1, 2, 1}, {0, 2, 2, 1}, {0, 2, 6, 1}}},
    {"typesAndStoreysChangingFromWallToWall",
     [](auto& lot) {
         // Neighbouring walls differ in type, storey or both, and the last goes back to storey 0.
         // Anything remembered from the wall before has to be looked up again when it changes.
         lot.roomWall(1, 2, 2, 2, kHolding).roomWall(3, 4, 4, 4, kNotHolding, 1).roomWall(5, 6, 6, 6, kHolding, 1);
         lot.roomWall(1, 5, 2, 5, kHolding);
     },
     {{0, 1, 2, 1}, {1, 5, 6, 1}, {0, 1, 5, 1}}},
    {"offTheGridInY", [](auto& lot) { lot.roomWall(3, 6, 3, 10, kHolding); }, {{0, 3, 6, 2}, {0, 3, 7, 2}}},
    // Tiles (6, 8), (7, 7) and (8, 6): only the middle one lies on the 8 x 8 grid.
    {"fallingPartlyOffTheGrid", [](auto& lot) { lot.roomWall(6, 9, 9, 6, kHolding); }, {{0, 7, 7, 8}}},
    // Points not numbered 1 up in order, and a later point reusing an id: the first point of an id counts.
    {"pointsOutOfIdOrder",
     [](auto& lot) {
         // After the rotation the points stand in the order 2, 3, 4, 1, and another point with id
         // 1 follows at (6, 1). Were that one used, the first wall would run from (6, 1) to (3,
         // 2), which is crooked, and its two marks would be lost.
         lot.roomWall(1, 2, 3, 2, kHolding).roomWall(5, 4, 5, 6, kHolding);
         auto& points = lot.lot().wallGraph->points;
         std::rotate(points.begin(), points.begin() + 1, points.end());
         points.push_back({1, 6, 1, 0});
     },
     {{0, 1, 2, 1}, {0, 2, 2, 1}, {0, 5, 4, 2}, {0, 5, 5, 2}}},
    // With storey -1 the lowest, storey 0 is grid level 1 and storey 1 is past the two levels.
    {"storeysCountFromTheLowest",
     [](auto& lot) {
         // The grid level is the storey less the lowest one: 0 - (-1) is 1, -1 - (-1) is 0, and 1
         // - (-1) is 2, which the two-level grid doesn't have.
         lot.wallLevels(-1, 2);
         lot.roomWall(1, 2, 2, 2, kHolding, 0).roomWall(3, 4, 4, 4, kHolding, -1).roomWall(5, 5, 6, 5, kHolding, 1);
     },
     {{1, 1, 2, 1}, {0, 3, 4, 1}}},
    // A lowest storey past the clamp: storey 5000 is grid level 0 and 5001 level 1, as the storey helpers say.
    {"lowestStoreyPastTheClamp",
     [](auto& lot) {
         lot.wallLevels(5000, 2);
         lot.roomWall(1, 2, 2, 2, kHolding, 5000).roomWall(3, 4, 4, 4, kHolding, 5001);
         // Storey 0 lies far below the lowest storey here and must leave no mark instead of ending
         // up on level 0.
         lot.roomWall(5, 5, 6, 5, kHolding, 0);
     },
     {{0, 1, 2, 1}, {1, 3, 4, 1}}},
    {"holdingPost", [](auto& lot) { lot.post(0, 2, 3, kHoldingFence); }, {}, {{0, 2, 3, 1}}},
    {"postRoundsHalvesAway", [](auto& lot) { lot.post(1, 2.5f, 8, kHoldingFence); }, {}, {{1, 3, 8, 1}}},
    {"postNotHolding", [](auto& lot) { lot.post(0, 2, 3, kFence); }, {}},
    {"postOfAWallType", [](auto& lot) { lot.post(0, 2, 3, kHoldingWallType); }, {}},
    {"postPastTheCorners", [](auto& lot) { lot.post(0, 9, 3, kHoldingFence); }, {}},
    {"postAtMinusZero", [](auto& lot) { lot.post(0, -0.0f, 3, kHoldingFence); }, {}, {{0, 0, 3, 1}}},
    {"postAtANegativeNaN", [](auto& lot) { lot.post(0, -kNaN, 3, kHoldingFence); }, {}},
    {"postOnAMissingStorey", [](auto& lot) { lot.post(2, 2, 3, kHoldingFence); }, {}},
};

class HoldingMarks : public testing::TestWithParam<MarkCase> {};

// Compares whole arrays, so a mark in a wrong place fails the test just as a missing one does.
// Each row gets a fresh lot and fills in only the marks it expects; all other entries are 0.
TEST_P(HoldingMarks, markOnlyWhatHoldsFloors) {
    PlacementLotBuilder builder(8, 8, 2);
    GetParam().edit(builder);
    content::Lot lot = builder.build();
    FloorSupport support = supportOf(lot);
    // Walls are kept by tile and posts by corner, and 8 tiles in a row have 9 corners. A wall mark
    // on level 1 at (5, 6) is entry (8 + 5) * 8 + 6 = 110; a post on level 1 at (3, 8) is entry (9
    // + 3) * 9 + 8 = 116. That is why a post at 8 is still on the grid while a tile at 8 isn't.
    std::vector<std::uint8_t> wallBits(2 * 8 * 8, 0), posts(2 * 9 * 9, 0);
    for (const Mark& mark : GetParam().wallMarks)
        wallBits[static_cast<std::size_t>((mark.level * 8 + mark.x) * 8 + mark.y)] = mark.bits;
    for (const Mark& mark : GetParam().postMarks)
        posts[static_cast<std::size_t>((mark.level * 9 + mark.x) * 9 + mark.y)] = mark.bits;
    EXPECT_EQ(support.wallBits, wallBits);
    EXPECT_EQ(support.posts, posts);
}

INSTANTIATE_TEST_SUITE_P(Cases, HoldingMarks, testing::ValuesIn(kMarks),
                         [](const auto& info) { return std::string(info.param.name); });

// The builder takes an object's y before its x, which is why tile and arguments look swapped. A
// fraction in either coordinate is enough for value 3 to count, as (1, 6.25) shows, and the
// fraction is dropped to get the tile.
TEST(FloorSupportColumns, countAtWholePositionsOnlyWithValue8) {
    PlacementLotBuilder builder(8, 8, 2);
    builder
        .object(kColumn, 2, 3)           // tile x 3, y 2
        .object(kCandidate, 4, 5)        // whole position, value 3: no column
        .object(kCandidate, 4.5f, 1)     // tile x 1, y 4
        .object(kCandidate, 1, 6.25f, 2) // tile x 6, y 1 on level 1
        .object(0xDD, 5, 5)              // no candidate
        .object(kColumn, 256, 2)         // off the lot
        .object(kColumn, 3, 2, 9);       // on a level the grid lacks
    content::Lot lot = builder.build();
    FloorSupport support = supportOf(lot);
    std::vector<std::uint8_t> columns(2 * 8 * 8, 0);
    for (Mark mark : {Mark{0, 3, 2, 1}, Mark{0, 1, 4, 1}, Mark{1, 6, 1, 1}})
        columns[static_cast<std::size_t>((mark.level * 8 + mark.x) * 8 + mark.y)] = 1;
    EXPECT_EQ(support.columns, columns);

    // The new list replaces the old columns and isn't added to them, so the three from the lot
    // must be gone. Entries off the grid are skipped. Without a range check, (8, 0) on level 0
    // would be entry 64, which is tile (0, 0) of level 1.
    support.setColumns({{1, 4, 4}, {2, 0, 0}, {0, -1, 3}, {0, 8, 0}});
    std::vector<std::uint8_t> replaced(columns.size(), 0);
    replaced[(1 * 8 + 4) * 8 + 4] = 1;
    EXPECT_EQ(support.columns, replaced);

    // With empty lookups no object is known as a column, but the array still has its full size,
    // filled with zeros.
    FloorSupport withoutLookups(lot, {}, {});
    EXPECT_EQ(withoutLookups.columns, std::vector<std::uint8_t>(columns.size(), 0));
}

// The edit runs on a new lot without any support of its own, and the question is then asked of the
// finished lot.
struct AllowedCase {
    const char* name;
    LotEdit edit;
    int level, x, y;
    bool allowed;
};
void PrintTo(const AllowedCase& row, std::ostream* out) { *out << row.name; }

// Tile (3, 3) of level 1 is the one asked about unless a row says otherwise.
const AllowedCase kAllowed[] = {
    {"groundStoreyEvenOffTheGrid", [](auto&) {}, 0, 50, 50, true},
    {"belowTheGround", [](auto&) {}, -1, -5, -5, true},
    {"unsupported", [](auto&) {}, 1, 3, 3, false},
    {"overARoom", [](auto& lot) { lot.loadBearingRoom(3, 3, 4, 4, 5); }, 1, 3, 3, true},
    {"overRoomZero", [](auto& lot) { lot.loadBearingRoom(3, 3, 4, 4, 0); }, 1, 3, 3, false},
    {"overAColumn", [](auto& lot) { lot.object(kColumn, 3, 3); }, 1, 3, 3, true},
    {"overAHoldingWall", [](auto& lot) { lot.roomWall(3, 4, 4, 4, kHolding); }, 1, 3, 3, true},
    {"overAHoldingPost", [](auto& lot) { lot.post(0, 4, 4, kHoldingFence); }, 1, 3, 3, true},
    {"overANonHoldingWall", [](auto& lot) { lot.roomWall(3, 4, 4, 4, kNotHolding); }, 1, 3, 3, false},
    {"outerRingX0", [](auto& lot) { lot.loadBearingRoom(0, 0, 8, 8, 5); }, 1, 0, 3, false},
    {"outerRingY0", [](auto& lot) { lot.loadBearingRoom(0, 0, 8, 8, 5); }, 1, 3, 0, false},
    {"outerRingLastX", [](auto& lot) { lot.loadBearingRoom(0, 0, 8, 8, 5); }, 1, 7, 3, false},
    {"outerRingLastY", [](auto& lot) { lot.loadBearingRoom(0, 0, 8, 8, 5); }, 1, 3, 7, false},
    {"levelPastTheGrid", [](auto& lot) { lot.loadBearingRoom(0, 0, 8, 8, 5); }, 2, 3, 3, false},
    {"unevenCornersOverARoom",
     [](auto& lot) {
         // The room below would be enough, but (4, 4) is a corner of tile (3, 3), and raising it
         // by 0.0001 over the other three at 3.0 makes the tile uneven. Evenness is required
         // exactly, with no tolerance.
         lot.loadBearingRoom(3, 3, 4, 4, 5);
         lot.height(1, 4, 4, 3.0001f);
     },
     1, 3, 3, false},
    // With a floored facing quarter the ring and the walls under the 3 x 3 block decide; of the facing quarters,
    // that of the last neighbour looked at, (x, y - 1), has the last word, and it is always looked at.
    {"flooredNeighbourWithARoomTwoTilesAway",
     [](auto& lot) {
         // The last argument of floor is the quarter of the tile: 3 faces lower x, 2 faces higher
         // y, 1 higher x and 0 lower y. So (4, 3) and (3, 2) both face (3, 3). The room's tile (5,
         // 4) is in the ring two tiles out, which counts only because of the floored neighbour.
         lot.floor(1, 4, 3, 3);
         lot.floor(1, 3, 2, 2);
         lot.loadBearingRoom(5, 4, 6, 5, 5);
     },
     1, 3, 3, true},
    {"flooredNeighbourWithAWallUnderTheBlock",
     [](auto& lot) {
         // The wall marks tile (2, 2), a corner of the 3 x 3 block around (3, 3). It doesn't touch
         // (3, 3) itself, so without the floored neighbour it would be of no use.
         lot.floor(1, 3, 2, 2);
         lot.roomWall(2, 2, 2, 3, kHolding);
     },
     1, 3, 3, true},
    // What lies under the 3 x 3 block reaches the tiles beyond it in x and y and the corners around it.
    {"flooredNeighbourWithARunInXAlongTheBlocksFarEdge",
     [](auto& lot) {
         // The block around (3, 5) covers y 4 to 6, and its far edge is the line y = 7. A wall
         // along that line is stored on the tiles of row 7, so the search for walls has to look
         // one tile past the block.
         lot.floor(1, 3, 4, 2);
         lot.roomWall(2, 7, 3, 7, kHolding);
     },
     1, 3, 5, true},
    {"flooredNeighbourWithARunInYAlongTheBlocksFarEdge",
     [](auto& lot) {
         // The same for x: the block around (5, 3) ends at the line x = 7, and the wall there is
         // stored on tile (7, 2).
         lot.floor(1, 5, 2, 2);
         lot.roomWall(7, 2, 7, 3, kHolding);
     },
     1, 5, 3, true},
    {"flooredNeighbourWithARunInXBeyondTheBlock",
     [](auto& lot) {
         // The block around (3, 3) ends at the line y = 5, so a wall along y = 6 is one tile too
         // far away.
         lot.floor(1, 3, 2, 2);
         lot.roomWall(2, 6, 3, 6, kHolding);
     },
     1, 3, 3, false},
    {"flooredNeighbourWithAPostAtTheBlocksFarCorner",
     [](auto& lot) {
         // The block of tiles 2 to 4 has corners 2 to 5, so (5, 5) is its last corner and still
         // counts. The rows below try its first corner, (2, 2), and (6, 5), which is just outside.
         lot.floor(1, 3, 2, 2);
         lot.post(0, 5, 5, kHoldingFence);
     },
     1, 3, 3, true},
    {"flooredNeighbourWithAPostAtTheBlocksNearCorner",
     [](auto& lot) {
         lot.floor(1, 3, 2, 2);
         lot.post(0, 2, 2, kHoldingFence);
     },
     1, 3, 3, true},
    {"flooredNeighbourWithAPostBeyondTheBlock",
     [](auto& lot) {
         lot.floor(1, 3, 2, 2);
         lot.post(0, 6, 5, kHoldingFence);
     },
     1, 3, 3, false},
    // The load-bearing rooms' map covers only 4 x 4 tiles: the ring's tiles beyond it hold no room.
    {"flooredNeighbourWithTheRingPastASmallerRoomMap",
     [](auto& lot) {
         // The ring around (6, 2) starts at x 4, where the smaller room map has already ended, so
         // the room that lies further left can't help.
         lot.floor(1, 6, 1, 2);
         lot.lot().layerGraphs[6] = test::WallGraphBuilder(4, 4).rectangle(0, 1, 3, 2, 5, 0, 0).build();
     },
     1, 6, 2, false},
    {"flooredNeighbourWithARoomInTheRingOnASmallerRoomMap",
     [](auto& lot) {
         // Here the room reaches one tile further, to (3, 1), and the ring around (5, 2) starts at
         // x 3. The ring runs past the map on its other side, which must not hide the room found
         // on this one.
         lot.floor(1, 5, 1, 2);
         lot.lot().layerGraphs[6] = test::WallGraphBuilder(4, 4).rectangle(0, 1, 4, 2, 5, 0, 0).build();
     },
     1, 5, 2, true},
    {"flooredNeighbourHeldFromBelowUnderItsFacingQuarter", [](auto& lot) { lot.loadBearingRoom(4, 3, 5, 4, 5); }, 1, 3,
     3, true},
    {"flooredNeighbourWithNothingNearby", [](auto& lot) { lot.floor(1, 3, 2, 2); }, 1, 3, 3, false},
    {"lastNeighbourFlooredOnAnotherQuarter",
     [](auto& lot) {
         // The last neighbour has a floor, but on quarter 0, which faces away from (3, 3). It
         // counts as unfloored, so the room in the ring isn't considered.
         lot.floor(1, 3, 2, 0);
         lot.loadBearingRoom(5, 4, 6, 5, 5);
     },
     1, 3, 3, false},
    {"noFlooredNeighbourWithARoomTwoTilesAway", [](auto& lot) { lot.loadBearingRoom(5, 4, 6, 5, 5); }, 1, 3, 3, false},
    {"flooredFirstNeighbourWithAnUnflooredLastRefuses",
     [](auto& lot) {
         // Three neighbours have floors on the quarters facing (3, 3), and only (3, 2) has none.
         // Since it is looked at last, it overrides them.
         lot.floor(1, 4, 3, 3);
         lot.floor(1, 2, 3, 1);
         lot.floor(1, 3, 4, 0);
         lot.loadBearingRoom(5, 4, 6, 5, 5);
     },
     1, 3, 3, false},
    {"boundsRefuseTheirEdge",
     [](auto& lot) {
         // The tile lies on the lower x bound itself. Being held by the room below isn't enough:
         // the tile must lie strictly between the bounds.
         lot.bounds(3, 1, 6, 6);
         lot.loadBearingRoom(1, 1, 7, 7, 5);
     },
     1, 3, 3, false},
    {"boundsRefuseOutside",
     [](auto& lot) {
         lot.bounds(4, 1, 6, 6);
         lot.loadBearingRoom(1, 1, 7, 7, 5);
     },
     1, 3, 3, false},
    {"boundsInside",
     [](auto& lot) {
         lot.bounds(2, 2, 6, 6);
         lot.loadBearingRoom(1, 1, 7, 7, 5);
     },
     1, 3, 3, true},
    // The room in the ring lies outside the bounds and is not looked at.
    {"boundsHideTheRing",
     [](auto& lot) {
         // Tile (3, 3) is strictly inside and its neighbour is floored, so the ring would be
         // searched, but the room's tile at x 5 is past the upper bound of 4.
         lot.bounds(2, 2, 4, 6);
         lot.floor(1, 3, 2, 2);
         lot.loadBearingRoom(5, 4, 6, 5, 5);
     },
     1, 3, 3, false},
};

class FloorAllowed : public testing::TestWithParam<AllowedCase> {};

TEST_P(FloorAllowed, answersAsTheTileIsHeldUp) {
    const AllowedCase& row = GetParam();
    PlacementLotBuilder builder(8, 8, 2);
    row.edit(builder);
    content::Lot lot = builder.build();
    EXPECT_EQ(supportOf(lot).allowed(row.level, row.x, row.y), row.allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloorAllowed, testing::ValuesIn(kAllowed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FloorSupportHelpers, answerOnTheirBoundaries) {
    PlacementLotBuilder builder(8, 8, 2);
    // One lot serves all the queries below, so each piece sits where it affects only the tiles
    // meant to see it. Moving a wall, post, room or column can change the answer to more than one
    // query.
    builder.bounds(1, 1, 6, 6).floor(1, 2, 2, 1).height(0, 6, 6, 0.5f);
    builder.roomWall(4, 5, 5, 5, kHolding).roomWall(6, 4, 6, 5, kHolding).roomWall(2, 6, 2, 7, kHolding);
    builder.post(0, 2, 1, kHoldingFence).object(kColumn, 6, 6).loadBearingRoom(1, 1, 2, 2, 7);
    content::Lot lot = builder.build();
    FloorSupport support = supportOf(lot);
    // The lambdas capture nothing and so convert to plain function pointers. The text is only
    // shown on failure, so unlike the row names above it may contain spaces.
    struct Query {
        const char* what;
        bool (*ask)(const FloorSupport&);
        bool expected;
    };
    // inBounds includes the bounds themselves, so (1, 6) passes, while insideEdge leaves them out
    // and refuses x 1 and y 6. regionBelow finds the column at (6, 6) even with an empty mask of
    // quarters. The queries about the ground storey are false because nothing lies below it,
    // although the same tile on level 1 may be held.
    const Query queries[] = {
        {"inBounds inside", [](const FloorSupport& s) { return s.inBounds(0, 1, 6); }, true},
        {"inBounds below x0", [](const FloorSupport& s) { return s.inBounds(0, 0, 3); }, false},
        {"inBounds past x1", [](const FloorSupport& s) { return s.inBounds(0, 7, 3); }, false},
        {"inBounds past the levels", [](const FloorSupport& s) { return s.inBounds(2, 3, 3); }, false},
        {"insideEdge inside", [](const FloorSupport& s) { return s.insideEdge(2, 5); }, true},
        {"insideEdge on x0", [](const FloorSupport& s) { return s.insideEdge(1, 3); }, false},
        {"insideEdge on y1", [](const FloorSupport& s) { return s.insideEdge(3, 6); }, false},
        {"level flat", [](const FloorSupport& s) { return s.level(0, 3, 3); }, true},
        {"level with corner (6, 6) raised", [](const FloorSupport& s) { return s.level(0, 5, 5); }, false},
        {"level with a corner past the grid", [](const FloorSupport& s) { return s.level(0, 8, 3); }, false},
        {"level before the grid", [](const FloorSupport& s) { return s.level(0, -1, 3); }, false},
        {"floored quarter", [](const FloorSupport& s) { return s.floored(1, 2, 2, 1); }, true},
        {"floored other quarter", [](const FloorSupport& s) { return s.floored(1, 2, 2, 0); }, false},
        {"floored quarter 4", [](const FloorSupport& s) { return s.floored(1, 2, 2, 4); }, false},
        {"floored level without floors", [](const FloorSupport& s) { return s.floored(2, 2, 2, 1); }, false},
        {"regionBelow a column", [](const FloorSupport& s) { return s.regionBelow(1, 6, 6, 0); }, true},
        {"regionBelow a room quarter by the mask", [](const FloorSupport& s) { return s.regionBelow(1, 1, 1, 8); },
         true},
        {"regionBelow outside the room", [](const FloorSupport& s) { return s.regionBelow(1, 1, 2, 15); }, false},
        {"regionBelow the ground storey", [](const FloorSupport& s) { return s.regionBelow(0, 1, 1, 15); }, false},
        {"wallsBelow own bits", [](const FloorSupport& s) { return s.wallsBelow(1, 4, 5); }, true},
        {"wallsBelow bit 1 of the tile beyond y", [](const FloorSupport& s) { return s.wallsBelow(1, 4, 4); }, true},
        {"wallsBelow bit 2 of the tile beyond x", [](const FloorSupport& s) { return s.wallsBelow(1, 5, 4); }, true},
        {"wallsBelow nothing near", [](const FloorSupport& s) { return s.wallsBelow(1, 5, 3); }, false},
        {"wallsBelow bit 2 beyond y does not count", [](const FloorSupport& s) { return s.wallsBelow(1, 1, 5); },
         false},
        {"wallsBelow a post at a corner", [](const FloorSupport& s) { return s.wallsBelow(1, 1, 0); }, true},
        {"wallsBelow a post at the far corner", [](const FloorSupport& s) { return s.wallsBelow(1, 2, 1); }, true},
        {"wallsBelow the ground storey", [](const FloorSupport& s) { return s.wallsBelow(0, 4, 5); }, false},
        {"wallsBelow past the grid", [](const FloorSupport& s) { return s.wallsBelow(1, 8, 5); }, false},
    };
    for (const Query& query : queries)
        EXPECT_EQ(query.ask(support), query.expected) << query.what;

    // Grid 1 holds the corner heights. Without it even a tile that was level a moment ago no
    // longer counts as level.
    lot.grids.erase(1);
    EXPECT_FALSE(supportOf(lot).level(0, 3, 3));
}

// Grids whose cells stop short of their sizes: what is missing reads as 0, as through the grid's accessors.
TEST(FloorSupportShortGrids, readMissingCellsAsZero) {
    PlacementLotBuilder builder(8, 8, 2);
    builder.floor(1, 3, 2, 2).roomWall(2, 2, 2, 3, kHolding);
    // Each level has 9 x 9 = 81 corners of 4 bytes. The 20 kept on level 1 are nine for x 0, nine
    // for x 1 and two for x 2.
    content::Lot lot = builder.build();
    // Level 1's heights keep the corners of x = 0 and 1 and (2, 0), (2, 1); all are 3.0 there.
    lot.grids[1].cells.resize((81 + 20) * 4);
    struct Row {
        // Tile (3, 2) on level 1 is cell (8 + 3) * 8 + 2 = 90, so 91 cells just keep it and 90
        // just lose it.
        std::size_t floorCells; // level 1 starts at 64; tile (3, 2) is cell 90
        bool flooredFacing, allowed;
    };
    for (Row row : {Row{91, true, true}, Row{90, false, false}}) {
        // Each row cuts its own copy, so the heights stay shortened alike while the floor cells
        // differ.
        content::Lot cut = lot;
        cut.grids[0].cells.resize(row.floorCells * 8);
        FloorSupport support = supportOf(cut);
        // Tile (1, 0) has all four corners among those kept. Tile (1, 1) needs (2, 2) too, which
        // reads as 0 and differs from 3.0. At (5, 5) all four read as 0 and are therefore equal.
        EXPECT_TRUE(support.level(1, 1, 0));
        EXPECT_FALSE(support.level(1, 1, 1)) << "3.0 beside a missing 0";
        EXPECT_TRUE(support.level(1, 5, 5)) << "all four missing";
        EXPECT_EQ(support.floored(1, 3, 2, 2), row.flooredFacing) << row.floorCells;
        // The corners of (3, 3) are all missing and so count as level. What decides is the floor
        // on (3, 2): while it can be read, the wall under the block holds the tile; once it reads
        // as 0, the tile is refused.
        EXPECT_EQ(support.allowed(1, 3, 3), row.allowed) << row.floorCells;
    }
}

// Positions that aren't numbers, that are far outside the lot or that sit on absurd levels must be
// dropped before they are turned into an array index. By its numbers the room would lie under (3,
// 3), so the refusals also show that it gives no support there.
TEST(FloorSupportHostileLots, buildAndAnswer) {
    PlacementLotBuilder builder(8, 8, 2);
    builder.roomWall(kNaN, 1, 2, 2, kHolding).roomWall(-1e9f, 1e9f, 1e9f, 1e9f, kHolding);
    builder.post(1000000, 1, 1, kHoldingFence).post(0, kNaN, 1, kHoldingFence).object(kColumn, kNaN, 1);
    builder.object(kColumn, 1, 1, 0xFFFFFFFF).loadBearingRoom(-1e9f, 0, 1e9f, 4, 5);
    builder.lot().layerGraphs[6].points.push_back({99, 1, 1, 40});
    content::Lot lot = builder.build();
    FloorSupport support = supportOf(lot);
    // Levels up to 0 are allowed whatever the lot holds, so the refusals are expected only above
    // them. The x values take both edges of the grid, one tile past each, and a distant one.
    for (int level : {-1000, -1, 0, 1, 2, 1000})
        for (int x : {-1, 0, 3, 7, 8, 1000})
            EXPECT_FALSE(level > 0 && support.allowed(level, x, 3)) << level << " " << x;
}

} // namespace
} // namespace wrn::sim
