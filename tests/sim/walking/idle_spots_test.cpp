/*
 * Checks the questions asked about where a Zora stands: whether its walk is still under way,
 * whether it may idle there, and which room's side of a wall it faces. Each test builds a small
 * World, places objects in 16.16 fixed point and sets walls or rooms only where the question needs
 * them. A walk counts as under way while the thread still has the recorded frame at the recorded
 * node, and idling relies on the same idea to ignore people who are passing through. Objects count
 * levels from 1 while walls count them from 0, so a Zora on level 1 meets walls added on level 0.
 */
#include "sim/walking/idle_spots.h"

#include "sim/core/world.h"
#include "sim/rooms/wall_tiles.h"
#include "support/object_definition_builder.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace wrn::sim {
namespace {

// Tiles to 16.16, rounded to the nearest unit: 2.5 becomes 163840.
std::int32_t fixed(double tiles) { return static_cast<std::int32_t>(std::lround(tiles * 65536.0)); }

// The object belongs to the world, so the reference must not outlive it; the world has to be a
// named variable in the caller.
SimObject& zoraAt(World& world, double x, double y, int level = 1) {
    SimObject& zora = *world.create(0, test::personDefinition(), 0);
    zora.x = fixed(x);
    zora.y = fixed(y);
    zora.level = level;
    return zora;
}

// A Zora whose walk was recorded at frame 1 of its thread, running tree 0x1001 of group 7 at node 3.
void walkFromFrame(SimObject& zora, std::uint32_t group, std::uint16_t tree, std::uint16_t node) {
    // Two frames, so that the recorded index 1 exists. The arguments describe what the thread runs
    // now and the constants below what the walk recorded; a caller makes them disagree by passing
    // anything but 7, 0x1001 and 3.
    zora.thread.frames.resize(2);
    zora.thread.frames[1].group = group;
    zora.thread.frames[1].treeId = tree;
    zora.thread.frames[1].node = node;
    Walking& walk = zora.walking.emplace();
    walk.frameIndex = 1;
    walk.frameTreeGroup = 7;
    walk.frameTree = 0x1001;
    walk.frameNode = 3;
}

// A wall along x at y = 3, from x = 0 to 10, on level 0.
std::shared_ptr<const WallTiles> wallAtY3() {
    auto tiles = std::make_shared<WallTiles>();
    tiles->add(0, 0, 3, 10, 3);
    return tiles;
}

TEST(Routing, holdsWhileTheRecordedFrameStillRunsTheRecordedNode) {
    struct Case {
        const char* name;
        std::uint32_t group;
        std::uint16_t tree;
        std::uint16_t node;
        bool routing;
    };
    const Case cases[] = {
        {"theRecordedFrame", 7, 0x1001, 3, true},
        {"anotherGroup", 8, 0x1001, 3, false},
        {"anotherTree", 7, 0x1002, 3, false},
        {"anotherNode", 7, 0x1001, 4, false},
    };
    for (const Case& row : cases) {
        World world;
        SimObject& zora = zoraAt(world, 1, 1);
        walkFromFrame(zora, row.group, row.tree, row.node);
        EXPECT_EQ(routing(zora), row.routing) << row.name;
        // Cutting the stack to one frame leaves the recorded index 1 past its end, which must end
        // the routing even in the row where everything matched.
        zora.thread.frames.resize(1);
        EXPECT_FALSE(routing(zora)) << row.name << " with the frame gone";
    }
    World world;
    EXPECT_FALSE(routing(zoraAt(world, 1, 1))) << "without a walk";
}

TEST(OkToIdleHere, keepsClearOfWalls) {
    struct Case {
        double x, y;
        int level;
        bool ok;
    };
    // The limit lies between 0.39 and 0.41 tiles from the wall at y = 3, on either side of it. The
    // same spot on level 2 is free, and so is a Zora at (-1, -1).
    const Case cases[] = {{2.5, 3.39, 1, false}, {2.5, 3.41, 1, true}, {2.5, 2.61, 1, false},
                          {2.5, 2.59, 1, true},  {2.5, 3.39, 2, true}, {-1, -1, 1, true}};
    World world;
    world.walls = wallAtY3();
    SimObject& zora = zoraAt(world, 0, 0);
    for (const Case& row : cases) {
        zora.x = fixed(row.x);
        zora.y = fixed(row.y);
        zora.level = row.level;
        EXPECT_EQ(okToIdleHere(world, zora), row.ok) << row.x << ", " << row.y << " on level " << row.level;
    }
    // A world whose walls were never set keeps no one away, even 0.1 tiles from where the wall
    // stood above.
    World withoutWalls;
    EXPECT_TRUE(okToIdleHere(withoutWalls, zoraAt(withoutWalls, 2.5, 3.1)));
}

TEST(OkToIdleHere, keepsClearOfStandingZora) {
    struct Case {
        const char* name;
        double otherX, otherY;
        bool person = true;
        bool removed = false;
        bool walking = false;
        bool ok = false;
    };
    // The limit lies between 0.59 and 0.61 tiles. The spot is 2.5 tiles from the wall, so only the
    // other object can spoil it, and the rows that want true also show that the Zora, 0 away from
    // itself, is not counted.
    const Case cases[] = {
        {"standingNear", 5.5, 5.5 + 0.59},
        {"standingFarther", 5.5, 5.5 + 0.61, true, false, false, true},
        {"walkingItsRoute", 5.5, 5.5 + 0.3, true, false, true, true},
        {"notAPerson", 5.5, 5.5 + 0.3, false, false, false, true},
        {"removed", 5.5, 5.5 + 0.3, true, true, false, true},
    };
    for (const Case& row : cases) {
        World world;
        world.walls = wallAtY3();
        SimObject& zora = zoraAt(world, 5.5, 5.5);
        SimObject& other =
            row.person ? zoraAt(world, row.otherX, row.otherY) : *world.create(0, test::definitionOf({}), 0);
        // Set again because the object that is not a person was created without a place. This
        // comes before the removal, so in the removed row nothing writes to the object afterwards.
        other.x = fixed(row.otherX);
        other.y = fixed(row.otherY);
        if (row.removed) world.removeOne(other);
        if (row.walking) walkFromFrame(other, 7, 0x1001, 3);
        EXPECT_EQ(okToIdleHere(world, zora), row.ok) << row.name;
    }
}

TEST(OkToIdleHere, ignoresZoraWithoutAPosition) {
    World world;
    SimObject& zora = zoraAt(world, 0, 0);
    // Only 0.2 tiles from (-1, -1), so the next object would be too near if its coordinates were
    // taken as a real place.
    zora.x = fixed(-1.2);
    zora.y = fixed(-1.0);
    zoraAt(world, -1, -1); // the place that means none
    EXPECT_TRUE(okToIdleHere(world, zora));
    // Here y is still -1 but x is not, so this one does have a place and blocks the spot, 0.1
    // tiles away.
    zoraAt(world, -1.1, -1.0);
    EXPECT_FALSE(okToIdleHere(world, zora));
}

// Facing 2 looks along +x, 4 along +y, 0 along -y and 6 along -x.
struct FrontCase {
    const char* name;
    double x, y;
    // Taken modulo 8, so the row with -2 looks the same way as 6, along -x.
    std::int16_t facing;
    // The room on the Zora's side of the wall found, at the tile the wall is met from, which need
    // not be the tile the Zora stands on; empty when no wall is found.
    std::optional<int> room;
};

// GoogleTest finds this overload through the type's namespace and prints a failing parameter by
// name instead of as raw bytes.
void PrintTo(const FrontCase& row, std::ostream* out) { *out << row.name; }

// Tile (2, 2) is room 5 and tile (2, 3) room 7, across the wall at y = 3; tile (0, 0) is room 3 and tile (1, 0)
// room 4, beside the diagonal from (0, 0) to (2, 2).
const FrontCase kFrontCases[] = {
    {"acrossItsOwnEdge", 2.5, 2.8, 4, 5},
    {"fromTheTileBefore", 2.5, 1.9, 4, 5},
    {"fromTheOtherSide", 2.5, 3.4, 0, 7},
    {"tooFar", 2.5, 1.2, 4, std::nullopt},
    {"lookingAway", 2.5, 2.8, 0, std::nullopt},
    {"alongTheWall", 1.5, 2.9, 2, std::nullopt},
    {"aDiagonal", 0.2, 0.8, 2, 3},
    {"aNegativeFacing", 1.5, 0.2, -2, 3},
    {"withoutAPosition", -1, -1, 4, std::nullopt},
};

class WallInFront : public testing::TestWithParam<FrontCase> {};

// From (2.5, 1.9) the wall is 1.1 tiles ahead and is found, with room 5 from tile (2, 2); from
// (2.5, 1.2) it is 1.8 ahead and is not. From (1.5, 0.2) looking along -x, the diagonal is met at
// x = 0.2 in tile (0, 0), so the answer is room 3 although the Zora stands in room 4.
TEST_P(WallInFront, answersTheRoomAtTheNearestCandidate) {
    const FrontCase& row = GetParam();
    World world;
    auto tiles = std::make_shared<WallTiles>();
    tiles->add(0, 0, 3, 10, 3);
    tiles->add(0, 0, 0, 2, 2);
    world.walls = tiles;
    // The room map takes a point as (y, x).
    world.roomMap =
        test::RoomMapBuilder(8, 8).tile(0, 2, 2, 5).tile(0, 3, 2, 7).tile(0, 0, 0, 3).tile(0, 0, 1, 4).build();
    SimObject& zora = zoraAt(world, row.x, row.y);
    zora.objectData[object_data::kDirection] = row.facing;
    EXPECT_EQ(wallInFront(world, zora), row.room);
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique,
// which is why the cases are named in camel case.
INSTANTIATE_TEST_SUITE_P(Facings, WallInFront, testing::ValuesIn(kFrontCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Same place and facing as acrossItsOwnEdge, which answers room 5 once walls and rooms are set.
TEST(WallInFront, answersNoneBeforeTheLotsWallsAreKnown) {
    World world;
    SimObject& zora = zoraAt(world, 2.5, 2.8);
    zora.objectData[object_data::kDirection] = 4;
    EXPECT_EQ(wallInFront(world, zora), std::nullopt);
}

TEST(WallBetween, asksTheWorldsWalls) {
    World world;
    EXPECT_FALSE(wallBetween(world, 0, 2.5, 2.5, 2.5, 3.5));
    world.walls = wallAtY3();
    EXPECT_TRUE(wallBetween(world, 0, 2.5, 2.5, 2.5, 3.5));
    // A line that ends exactly on the wall does not cross it.
    EXPECT_FALSE(wallBetween(world, 0, 2.5, 2.5, 2.5, 3.0));
    EXPECT_FALSE(wallBetween(world, 1, 2.5, 2.5, 2.5, 3.5));
}

} // namespace
} // namespace wrn::sim
