/*
 * Runs the Snap and Snap Into primitives on small lots and checks the branch taken, where the
 * object ends up, the code left in me's object data and the placement functions called. Two
 * fixtures build the scene in their constructors and pack the operand bytes in a helper, so a test
 * states just mode, slot and flags. Table tests reuse one lot for all rows, so the loops put back
 * the state that their rows depend on. Result words are often filled with a nonzero number before
 * a run to show that the primitive writes them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/code/slot.h"
#include "sim/primitives/routing/placement_fixture.h"
#include "sim/vm/opcodes.h"
#include "support/fake_wall_queries.h"
#include "support/room_map_builder.h"

namespace wrn::test {
namespace {

using sim::SimObject;

constexpr std::uint16_t kSnap = sim::opcode::kSnap;
constexpr std::uint16_t kSnapInto = sim::opcode::kSnapInto;
// Index in me's object data where both primitives leave a refusal code. Zero doesn't prove
// success, since a wall in between also leaves 0, so read it together with the branch.
constexpr std::size_t kRefusal = 52;
constexpr std::size_t kSecondResult = 54;

slot::Entry routingSlot(float x, float y, std::uint32_t routeFlags) {
    slot::Entry entry;
    entry.type = 3;
    entry.x = x;
    entry.y = y;
    entry.routeFlags = routeFlags;
    return entry;
}

// me is an object at (10, 10) facing 5; the stack object at (20, 20) facing 0 has three routing slots: one tile
// along the first coordinate facing 2, one along the second facing 4, and a bone slot. The one global slot lies a
// tile back along the first coordinate and sets no facing.
class Snap : public PlacementTest {
protected:
    Snap() {
        lot.code.routingSlots = {routingSlot(-1.0f, 0.0f, 0)};
        // Appended last, so it is slot number 2. Its bone can't be found in this scene, and using
        // the slot stops Snap.
        slot::Entry bone = routingSlot(0.0f, 0.0f, 0x1000);
        bone.targetFlags = 0x20000;
        bone.bone = 0;
        holderType.routingSlots.push_back(bone);
        standAt(holder, 20.5f, 20.5f, 0);
        standAt(me, 10.5f, 10.5f, 5);
        lot.setMe(me);
        lot.setStack(holder.id);
    }

    // Bytes 0 and 1 hold the number, 2 and 3 the mode, 4 the flags, 10 and 11 second, low byte
    // first. Flag 0x08 takes the slot number from temp 0, flag 0x10 only tests. With second at 1,
    // temp 1 names a second slot.
    StepAnswer snap(std::uint16_t mode, std::uint16_t number, std::uint8_t flags = 0, std::uint16_t second = 0) {
        return run(kSnap, {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                           static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(mode >> 8), flags, 0, 0, 0, 0, 0,
                           static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(second >> 8)});
    }

    // Every tile's room is 2 but for the listed ones (first, second).
    void rooms(std::initializer_list<std::pair<Tile, std::uint32_t>> others) {
        RoomMapBuilder map(64, 64);
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                map.tile(0, x, y, 2);
        // Listed tiles come after the fill so that they override it. A Tile is (first, second) but
        // the builder is given the second coordinate first, hence the swap.
        for (const auto& [tile, room] : others)
            map.tile(0, tile.second, tile.first, room);
        lot.world.roomMap = map.build();
    }

    // Must stay declared before holder, which is made from it. Being a reference, it lets the slot
    // appended in the constructor reach the type that Snap reads.
    sim::ObjectType& holderType =
        typeWith({routingSlot(1.0f, 0.0f, 0x1000 | 0x04), routingSlot(0.0f, 1.0f, 0x1000 | 0x10)});
    SimObject& holder = made(holderType);
    SimObject& me = made(typeWith());
};

TEST_F(Snap, MovesMeToTheSlotItsModeNames) {
    // Parameter 2 holds 1, so mode 0 with number 2 must use slot 1. Taking the number itself as
    // the slot would hit the bone slot.
    lot.frame().params = {0, 0, 1, 0};
    struct Case {
        const char* name;
        std::uint16_t mode;
        std::uint16_t number;
        std::uint8_t flags;
        std::int16_t temp;
        Tile tile;
        std::int16_t facing;
    };
    // Temp 0 and the operand differ in each row, so reading the wrong one shows. The second and
    // third rows both have operand 0 and temp 1; flag 0x08 alone moves the result from slot 0 to
    // slot 1. In the global rows the source not in use (5, then 3) lies beyond the single global
    // slot.
    const std::vector<Case> cases = {
        {"parameter 2", 0, 2, 0x00, 0, {20, 21}, 4},
        {"the operand", 3, 0, 0x00, 1, {21, 20}, 2},
        {"temp 0", 3, 0, 0x08, 1, {20, 21}, 4},
        {"global, keeping my facing", 4, 0, 0x00, 5, {19, 20}, 5},
        {"global from temp 0", 4, 3, 0x08, 0, {19, 20}, 5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        standAt(me, 10.5f, 10.5f, 5);
        me.objectData[kRefusal] = 77;
        lot.thread.temps[0] = test.temp;
        const StepAnswer answer = snap(test.mode, test.number, test.flags);
        ASSERT_FALSE(answer.stopped) << answer.message << " " << answer.detail;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(tileOf(me), test.tile);
        EXPECT_EQ(me.objectData[sim::object_data::kDirection], test.facing);
        EXPECT_EQ(me.objectData[kRefusal], 0);
    }
}

TEST_F(Snap, StopsOnModesSlotsAndBonesItCanNotUse) {
    lot.frame().params = {0, 0, 0, 0};
    struct Case {
        std::uint16_t mode;
        std::uint16_t number;
        std::uint16_t second;
        sim::Outcome outcome;
        const char* message;
        const char* detail;
    };
    // Mode 258 is 0x0102 and would pass as mode 2 if only its low byte were read. 0xFFFF must be
    // read as signed, giving -1. Valid slots are 0 to 2 on the stack object's type and 0 in the
    // global list.
    const std::vector<Case> cases = {
        {1, 0, 0, sim::Outcome::unsupported, "Snap form not implemented", "0x01"},
        {2, 0, 0, sim::Outcome::unsupported, "Snap form not implemented", "0x02"},
        {5, 0, 0, sim::Outcome::error, "invalid snapping mode", "5"},
        {258, 0, 0, sim::Outcome::error, "invalid snapping mode", "258"},
        {0, 7, 0, sim::Outcome::error, "param index out of range", "7"},
        {3, 3, 0, sim::Outcome::error, "slot number out of range", "3"},
        {3, 0xFFFF, 0, sim::Outcome::error, "slot number out of range", "-1"},
        {4, 1, 0, sim::Outcome::error, "slot number out of range", "1"},
        {3, 2, 0, sim::Outcome::unsupported, "Snap slot's bone not found", "2"},
        {3, 0, 1, sim::Outcome::error, "slot number out of range", "9"},
        {3, 0, 1, sim::Outcome::unsupported, "Snap slot's bone not found", "2"},
    };
    int row = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(row++);
        // The trace line has already raised row, so 10 means the tenth row. It gets 9 in temp 1,
        // out of range, while the last row gets 2, the bone slot. A row added before these two
        // shifts the count.
        lot.thread.temps[1] = row == 10 ? 9 : 2;
        me.objectData[kRefusal] = 9;
        const StepAnswer answer = snap(test.mode, test.number, 0, test.second);
        ASSERT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, test.outcome);
        EXPECT_EQ(answer.message, test.message);
        EXPECT_EQ(answer.detail, test.detail);
        EXPECT_EQ(me.objectData[kRefusal], 0);
    }
    // No row puts me back, so one check after the loop covers all the stops.
    EXPECT_EQ(tileOf(me), Tile(10, 10));

    SimObject& untyped = lot.add(ObjectSpec{.x = fixed(3.5f), .y = fixed(3.5f)});
    lot.setStack(untyped.id);
    StepAnswer answer = snap(3, 0);
    EXPECT_EQ(answer.message, "slot number out of range");
    lot.setStack(999);
    answer = snap(3, 0);
    EXPECT_EQ(answer.message, "stack object does not exist");
    EXPECT_EQ(answer.detail, "999");
}

TEST_F(Snap, RefusalsAnswerFalseWithTheirCodeInMyData) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::int16_t shown;
    };
    auto walls = std::make_shared<FakeWallQueries>();
    walls->wallX = 15.0f;
    // The slot lies one tile on from the holder: 63.5 + 1.0 = 64.5 is off the lot while the holder
    // is still on it. The wall at 15 stands between me at 10.5 and the slot at 21.5; its code is
    // 0, so only the branch tells of that refusal.
    const std::vector<Case> cases = {
        {"another room",
         [&] {
             rooms({{{10, 10}, 1}});
         },
         2},
        {"off the lot", [&] { standAt(holder, 63.5f, 20.5f, 0); }, 4},
        {"a wall between", [&] { lot.world.coveredWalls = walls; }, 0},
        {"in the way",
         [&] {
             blocked = {{21, 20}};
         },
         14},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clears what the row before arranged, so that each row is refused for its own reason. An
        // empty room map and absent wall queries refuse nothing.
        lot.world.roomMap = sim::RoomMap{};
        lot.world.coveredWalls = nullptr;
        blocked.clear();
        standAt(holder, 20.5f, 20.5f, 0);
        test.arrange();
        // A test-only call (0x10) must give the same branch and code as a real one.
        for (std::uint8_t flags : {std::uint8_t{0x00}, std::uint8_t{0x10}}) {
            me.objectData[kRefusal] = 9;
            const StepAnswer answer = snap(3, 0, flags);
            ASSERT_FALSE(answer.stopped) << answer.message;
            EXPECT_FALSE(answer.branch);
            EXPECT_EQ(me.objectData[kRefusal], test.shown);
            EXPECT_EQ(tileOf(me), Tile(10, 10));
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST_F(Snap, TestOnlyAnswersWithoutMoving) {
    const StepAnswer answer = snap(3, 0, 0x10);
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(tileOf(me), Tile(10, 10));
    EXPECT_EQ(me.objectData[sim::object_data::kDirection], 5);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Snap, ASecondSlotStandsInForMeInTheRoomTest) {
    // me's tile is room 1, both slots' tiles room 2.
    rooms({{{10, 10}, 1}});
    EXPECT_FALSE(snap(3, 0).branch);
    // Temp 1 names slot 1 at (20, 21), room 2, the same room as slot 0's tile, so the room test
    // passes. me still goes to slot 0 and takes its facing; the second slot changes the test, not
    // the destination.
    lot.thread.temps[1] = 1;
    const StepAnswer answer = snap(3, 0, 0, 1);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(tileOf(me), Tile(21, 20));
    EXPECT_EQ(me.objectData[sim::object_data::kDirection], 2);
}

TEST_F(Snap, APersonLeavesItsContainerAndMovesWithoutPlacementFunctions) {
    SimObject& zora = made(typeWith({}, sim::kPersonKind));
    SimObject& seat = placed(10.5f, 10.5f, 0, 1);
    standAt(zora, 10.5f, 10.5f, 0);
    // The person starts inside the seat. Leaving has to clear both ends of the link, the seat's
    // slot and the person's container field.
    holdIn(seat, 0, zora);
    lot.setMe(zora);
    StepAnswer answer = snap(3, 1);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(seat.slotContents[0], 0);
    EXPECT_EQ(zora.objectData[sim::object_data::kContainer], 0);
    EXPECT_EQ(tileOf(zora), Tile(20, 21));
    EXPECT_EQ(zora.objectData[sim::object_data::kDirection], 4);
    EXPECT_TRUE(calls.empty());

    // A container that no longer holds it is only forgotten.
    zora.objectData[sim::object_data::kContainer] = seat.id;
    // The seat now holds me while zora still names the seat as its container. Emptying the slot
    // unchecked would throw me out, so only zora's field may change.
    seat.slotContents[0] = me.id;
    answer = snap(3, 0);
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(zora.objectData[sim::object_data::kContainer], 0);
    EXPECT_EQ(seat.slotContents[0], me.id);
    EXPECT_EQ(tileOf(zora), Tile(21, 20));

    // The spot test doesn't stop a person.
    blocked = {{20, 21}};
    EXPECT_TRUE(snap(3, 1).branch);
}

TEST_F(Snap, AnObjectIsPutAtTheSpotAndTurnedWithItsPlacementFunction) {
    const StepAnswer answer = snap(3, 0);
    EXPECT_TRUE(answer.branch);
    // The whole list is compared, so number, order and object of each call are fixed. A person, as
    // in the test above, gets no such calls.
    EXPECT_EQ(calls, (std::vector<std::string>{on("9", me), on("10", me), on("9", me), on("9", me)}));
    EXPECT_EQ(me.x, fixed(21.5f));
    EXPECT_EQ(me.y, fixed(20.5f));
    EXPECT_EQ(me.objectData[sim::object_data::kDirection], 2);
}

// me runs Snap Into on an object and a container named by locals 0 and 1.
class SnapInto : public PlacementTest {
protected:
    // Object data 27 is the object's size and 28 the container's room: 2 goes into 4, while 5 is
    // refused with code 17.
    SnapInto() {
        lot.setMe(me);
        lot.frame().locals = {object.id, container.id, 0, 0};
        container.objectData[28] = 4;
        object.objectData[27] = 2;
    }

    // Bytes 0 to 2 name the object and 3 to 5 the container, each as owner 25 (the locals) and a
    // two-byte index; byte 6 is the slot, byte 11 the flags. Flag 0x01 takes the slot from temp 0,
    // 0x02 only tests, 0x04 resets the pose.
    StepAnswer snapInto(std::uint8_t slot, std::uint8_t flags = 0) {
        return run(kSnapInto, {25, 0, 0, 25, 1, 0, slot, 0, 0, 0, 0, flags});
    }

    SimObject& me = placed(3.5f, 3.5f);
    SimObject& object = placed(5.5f, 5.5f);
    SimObject& container = placed(8.5f, 8.5f, 2, 2);
};

TEST_F(SnapInto, PutsTheObjectIntoTheSlot) {
    me.objectData[kRefusal] = 5;
    me.objectData[kSecondResult] = 6;
    StepAnswer answer = snapInto(1);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(me.objectData[kRefusal], 0);
    EXPECT_EQ(me.objectData[kSecondResult], 0);
    EXPECT_EQ(container.slotContents[1], object.id);
    EXPECT_EQ(object.objectData[sim::object_data::kContainer], container.id);
    EXPECT_EQ(object.x, container.x);
    EXPECT_EQ(calls,
              (std::vector<std::string>{on("9", object), on("10", object), on("9", object), on("9", container)}));

    // Into the slot that holds it already.
    answer = snapInto(1);
    // A filled slot is refused with 14 only when another object fills it.
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(container.slotContents[1], object.id);

    // Flag 0x01 lets slot 0 from temp 0 win over the operand's 1. The old slot must be emptied
    // too, or the container would hold the object twice.
    lot.thread.temps[0] = 0;
    answer = snapInto(1, 0x01);
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(container.slotContents[0], object.id);
    EXPECT_EQ(container.slotContents[1], 0);
}

TEST_F(SnapInto, ResetsThePoseOnlyWhenAsked) {
    lot.world.clips.length = [](const std::string& clip) -> std::optional<float> {
        if (clip == "o-generic-resettozero-pose") return 500.0f;
        return std::nullopt;
    };
    EXPECT_TRUE(snapInto(0).branch);
    EXPECT_FALSE(object.animation);
    EXPECT_TRUE(snapInto(1, 0x04).branch);
    ASSERT_TRUE(object.animation);
    EXPECT_EQ(object.animation->name, "o-generic-resettozero-pose");
    EXPECT_EQ(container.slotContents[1], object.id);
    // Only after the object went in: a refused one keeps its clip.
    object.animation->name = "o-other";
    EXPECT_FALSE(snapInto(2, 0x04).branch);
    EXPECT_EQ(object.animation->name, "o-other");
}

TEST_F(SnapInto, TestOnlyAnswersWithoutMoving) {
    const StepAnswer answer = snapInto(0, 0x02);
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(container.slotContents[0], 0);
    EXPECT_EQ(tileOf(object), Tile(5, 5));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SnapInto, RefusalsAnswerFalseWithTheirCode) {
    SimObject& other = placed(8.5f, 8.5f);
    SimObject& middle = placed(8.5f, 8.5f, 0, 1);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::uint8_t slot;
        std::uint8_t flags;
        std::int16_t shown;
    };
    // The first row shows the order of the checks: size 9 is also too much for room 4, yet 19 is
    // answered and not 17. In the holder row object holds middle and middle holds container, so
    // putting object into container would close a loop. The last row is test-only and is refused
    // all the same.
    const std::vector<Case> cases = {
        {"a multi-tile part, also too big",
         [&] {
             object.definition.words[objd_word::kMultiTileMaster] = 1;
             object.objectData[27] = 9;
         },
         0, 0, 19},
        {"no such slot", [] {}, 2, 0, 16},
        {"a negative slot from temp 0", [&] { lot.thread.temps[0] = -1; }, 0, 0x01, 16},
        {"the slot holds another", [&] { container.slotContents[0] = other.id; }, 0, 0, 14},
        {"the object is the container", [&] { lot.frame().locals[0] = container.id; }, 0, 0, 14},
        {"the object holds the container's holder",
         [&] {
             holdIn(object, 0, middle);
             holdIn(middle, 0, container);
         },
         0, 0, 14},
        {"too little room", [&] { object.objectData[27] = 5; }, 0, 0x02, 17},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The loop row sets both slot contents and container fields, so both are undone here. This
        // must come before arrange, or it would wipe the row's own setup.
        object.definition.words[objd_word::kMultiTileMaster] = 0;
        object.objectData[27] = 2;
        object.slotContents.assign(1, 0);
        middle.slotContents.assign(1, 0);
        container.slotContents.assign(2, 0);
        container.objectData[sim::object_data::kContainer] = 0;
        middle.objectData[sim::object_data::kContainer] = 0;
        lot.frame().locals = {object.id, container.id, 0, 0};
        test.arrange();
        const StepAnswer answer = snapInto(test.slot, test.flags);
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_FALSE(answer.branch);
        EXPECT_EQ(me.objectData[kRefusal], test.shown);
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(SnapInto, StopsWhenTheObjectOrTheContainerIsGone) {
    struct Case {
        std::int16_t object;
        std::int16_t container;
        std::string detail;
    };
    SimObject& removed = placed(9.5f, 9.5f, 0, 2);
    lot.world.remove(removed);
    // The first row breaks the object, the second the container, and the detail names the id that
    // failed. Id 0 is answered like any other missing object.
    for (const Case& test :
         {Case{999, container.id, "999"}, Case{object.id, removed.id, std::to_string(removed.id)}, Case{0, 0, "0"}}) {
        lot.frame().locals = {test.object, test.container, 0, 0};
        const StepAnswer answer = snapInto(0);
        ASSERT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, sim::Outcome::error);
        EXPECT_EQ(answer.message, "could not find object reference");
        EXPECT_EQ(answer.detail, test.detail);
    }
}

} // namespace
} // namespace wrn::test
