/*
 * Checks the floor rules on small lots built in memory: which quarters a stroke covers, where a
 * floor can lie or a fill can start, what a platform does to a removal, and what a stroke costs. A
 * stroke yields a plan, a list of floor quarters with pattern and turn, and the platform and cost
 * rules take such lists as their input. The helpers write the room grid byte by byte and reduce
 * plans to bare spots so that shapes can be compared. Since the rules read the lot as it stands,
 * each test finishes its floors and flags before it asks for a plan.
 */
#include "app/tools/floor_rules.h"

#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::content::FloorQuarter;
using wrn::content::Lot;
using wrn::test::LotBuilder;

// The key in the lot's grids under which putRooms stores the rooms and the rules look for them.
constexpr std::uint32_t kRoomsGrid = 9;

// A grid of 8-byte cells holding a signed 16-bit room number per quarter, as the lot saves its rooms.
void putRooms(Lot& lot, int level, int x, int y, std::array<std::int16_t, 4> rooms) {
    // Indexing makes an empty grid on the first call, and its cell size of 0 tells that it still
    // needs its dimensions. They are copied from the floor grid, which must exist by then or at()
    // throws.
    wrn::array3d::Array3D& grid = lot.grids[kRoomsGrid];
    if (grid.cellSize == 0) {
        const wrn::array3d::Array3D& floors = lot.grids.at(LotBuilder::kFloorGrid);
        grid.sizeX = floors.sizeX;
        grid.sizeY = floors.sizeY;
        grid.levels = floors.levels;
        grid.cellSize = 8;
        // Zeroed cells give room 0, outdoors, to all quarters that no call sets, the upper
        // storey's included.
        grid.cells.assign(std::size_t{grid.sizeX} * grid.sizeY * grid.levels * 8, 0);
    }
    std::span<std::uint8_t> cell = grid.at(level, x, y);
    for (std::size_t q = 0; q < 4; ++q) {
        // Low byte first: room 5 becomes the bytes 5 and 0, and a negative room such as -1 becomes
        // 0xFF twice.
        cell[2 * q] = static_cast<std::uint8_t>(rooms[q] & 0xFF);
        cell[2 * q + 1] = static_cast<std::uint8_t>((rooms[q] >> 8) & 0xFF);
    }
}

void roomTile(Lot& lot, int level, int x, int y, std::int16_t room) {
    putRooms(lot, level, x, y, {room, room, room, room});
}

// The pattern is the number that floorPattern tied to a name, not the name itself.
void floorTile(LotBuilder& builder, int level, int x, int y, std::int16_t pattern) {
    for (int q = 0; q < 4; ++q)
        builder.floor(level, x, y, q, pattern);
}

using Spot = std::array<int, 4>; // level, x, y, quarter

// Leaves out pattern and turn but keeps the plan's order, so a comparison tests both the shape and
// the sequence.
std::vector<Spot> spotsOf(const std::vector<FloorQuarter>& plan) {
    std::vector<Spot> spots;
    for (const FloorQuarter& q : plan)
        spots.push_back({q.level, q.x, q.y, q.quarter});
    return spots;
}

// For plans whose order is not part of the rule. Spots compare by level, then x, y and quarter.
std::vector<Spot> sorted(std::vector<Spot> spots) {
    std::sort(spots.begin(), spots.end());
    return spots;
}

// Tiles come in the order given, each with its quarters 0 to 3, which is the sequence the ordered
// rows below expect from a plan.
std::vector<Spot> wholeTiles(int level, std::initializer_list<std::array<int, 2>> tiles) {
    std::vector<Spot> spots;
    for (const auto& [x, y] : tiles)
        for (int q = 0; q < 4; ++q)
            spots.push_back({level, x, y, q});
    return spots;
}

// Eight tiles in a row, on two storeys: room 5 at x 0 and x 3 (split by room 6 at x 1 and 2), outdoors from x 4.
// Room 5 wears "Tile" (and "TILE" at x 3, the same by name) but for one quarter of "wood"; outdoors "Tile" lies
// on x 4 and 5, "wood" on x 6, and x 7 is bare.
class FloorRulesLot : public ::testing::Test {
protected:
    // Eight tiles along x, one along y, two storeys.
    FloorRulesLot() : builder(8, 1, 2) {
        builder.floorPattern(1, "Tile").floorPattern(2, "wood").floorPattern(3, "TILE");
        floorTile(builder, 0, 0, 0, 1);
        floorTile(builder, 0, 1, 0, 1);
        floorTile(builder, 0, 3, 0, 3);
        // Has to follow the floorTile call for x 3, which would otherwise cover this quarter with
        // pattern 3 again.
        builder.floor(0, 3, 0, 1, 2);
        floorTile(builder, 0, 4, 0, 1);
        floorTile(builder, 0, 5, 0, 1);
        floorTile(builder, 0, 6, 0, 2);
        Lot& lot = builder.lot();
        // Tiles 0 and 3 get room 5, tiles 1 and 2 room 6, and tiles 4 to 7 room 0. Only the lower
        // storey is written.
        for (int x = 0; x < 8; ++x)
            roomTile(lot, 0, x, 0, x == 0 || x == 3 ? 5 : x == 1 || x == 2 ? 6 : 0);
    }

    // Reads the builder's lot at the moment of the call, so later changes to the lot don't reach
    // the plan. The defaults hand over empty functions, with which a stroke knows no diagonal
    // walls and has nobody to refuse a tile.
    std::vector<FloorQuarter> stroke(Spot from, Spot to, const std::string& pattern, bool fill = false,
                                     const std::function<int(int, int, int)>& diagonal = {},
                                     const std::function<bool(int, int, int)>& mayLay = {}) const {
        return floorStroke(builder.lot(), {from[0], from[1], from[2], from[3]}, {to[0], to[1], to[2], to[3]}, pattern,
                           {fill}, diagonal, mayLay);
    }

    LotBuilder builder;
};

TEST_F(FloorRulesLot, StrokesCoverTheQuartersOfTheirShape) {
    // The number returned says how a wall cuts the tile: 1 parts quarters 0 and 1 from 2 and 3, 2
    // parts quarters 1 and 2 from 0 and 3, and 0 means no cut. The stroke then covers the half
    // that holds the cursor's quarter.
    const auto rising = [](int, int, int) { return 1; };
    const auto falling = [](int, int, int) { return 2; };
    const auto none = [](int, int, int) { return 0; };
    // The fill goes by room number and not by touching tiles, so it reaches x 3 across room 6. Of
    // the room's 8 quarters the one with "wood" drops out, which leaves 7.
    std::vector<Spot> room5 = wholeTiles(0, {{0, 0}, {3, 0}});
    room5.erase(std::find(room5.begin(), room5.end(), Spot{0, 3, 0, 1}));
    struct Case {
        const char* what;
        std::string pattern;
        std::vector<FloorQuarter> plan;
        std::vector<Spot> spots;
        // False for the fills that lay something: they are compared as sets, because their
        // sequence isn't fixed here.
        bool ordered;
    };
    // The plans are worked out while this list is built, all on the same unchanged lot. The rows
    // with a diagonal use the bare tile x 7, so no quarter drops out for wearing the pattern
    // already.
    const std::vector<Case> cases{
        {"a room fill takes both parts of the room and skips another pattern", "carpet",
         stroke({0, 0, 0, 1}, {0, 0, 0, 1}, "carpet", true), room5, false},
        {"an outdoor fill stops at the room and at another pattern", "carpet",
         stroke({0, 5, 0, 3}, {0, 5, 0, 3}, "carpet", true), wholeTiles(0, {{4, 0}, {5, 0}}), false},
        {"an outdoor fill on bare ground", "carpet", stroke({0, 7, 0, 0}, {0, 7, 0, 0}, "carpet", true), {}, true},
        {"a fill with the floor it starts on lays nothing, whatever its case",
         "tILE",
         stroke({0, 5, 0, 3}, {0, 5, 0, 3}, "tILE", true),
         {},
         true},
        {"a fill off the room grid", "carpet", stroke({0, 9, 0, 0}, {0, 9, 0, 0}, "carpet", true), {}, true},
        {"a rising diagonal wall, the cursor in quarter 2",
         "carpet",
         stroke({0, 7, 0, 0}, {0, 7, 0, 2}, "carpet", false, rising),
         {{0, 7, 0, 2}, {0, 7, 0, 3}},
         true},
        {"a rising diagonal wall, the cursor in quarter 1",
         "carpet",
         stroke({0, 7, 0, 3}, {0, 7, 0, 1}, "carpet", false, rising),
         {{0, 7, 0, 0}, {0, 7, 0, 1}},
         true},
        {"a falling diagonal wall, the cursor in quarter 2",
         "carpet",
         stroke({0, 7, 0, 0}, {0, 7, 0, 2}, "carpet", false, falling),
         {{0, 7, 0, 1}, {0, 7, 0, 2}},
         true},
        {"a diagonal wall on the cursor's level",
         "carpet",
         stroke({0, 7, 0, 0}, {1, 7, 0, 3}, "carpet", false, falling),
         {{1, 7, 0, 0}, {1, 7, 0, 3}},
         true},
        {"no diagonal wall on the tile", "carpet", stroke({0, 7, 0, 0}, {0, 7, 0, 2}, "carpet", false, none),
         wholeTiles(0, {{7, 0}}), true},
        {"a rectangle on the start's level", "carpet", stroke({1, 2, 0, 1}, {0, 4, 0, 3}, "carpet"),
         wholeTiles(1, {{2, 0}, {3, 0}, {4, 0}}), true},
        {"laying the pattern already there drops it, whatever its case", "TiLe",
         stroke({0, 5, 0, 0}, {0, 6, 0, 0}, "TiLe"), wholeTiles(0, {{6, 0}}), true},
        {"removing drops the quarters without a floor", "", stroke({0, 6, 0, 0}, {0, 7, 0, 0}, ""),
         wholeTiles(0, {{6, 0}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.ordered ? spotsOf(c.plan) : sorted(spotsOf(c.plan)), c.ordered ? c.spots : sorted(c.spots));
        for (const FloorQuarter& q : c.plan) {
            // Removals carry turn 1 as well, and the pattern keeps the caller's spelling, as in
            // "TiLe".
            EXPECT_EQ(q.turn, 1);
            EXPECT_EQ(q.pattern, c.pattern);
        }
    }
}

TEST(FloorRulesRectangle, RunsXOuterAndQuartersInOrder) {
    LotBuilder builder(4, 4);
    // The drag runs backwards, from tile (2, 3) to (1, 1), yet the plan starts at the lowest
    // corner. It spans 2 x 3 tiles of 4 quarters, so 24 entries, and the quarters named in the two
    // end spots make no difference.
    const std::vector<FloorQuarter> plan = floorStroke(builder.lot(), {0, 2, 3, 1}, {0, 1, 1, 0}, "carpet", {}, {}, {});
    std::vector<Spot> expected;
    for (int x = 1; x <= 2; ++x)
        for (int y = 1; y <= 3; ++y)
            for (int q = 0; q < 4; ++q)
                expected.push_back({0, x, y, q});
    EXPECT_EQ(spotsOf(plan), expected);
    ASSERT_EQ(plan.size(), 24u);
    EXPECT_EQ(plan.front().pattern, "carpet");
}

TEST_F(FloorRulesLot, MayLayRefusesOnlyNewFloorAndIsAskedPerTile) {
    std::vector<std::array<int, 3>> asked;
    const auto refuse = [&asked](int level, int x, int y) {
        asked.push_back({level, x, y});
        return false;
    };
    // Gives the bare tile x 7 one floored quarter. Replacing that quarter needs no leave, while
    // the three bare ones beside it do and are refused.
    builder.floor(0, 7, 0, 1, 2);
    const std::vector<FloorQuarter> plan = stroke({0, 6, 0, 0}, {0, 7, 0, 0}, "carpet", false, {}, refuse);
    std::vector<Spot> expected = wholeTiles(0, {{6, 0}});
    expected.push_back({0, 7, 0, 1});
    EXPECT_EQ(spotsOf(plan), expected);
    // One question for the three bare quarters of x 7, and none for x 6, whose quarters all have a
    // floor to replace.
    EXPECT_EQ(asked, (std::vector<std::array<int, 3>>{{0, 7, 0}}));
}

TEST_F(FloorRulesLot, QuartersWithoutASurfaceTakeNoFloor) {
    // Flags the whole row first, because a lot without flags counts as surface throughout.
    // Clearing one quarter afterwards leaves a single hole, quarter 2 of x 7.
    for (int x = 0; x < 8; ++x)
        for (int q = 0; q < 4; ++q)
            builder.quarterFlag(0, x, 0, q, 1);
    builder.quarterFlag(0, 7, 0, 2, 0);
    const std::vector<FloorQuarter> plan = stroke({0, 7, 0, 0}, {0, 7, 0, 0}, "carpet");
    EXPECT_EQ(spotsOf(plan), (std::vector<Spot>{{0, 7, 0, 0}, {0, 7, 0, 1}, {0, 7, 0, 3}}));
}

TEST_F(FloorRulesLot, SurfaceAndFillStartFollowTheGrids) {
    const Lot& lot = builder.lot();
    // Must come before the flags are set, since the next statement gives the lot its surface grid.
    EXPECT_TRUE(floorSurfaceAt(lot, {0, 7, 0, 2})) << "no surface grid";
    builder.quarterFlag(0, 7, 0, 2, 0).quarterFlag(0, 7, 0, 1, 7);
    EXPECT_FALSE(floorSurfaceAt(lot, {0, 7, 0, 2}));
    // The flag here is 7: a value other than 0 counts as surface, not just 1.
    EXPECT_TRUE(floorSurfaceAt(lot, {0, 7, 0, 1}));
    EXPECT_TRUE(floorSurfaceAt(lot, {0, 9, 0, 1})) << "a spot the surface grid doesn't cover";

    EXPECT_TRUE(floorFillable(lot, {0, 3, 0, 2})) << "in a room";
    EXPECT_TRUE(floorFillable(lot, {0, 5, 0, 0})) << "outdoors on a floor";
    EXPECT_FALSE(floorFillable(lot, {0, 7, 0, 0})) << "outdoors on bare ground";
    EXPECT_FALSE(floorFillable(lot, {0, 9, 0, 0})) << "off the room grid";
    LotBuilder roomless(2, 2);
    roomless.floorPattern(1, "Tile");
    // The tile has a floor, so the missing room grid alone is what forbids the fill.
    floorTile(roomless, 0, 0, 0, 1);
    EXPECT_FALSE(floorFillable(roomless.lot(), {0, 0, 0, 0})) << "no room grid";
}

// A platform's ids count on the level they stand on (3 to 5) or as the top of the level below (0 to 2).
TEST(FloorRulesPlatforms, RemovalPutsThePlatformsFloorBack) {
    // Each id names the floor its platform shows. Ids 2 and 5 differ from the rest, so a mix-up
    // between ids would be seen in the pattern put back.
    const std::map<int, std::string> platformFloors{{0, "deckwood"}, {1, "deckwood"}, {2, "stone"},
                                                    {3, "deckwood"}, {4, "deckwood"}, {5, "stone"}};
    struct Case {
        int id;
        int platformLevel;
        bool counts;
    };
    // The last four rows are the near misses: an id of one group on the other group's level, and
    // ids just outside 0 to 5.
    for (const Case c :
         {Case{4, 1, true}, Case{3, 1, true}, Case{5, 1, true}, Case{1, 0, true}, Case{0, 0, true}, Case{2, 0, true},
          Case{1, 1, false}, Case{4, 0, false}, Case{6, 1, false}, Case{-1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " on level " << c.platformLevel);
        LotBuilder builder(3, 3, 2);
        builder.floorPattern(1, "carpet").floor(1, 1, 1, 0, 1).floor(1, 1, 1, 1, 1);
        // Clears both storeys to -1, no platform, so that only quarters 0 and 1 of the one level
        // under test carry the id.
        for (int q = 0; q < 4; ++q)
            builder.quarterKind(0, 1, 1, q, -1).quarterKind(1, 1, 1, q, -1);
        builder.quarterKind(c.platformLevel, 1, 1, 0, c.id).quarterKind(c.platformLevel, 1, 1, 1, c.id);
        const Lot& lot = builder.lot();
        // Asked about level 1 in all rows, even where the id sits on level 0. Two quarters with an
        // id are enough for the tile to count.
        EXPECT_EQ(platformTile(lot, 1, 1, 1), c.counts);

        // Two removals and one laying. Only a removal is turned into the platform's floor: with id
        // 5 on level 1 the first two entries become "stone" and the "wood" entry passes through.
        const std::vector<FloorQuarter> plan{{1, 1, 1, 0, "", 1}, {1, 1, 1, 1, "", 1}, {1, 1, 1, 2, "wood", 1}};
        const std::vector<FloorQuarter> kept = keepPlatformFloors(lot, plan, platformFloors);
        if (!c.counts) {
            EXPECT_EQ(kept, plan);
            continue;
        }
        const std::string floor = platformFloors.at(c.id);
        EXPECT_EQ(kept, (std::vector<FloorQuarter>{{1, 1, 1, 0, floor, 1}, {1, 1, 1, 1, floor, 1}, plan[2]}));
    }
}

TEST(FloorRulesPlatforms, AQuarterThatAlreadyShowsThePlatformsFloorIsDropped) {
    LotBuilder builder(3, 3, 2);
    builder.floorPattern(1, "DeckWood").floorPattern(2, "carpet");
    builder.floor(1, 1, 1, 0, 1).floor(1, 1, 1, 1, 2);
    for (int q = 0; q < 4; ++q)
        builder.quarterKind(1, 1, 1, q, 4);
    const std::vector<FloorQuarter> kept = keepPlatformFloors(
        builder.lot(), {{1, 1, 1, 0, "", 1}, {1, 1, 1, 1, "", 1}, {1, 1, 1, 2, "", 1}}, {{4, "deckwood"}});
    // Quarter 0 already shows the platform's floor, by a name that differs only in case, and drops
    // out. The carpet on quarter 1 and the bare quarter 2 both become "deckwood".
    EXPECT_EQ(kept, (std::vector<FloorQuarter>{{1, 1, 1, 1, "deckwood", 1}, {1, 1, 1, 2, "deckwood", 1}}));
    // With an empty platform floor the removal stays a removal: quarter 1 loses its carpet, and
    // quarter 2, bare already, drops out.
    const std::vector<FloorQuarter> bare =
        keepPlatformFloors(builder.lot(), {{1, 1, 1, 2, "", 1}, {1, 1, 1, 1, "", 1}}, {{4, ""}});
    EXPECT_EQ(bare, (std::vector<FloorQuarter>{{1, 1, 1, 1, "", 1}})) << "no floor where none lies";
}

TEST(FloorRulesCost, LaysAndRefundsByTheQuarter) {
    // Tiles 0 to 2 get a floor below, and tile 3 stays bare.
    LotBuilder builder(4, 1);
    builder.floorPattern(1, "ten").floorPattern(2, "three").floorPattern(3, "free");
    floorTile(builder, 0, 0, 0, 1);
    floorTile(builder, 0, 1, 0, 2);
    floorTile(builder, 0, 2, 0, 3);
    const std::map<std::string, int> prices{{"forty", 40}, {"ten", 10}, {"three", 3}};
    // Counts the price lookups by name, to show that a stroke asks for a pattern's price at most
    // once however many quarters wear it.
    std::map<std::string, int> asked;
    const auto priceOf = [&](const std::string& name) -> std::optional<int> {
        ++asked[name];
        const auto found = prices.find(name);
        return found != prices.end() ? std::optional<int>(found->second) : std::nullopt;
    };
    const auto tile = [](int x, const std::string& pattern) {
        std::vector<FloorQuarter> quarters;
        for (int q = 0; q < 4; ++q)
            quarters.push_back({0, x, 0, q, pattern, 1});
        return quarters;
    };
    std::vector<FloorQuarter> six = tile(3, "forty");
    // Pads the four quarters to six by repeating quarter 0. The cost goes by the number of
    // entries: 6 x 40 / 4 = 60.
    six.resize(6, {0, 3, 0, 0, "forty", 1});
    const Lot& lot = builder.lot();
    struct Case {
        const char* what;
        std::vector<FloorQuarter> quarters;
        FloorStroke stroke;
        float cost;
    };
    // A removal gives back 0.8 of the price as a negative cost: 10 gives -8, and 3 gives 2.4,
    // which comes out as -2. A pattern without a price costs nothing either way.
    const std::vector<Case> cases{
        {"six quarters laid at 40", six, FloorStroke::lay, 60},
        {"a floor priced 10 removed", tile(0, ""), FloorStroke::remove, -8},
        {"a floor priced 3 removed", tile(1, ""), FloorStroke::remove, -2},
        {"a floor without a price removed", tile(2, ""), FloorStroke::remove, 0},
        {"bare ground removed", tile(3, ""), FloorStroke::remove, 0},
        {"a pattern without a price laid", tile(3, "unpriced"), FloorStroke::lay, 0},
        {"nothing", {}, FloorStroke::lay, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts belong to one row, so names asked for by the row before must go.
        asked.clear();
        EXPECT_FLOAT_EQ(floorStrokeCost(lot, c.quarters, c.stroke, priceOf), c.cost);
        for (const auto& [name, count] : asked)
            EXPECT_EQ(count, 1) << name;
    }
    // An empty function would throw if called, so the cost has to be settled as 0 without calling
    // it.
    EXPECT_FLOAT_EQ(floorStrokeCost(lot, six, FloorStroke::lay, {}), 0) << "no price lookup";
}

} // namespace
} // namespace app
