/*
 * Checks sim::findLocation together with the walks OffsetWalk and TileWalk. The fixture gives the
 * world a spot test that logs each question before answering it, so a search refused everywhere
 * leaves its visiting order in the log, and a search with a chosen refusal shows which tile, level
 * and facing it settles on. A test sets up the world, the refusal rule and the search, runs it,
 * then compares the log or the found location. Tests that read the log after several searches
 * clear it in between.
 */
#include "sim/placement/find_location.h"

#include "support/lot_objects.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {
namespace {

using sim::FoundLocation;
using sim::LocationSearch;
using sim::SimObject;
using Tile = std::pair<int, int>;

// Half a tile in fixed point, where 65536 is one tile: the centre of tile 33 is 33 * 65536 +
// 32768, that is 33.5.
constexpr std::int32_t kCentre = 32768;

// A 64 x 64 lot whose blocked-spot test notes every spot it is asked about and refuses what `refuses` says.
class FindLocation : public ::testing::Test {
protected:
    // One question put to the spot test. The position is kept as a whole tile, so comparisons
    // don't depend on where inside the tile the spot lay.
    struct Ask {
        Tile tile;
        int level;
        short facing;
    };

    // The member initialisers have run by the time this body starts, so the object is already in
    // the world when the extents and the spot test are set. The lambda holds this, which ties the
    // world to this fixture's log and refusal rule.
    FindLocation() {
        world.lotExtents = {64, 64};
        world.inTheWayAt = [this](const SimObject&, float first, float second, int level, short facing) {
            // Logged before the answer, so refused and accepted spots both appear. floor keeps
            // negative positions on their own tile: -0.5 gives tile -1, where a plain cast would
            // give 0.
            asks.push_back(
                {{static_cast<int>(std::floor(first)), static_cast<int>(std::floor(second))}, level, facing});
            return refuses(first, second, facing);
        };
    }

    // freeTilesOnly is switched off so that objects standing on the lot don't thin out the logged
    // order; the test of that flag switches it on again.
    LocationSearch searchFrom(float first, float second) {
        LocationSearch search;
        search.start = {fixed(first), fixed(second)};
        search.freeTilesOnly = false;
        return search;
    }

    // Uses the fixture's own object and random state, so repeated calls carry on with one sequence
    // of draws. Tests that place another object call sim::findLocation directly.
    std::optional<FoundLocation> find(const LocationSearch& search) {
        return sim::findLocation(world, object, search, random);
    }

    // The tiles asked about, as offsets from a tile.
    std::vector<Tile> offsetsFrom(Tile from) const {
        std::vector<Tile> offsets;
        for (const Ask& ask : asks)
            offsets.emplace_back(ask.tile.first - from.first, ask.tile.second - from.second);
        return offsets;
    }

    sim::World world;
    // Must stay below world: members are initialised in the order they are declared, and this
    // reference is bound to an object made in that world.
    SimObject& object = objectIn(world, 2.5f, 2.5f);
    sim::SimRandom random;
    std::vector<Ask> asks;
    // Refusing everything is the default, which makes a search run until its walk ends. The rule
    // is read at each question, so a test can replace it between two searches.
    std::function<bool(float, float, short)> refuses = [](float, float, short) { return true; };
};

// A direction of -1 leaves that kind of walk unset; with both at -1 the default spiral runs. Only
// the start of the walk is listed, as offsets from the start tile.
struct WalkCase {
    const char* name;
    int spiral;
    int line;
    std::vector<Tile> first;
};

TEST_F(FindLocation, TriesTilesInSpiralAndLineOrder) {
    const std::vector<WalkCase> cases = {
        {"default spiral (6)",
         -1,
         -1,
         {{0, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-2, -1}, {-2, 0}}},
        {"spiral 1",
         1,
         -1,
         {{0, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {2, -2}, {1, -2}}},
        {"spiral 0",
         0,
         -1,
         {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {1, -2}, {0, -2}, {-1, -2}}},
        {"spiral 2",
         2,
         -1,
         {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}},
        {"spiral 4",
         4,
         -1,
         {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {-1, 2}, {0, 2}}},
        {"line 2", -1, 2, {{0, 0}, {1, 0}, {-1, 0}, {2, 0}, {-2, 0}, {3, 0}, {-3, 0}}},
        {"line 5", -1, 5, {{0, 0}, {-1, 1}, {1, -1}, {-2, 2}, {2, -2}}},
    };
    for (const WalkCase& walk : cases) {
        SCOPED_TRACE(walk.name);
        asks.clear();
        LocationSearch search = searchFrom(30.5f, 30.5f);
        search.spiralDirection = walk.spiral;
        search.lineDirection = walk.line;
        EXPECT_FALSE(find(search));
        std::vector<Tile> offsets = offsetsFrom({30, 30});
        // Checked before the resize, which would otherwise pad a log that is too short with (0, 0)
        // entries.
        ASSERT_GE(offsets.size(), walk.first.size());
        offsets.resize(walk.first.size());
        EXPECT_EQ(offsets, walk.first);
    }
}

TEST_F(FindLocation, SpiralsCoverEachTileOfTheirSquareOnce) {
    for (int direction = 0; direction < 8; ++direction) {
        SCOPED_TRACE(direction);
        LocationSearch search;
        search.spiralDirection = direction;
        sim::find_location_detail::OffsetWalk walk(search);
        std::set<Tile> seen;
        // 49 steps are the 7 x 7 square reaching 3 tiles each way. With every offset inside that
        // square, 49 different offsets can only mean that each tile came up exactly once.
        for (int step = 0; step < 49; ++step) {
            Tile offset;
            ASSERT_TRUE(walk.next(offset));
            EXPECT_LE(std::max(std::abs(offset.first), std::abs(offset.second)), 3);
            seen.insert(offset);
        }
        EXPECT_EQ(seen.size(), 49u);
    }
}

TEST_F(FindLocation, WalkEndsAfterItsStepLimit) {
    // A default spiral, an explicit spiral and a line share one limit, counted in offsets handed
    // out, (0, 0) included.
    for (const auto& [spiral, line] : {std::pair{-1, -1}, std::pair{3, -1}, std::pair{-1, 6}}) {
        LocationSearch search;
        search.spiralDirection = spiral;
        search.lineDirection = line;
        sim::find_location_detail::OffsetWalk walk(search);
        int steps = 0;
        Tile offset;
        while (walk.next(offset))
            ++steps;
        EXPECT_EQ(steps, 262144);
        // A finished walk stays finished: asking again neither restarts it nor yields another
        // offset.
        EXPECT_FALSE(walk.next(offset));
    }
}

TEST_F(FindLocation, WalkGivesUpAfterEightTimesTheLargerExtentMissesInARow) {
    LocationSearch search;
    // 3 x 5: only the middle column (1, 1..3) is inside the outer ring; the limit is 40 misses.
    sim::find_location_detail::TileWalk walk(search, 3, 5, {1, 2});
    std::vector<Tile> tiles;
    Tile tile;
    while (walk.next(tile))
        tiles.push_back(tile);
    // Offsets (0, 0), (0, 1) and (0, -1) are the hits, in the default spiral's order. In the next
    // ring (0, 2) and (0, -2) give (1, 4) and (1, 0), both on the outer ring of the lot, so
    // nothing resets the count of misses again.
    EXPECT_EQ(tiles, (std::vector<Tile>{{1, 2}, {1, 3}, {1, 1}}));
    // The spiral's last inside tile is (1, 1), step 7 of the first ring; 40 misses follow.
    EXPECT_EQ(walk.steps(), 8 + 40);
}

// The walk's tiles on the lot, one offset at a time: those inside the outer ring, until 8 x the larger extent
// offsets in a row fall outside it or the offsets end.
std::vector<Tile> tilesStepByStep(const LocationSearch& search, int extentFirst, int extentSecond, Tile home,
                                  int& steps) {
    sim::find_location_detail::OffsetWalk offsets(search);
    std::vector<Tile> tiles;
    int misses = 0;
    Tile offset;
    while (offsets.next(offset)) {
        const Tile tile{home.first + offset.first, home.second + offset.second};
        // The outermost tiles are left out on each side: an extent of 64 allows 1 to 62, and an
        // extent of 3 only 1.
        if (tile.first >= 1 && tile.first <= extentFirst - 2 && tile.second >= 1 && tile.second <= extentSecond - 2) {
            tiles.push_back(tile);
            // Only misses in a row count, so a hit starts the count afresh. Ring r of a spiral has
            // 8r offsets, which makes the limit as long as a whole ring whose radius is the larger
            // extent.
            misses = 0;
        } else if (++misses == 8 * std::max(extentFirst, extentSecond)) {
            break;
        }
    }
    // Read after the loop, so the offset that reached the limit is counted too.
    steps = offsets.steps();
    return tiles;
}

// Compares TileWalk with the plain walk above on both the tiles and the number of steps. The step
// count has to include the offsets that fall outside the lot, so a TileWalk that jumps over them
// must still add them up.
TEST_F(FindLocation, TileWalkCutsTheWalkToTheLotAsAStepByStepWalkWould) {
    struct Case {
        int extentFirst, extentSecond;
        Tile home;
        int spiral, line;
    };
    const std::vector<Case> cases = {
        {64, 64, {32, 32}, -1, -1}, {64, 64, {1, 1}, -1, -1}, {64, 64, {62, 5}, 3, -1}, {3, 5, {1, 2}, 0, -1},
        {10, 40, {8, 3}, 1, -1},    {10, 40, {2, 30}, 7, -1}, {40, 10, {20, 5}, 4, -1}, {12, 12, {6, 6}, 2, -1},
        {10, 40, {5, 20}, -1, 2},   {10, 40, {5, 20}, -1, 3}, {3, 3, {1, 1}, 5, -1},    {256, 256, {254, 1}, 6, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.extentFirst) + " x " + std::to_string(test.extentSecond) + " spiral " +
                     std::to_string(test.spiral) + " line " + std::to_string(test.line));
        LocationSearch search;
        search.spiralDirection = test.spiral;
        search.lineDirection = test.line;
        int steps = 0;
        const std::vector<Tile> expected =
            tilesStepByStep(search, test.extentFirst, test.extentSecond, test.home, steps);
        sim::find_location_detail::TileWalk walk(search, test.extentFirst, test.extentSecond, test.home);
        std::vector<Tile> tiles;
        Tile tile;
        while (walk.next(tile))
            tiles.push_back(tile);
        EXPECT_EQ(tiles, expected);
        EXPECT_EQ(walk.steps(), steps);
    }
}

// A 3 x 3 lot has one tile inside its outer ring, so starts near a corner, near an edge and off
// the lot are all moved to (1, 1), and that tile is asked about once only.
TEST_F(FindLocation, SmallLotSearchesOnlyItsMiddleTile) {
    world.lotExtents = {3, 3};
    for (const auto& [first, second] : {std::pair{0.2f, 0.2f}, std::pair{2.9f, 1.5f}, std::pair{-1.0f, -1.0f}}) {
        asks.clear();
        EXPECT_FALSE(find(searchFrom(first, second)));
        ASSERT_EQ(asks.size(), 1u);
        EXPECT_EQ(asks[0].tile, Tile(1, 1));
    }
    refuses = [](float, float, short) { return false; };
    const std::optional<FoundLocation> found = find(searchFrom(0.0f, 2.0f));
    ASSERT_TRUE(found);
    // 65536 + 32768 is 1.5 tiles, the centre of tile 1, though the search started at (0, 2).
    EXPECT_EQ(found->first, 65536 + kCentre);
    EXPECT_EQ(found->second, 65536 + kCentre);
}

// The inside runs from 1 to the extent less 2, which is empty for an extent of 2 or less. One such
// extent is enough, and the spot test is never reached even though it would accept anything.
TEST_F(FindLocation, ExtentsOfTwoOrLessFindNothing) {
    refuses = [](float, float, short) { return false; };
    for (const auto& extents :
         {std::array<std::int32_t, 2>{2, 64}, std::array<std::int32_t, 2>{64, 1}, std::array<std::int32_t, 2>{0, 2}}) {
        world.lotExtents = extents;
        EXPECT_FALSE(find(searchFrom(1.5f, 1.5f)));
    }
    EXPECT_TRUE(asks.empty());
}

TEST_F(FindLocation, StartIsClampedInsideTheExtentsWithUnknownOnesAs256) {
    struct Case {
        std::array<std::int32_t, 2> extents; // along the second, then the first
        float first, second;
        Tile start;
    };
    // In the third row 400 counts as 256, so second 300 is cut to 254, while the first extent of
    // 20 cuts 19 to 18. In the last row the second extent of 10 cuts 12 to 8, and the unknown
    // first extent leaves -3 to be raised to 1.
    const std::vector<Case> cases = {
        {{64, 64}, 70.5f, 0.5f, {62, 1}},
        {{0, 0}, 300.0f, 255.5f, {254, 254}},
        {{400, 20}, 19.0f, 300.0f, {18, 254}},
        {{10, 0}, -3.0f, 12.0f, {1, 8}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.extents[0]) + " " + std::to_string(test.extents[1]));
        world.lotExtents = test.extents;
        asks.clear();
        LocationSearch search = searchFrom(test.first, test.second);
        search.lineDirection = 2;
        EXPECT_FALSE(find(search));
        ASSERT_FALSE(asks.empty());
        EXPECT_EQ(asks.front().tile, test.start);
    }
}

TEST_F(FindLocation, FoundPositionIsTheTileCentreOnTheSearchLevel) {
    refuses = [](float first, float, short) { return first < 33.0f; };
    LocationSearch search = searchFrom(30.1f, 30.9f);
    search.level = 2;
    search.lineDirection = 2;
    const std::optional<FoundLocation> found = find(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, 33 * 65536 + kCentre);
    EXPECT_EQ(found->second, 30 * 65536 + kCentre);
    EXPECT_FALSE(found->facing);
    EXPECT_EQ(asks.back().level, 2);
}

TEST_F(FindLocation, FreeTilesOnlySkipsTilesAnotherObjectStandsOn) {
    // Places an object and fills in its cached tile as well, since the row without that cache
    // shows that its position alone doesn't make a tile taken.
    auto standing = [this](int first, int second, int level = 1) -> SimObject& {
        SimObject& other =
            objectIn(world, static_cast<float>(first) + 0.5f, static_cast<float>(second) + 0.5f, {}, 0, level);
        other.tileX = static_cast<std::uint8_t>(first);
        other.tileY = static_cast<std::uint8_t>(second);
        other.tileLevel = static_cast<std::uint8_t>(level);
        other.onGrid = true;
        return other;
    };
    standing(29, 30);                      // skipped
    standing(29, 31).objectData[8] = 0x2;  // lets others stand: tried
    standing(30, 31).objectData[8] = 0x4;  // lets others stand: tried
    standing(31, 31, 2);                   // another level: tried
    world.remove(standing(31, 30));        // removed: tried
    SimObject& offGrid = standing(31, 29); // no tile cache: tried
    offGrid.onGrid = false;
    object.tileX = 30, object.tileY = 30, object.tileLevel = 1, object.onGrid = true; // itself: tried

    LocationSearch search = searchFrom(30.5f, 30.5f);
    search.freeTilesOnly = true;
    EXPECT_FALSE(find(search));
    std::vector<Tile> offsets = offsetsFrom({30, 30});
    // The start tile and its eight neighbours make nine, less the one skipped. (-1, 0), which the
    // default spiral would try second, is the one that must be absent.
    offsets.resize(8);
    EXPECT_EQ(offsets, (std::vector<Tile>{{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}}));

    // The same lot without the flag: (29, 30) is back as the second tile asked about, so it was
    // the flag and not the spot test that left it out.
    asks.clear();
    search.freeTilesOnly = false;
    EXPECT_FALSE(find(search));
    EXPECT_EQ(asks[1].tile, Tile(29, 30));
}

TEST_F(FindLocation, SameRoomKeepsToTheStartTilesRoom) {
    RoomMapBuilder rooms(64, 64);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            rooms.tile(0, x, y, x < 30 ? 1 : 2); // the room map's x is the second coordinate
    world.roomMap = rooms.build();
    // The start lies in room 2, right at the border with room 1, so the walk's first ring already
    // crosses into tiles that have to be left out.
    LocationSearch search = searchFrom(40.5f, 30.5f);
    search.sameRoom = true;
    EXPECT_FALSE(find(search));
    ASSERT_FALSE(asks.empty());
    for (const Ask& ask : asks)
        ASSERT_GE(ask.tile.second, 30);
    // With nothing refused the start tile itself is taken. It lies in room 1 this time, which
    // shows that the room comes from the start and isn't fixed.
    refuses = [](float, float, short) { return false; };
    search.start = {fixed(40.5f), fixed(29.5f)};
    const std::optional<FoundLocation> found = find(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->second >> 16, 29);
}

TEST_F(FindLocation, MultiTileObjectsAreTriedWithTheirOtherPartsSpots) {
    SimObject& lead = partIn(world, 0, 0, 0);
    partIn(world, lead.objectData[sim::object_data::kGroup], 1, 0); // one tile along the second coordinate
    // Spots are tested at tile centres, so second 30.5 passes and 31.5 is refused.
    refuses = [](float, float second, short) { return second > 31.0f; };
    const std::optional<FoundLocation> found = sim::findLocation(world, lead, searchFrom(30.5f, 30.5f), random);
    ASSERT_TRUE(found);
    // A tile passes only when its part, one tile further along the second coordinate, does too.
    EXPECT_EQ(Tile(found->first >> 16, found->second >> 16), Tile(31, 29));
    std::vector<Tile> tiles;
    for (const Ask& ask : asks)
        tiles.push_back(ask.tile);
    // The lead's spot is asked about first and its part's only if the lead passed. (30, 30) passes
    // but its part at (30, 31) doesn't; (29, 31) is refused itself, so no question about (29, 32)
    // follows. (31, 29) with its part at (31, 30) is the first pair to pass.
    const std::vector<Tile> expected = {{30, 30}, {30, 31}, {29, 30}, {29, 31}, {29, 31}, {30, 31},
                                        {31, 31}, {31, 30}, {31, 31}, {31, 29}, {31, 30}};
    EXPECT_EQ(tiles, expected);
}

// The lot generator's step, written out: the state becomes the low half, the draw is bits 45 up.
std::uint32_t referenceDraw(std::uint32_t& state) {
    // The product needs 64 bits, because the draw is taken from bits that a 32-bit product would
    // lose. A 32-bit state times this factor stays below 2^63, so nothing wraps.
    const std::uint64_t x = std::uint64_t{state} * 1103515245ull + 12345ull;
    state = static_cast<std::uint32_t>(x & 0xFFFFFFFFull);
    return static_cast<std::uint32_t>(x / (std::uint64_t{1} << 45));
}

// Each search makes one draw; its remainder by 8 is the first offset looked at, and the first
// allowed offset from there on, wrapping after 7, is added to the reference facing. With 0x11 and
// reference 6, a remainder of 1 to 4 gives offset 4 and facing (6 + 4) % 8 = 2; the others give
// offset 0 and facing 6.
TEST_F(FindLocation, FacingsStartAtADrawAndFollowTheAllowedOffsets) {
    refuses = [](float, float, short) { return false; };
    struct Case {
        std::uint8_t allowed;
        std::uint16_t reference;
    };
    for (const Case& test : {Case{0xFF, 3}, Case{0x11, 6}, Case{0x20, 1}}) {
        SCOPED_TRACE(static_cast<int>(test.allowed));
        // The search and the reference start from the same state, and each case starts over from
        // it.
        random.state = 0x1234567;
        std::uint32_t state = random.state;
        for (int draw = 0; draw < 40; ++draw) {
            LocationSearch search = searchFrom(30.5f, 30.5f);
            search.allowedFacings = test.allowed;
            search.referenceFacing = test.reference;
            const std::optional<FoundLocation> found = find(search);
            ASSERT_TRUE(found);
            const std::uint32_t h = referenceDraw(state) % 8;
            int offset = -1;
            for (std::uint32_t k = 0; k < 8 && offset < 0; ++k)
                if ((test.allowed >> ((h + k) % 8)) & 1) offset = static_cast<int>((h + k) % 8);
            ASSERT_TRUE(found->facing);
            EXPECT_EQ(*found->facing, (test.reference + offset) % 8);
            // Equal states after every search prove that exactly one draw was made, with none left
            // out or added.
            EXPECT_EQ(random.state, state);
        }
    }
}

// With no facing allowed, the spot test gets the facing held in the object's data, 5 here, at each
// tile. The result carries no facing and the random state stays as it was, so later draws aren't
// shifted.
TEST_F(FindLocation, NoAllowedFacingTestsTheObjectsOwnFacingWithoutDrawing) {
    object.objectData[1] = 5;
    refuses = [](float first, float, short) { return first < 31.0f; };
    LocationSearch search = searchFrom(30.5f, 30.5f);
    search.allowedFacings = 0;
    search.lineDirection = 2;
    const std::uint32_t state = random.state;
    const std::optional<FoundLocation> found = find(search);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->facing);
    EXPECT_EQ(random.state, state);
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[0].facing, 5);
    EXPECT_EQ(asks[1].facing, 5);
}

TEST_F(FindLocation, PartsAndNotchedObjectsTurnOnlyToEvenFacings) {
    SimObject& part = objectIn(world, 2.5f, 2.5f, {{objd_word::kMultiTileMaster, 1}});
    SimObject& notched = objectIn(world, 2.5f, 2.5f);
    notched.objectData[23] = 2;
    SimObject& oneNotch = objectIn(world, 2.5f, 2.5f);
    oneNotch.objectData[23] = 1;
    // The third object has 1 where the second has 2, and it still turns to all eight facings: a
    // value other than zero isn't enough to limit it.
    for (auto [placed, even] : {std::pair{&part, true}, std::pair{&notched, true}, std::pair{&oneNotch, false}}) {
        asks.clear();
        LocationSearch search = searchFrom(30.5f, 30.5f);
        search.allowedFacings = 0xFF;
        search.lineDirection = 0;
        EXPECT_FALSE(sim::findLocation(world, *placed, search, random));
        std::set<short> facings;
        // An object limited to even facings asks only four times at the start tile before the walk
        // moves on, so later tiles are filtered out. A set is used because the first facing
        // depends on a draw.
        for (std::size_t at = 0; at < 8 && at < asks.size(); ++at)
            if (asks[at].tile == Tile(30, 30)) facings.insert(asks[at].facing);
        const std::set<short> expected = even ? std::set<short>{0, 2, 4, 6} : std::set<short>{0, 1, 2, 3, 4, 5, 6, 7};
        EXPECT_EQ(facings, expected);
    }
}

TEST_F(FindLocation, ExplicitSpiralTakesTheStartTileOnlyTowardItsDirection) {
    refuses = [](float, float, short) { return false; };
    struct Case {
        int spiral;
        float first, second;
        Tile found;
    };
    // The centre of tile (30, 30) is (30.5, 30.5). From second 30.2 it lies toward 4, so spiral 4
    // keeps the tile, while spiral 0 steps to (30, 29), whose centre at 29.5 lies toward 0. From
    // (30.5, 1.2) the same step would reach second 0, on the outer ring.
    const std::vector<Case> cases = {
        {4, 30.5f, 30.2f, {30, 30}},  // the centre lies toward 4
        {0, 30.5f, 30.2f, {30, 29}},  // it doesn't: one step toward 0, which then lies that way
        {-1, 30.5f, 30.2f, {30, 30}}, // the default spiral takes it as it is
        {2, 30.9f, 30.5f, {31, 30}},  {0, 30.5f, 1.2f, {30, 1}}, // the step leaves the lot's inside: the start stays
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.spiral);
        LocationSearch search = searchFrom(test.first, test.second);
        search.spiralDirection = test.spiral;
        const std::optional<FoundLocation> found = find(search);
        ASSERT_TRUE(found);
        EXPECT_EQ(Tile(found->first >> 16, found->second >> 16), test.found);
    }
}

} // namespace
} // namespace wrn::test
