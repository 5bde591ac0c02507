/*
 * Puts a bare World through sim::placementCode, sim::lockedTileRefusal and sim::snapRefusal and
 * checks the code that comes back, where 0 means allowed. The world gets just what a test needs:
 * lot extents, a room map, fake walls, or a callback that records what it was asked. Spots are
 * given as (first, second, level), while extents, room tiles and the locked-tile callback take the
 * second coordinate first, so many numbers are uneven on purpose to expose a swap. Target levels
 * count from 1, whereas the locked-tile and wall queries count from 0.
 */
#include "sim/placement/placement_code.h"

#include "support/fake_wall_queries.h"
#include "support/lot_objects.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace wrn::test {
namespace {

using sim::SimObject;
using sim::SnapTarget;

// Refusals carry the bit 0x10000 above a reason number. kNotLocked has reason 0, so a caller has
// to compare the whole value with 0 and not just its low part. kOffLot and kLocked share a value
// but come from different functions.
constexpr unsigned kOffLot = 0x10002;
constexpr unsigned kInTheWay = 0x1000C;
constexpr unsigned kNotLocked = 0x10000;
constexpr unsigned kLocked = 0x10002;

// Without a facing the target leaves the choice to the object, which the blocked-spot test below
// relies on.
SnapTarget at(float first, float second, int level = 1, std::optional<std::int16_t> facing = std::nullopt) {
    SnapTarget target;
    target.first = fixed(first);
    target.second = fixed(second);
    target.level = level;
    target.facing = facing;
    return target;
}

// A World whose blocked-spot test refuses the listed spots (first, second, level) and notes what it is asked.
struct BlockedSpots {
    struct Ask {
        std::int16_t id;
        float first, second;
        int level;
        short facing;
    };

    // The callback keeps this object's address, so a BlockedSpots must stay in place and alive as
    // long as its world may ask.
    explicit BlockedSpots(sim::World& world) {
        world.inTheWayAt = [this](const SimObject& object, float first, float second, int level, short facing) {
            asks.push_back({object.id, first, second, level, facing});
            // The lookup compares floats exactly, so blocked spots need values that come back
            // unchanged from fixed(), such as 4.5 or 6.25.
            return blocked.count({first, second, level}) > 0;
        };
    }

    std::set<std::tuple<float, float, int>> blocked;
    std::vector<Ask> asks;
};

struct CodeCase {
    const char* name;
    // May be null for a world left at its defaults; the test checks before the call because
    // calling an empty std::function throws.
    std::function<void(sim::World&)> lot;
    SnapTarget target;
    unsigned code;
};

class PlacementCodeOfPlaces : public ::testing::TestWithParam<CodeCase> {};

TEST_P(PlacementCodeOfPlaces, RefusesNoPlaceAndOffTheLot) {
    const CodeCase& c = GetParam();
    sim::World world;
    if (c.lot) c.lot(world);
    SimObject& object = objectIn(world, 3, 3);
    EXPECT_EQ(sim::placementCode(world, object, c.target, false), c.code) << c.name;
}

// Unequal extents catch a swap: (30, 20) is allowed only if 30 is held against the first extent
// and 20 against the second.
void knownExtents(sim::World& world) { world.lotExtents = {20, 30}; } // along the second, then the first

// Known extents include their end line, so 30 passes and 30.25 is refused. Without extents the
// limit is 256 and excludes it: 255.5 passes and 256 does not.
INSTANTIATE_TEST_SUITE_P(Places, PlacementCodeOfPlaces,
                         ::testing::Values(CodeCase{"a place on the lot", nullptr, at(10, 12), 0},
                                           CodeCase{"no first coordinate", nullptr, at(-1, 12), kOffLot},
                                           CodeCase{"only the second coordinate missing", nullptr, at(12, -1), kOffLot},
                                           CodeCase{"below 0", nullptr, at(-0.25f, 12), kOffLot},
                                           CodeCase{"just below 256 without extents", nullptr, at(255.5f, 255.5f), 0},
                                           CodeCase{"256 without extents", nullptr, at(256, 10), kOffLot},
                                           CodeCase{"the end line of the first extent", knownExtents, at(30, 20), 0},
                                           CodeCase{"past the first extent", knownExtents, at(30.25f, 5), kOffLot},
                                           CodeCase{"past the second extent", knownExtents, at(5, 20.25f), kOffLot},
                                           CodeCase{"one extent unknown",
                                                    [](sim::World& w) {
                                                        // A zero stands for an unknown extent and switches
                                                        // off the known one too: 100 passes although it lies
                                                        // beyond 30.
                                                        w.lotExtents = {0, 30};
                                                    },
                                                    at(100, 100), 0}));

TEST(PlacementCode, AsksTheBlockedSpotTestWithTheTargetFacingElseTheObjects) {
    sim::World world;
    BlockedSpots spots(world);
    spots.blocked.insert({4.5f, 6.25f, 2});
    SimObject& object = objectIn(world, 1, 1);
    // Slot 1 holds the object's own facing. It differs from the target's 2, so the recorded asks
    // tell which of the two was used.
    object.objectData[1] = 6;

    EXPECT_EQ(sim::placementCode(world, object, at(4.5f, 6.25f, 2, 2), false), kInTheWay);
    // Same spot one level lower: it is free, which shows that the level is part of the question.
    EXPECT_EQ(sim::placementCode(world, object, at(4.5f, 6.25f, 1), false), 0u);
    ASSERT_EQ(spots.asks.size(), 2u);
    EXPECT_EQ(spots.asks[0].id, object.id);
    EXPECT_EQ(spots.asks[0].first, 4.5f);
    EXPECT_EQ(spots.asks[0].second, 6.25f);
    EXPECT_EQ(spots.asks[0].level, 2);
    EXPECT_EQ(spots.asks[0].facing, 2);
    EXPECT_EQ(spots.asks[1].facing, 6);
}

TEST(PlacementCode, PutsAPersonToTheBlockedSpotTestOnlyWithForce) {
    sim::World world;
    BlockedSpots spots(world);
    spots.blocked.insert({4.0f, 4.0f, 1});
    SimObject& zora = personIn(world, 1, 1);
    EXPECT_EQ(sim::placementCode(world, zora, at(4, 4), false), 0u);
    // The person is not put to the test at all, as opposed to being asked about and then let
    // through.
    EXPECT_TRUE(spots.asks.empty());
    EXPECT_EQ(sim::placementCode(world, zora, at(4, 4), true), kInTheWay);
}

TEST(PlacementCode, TestsEveryLivePartAtItsSpot) {
    sim::World world;
    BlockedSpots spots(world);
    // A lead is made with 0 in place of a lead id; its parts pass the lead's id and their offsets.
    SimObject& lead = partIn(world, 0, 0, 0);
    SimObject& east = partIn(world, lead.id, 1, 0); // facing 0 puts it one tile along the second coordinate
    SimObject& gone = partIn(world, lead.id, 0, 1);
    world.removeOne(gone);

    // A trap: if the removed part were still tested, the lead at (10, 4) would be refused here.
    spots.blocked.insert({11.0f, 4.0f, 1}); // where the removed part would stand
    EXPECT_EQ(sim::placementCode(world, lead, at(10, 4), false), 0u);
    ASSERT_EQ(spots.asks.size(), 2u);
    EXPECT_EQ(spots.asks[1].id, east.id);
    EXPECT_EQ(spots.asks[1].first, 10.0f);
    EXPECT_EQ(spots.asks[1].second, 5.0f);

    // Moving the lead to (10, 5) carries the east part to (10, 6), so the part alone causes the
    // refusal.
    spots.blocked.insert({10.0f, 6.0f, 1});
    EXPECT_EQ(sim::placementCode(world, lead, at(10, 5), false), kInTheWay);
    // The part would stand on 256 along the second coordinate: off the lot, though the lead is on it.
    EXPECT_EQ(sim::placementCode(world, lead, at(10, 255), false), kOffLot);
}

struct LockedCase {
    const char* name;
    // Empty means the callback has no answer for the tile, which is not the same as having no
    // callback.
    std::optional<bool> locked;
    bool mustStandOnLocked;
    bool ignoresLocked;
    unsigned code;
};

class LockedTiles : public ::testing::TestWithParam<LockedCase> {};

TEST_P(LockedTiles, RefuseByTheObjectsOwnFlags) {
    const LockedCase& c = GetParam();
    sim::World world;
    std::vector<std::tuple<int, int, int>> asks;
    world.lockedTileAt = [&](int level, int x, int y) {
        asks.emplace_back(level, x, y);
        return c.locked;
    };
    SimObject& object = objectIn(world, 1, 1);
    // Bit 10 of slot 40 makes the object need a locked tile; bit 6 of slot 42 makes it ignore
    // locks.
    if (c.mustStandOnLocked) object.objectData[40] = 1 << 10;
    if (c.ignoresLocked) object.objectData[42] = 1 << 6;
    EXPECT_EQ(sim::lockedTileRefusal(world, object, at(7.75f, 3.5f, 2)), c.code) << c.name;
    // The target (7.75, 3.5) on level 2 is asked as level 1, x 3, y 7: fractions are dropped and
    // the second coordinate becomes x. An object that ignores locks causes no question.
    const auto expected =
        c.ignoresLocked ? std::vector<std::tuple<int, int, int>>{} : std::vector<std::tuple<int, int, int>>{{1, 3, 7}};
    EXPECT_EQ(asks, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LockedTiles,
    ::testing::Values(LockedCase{"a locked tile", true, false, false, kLocked},
                      LockedCase{"a locked tile for an object that needs one", true, true, false, 0},
                      LockedCase{"an unlocked tile", false, false, false, 0},
                      LockedCase{"an unlocked tile for an object that needs a locked one", false, true, false,
                                 kNotLocked},
                      LockedCase{"no answer counts as unlocked", std::nullopt, true, false, kNotLocked},
                      LockedCase{"an object that ignores locked tiles", true, false, true, 0}));

TEST(LockedTileRefusal, AllowsEverythingWithoutTheLockedTileTest) {
    sim::World world;
    SimObject& object = objectIn(world, 1, 1);
    // With this flag an unanswered tile would give kNotLocked, so the 0 below shows that a missing
    // callback skips the test altogether.
    object.objectData[40] = 1 << 10;
    EXPECT_EQ(sim::lockedTileRefusal(world, object, at(4, 4)), 0u);
}

TEST(LockedTileRefusal, TestsPartsWithTheirOwnData) {
    sim::World world;
    world.lockedTileAt = [](int, int x, int y) { return std::optional<bool>(x == 5 && y == 4); };
    SimObject& lead = partIn(world, 0, 0, 0);
    SimObject& part = partIn(world, lead.id, 1, 0); // stands on second 5 when the lead is at (4, 4)
    EXPECT_EQ(sim::lockedTileRefusal(world, lead, at(4, 4)), kLocked);
    // Only the part gets the flag. The lead on (4, 4) needs no lock and the part on the locked
    // tile does, so both pass.
    part.objectData[40] = 1 << 10;
    EXPECT_EQ(sim::lockedTileRefusal(world, lead, at(4, 4)), 0u);
    // Now the part stands beside the locked tile, which it needs.
    EXPECT_EQ(sim::lockedTileRefusal(world, lead, at(4, 3)), kNotLocked);
}

// A lot of two rooms side by side along the second coordinate (lot x): room 1 below 4, room 2 from 4 on.
void twoRooms(sim::World& world) {
    RoomMapBuilder rooms(8, 8);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            rooms.tile(0, x, y, x < 4 ? 1 : 2);
    world.roomMap = rooms.build();
}

// Refusal 1 is off the lot, 2 another room and 3 a wall; 0 allows the move.
struct SnapCase {
    const char* name;
    float fromFirst, fromSecond;
    SnapTarget target;
    unsigned refusal;
};

SnapTarget checked(float first, float second, bool room, bool walls, int level = 1) {
    SnapTarget target = at(first, second, level);
    target.checkRoom = room;
    target.checkWalls = walls;
    return target;
}

class SnapRefusals : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapRefusals, TellWhyAMoveMayNotBeMade) {
    const SnapCase& c = GetParam();
    sim::World world;
    twoRooms(world);
    world.lotExtents = {8, 8};
    auto walls = std::make_shared<FakeWallQueries>();
    walls->wallX = 2.0f; // across the first coordinate at 2
    world.coveredWalls = walls;
    auto allWalls = std::make_shared<FakeWallQueries>(); // only covered walls refuse a move
    world.walls = allWalls;
    SimObject& object = objectIn(world, c.fromFirst, c.fromSecond);
    EXPECT_EQ(sim::snapRefusal(world, object, c.target), c.refusal) << c.name;
    EXPECT_TRUE(allWalls->levelsAsked.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SnapRefusals,
    ::testing::Values(SnapCase{"a move inside one room", 1, 1, checked(1.5f, 2.5f, true, true), 0},
                      SnapCase{"the end line is off the lot", 1, 1, checked(8, 1, true, true), 1},
                      SnapCase{"off the lot without the room check", 1, 1, checked(8, 1, false, true), 0},
                      SnapCase{"into another room", 1, 1, checked(1, 5, true, false), 2},
                      SnapCase{"into another room without the room check", 1, 1, checked(1, 5, false, false), 0},
                      SnapCase{"from off the lot with the room check", -1, -1, checked(1, 1, true, false), 2},
                      SnapCase{"across a wall", 1, 1, checked(3, 2, false, true), 3},
                      SnapCase{"across a wall along one axis only", 1, 1, checked(3, 1, false, true), 0},
                      SnapCase{"across a wall without the wall check", 1, 1, checked(3, 2, false, false), 0},
                      SnapCase{"across a wall to another level", 1, 1, checked(3, 2, false, true, 2), 0},
                      SnapCase{"across a wall from off the lot", -1, -1, checked(3, 2, false, true), 0}));

TEST(SnapRefusal, AsksTheWallsOfTheObjectsLevel) {
    sim::World world;
    auto walls = std::make_shared<FakeWallQueries>();
    world.coveredWalls = walls;
    // The object stands on level 3 and the walls are asked for level 2. The move to (2, 2) changes
    // both coordinates, as the wall check requires.
    SimObject& object = objectIn(world, 1, 1, {}, 0, 3);
    EXPECT_EQ(sim::snapRefusal(world, object, checked(2, 2, false, true, 3)), 0u);
    EXPECT_EQ(walls->levelsAsked, std::vector<int>{2});
}

} // namespace
} // namespace wrn::test
