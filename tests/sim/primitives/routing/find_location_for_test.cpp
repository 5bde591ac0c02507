/*
 * Exercises the Find Location For opcode: which object it moves, what it places it by, where the
 * search ends and what is left behind on success, failure or a stop. Tests arrange the lot, hand
 * raw operand bytes to run and read the answer beside the object's position, facing and data
 * words. Counted from 0, byte 0 is the form, byte 1 a local's index, byte 2 flags and byte 3 a
 * mask of excluded facings. FindLocationFor supplies the default reference and stack object;
 * PlaceBySlot adds a scripted slot function whose points the tests choose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/code/slot.h"
#include "sim/primitives/routing/placement_fixture.h"
#include "sim/vm/opcodes.h"
#include "support/room_map_builder.h"

namespace wrn::test {
namespace {

using sim::SimObject;

constexpr std::uint16_t kFindLocationFor = sim::opcode::kFindLocationFor;
constexpr std::size_t kPlacementFlags = 42;

class FindLocationFor : public PlacementTest {
protected:
    // The references below are bound before this body runs, so both objects already have their ids
    // here.
    FindLocationFor() {
        lot.setMe(me);
        lot.setStack(object.id);
    }

    // Tests place more objects while holding these references, so they rely on the lot not moving
    // an object when another is added.
    SimObject& me = placed(20.5f, 20.5f, 2);
    SimObject& object = placed(5.5f, 5.5f, 5);
};

// Form 3 puts the object on the tile ahead of the reference, so the tile reached tells which
// reference was used: me on (20, 20) facing 2 gives (21, 20).
TEST_F(FindLocationFor, TakesTheObjectAndReferenceTheOperandsName) {
    SimObject& byLocal = placed(40.5f, 40.5f, 4);
    SimObject& second = placed(8.5f, 8.5f);
    SimObject& byOperand = placed(10.5f, 50.5f, 6);
    lot.frame().locals = {second.id, byOperand.id, byLocal.id, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> operands;
        SimObject* moved;
        Tile tile;
    };
    // Flag 0x01 alone takes the reference from the local named in byte 1: byLocal on (40, 40)
    // facing 4 gives (40, 41). With 0x08 also set, the triples at bytes 4 and 7 win. They name
    // locals 0 and 1, so second goes ahead of byOperand, which faces 6 on (10, 50), and lands on
    // (9, 50).
    const std::vector<Case> cases = {
        {"stack object by me", {3, 0, 0x00, 0xFF}, &object, {21, 20}},
        {"by the reference in local 2", {3, 2, 0x01, 0xFF}, &object, {40, 41}},
        {"both by operands", {3, 2, 0x09, 0xFF, 25, 0, 0, 25, 1, 0}, &second, {9, 50}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const StepAnswer answer = run(kFindLocationFor, test.operands);
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(tileOf(*test.moved), test.tile);
    }
}

TEST_F(FindLocationFor, StopsOnWhatItCanNotPlaceOrBy) {
    lot.frame().locals = {object.id, 0, 0, 999};
    struct Case {
        std::int16_t stack;
        std::vector<std::uint8_t> operands;
        sim::Outcome outcome;
        const char* message;
        const char* detail;
    };
    // The detail carries the offending value: an id, an index past the locals, or form and flags
    // in hex. In the third case the second triple names local 3, whose 999 matches no object. Flag
    // 0x20 is refused with forms 0 and 3, although form 1 accepts it in the next test.
    const std::vector<Case> cases = {
        {0, {3, 0, 0x00, 0xFF}, sim::Outcome::error, "no object to place", "0"},
        {1, {3, 9, 0x01, 0xFF}, sim::Outcome::error, "local index out of range", "9"},
        {1, {3, 0, 0x08, 0xFF, 25, 0, 0, 25, 3, 0}, sim::Outcome::error, "no reference object to place by", "999"},
        {1, {0, 0, 0x20}, sim::Outcome::unsupported, "Find Location For form not implemented", "0x00 0x20"},
        {1, {3, 0, 0x20}, sim::Outcome::unsupported, "Find Location For form not implemented", "0x03 0x20"},
        {1, {4, 0, 0x80}, sim::Outcome::unsupported, "Find Location For form not implemented", "0x04 0x80"},
        {1, {9, 9, 0x01}, sim::Outcome::unsupported, "Find Location For form not implemented", "0x09 0x01"},
        {1, {255, 0, 0x00}, sim::Outcome::unsupported, "Find Location For form not implemented", "0xFF 0x00"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message + std::string(" ") + test.detail);
        // A 1 in the table stands for the object's id; other values go in as they are, so 0 means
        // no stack object.
        lot.setStack(test.stack == 1 ? object.id : test.stack);
        const StepAnswer answer = run(kFindLocationFor, test.operands);
        ASSERT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, test.outcome);
        EXPECT_EQ(answer.message, test.message);
        EXPECT_EQ(answer.detail, test.detail);
    }
    EXPECT_EQ(tileOf(object), Tile(5, 5));
}

// Form 1 takes the object out of the world and searches no spot. The object starts inside a
// container, so both ends of that link have to be undone: the container's slot and the object's
// kContainer word.
TEST_F(FindLocationFor, OffTheLotLeavesTheSpotAndTheWorld) {
    for (std::uint8_t flags : {std::uint8_t{0x00}, std::uint8_t{0x20}}) {
        SimObject& container = placed(12.5f, 12.5f, 0, 1);
        standAt(object, 12.5f, 12.5f);
        holdIn(container, 0, object);
        object.objectData[8] = 0x0101;
        const StepAnswer answer = run(kFindLocationFor, {1, 0, flags});
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        // The comparison is exact and ordered: the object's two calls come before the container's,
        // and entries left from an earlier round would fail it.
        EXPECT_EQ(calls, (std::vector<std::string>{on("9", object), on("10", object), on("9", container)}));
        EXPECT_EQ(container.slotContents[0], 0);
        EXPECT_EQ(object.objectData[sim::object_data::kContainer], 0);
        EXPECT_EQ(object.x, sim::kNoPlace);
        EXPECT_EQ(object.y, sim::kNoPlace);
        EXPECT_FALSE(object.onGrid);
        // Bit 0x0100 goes and the low bit has to survive.
        EXPECT_EQ(object.objectData[8], 0x0001);
        EXPECT_EQ(object.objectData[sim::object_data::kRoom], -1);
    }
}

// Room 1 is the part with a second coordinate below 30. It is blocked completely and me stands in
// it, so form 2 must give up there, while form 0 goes on to the lot and takes row 30, the free row
// nearest to me in row 25.
TEST_F(FindLocationFor, RoomFormsTryTheReferencesRoomAndFormZeroThenTheLot) {
    RoomMapBuilder rooms(64, 64);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            rooms.tile(0, x, y, x < 30 ? 1 : 2); // x of the room map is the second coordinate
    lot.world.roomMap = rooms.build();
    for (int first = 0; first < 64; ++first)
        for (int second = 0; second < 30; ++second)
            blocked.insert({first, second});
    standAt(me, 20.5f, 25.5f);

    StepAnswer answer = run(kFindLocationFor, {2, 0, 0x00, 0xFF});
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_FALSE(answer.branch);
    EXPECT_EQ(tileOf(object), Tile(5, 5));
    EXPECT_TRUE(calls.empty());
    for (const Tile& tile : asked)
        ASSERT_LT(tile.second, 30);

    answer = run(kFindLocationFor, {0, 0, 0x00, 0xFF});
    EXPECT_TRUE(answer.branch);
    // The first tile asked about still lies in room 1, which shows that the room is tried before
    // the lot.
    EXPECT_LT(asked.front().second, 30);
    EXPECT_EQ(tileOf(object).second, 30);
}

TEST_F(FindLocationFor, PlacesAtTheReferencesLevelAndTurnsWithThePlacementFunction) {
    // me now faces 1 on level 2. Facing 1 is the diagonal on which the first coordinate grows and
    // the second falls, hence tile (21, 19).
    standAt(me, 20.5f, 20.5f, 1, 2);
    // Only facing offset 2 is allowed: the reference's 1 + 2.
    StepAnswer answer = run(kFindLocationFor, {3, 0, 0x00, 0xFB});
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(tileOf(object), Tile(21, 19));
    EXPECT_EQ(object.level, 2);
    // The low 16 bits are the fraction of a tile and 0x8000 is one half, so the object stands on
    // the tile's centre.
    EXPECT_EQ(object.x & 0xFFFF, 0x8000);
    EXPECT_EQ(object.objectData[sim::object_data::kDirection], 3);
    EXPECT_EQ(calls, (std::vector<std::string>{on("9", object), on("10", object), on("9", object), on("9", object)}));

    // Mask 0xFF excludes all eight offsets. That does not stop form 3: the object is placed and
    // keeps the facing it had.
    object.objectData[sim::object_data::kDirection] = 5;
    answer = run(kFindLocationFor, {3, 0, 0x00, 0xFF});
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(object.objectData[sim::object_data::kDirection], 5);
}

TEST_F(FindLocationFor, LevelGroundClearsTheSlopeFlagForTheSearchAndKeepsItClearedOnSuccess) {
    // 0x0103 is the slope bit 0x0100 plus two others that must stay. flagsSeen holding 0x0003
    // alone shows that the bit was gone before the first tile was tested.
    object.objectData[kPlacementFlags] = 0x0103;
    StepAnswer answer = run(kFindLocationFor, {3, 0, 0x10, 0xFF});
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(object.objectData[kPlacementFlags], 0x0003);
    EXPECT_EQ(flagsSeen, std::set<std::int16_t>{0x0003});

    object.objectData[kPlacementFlags] = 0x0103;
    // So small a lot leaves no spot. The failed search has to put the old word back, or the object
    // would lose its slope bit without having moved.
    lot.world.lotExtents = {2, 2};
    answer = run(kFindLocationFor, {0, 0, 0x10, 0xFF});
    EXPECT_FALSE(answer.branch);
    EXPECT_EQ(object.objectData[kPlacementFlags], 0x0103);

    answer = run(kFindLocationFor, {0, 0, 0x00, 0xFF});
    EXPECT_EQ(object.objectData[kPlacementFlags], 0x0103);
}

TEST_F(FindLocationFor, SearchStartsByTheFormsDirectionAndSkipsTakenTiles) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> operands;
        Tile tile;
    };
    // me faces 2 from tile (20, 20), which it stands on.
    const std::vector<Case> cases = {
        {"default spiral past me's tile", {0, 0, 0x00, 0xFF}, {19, 20}},
        {"spiral toward the facing", {0, 0, 0x40, 0xFF}, {21, 20}},
        {"taken tiles allowed", {0, 0, 0x02, 0xFF}, {20, 20}},
        {"toward the facing from my own centre", {0, 0, 0x42, 0xFF}, {21, 20}},
        {"line turned a quarter", {4, 0, 0x00, 0xFF}, {20, 21}},
        {"room spiral", {2, 0, 0x40, 0xFF}, {21, 20}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Frees the tile the object took in the case before.
        standAt(object, 5.5f, 5.5f);
        const StepAnswer answer = run(kFindLocationFor, test.operands);
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(tileOf(object), test.tile);
    }
}

// Placing by a slot: the slot-goal function hands back the points the test gives and notes the slot it was given.
class PlaceBySlot : public FindLocationFor {
protected:
    PlaceBySlot() {
        // points is read when the function is called, so a test can change it after construction.
        lot.world.slotPlacementSpots = [this](const SimObject&, const SimObject& holder, const slot::Entry& entry,
                                              const std::vector<std::optional<sim::ModelBone>>& joints) {
            // x is no position here but the marker that tells which entry the opcode chose.
            slotsAsked.push_back(entry.x);
            jointsGiven = joints;
            // A fatal ASSERT would return without a value, which a lambda returning points does
            // not allow.
            EXPECT_EQ(holder.id, reference.id);
            return points;
        };
        lot.frame().params = {0, 2, 0, 0};
        lot.frame().locals = {0, 0, 0, 1};
        standAt(reference, 20.5f, 20.5f, 0);
        lot.code.routingSlots = {entry(100.0f), entry(101.0f)};
    }

    static slot::Entry entry(float marker, std::uint32_t routeFlags = 0x01) {
        slot::Entry made;
        made.type = 3;
        made.x = marker;
        made.routeFlags = routeFlags;
        return made;
    }

    // The slot number goes into bytes 10 and 11, low byte first. The unsigned cast keeps the bit
    // pattern, so -1 arrives as 0xFF 0xFF. The default mask excludes no facing.
    StepAnswer placeBy(std::uint8_t form, std::int16_t slot, std::uint8_t excluded = 0x00) {
        const auto number = static_cast<std::uint16_t>(slot);
        return run(kFindLocationFor, {form, 0, 0x00, excluded, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(number),
                                      static_cast<std::uint8_t>(number >> 8)});
    }

    // Slot 1 has no route flags, which makes it the point slot of the facing tests. The type must
    // be declared before reference, which is made from it.
    sim::ObjectType& referenceType = typeWith({entry(0.0f), entry(1.0f, 0x00), entry(2.0f)});
    SimObject& reference = made(referenceType);
    std::vector<std::pair<float, float>> points{{22.5f, 20.5f}};
    std::vector<float> slotsAsked;
    std::vector<std::optional<sim::ModelBone>> jointsGiven;
};

TEST_F(PlaceBySlot, TakesTheSlotFromAParameterALocalOrTheOperand) {
    lot.setMe(reference);
    struct Case {
        std::uint8_t form;
        std::int16_t slot;
        float entry;
    };
    // Form 5 reads param 1, which holds 2, and form 6 reads local 3, which holds 1. Form 7 takes
    // the number as it is, and form 8 applies it to the global slots, whose markers start at 100.
    for (const Case& test : {Case{5, 1, 2.0f}, Case{6, 3, 1.0f}, Case{7, 0, 0.0f}, Case{8, 1, 101.0f}}) {
        SCOPED_TRACE(test.form);
        standAt(object, 5.5f, 5.5f);
        slotsAsked.clear();
        const StepAnswer answer = placeBy(test.form, test.slot);
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(slotsAsked, std::vector<float>{test.entry});
        EXPECT_EQ(object.x, fixed(22.5f));
        EXPECT_EQ(object.y, fixed(20.5f));
        EXPECT_EQ(calls.size(), 4u); // placed and picked up, placed, turned
    }
}

TEST_F(PlaceBySlot, StopsOnSlotsItCanNotUse) {
    SimObject& untyped = lot.add(ObjectSpec{.x = fixed(3.5f), .y = fixed(3.5f)});
    // The type now has five slots, so index 5 is the first past the end. Slot 3 sets both
    // 0x2000000 and 0x200000, and that pair is refused.
    referenceType.routingSlots.push_back(entry(3.0f, 0x2200001));
    referenceType.routingSlots.push_back(entry(4.0f, 0x0200001));
    struct Case {
        SimObject* reference;
        std::uint8_t form;
        std::int16_t slot;
        sim::Outcome outcome;
        const char* message;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {&untyped, 7, 0, sim::Outcome::error, "invalid routing slot specified", "0"},
        {&reference, 7, 5, sim::Outcome::error, "invalid routing slot specified", "5"},
        {&reference, 7, -1, sim::Outcome::error, "invalid routing slot specified", "-1"},
        {&reference, 8, 2, sim::Outcome::error, "invalid routing slot specified", "2"},
        {&reference, 5, 9, sim::Outcome::error, "param index out of range", "9"},
        {&reference, 6, 4, sim::Outcome::error, "local index out of range", "4"},
        {&reference, 7, 3, sim::Outcome::unsupported, "Find Location For slot kind not implemented", "0x02200001"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message + std::string(" ") + test.detail);
        lot.setMe(*test.reference);
        const StepAnswer answer = placeBy(test.form, test.slot);
        ASSERT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, test.outcome);
        EXPECT_EQ(answer.message, test.message);
        EXPECT_EQ(answer.detail, test.detail);
    }
    lot.setMe(reference);
    EXPECT_TRUE(placeBy(7, 4).branch); // one of the two bits alone is a slot like any other

    lot.world.slotPlacementSpots = nullptr;
    const StepAnswer answer = placeBy(7, 0);
    ASSERT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, sim::Outcome::unsupported);
    EXPECT_EQ(answer.message, "placing by a slot needs the lot's route grid");
    EXPECT_EQ(answer.detail, "");
}

TEST_F(PlaceBySlot, PointSlotsFaceAsTheSlotSaysAndDiagonalsCanRejectAPoint) {
    lot.setMe(reference);
    referenceType.routingSlots[1].stored17 = static_cast<std::uint32_t>(-1); // face toward the reference's side
    // The mask leaves nothing to draw, so the facing comes from the slot. It is the direction from
    // the reference to the point: one step on both axes is 3, one step on the first axis alone is
    // 2.
    points = {{21.5f, 21.5f}, {21.5f, 20.5f}};
    StepAnswer answer = placeBy(7, 1, 0xFF);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(tileOf(object), Tile(21, 21));
    EXPECT_EQ(object.objectData[sim::object_data::kDirection], 3);

    object.objectData[23] = 2; // no diagonal facings
    // The first point would need the diagonal 3, so it is passed over for the second, which needs
    // 2.
    answer = placeBy(7, 1, 0xFF);
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(tileOf(object), Tile(21, 20));
    EXPECT_EQ(object.objectData[sim::object_data::kDirection], 2);
}

TEST_F(PlaceBySlot, OtherSlotsDrawAnAllowedFacingAndNoFacingMovesNothing) {
    lot.setMe(reference);
    standAt(reference, 20.5f, 20.5f, 4);
    // Only offset 1 is allowed: the reference's 4 + 1, a diagonal.
    StepAnswer answer = placeBy(7, 0, 0xFD);
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(object.objectData[sim::object_data::kDirection], 5);

    SimObject& part = made(typeWith());
    // With this word set the diagonal 5 is not open to the object and the mask allows no other.
    // Since no call was made, the facing is settled before the object is picked up.
    part.definition.words[objd_word::kMultiTileMaster] = 1;
    standAt(part, 6.5f, 6.5f);
    lot.setStack(part.id);
    answer = placeBy(7, 0, 0xFD);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_FALSE(answer.branch);
    EXPECT_EQ(tileOf(part), Tile(6, 6));
    EXPECT_TRUE(calls.empty());

    lot.setStack(object.id);
    points.clear();
    answer = placeBy(7, 0, 0x00);
    EXPECT_FALSE(answer.branch);
}

TEST_F(PlaceBySlot, BoneSlotsFaceByTheJointAtThePoint) {
    lot.setMe(reference);
    slot::Entry bone = entry(5.0f, 0x1000);
    bone.targetFlags = 0x20000;
    bone.bone = 0;
    referenceType.routingSlots.push_back(bone);
    lot.code.routingSlots.push_back(bone);
    // Joint names come from text list 144 of the slot's group and reach modelJoint in lower case:
    // Seat_A arrives as seat_a.
    lot.code.texts[{kTypeGroup, 144}] = {"Seat_A"};
    lot.code.texts[{sim::kGlobalGroup, 144}] = {"seat_g"};
    lot.world.modelJoint = [](std::int16_t, const std::string& name) -> std::optional<sim::ModelBone> {
        if (name == "seat_a") return sim::ModelBone{1.0f, 0.0f, 1.5707964f, 0.0f};
        if (name == "seat_g") return sim::ModelBone{0.0f, 1.0f, 1.5707964f, 0.0f};
        return std::nullopt;
    };
    // The first point has no joint and nothing may be drawn: the joint's point is taken with its facing.
    points = {{25.5f, 20.5f}, {21.5f, 20.5f}};
    StepAnswer answer = placeBy(7, 3, 0xFF);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    ASSERT_EQ(jointsGiven.size(), 1u);
    EXPECT_TRUE(jointsGiven[0]);
    EXPECT_EQ(tileOf(object), Tile(21, 20));
    EXPECT_EQ(object.objectData[sim::object_data::kDirection], 6);

    // The global slots read their joint names from the global group.
    points = {{20.5f, 19.5f}};
    // seat_g sits at (0, 1) in the model yet matches the point (20.5, 19.5), so the model's second
    // axis runs against the lot's second coordinate.
    answer = placeBy(8, 2, 0xFF);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    ASSERT_EQ(jointsGiven.size(), 1u);
    EXPECT_TRUE(jointsGiven[0]);
    EXPECT_EQ(tileOf(object), Tile(20, 19));
}

} // namespace
} // namespace wrn::test
