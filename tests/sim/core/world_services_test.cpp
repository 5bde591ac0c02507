/*
 * Checks the services a World offers around its objects: counting uses, finding rooms, marking
 * footprints, choosing a group's interaction part, choosing walk lines and lifting someone who
 * stands on a stage. The tests make objects in a fresh World, so ids run from 1 in the order of
 * making, and then read results from objectData, changedIds or the return value. Index 62 of
 * objectData holds the uses, 29 the room and 19 the group's lead id. Removed objects are not
 * purged here and still hold their ids, which is why several tests look at them.
 */
#include "sim/core/world.h"

#include "support/object_definition_builder.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
using test::RoomMapBuilder;
namespace word = test::objd_word;

SimObject& made(World& world, objd::ObjectDefinition definition = definitionOf({}), std::size_t slots = 0) {
    return *world.create(0, std::move(definition), slots);
}

// Copies the ids into an ordered set, so tests compare which ids were marked and not in what
// order.
std::set<std::int16_t> changed(const World& world) { return {world.changedIds.begin(), world.changedIds.end()}; }

Frame frameOn(std::int16_t interactionObject, bool holdsInteraction) {
    Frame frame;
    frame.interactionObject = interactionObject;
    frame.holdsInteraction = holdsInteraction;
    return frame;
}

TEST(WorldUses, countOnlyObjectsThatExist) {
    World world;
    SimObject& object = made(world);
    SimObject& removed = made(world);
    world.removeOne(removed);
    // Ids 0, -1 and 3 have no object and must be passed over. Object 2 is removed but not purged,
    // and its use still counts.
    for (std::int16_t id : {0, -1, 3, 1, 2})
        world.countUse(frameOn(id, false));
    EXPECT_EQ(object.objectData[62], 1);
    EXPECT_EQ(removed.objectData[62], 1);

    world.releaseUse(frameOn(1, false)); // holds no interaction: no use to release
    EXPECT_EQ(object.objectData[62], 1);
    world.releaseUses({frameOn(1, true), frameOn(2, true), frameOn(3, true), frameOn(0, true)});
    EXPECT_EQ(object.objectData[62], 0);
    EXPECT_EQ(removed.objectData[62], 0);
}

TEST(WorldUses, wrapAtSixteenBits) {
    World world;
    SimObject& object = made(world);
    // 32767 is the largest 16-bit value, so one more use wraps to -32768 and does not stop at the
    // limit; releasing from 0 goes to -1 in the same way.
    object.objectData[62] = 32767;
    world.countUse(frameOn(1, true));
    EXPECT_EQ(object.objectData[62], -32768);
    object.objectData[62] = 0;
    world.releaseUse(frameOn(1, true));
    EXPECT_EQ(object.objectData[62], -1);
}

// A 4 by 4 tile lot whose quarters on level 0 are all in room 3, but tile (2, 1) in room 8; level 1 is in no room.
RoomMap twoRooms() { return RoomMapBuilder(4, 4, 0, 2).tile(0, 0, 0, 3).tile(0, 1, 2, 3).tile(0, 2, 1, 8).build(); }

TEST(WorldRooms, askTheRoomMapWithLevelBelowAndYFirst) {
    World world;
    world.roomMap = twoRooms();
    SimObject& object = made(world);
    object.level = 1;
    object.x = 1 * 65536 + 32768; // the room map's y
    object.y = 2 * 65536 + 16384; // its x
    world.updateRoom(object);
    EXPECT_EQ(object.objectData[29], 8);
    object.x = 2 * 65536 + 32768;
    object.y = 1 * 65536 + 32768;
    world.updateRoom(object);
    EXPECT_EQ(object.objectData[29], 3);
}

TEST(WorldRooms, noRoomLeavesTheRoomAsItWas) {
    World world;
    world.roomMap = twoRooms();
    SimObject& object = made(world);
    object.objectData[29] = 5;
    // The three places are the map's level 1, a spot off the lot and tile (3, 3), none of which
    // gives a room. The 5 set above must survive each of them.
    for (auto [x, y, level] : {std::tuple{0, 0, 2}, {-65536, -65536, 1}, {65536 * 3, 65536 * 3, 1}}) {
        object.x = x;
        object.y = y;
        object.level = level;
        world.updateRoom(object);
        EXPECT_EQ(object.objectData[29], 5);
    }
}

TEST(WorldRooms, slotContentsTakeTheContainersPlaceAndRoom) {
    World world;
    world.roomMap = twoRooms();
    SimObject& table = made(world, definitionOf({}), 4);
    SimObject& plate = made(world, definitionOf({}), 1);
    SimObject& food = made(world);
    SimObject& removed = made(world);
    world.removeOne(removed);
    // Besides the plate, the slots hold an empty 0, a removed object and the table's own id. The
    // removed one must be left alone, and the table's own id must not send the update round in
    // circles.
    table.slotContents = {plate.id, 0, removed.id, table.id};
    plate.slotContents = {food.id};
    table.x = 1 * 65536 + 100;
    table.y = 2 * 65536 + 100;
    table.level = 1;
    removed.objectData[29] = 77;
    world.updateRoom(table);
    for (SimObject* held : {&plate, &food}) {
        EXPECT_EQ(held->x, table.x);
        EXPECT_EQ(held->y, table.y);
        EXPECT_EQ(held->objectData[29], 8);
        EXPECT_EQ(held->level, 1);
    }
    EXPECT_EQ(removed.objectData[29], 77);
    EXPECT_EQ(removed.x, -65536);
}

TEST(WorldRooms, aLoopOfContainersEnds) {
    World world;
    world.roomMap = twoRooms();
    SimObject& a = made(world, definitionOf({}), 1);
    SimObject& b = made(world, definitionOf({}), 1);
    a.slotContents = {b.id};
    // Each container leads back to the other, so following contents without a bound would not end.
    b.slotContents = {a.id};
    a.x = 65536 / 2;
    a.y = 65536 / 2;
    world.updateRoom(a);
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.objectData[29], 3);
    EXPECT_EQ(a.objectData[29], 3);
}

TEST(WorldRooms, contentsAreFollowedSixteenLevelsDown) {
    World world;
    world.roomMap = twoRooms();
    std::vector<SimObject*> chain;
    // Eighteen objects make depths 0 to 17. Depths 1 to 16 take the place and room of the first;
    // depth 17 keeps room 0 and the x of -65536 it was made with.
    for (int i = 0; i < 18; ++i)
        chain.push_back(&made(world, definitionOf({}), 1));
    for (int i = 0; i + 1 < 18; ++i)
        chain[i]->slotContents = {chain[i + 1]->id};
    chain[0]->x = 65536 / 2;
    chain[0]->y = 65536 / 2;
    world.updateRoom(*chain[0]);
    for (int depth = 1; depth <= 16; ++depth)
        EXPECT_EQ(chain[depth]->objectData[29], 3) << depth;
    EXPECT_EQ(chain[17]->objectData[29], 0);
    EXPECT_EQ(chain[17]->x, -65536);
}

// Object 1 stands alone; 2, 3 and 4 are the tiles of group 2; 5 is a tile of another group.
struct MultiTile {
    World world;
    // Creation writes an object's own id into objectData[19], so object 2 already leads group 2
    // and object 5 stays in group 5. The marks left by making the objects are cleared, so tests
    // see only their own.
    MultiTile() {
        made(world);
        for (int i = 0; i < 4; ++i)
            made(world, definitionOf({{word::kMultiTileMaster, 9}, {word::kSubIndex, 1}}));
        for (std::int16_t id : {3, 4})
            world.find(id)->objectData[19] = 2;
        world.changedIds.clear();
    }
};

TEST(WorldFootprint, marksTheWholeLiveGroup) {
    MultiTile lot;
    lot.world.removeOne(*lot.world.find(4));
    lot.world.changedIds.clear();
    lot.world.markFootprintChanged(3);
    EXPECT_EQ(changed(lot.world), (std::set<std::int16_t>{2, 3}));

    lot.world.changedIds.clear();
    lot.world.markFootprintChanged(1);
    EXPECT_EQ(changed(lot.world), (std::set<std::int16_t>{1}));

    lot.world.changedIds.clear();
    lot.world.removeOne(*lot.world.find(2)); // the lead is gone: only the other parts
    lot.world.changedIds.clear();
    lot.world.markFootprintChanged(3);
    EXPECT_EQ(changed(lot.world), (std::set<std::int16_t>{3}));

    lot.world.changedIds.clear();
    lot.world.markFootprintChanged(4); // a removed object marks only its own id
    EXPECT_EQ(changed(lot.world), (std::set<std::int16_t>{4}));
}

TEST(WorldInteractionPart, isThePartWithTheNegativeInteractionGroup) {
    MultiTile lot;
    World& world = lot.world;
    auto setGroup = [&](std::int16_t id, std::int16_t group) {
        // Definition words are unsigned, so -5 is stored as 65531 and has to be read back as a
        // signed 16-bit number.
        world.find(id)->definition.words[word::kInteractionGroup] = static_cast<std::uint16_t>(group);
    };
    setGroup(2, 5);
    setGroup(3, -5);
    setGroup(4, -5);
    setGroup(5, -5); // another group
    // Both 3 and 4 carry -5, and the lower id wins. With 3 removed the answer is 4, and with both
    // gone the object itself.
    EXPECT_EQ(world.interactionPart(*world.find(2)), 3);
    world.removeOne(*world.find(3));
    EXPECT_EQ(world.interactionPart(*world.find(2)), 4);
    world.removeOne(*world.find(4));
    EXPECT_EQ(world.interactionPart(*world.find(2)), 2);
    setGroup(2, -5);
    EXPECT_EQ(world.interactionPart(*world.find(2)), 2); // only a positive group looks for its carrier
    SimObject& single = *world.find(1);
    single.definition.words[word::kInteractionGroup] = 5;
    EXPECT_EQ(world.interactionPart(single), 1);
}

TEST(WorldWalkLines, newestWalkSetThenTheSharedOneForPets) {
    World world;
    SimObject& zora = made(world, test::personDefinition());
    EXPECT_EQ(world.walkLinesOf(zora), nullptr);
    world.sharedWalkSet = std::array<std::string, 3>{"pet-walk", "pet-run", "pet-stop"};
    // Species 1 to 3 count as pets and get the shared set; 0 and 4 get nothing.
    for (std::int16_t species : {0, 1, 2, 3, 4}) {
        zora.ensurePersonData()[186] = species;
        bool pet = species >= 1 && species <= 3;
        EXPECT_EQ(world.walkLinesOf(zora), pet ? &*world.sharedWalkSet : nullptr) << species;
    }
    zora.walkSets.push_back({{"a1", "a2", "a3"}, {"x1", "x2", "x3"}});
    // The set added last is the newest and wins. The species is still 4 from the loop, so a
    // person's own walk sets do not depend on being a pet.
    zora.walkSets.push_back({{"b1", "b2", "b3"}, {"y1", "y2", "y3"}});
    ASSERT_NE(world.walkLinesOf(zora), nullptr);
    EXPECT_EQ((*world.walkLinesOf(zora))[0], "b1");
    world.sharedWalkSet.reset();
    zora.walkSets.clear();
    EXPECT_EQ(world.walkLinesOf(zora), nullptr);
}

TEST(WorldStanding, pointQuarter) {
    // The tile's two diagonals cut it into quarters. (0.2, 0.3) has y above x and a sum below 1,
    // so 0; (0.7, 0.6) has x above y and a sum above 1, so 2. The center lies on both diagonals
    // and goes to 1.
    EXPECT_EQ(World::pointQuarter(0.2, 0.3), 0);
    EXPECT_EQ(World::pointQuarter(0.6, 0.7), 1);
    EXPECT_EQ(World::pointQuarter(0.7, 0.6), 2);
    EXPECT_EQ(World::pointQuarter(0.3, 0.2), 3);
    EXPECT_EQ(World::pointQuarter(0.5, 0.5), 1);
    EXPECT_EQ(World::pointQuarter(0.0, 0.0), 0);
}

TEST(WorldStanding, liftOnAStageQuarterOnly) {
    World world;
    EXPECT_EQ(world.standingLift(0, 2.5, 3.5), 0.0f); // no platform query yet
    struct Asked {
        int level, x, y, quarter;
    };
    std::vector<Asked> asked;
    world.floorKindAt = [&](int level, int x, int y, int quarter) -> std::optional<std::uint32_t> {
        asked.push_back({level, x, y, quarter});
        if (x == 2 && y == 3) return quarter == 2 ? 4u : 3u;
        return std::nullopt;
    };
    // The fractions 0.7 and 0.6 lie in quarter 2, where the query answers kind 4, and that lifts
    // by 0.75. The fractions 0.2 and 0.3 further down lie in quarter 0 and get kind 3, which does
    // not lift.
    EXPECT_EQ(world.standingLift(1, 2.7, 3.6), 0.75f);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].level, 1);
    EXPECT_EQ(asked[0].x, 2);
    EXPECT_EQ(asked[0].y, 3);
    EXPECT_EQ(asked[0].quarter, 2);
    EXPECT_EQ(world.standingLift(1, 2.2, 3.3), 0.0f); // kind 3
    EXPECT_EQ(world.standingLift(1, 7.5, 7.5), 0.0f); // no answer
    asked.clear();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // None of these may reach the query: -0.5 would truncate to tile 0, and converting NaN or
    // infinity to int is undefined. The range check has to come before the conversion.
    for (auto [x, y] : {std::pair{-0.5, 3.5}, {1000001.0, 3.5}, {inf, 3.5}, {nan, 3.5}, {2.5, nan}, {2.5, -inf}})
        EXPECT_EQ(world.standingLift(1, x, y), 0.0f);
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace wrn::sim
