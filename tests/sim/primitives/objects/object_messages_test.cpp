/*
 * Steps single message instructions on a harness lot and checks which objects receive them, in
 * what order, with which values, and what becomes of the sender. The fixture gives its person and
 * thing types a handler that holds a probe node; each run of the probe appends to one list, and
 * the tests compare that list with the ids they expect. Runs add up there, so tests clear it
 * between sends whose receivers they compare. The last tests cover handlers that go wrong: some
 * leave a note on me and let the sending go on, others stop the sender.
 */
#include "sim/core/object_type.h"
#include "sim/primitives/objects/object_messages.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/vm_fixture.h"
#include "support/primitive_harness.h"
#include "support/probe_primitive.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint32_t kPersonGuid = 0x0B000001;
constexpr std::uint32_t kThingGuid = 0x0B000002;
// Things keep their handler in this group, and the frame the probe sees has to report it.
constexpr std::uint32_t kThingGroup = 0x7F000007;
constexpr std::uint16_t kHandler = 0x1001;
constexpr std::uint8_t kLiteral = 7;
constexpr std::uint8_t kTemp = 8;
// Index into the person data where person() writes the class that receiver kinds 0, 2 and 4 are
// tested against.
constexpr std::size_t kPersonClass = 32;
// Slot of the message handler in a type's function table. A table needs at least 37 entries to
// have it.
constexpr std::size_t kHandlerFunction = 36;

// The instance is the low half of the GUID, so 0x0B000002 gives instance 2. Function tables are
// keyed by group and instance, which means two types of one group need GUIDs with different low
// halves.
sim::ObjectType typeOf(std::uint32_t guid, std::uint32_t group, std::uint16_t kind) {
    sim::ObjectType type;
    type.group = group;
    type.instance = static_cast<std::uint16_t>(guid);
    type.definition.words.assign(80, 0);
    type.definition.words[sim::kKindWord] = kind;
    type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
    type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
    return type;
}

// A message primitive's operands: place filter, receiver kind, flags and the receiver (or room) as a literal;
// the six values as literals 11, byte 8 = 200, -3 and temp 2.
bhav::Instruction messageOf(std::uint8_t filter, std::uint8_t kind, std::uint8_t flags, std::int16_t receiver = 0) {
    // The signed id travels as its 16-bit pattern, low byte first: -2 becomes 0xFFFE and goes out
    // as 0xFE, 0xFF.
    const auto word = static_cast<std::uint16_t>(receiver);
    return instructionOf(sim::opcode::kMessage,
                         {filter, 11, 0, kind, flags, kLiteral, static_cast<std::uint8_t>(word & 0xFF),
                          static_cast<std::uint8_t>(word >> 8), 200, kLiteral, 0xFD, 0xFF, kTemp, 2, 0, kLiteral});
}

// A lot whose persons and things have message handlers of their own groups; the probe in the handlers notes each
// run. Me is a person in room 4 on level 1.
class ObjectMessages : public ::testing::Test {
protected:
    // One run of the probe. The parameters are a copy, so an entry still holds them after the
    // handler's frame is gone; me is 0 for a run without a me.
    struct Seen {
        std::int16_t me;
        std::int16_t receiver;
        std::uint32_t group;
        std::vector<std::int16_t> params;
    };

    // Both types need their handler before a message is sent, as the handler is found through the
    // type. The temps get distinct values, 50 to 57, so that a parameter read from a temp shows
    // which one it came from.
    ObjectMessages() {
        sim::vm_detail::installObjectMessages(lot.vm.hooks);
        handled(lot.code.addType(typeOf(kPersonGuid, PrimitiveHarness::kCodeGroup, sim::kPersonKind)));
        handled(lot.code.addType(typeOf(kThingGuid, kThingGroup, 4)));
        probe.install(lot.vm, kProbeOpcode);
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            // The run is noted before onHandler is called, so a removal made there can't change
            // what the entry says.
            seen.push_back(
                {run.meOrNull ? run.meOrNull->id : std::int16_t{0}, frame.stackObject, frame.group, frame.params});
            if (onHandler) onHandler(frame.stackObject);
        };
        me = &person(4, 1);
        lot.setMe(*me);
        lot.thread.temps = {50, 51, 52, 53, 54, 55, 56, 57};
    }

    // Makes slot 36 of the type's function table name tree 0x1001 and adds that tree to the type's
    // group. The tree number is the same for each type, so types that need different handlers must
    // be in different groups.
    void handled(const sim::ObjectType& type, std::vector<bhav::Instruction> nodes = {node(kProbeOpcode)}) {
        std::vector<objf::Function>& functions = lot.code.functions[sim::codeKey(type.group, type.instance)];
        functions.resize(kHandlerFunction + 1);
        functions[kHandlerFunction].actionTree = kHandler;
        lot.code.addBehavior(type.group, kHandler, tree("handler", std::move(nodes), 6));
    }

    // Room and level are set apart: the level goes in with the new object, the room is written to
    // its object data afterwards. Class 0 is the default, and me has it.
    sim::SimObject& person(std::int16_t room, std::int32_t level, std::int16_t personClass = 0) {
        sim::SimObject& made = lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = kPersonGuid, .level = level});
        made.objectData[sim::object_data::kRoom] = room;
        made.ensurePersonData()[kPersonClass] = personClass;
        return made;
    }
    sim::SimObject& thing(std::int16_t room, std::int32_t level, std::uint32_t guid = kThingGuid) {
        sim::SimObject& made = lot.add(ObjectSpec{.guid = guid, .level = level});
        made.objectData[sim::object_data::kRoom] = room;
        return made;
    }

    // Ids in the order the handlers ran. Comparing whole lists checks the order and catches an
    // object reached twice.
    std::vector<std::int16_t> receivers() const {
        std::vector<std::int16_t> ids;
        for (const Seen& run : seen)
            ids.push_back(run.receiver);
        return ids;
    }

    PrimitiveHarness lot;
    ProbePrimitive probe;
    std::vector<Seen> seen;
    // Extra work for a test to do inside a running handler, such as changing the world in the
    // middle of a send. Empty unless a test sets it.
    std::function<void(std::int16_t receiver)> onHandler;
    sim::SimObject* me = nullptr;
};

// Flag 0x02 sends to the one object named by the operand. The lamp is in another room and on
// another level than me and would fail filter 3 and kind 0, yet it gets the message. The
// parameters 11, 200 and -3 are literals, 52 is temp 2, and the second and sixth are the stack
// object's id and temp 0. A second thing serves as stack object so that its id can't be mistaken
// for the receiver's.
TEST_F(ObjectMessages, oneReceiverGetsTheSixValuesInItsHandlerRunAsMe) {
    sim::SimObject& lamp = thing(9, 2);
    sim::SimObject& stack = thing(9, 2);
    lot.setStack(stack.id);
    StepAnswer answer = lot.step(messageOf(3, 0, 0x02, lamp.id)); // filter and kind aren't looked at
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].me, me->id);
    EXPECT_EQ(seen[0].receiver, lamp.id);
    EXPECT_EQ(seen[0].group, kThingGroup);
    EXPECT_EQ(seen[0].params, (std::vector<std::int16_t>{11, stack.id, 200, -3, 52, 50}));
}

TEST_F(ObjectMessages, aMissingOrRemovedReceiverStopsTheRun) {
    sim::SimObject& gone = thing(4, 1);
    lot.world.remove(gone);
    // An id that was removed, one never given out and a negative one all end the same way, and the
    // detail keeps the sign.
    for (std::int16_t id : {gone.id, std::int16_t{999}, std::int16_t{-2}}) {
        StepAnswer answer = lot.step(messageOf(2, 7, 0x02, id));
        EXPECT_TRUE(answer.stopped) << id;
        EXPECT_EQ(answer.outcome, Outcome::error);
        EXPECT_EQ(answer.message, "message receiver does not exist");
        EXPECT_EQ(answer.detail, std::to_string(id));
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(ObjectMessages, tileFiltersAreNotHandled) {
    thing(4, 1);
    for (std::uint8_t filter : {std::uint8_t{3}, std::uint8_t{4}}) {
        StepAnswer answer = lot.step(messageOf(filter, 7, 0));
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, Outcome::unsupported);
        EXPECT_EQ(answer.message, "Message tile filter not implemented");
        EXPECT_EQ(answer.detail, filter == 3 ? "0x03" : "0x04");
    }
    EXPECT_TRUE(seen.empty());
}

// The lamp is a thing, and the three persons have classes 0 (me), 2 and 5. Filter 2 lets each
// place through, so the kind alone decides who is reached.
TEST_F(ObjectMessages, theReceiverKindChoosesByPersonClass) {
    const std::int16_t lamp = thing(8, 2).id;
    const std::int16_t second = person(8, 2, 2).id;
    const std::int16_t third = person(8, 2, 5).id;
    const std::int16_t self = me->id;
    struct Case {
        std::uint8_t kind;
        std::vector<std::int16_t> reached;
    };
    // Kind 7 takes persons and things, 6 only things. Kind 4 finds the same class 2 person as kind
    // 2, but kind 5 doesn't look for class 5: like 1, 3 and 200 it reaches all persons.
    const Case cases[] = {
        {7, {self, lamp, second, third}},
        {6, {lamp}},
        {0, {self}},
        {2, {second}},
        {4, {second}},
        {1, {self, second, third}},
        {3, {self, second, third}},
        {5, {self, second, third}},
        {200, {self, second, third}},
    };
    for (const Case& c : cases) {
        seen.clear();
        StepAnswer answer = lot.step(messageOf(2, c.kind, 0));
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(receivers(), c.reached) << int(c.kind);
    }
}

// Me is in room 4 on level 1. Each thing matches me in room only, in level only or in neither, so
// a filter that compared the wrong one would give another list. Kind 7 keeps the receiver kind out
// of it.
TEST_F(ObjectMessages, placeFiltersCompareRoomOrLevel) {
    const std::int16_t self = me->id;
    const std::int16_t sameRoom = thing(4, 2).id;
    const std::int16_t sameLevel = thing(6, 1).id;
    const std::int16_t elsewhere = thing(7, 3).id;
    struct Case {
        std::uint8_t filter;
        std::uint8_t flags;
        std::int16_t room;
        std::vector<std::int16_t> reached;
    };
    const Case cases[] = {
        {0, 0x00, 6, {self, sameRoom}}, // me's room; the operand is not read
        {0, 0x01, 6, {sameLevel}},      // the room given
        {0, 0x01, 7, {elsewhere}},
        {1, 0x01, 7, {self, sameLevel}}, // me's level
        {2, 0x00, 0, {self, sameRoom, sameLevel, elsewhere}},
        {5, 0x00, 0, {self, sameRoom, sameLevel, elsewhere}},
        {0, 0x01, 5, {}},
    };
    for (const Case& c : cases) {
        seen.clear();
        StepAnswer answer = lot.step(messageOf(c.filter, 7, c.flags, c.room));
        ASSERT_FALSE(answer.stopped) << answer.message;
        // The answer is true exactly when at least one object was reached. Room 5 holds nobody, so
        // that send answers false without an error.
        EXPECT_EQ(answer.branch, !c.reached.empty()) << int(c.filter);
        EXPECT_EQ(receivers(), c.reached) << int(c.filter) << " " << c.room;
    }
}

// Filter 1 takes its level from me, here the lamp on level 2. The thing on level 1 and the person
// on level 2 are there to be left out, one by the filter and the other by kind 6.
TEST_F(ObjectMessages, aThingAsMeReachesEveryThingOnItsLevelItselfIncluded) {
    sim::SimObject& lamp = thing(4, 2);
    const std::int16_t other = thing(5, 2).id;
    thing(4, 1);
    person(4, 2);
    lot.setMe(lamp);
    StepAnswer answer = lot.step(messageOf(1, 6, 0));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(receivers(), (std::vector<std::int16_t>{lamp.id, other}));
    for (const Seen& run : seen)
        EXPECT_EQ(run.me, lamp.id);
}

TEST_F(ObjectMessages, receiversAreCollectedFirstAndOneRemovedBeforeItsTurnIsPassedOver) {
    const std::int16_t first = thing(4, 1).id;
    sim::SimObject& second = thing(4, 1);
    const std::int16_t secondId = second.id;
    onHandler = [&](std::int16_t receiver) {
        if (receiver == first) {
            lot.world.remove(second);
            thing(4, 1); // made after the collecting: not reached
        }
    };
    StepAnswer answer = lot.step(messageOf(2, 6, 0));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(receivers(), std::vector<std::int16_t>{first});
    EXPECT_EQ(lot.world.find(secondId), nullptr);

    // Removed before the message: nothing of the kind is left, so no object got it.
    lot.world.remove(*lot.world.find(first));
    // This also clears the thing the handler made above. Ids may have gaps, so each find is
    // checked before use.
    for (std::int16_t id = 1; id <= lot.world.highestId; ++id) {
        if (sim::SimObject* object = lot.world.find(id); object && !sim::isPerson(*object)) lot.world.remove(*object);
    }
    seen.clear();
    answer = lot.step(messageOf(2, 6, 0));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_FALSE(answer.branch);
    EXPECT_TRUE(seen.empty());
}

// Four ways to have no handler: a type without a table, a table of 36 entries that ends just
// before slot 36, a slot 36 that names no tree, and a GUID without a type. None of them is an
// error, and the message still counts as received.
TEST_F(ObjectMessages, aReceiverWithoutAHandlerStillCounts) {
    lot.code.addType(typeOf(0x0B000003, kThingGroup, 4)); // no function table
    const sim::ObjectType& shortTable = lot.code.addType(typeOf(0x0B000004, kThingGroup, 4));
    lot.code.functions[sim::codeKey(kThingGroup, shortTable.instance)].resize(kHandlerFunction);
    const sim::ObjectType& noTree = lot.code.addType(typeOf(0x0B000005, kThingGroup, 4));
    lot.code.functions[sim::codeKey(kThingGroup, noTree.instance)].resize(kHandlerFunction + 1);
    for (std::uint32_t guid : {0x0B000003u, 0x0B000004u, 0x0B000005u, 0x0B0000FFu}) {
        const std::int16_t id = thing(4, 1, guid).id;
        seen.clear();
        StepAnswer one = lot.step(messageOf(2, 7, 0x02, id));
        ASSERT_FALSE(one.stopped) << one.message;
        EXPECT_TRUE(one.branch);
        EXPECT_TRUE(seen.empty()) << guid;
    }
    seen.clear();
    // The four things made in the loop are still in the lot, so this send has receivers and
    // answers true although no code runs.
    StepAnswer all = lot.step(messageOf(2, 6, 0));
    EXPECT_TRUE(all.branch);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ObjectMessages, aHandlerThatFailsLeavesMesNoteAndTheSendingGoesOn) {
    // Any wait above zero will do: a handler has to finish within the send, so a sleep in it is a
    // failure.
    lot.vm.hooks.sleepTicks = [](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) { return 3; };
    // Each failing type has a group of its own. In kThingGroup its tree 0x1001 would clash with
    // the working handler of the receiver that comes after it.
    const sim::ObjectType& failing = lot.code.addType(typeOf(0x0B000006, 0x7F000010, 4));
    handled(failing, {node(kProbeOpcode, bhav::kErrorExit)});
    const sim::ObjectType& sleeping = lot.code.addType(typeOf(0x0B000007, 0x7F000011, 4));
    handled(sleeping, {node(kProbeOpcode, 1), node(kSleepOpcode)});
    struct Case {
        std::uint32_t guid;
        std::string note;
    };
    const Case cases[] = {
        {0x0B000006, "reached an error exit  in 0x7F000010 0x1001 at 0"},
        {0x0B000007, "a message handler waited in 0x7F000011 0x1001 at 1"},
    };
    for (const Case& c : cases) {
        for (std::int16_t id = 1; id <= lot.world.highestId; ++id) {
            if (sim::SimObject* object = lot.world.find(id); object && object != me) lot.world.remove(*object);
        }
        // The note of the case before would keep the next handler from running, and nothing would
        // be seen.
        me->error.reset();
        seen.clear();
        const std::int16_t failed = thing(4, 1, c.guid).id;
        thing(4, 1); // a receiver after it
        StepAnswer answer = lot.step(messageOf(2, 6, 0));
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(me->error, c.note);
        // The later handler runs as me, who now has an error: like every run on top of such an object, it
        // answers false without running, and the message still counts as sent.
        EXPECT_EQ(receivers(), std::vector<std::int16_t>{failed});
    }
}

TEST_F(ObjectMessages, unsupportedAndMissingCodeInAHandlerStopTheSender) {
    const sim::ObjectType& odd = lot.code.addType(typeOf(0x0B000008, 0x7F000012, 4));
    handled(odd, {node(kProbeOpcode, 1), node(200)});
    const sim::ObjectType& gone = lot.code.addType(typeOf(0x0B000009, 0x7F000013, 4));
    // The table names tree 0x1002, but no such tree is added to the group. That sets it apart from
    // an empty slot, which is passed over.
    lot.code.functions[sim::codeKey(gone.group, gone.instance)].resize(kHandlerFunction + 1);
    lot.code.functions[sim::codeKey(gone.group, gone.instance)][kHandlerFunction].actionTree = 0x1002;
    struct Case {
        std::uint32_t guid;
        Outcome outcome;
        std::string message;
        std::string detail;
    };
    const Case cases[] = {
        {0x0B000008, Outcome::unsupported, "primitive not implemented", "0x00C8"},
        {0x0B000009, Outcome::missingCode, "BHAV not found", "0x7F000013 0x1002"},
    };
    for (const Case& c : cases) {
        for (std::int16_t id = 1; id <= lot.world.highestId; ++id) {
            if (sim::SimObject* object = lot.world.find(id); object && object != me) lot.world.remove(*object);
        }
        seen.clear();
        thing(4, 1, c.guid);
        thing(4, 1); // never reached
        StepAnswer answer = lot.step(messageOf(2, 6, 0));
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, c.outcome);
        EXPECT_EQ(answer.message, c.message);
        EXPECT_EQ(answer.detail, c.detail);
        // The first handler runs its probe and then meets opcode 200, so one run is noted. The
        // second has no tree to start. In both cases the thing behind it gets nothing, and me
        // carries no note because the stop goes to the sender.
        EXPECT_EQ(seen.size(), c.guid == 0x0B000008 ? 1u : 0u);
        EXPECT_FALSE(me->error);
    }
}

} // namespace
} // namespace wrn::test
