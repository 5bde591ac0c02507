/*
 * Executes single Push Interaction instructions and judges them by the step's answer, the
 * receiver's queue and the refusal code in the pusher's object data 52. Three results are kept
 * apart: a push that succeeds branches true, a refusal branches false and leaves a nonzero code,
 * and bad operands or unusable code stop the run with a message. PushRoom adds ways to fill the
 * queue and set a running interaction, and PushLinks builds on it with a second Zora whose waiting
 * entry already has a link. PushAtOnce instead swaps the table for an interaction whose action
 * tree runs inside the push, and records the state seen during that run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/icon_data.h"
#include "sim/primitives/interactions/push_interaction_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

// Operand owner for a number written in the instruction itself, low byte first. Bytes 6 and 7 of
// 0xFE and 0xFF make 0xFFFE, which is -2 as a signed 16-bit value.
constexpr std::uint8_t kLiteralOwner = 7;

// A way to make the push stop, with the report it must give. The detail is a std::string because
// one row builds it from an object id at run time.
struct StopCase {
    const char* what;
    std::function<void()> prepare;
    PushOperands operands;
    const char* message;
    std::string detail;
};

// A stop is more than a refusal: the answer is an error with a message, and code 52 still ends up
// 0. The rows share one lot, so whatever a row spoils has to be put back before the next.
TEST_F(PushTest, ReceiverTargetNumberAndPriorityStopTheRun) {
    // Restores the three things the prepare functions change: the stack object, parameter 0 and
    // the target's table id in definition word 7. A new row that changes anything else needs its
    // reset here too.
    auto undo = [this] {
        lot.setStack(receiver.id);
        lot.frame().params[0] = target.id;
        target.definition.words[7] = kTableId;
    };
    // Bit 0x02 of byte 3 makes byte 1 an index into the locals instead of the parameters, so the
    // same 9 gives two different messages. Bit 0x10 of byte 3 takes the interaction number from
    // the operand in bytes 5 to 7, which is how a negative number gets in; byte 0 can't hold one.
    const StopCase cases[] = {
        {"receiver not a person", [this] { lot.setStack(target.id); }, PushOperands(3),
         "object referred to must be a person", std::to_string(target.id)},
        {"local past the locals", [] {}, PushOperands(3).set(1, 9).set(3, 0x02), "local out of range", "9"},
        {"parameter past the parameters", [] {}, PushOperands(3).set(1, 9), "param index out of range", "9"},
        {"missing object", [this] { lot.frame().params[0] = 999; }, PushOperands(3), "could not find object reference",
         "999"},
        {"no table", [this] { target.definition.words[7] = 0; }, PushOperands(3), "tree table not found", "0x7F000001"},
        {"number not in the table", [] {}, PushOperands(4), "reference to tree table entry that does not exist", "4"},
        {"negative number", [] {}, PushOperands(0).set(3, 0x10).set(5, kLiteralOwner).set(6, 0xFE).set(7, 0xFF),
         "reference to tree table entry that does not exist", "-2"},
        {"priority 4", [] {}, PushOperands(3, 4), "unknown interaction priority", "4"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // A stale code from an earlier push. Without it the later check for 0 would also pass if
        // the stop never wrote the field.
        pusher.objectData[52] = 9;
        StepAnswer answer = push(c.operands);
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, Outcome::error);
        EXPECT_EQ(answer.message, c.message);
        EXPECT_EQ(answer.detail, c.detail);
        EXPECT_EQ(reason(), 0);
        EXPECT_TRUE(receiver.queue.empty());
        undo();
    }
}

// Parameter 0 goes on naming the fixture's target during the loop, so a push that overlooked its
// chosen source would queue the wrong id.
TEST_F(PushTest, TheTargetComesFromFoundActionLocalOrParameterAsItsInteractionPart) {
    // A second object with the same table id, so interaction 3 exists on both and the queued
    // target id alone tells which object was used.
    sim::SimObject& other = lot.add(ObjectSpec{.guid = 0x5001});
    other.definition.words[7] = kTableId;
    // A found action is a pair: person data 53 holds its object and object data 20 its interaction
    // number. Bit 0x02 of byte 14 selects the pair.
    pusher.ensurePersonData()[53] = other.id;
    pusher.objectData[20] = 3;
    lot.frame().locals[2] = other.id;
    lot.frame().params[1] = other.id;
    // In order: the found action, local 2 and parameter 1. All three lead to the same object.
    for (const PushOperands& operands :
         {PushOperands(3).set(14, 0x02), PushOperands(3).set(1, 2).set(3, 0x02), PushOperands(3).set(1, 1)}) {
        ASSERT_TRUE(push(operands).branch);
        EXPECT_EQ(receiver.queue.back().target, other.id);
    }

    // A multi-tile object's interactions are on the part whose definition word 8 is the negated group number.
    sim::SimObject& named = lot.add(ObjectSpec{.guid = 0x5002, .multiTile = 1});
    // Parameter 0 will name the other part, while the table id is set on this one, so the push has
    // to move from the named part to this one.
    sim::SimObject& carrier = lot.add(ObjectSpec{.guid = 0x5003, .multiTile = 1});
    named.definition.words[8] = 5;
    // Definition words are unsigned, so -5 is stored as 65531 and has to be read back as signed to
    // match group number 5.
    carrier.definition.words[8] = static_cast<std::uint16_t>(-5);
    // Both parts get the same id in object data 19, which ties them together as one multi-tile
    // object.
    named.objectData[19] = carrier.objectData[19] = named.id;
    carrier.definition.words[7] = kTableId;
    lot.frame().params[0] = named.id;
    ASSERT_TRUE(push(PushOperands(3)).branch);
    EXPECT_EQ(receiver.queue.back().target, carrier.id);
}

// Byte 0 is 3 in all three pushes, so the 5 and the 4 in the queue prove that the other sources
// take precedence over it.
TEST_F(PushTest, TheNumberComesFromAnOperandObjectData20OrByte0) {
    // The rows differ in their action tree, so the check for 0x1011 shows that the number picked
    // the whole row and wasn't just copied into the entry.
    setTable({entryOf(3, 0x1010), entryOf(4, 0x1011), entryOf(5, 0x1012)});
    pusher.objectData[20] = 4;
    pusher.ensurePersonData()[53] = target.id;
    ASSERT_TRUE(push(PushOperands(3).set(3, 0x10).set(5, kLiteralOwner).set(6, 5)).branch);
    ASSERT_TRUE(push(PushOperands(3).set(14, 0x02)).branch);
    ASSERT_TRUE(push(PushOperands(3)).branch);
    std::vector<std::uint16_t> numbers;
    for (const auto& entry : receiver.queue)
        numbers.push_back(entry.index);
    // Entries of equal priority keep the order in which they were pushed, so the list reads like
    // the pushes above: literal 5, object data 4, byte 3.
    EXPECT_EQ(numbers, (std::vector<std::uint16_t>{5, 4, 3}));
    EXPECT_EQ(receiver.queue[1].actionTree, 0x1011);
}

// Choices 1, 2 and 3 stand for fixed priorities of 100, 20 and 50. Choice 0 takes the pusher's
// current priority from person data 33, here 70.
TEST_F(PushTest, PriorityByteGivesOrInheritsTheUrgency) {
    pusher.ensurePersonData()[33] = 70;
    const std::pair<std::uint8_t, std::int16_t> cases[] = {{1, 100}, {2, 20}, {3, 50}, {0, 70}};
    for (auto [choice, priority] : cases) {
        // Leaves the new entry alone at index 0, and keeps entries of earlier cases from affecting
        // where it goes.
        receiver.queue.clear();
        ASSERT_TRUE(push(PushOperands(3, choice)).branch);
        EXPECT_EQ(receiver.queue.at(0).priority, priority) << int{choice};
    }

    receiver.queue.clear();
    // A person whose own priority is 0 has nothing to pass on, so the push is refused with code 1
    // instead of queueing an entry of priority 0.
    pusher.ensurePersonData()[33] = 0;
    StepAnswer refused = push(PushOperands(3, 0));
    EXPECT_FALSE(refused.stopped);
    EXPECT_FALSE(refused.branch);
    EXPECT_EQ(reason(), 1);
    EXPECT_TRUE(receiver.queue.empty());

    // An object that is no person has nothing to inherit and pushes with priority 0.
    lot.setMe(target);
    // The same operands that were just refused for a person succeed here. Code 52 isn't checked,
    // since reason() reads the Zora, who is no longer me.
    ASSERT_TRUE(push(PushOperands(3, 0)).branch);
    EXPECT_EQ(receiver.queue.at(0).priority, 0);
    EXPECT_EQ(receiver.queue.at(0).pusher, target.id);
}

// Gives every source a distinct value, so an entry field filled from the wrong place shows up as a
// wrong number.
TEST_F(PushTest, TheEntryTakesItsFieldsFromTheOperandsTheTableAndThePusher) {
    ttab::Interaction entry = entryOf(3, 0x1010, 0, kAdultFlag | 0x10000);
    entry.attenuationCode = 2;
    entry.attenuationValue = 0.25f;
    setTable({entry});
    // The name is the text at index 3, the fourth in the list.
    lot.code.interactionTexts[{PrimitiveHarness::kCodeGroup, kTableId}] = {"", "", "", "Chat"};
    // Five parameters are set but an entry carries four arguments, so 14 must not appear in it.
    lot.frame().params = {target.id, 11, 12, 13, 14};
    lot.frame().locals[1] = 999; // no object has it
    // Temps 4 and 5 are the low and high halves of one 32-bit value: 0x1234 and 0x0056 make
    // 0x00561234. Temp 6 supplies the index 7 that goes with it.
    lot.thread.temps = {0, 0, 0, 0, 0x1234, 0x0056, 7, 0};
    // The carried flag is copied from the pusher's running interaction, so one has to exist before
    // the flag can be set.
    pusher.running.emplace();
    pusher.running->carriedFlag = true;

    PushOperands operands(3);
    // Byte 4 picks local 1, which holds 999, and not parameter 1, which holds 11. Bit 0x02 stays
    // clear in both flag bytes because there it would change where the target comes from.
    operands.set(3, 0x01 | 0x04 | 0x08).set(4, 1).set(14, 0x01 | 0x04 | 0x08 | 0x10);
    ASSERT_TRUE(push(operands).branch);
    const sim::QueuedInteraction& made = receiver.queue.at(0);
    EXPECT_EQ(made.target, target.id);
    EXPECT_EQ(made.targetCodeGroup, PrimitiveHarness::kCodeGroup);
    EXPECT_EQ(made.index, 3);
    EXPECT_EQ(made.actionTree, 0x1010);
    EXPECT_EQ(made.priority, 100);
    EXPECT_EQ(made.origin, 0);
    EXPECT_EQ(made.pusher, pusher.id);
    EXPECT_TRUE(made.runFlag);
    EXPECT_TRUE(made.atHead);
    EXPECT_TRUE(made.savedFlag);
    EXPECT_EQ(made.iconObject, 999);
    // The id is kept even though no object has it; this flag records that the lookup failed.
    EXPECT_TRUE(made.iconMissing);
    EXPECT_EQ(made.args, (std::array<std::int16_t, 4>{target.id, 11, 12, 13}));
    EXPECT_EQ(made.iconData, sim::iconDataOf(0x00561234, 7));
    EXPECT_TRUE(made.carriedFlag);
    EXPECT_EQ(made.tableFlags, kAdultFlag | 0x10000);
    EXPECT_EQ(made.tableValue, 2u);
    // 0.25 has an exact binary form, so an exact comparison of floats works here.
    EXPECT_EQ(made.tableWeight, 0.25f);
    EXPECT_FALSE(made.sub);
    EXPECT_EQ(made.name, "Chat");
    EXPECT_EQ(made.id, 1u);

    // Without the bits: no other object, no arguments, the icon index from byte 15 and the pusher's own flag.
    pusher.running->carriedFlag = false;
    // Same priority and not at the head, so this entry lands behind the first and is read from the
    // back.
    ASSERT_TRUE(push(PushOperands(3).set(15, 9)).branch);
    const sim::QueuedInteraction& plain = receiver.queue.back();
    EXPECT_EQ(plain.iconObject, 0);
    EXPECT_FALSE(plain.iconMissing);
    EXPECT_EQ(plain.args, (std::array<std::int16_t, 4>{}));
    EXPECT_EQ(plain.iconData, sim::iconDataOf(0, 9));
    EXPECT_FALSE(plain.carriedFlag);
    EXPECT_FALSE(plain.runFlag || plain.atHead || plain.savedFlag);
}

// Byte 0 is 0, so the number 3 can only have come from object data 20. An ordinary push has origin
// 0 and the pusher's id; this one has origin 2 and -1.
TEST_F(PushTest, AFoundActionIsPushedAsAutonomysOwn) {
    pusher.ensurePersonData()[53] = target.id;
    pusher.objectData[20] = 3;
    ASSERT_TRUE(push(PushOperands(0).set(14, 0x02)).branch);
    const sim::QueuedInteraction& made = receiver.queue.at(0);
    EXPECT_EQ(made.origin, 2);
    EXPECT_EQ(made.pusher, -1);
    EXPECT_TRUE(made.carriedFlag);
}

TEST_F(PushTest, TheTestClearsTheReportsAndAFailedTestRefuses) {
    // Stale values in the receiver's report fields. They must read 0 afterwards although
    // interaction 3 has no test tree yet, so the clearing doesn't depend on a test being run.
    for (std::size_t data : {6, 50, 101, 104})
        receiver.objectData[data] = 9;
    ASSERT_TRUE(push(PushOperands(3)).branch);
    for (std::size_t data : {6, 50, 101, 104})
        EXPECT_EQ(receiver.objectData[data], 0) << data;
    EXPECT_EQ(receiver.queue.at(0).startBits, 12u);
    EXPECT_TRUE(receiver.queue.at(0).startChecked);
    EXPECT_EQ(receiver.queue.at(0).startValue, 0);

    setTable({entryOf(3, 0x1010, 0x1001), entryOf(4, 0x1010, 0x1002)});
    // This test leaves 4 in the receiver's data 101, and the push copies it into the entry's
    // startValue. That shows the fields are cleared before the test runs, not after.
    addCheck(0x1001, {setMyData(101, 4)});
    // The last argument makes this test fail, so interaction 4 is refused with code 2 and the
    // queue stays at two entries.
    addCheck(0x1002, {setMyData(6, 1)}, false);
    ASSERT_TRUE(push(PushOperands(3)).branch);
    EXPECT_EQ(receiver.queue.at(1).startValue, 4);
    StepAnswer refused = push(PushOperands(4));
    EXPECT_FALSE(refused.stopped);
    EXPECT_FALSE(refused.branch);
    EXPECT_EQ(reason(), 2);
    EXPECT_EQ(receiver.queue.size(), 2u);
}

// Prepares a crowded queue or a running interaction directly, without going through the push whose
// limits are being tested.
class PushRoom : public PushTest {
protected:
    // Calls queueInteraction itself, so the limits on a push don't get in the way and a queue can
    // be filled right up to them.
    void fill(std::size_t count, bool sub = false, std::int16_t priority = 100) {
        for (std::size_t i = 0; i < count; ++i)
            sim::queueInteraction(receiver, entryFor(target.id, 3, priority, sub));
    }
    // The receiver runs interaction 5 of the target, whose flags say whether it takes sub-interactions.
    void runWithSubs(bool takes) {
        // Table flag 0x8000 makes interaction 4 a sub-interaction, 0x4000 on the running
        // interaction 5 lets it take some, and flag 4 makes interaction 6 run at once.
        setTable({entryOf(3, 0x1010), entryOf(4, 0x1010, 0, kAdultFlag | 0x8000),
                  entryOf(5, 0x1010, 0, kAdultFlag | (takes ? 0x4000 : 0)), entryOf(6, 0x1010, 0, kAdultFlag | 4)});
        receiver.running.emplace(entryFor(target.id, 5));
    }
};

// The limit of seven counts regular entries, and a push to the head is exempt from it.
TEST_F(PushRoom, SevenRegularEntriesRefuseAPushButNotOneAtTheHead) {
    fill(7);
    StepAnswer refused = push(PushOperands(3));
    EXPECT_FALSE(refused.branch);
    EXPECT_EQ(reason(), 3);
    EXPECT_EQ(receiver.queue.size(), 7u);

    ASSERT_TRUE(push(PushOperands(3, 2).set(3, 0x04)).branch);
    EXPECT_EQ(reason(), 0);
    ASSERT_EQ(receiver.queue.size(), 8u);
    EXPECT_EQ(receiver.queue.front().priority, 20);
    // The seven fillers took ids 1 to 7 and the refused push used none, so this entry gets 8.
    EXPECT_EQ(receiver.queue.front().id, 8u);
    EXPECT_EQ(receiver.personData->at(72), 1); // the first regular entry is at the head
}

// Sub-interactions have their own limit of five and their own code, 4.
TEST_F(PushRoom, FiveSubInteractionsRefuseWithCode4) {
    runWithSubs(true);
    fill(5, true);
    fill(6);
    EXPECT_FALSE(push(PushOperands(4)).branch);
    EXPECT_EQ(reason(), 4);
    // Takes a regular entry off the back and a sub-interaction off the front. Four
    // sub-interactions remain, so the next push is the fifth, as person data 26 then shows.
    receiver.queue.pop_back();
    receiver.queue.erase(receiver.queue.begin());
    ASSERT_TRUE(push(PushOperands(4)).branch);
    EXPECT_EQ(receiver.personData->at(26), 5);
}

// 4 and 60 entries make 64, the limit for the whole queue. Going to the head, which gets past the
// limit of seven, doesn't help here; interaction 6 needs no place in the queue and still runs.
TEST_F(PushRoom, SixtyFourEntriesRefuseAnythingButARunAtOnce) {
    runWithSubs(true);
    // Logs when it runs, so the log's size counts the runs.
    addTree(0x1010, chain("action", {instructionOf(kLogOpcode, {})}));
    fill(4, true);
    fill(60);
    EXPECT_FALSE(push(PushOperands(3).set(3, 0x04)).branch);
    EXPECT_EQ(reason(), 3);
    ASSERT_TRUE(push(PushOperands(6)).branch);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(receiver.queue.size(), 64u);
}

// Code 6 covers both cases: a running interaction without flag 0x4000, and none running at all.
TEST_F(PushRoom, ASubInteractionNeedsARunningInteractionThatTakesIt) {
    runWithSubs(false);
    EXPECT_FALSE(push(PushOperands(4)).branch);
    EXPECT_EQ(reason(), 6);
    receiver.running.reset();
    EXPECT_FALSE(push(PushOperands(4)).branch);
    EXPECT_EQ(reason(), 6);
    runWithSubs(true);
    ASSERT_TRUE(push(PushOperands(4)).branch);
    EXPECT_TRUE(receiver.queue.at(0).sub);
    EXPECT_EQ(receiver.personData->at(77), 4);
    EXPECT_EQ(receiver.personData->at(78), target.id);
}

// The push has priority 50. The cut starts at the first less urgent entry, number 8 with 20, and
// takes everything behind it, so number 9 goes too despite its 100.
TEST_F(PushRoom, ALessUrgentTailMakesRoomAndTheSummaryFollows) {
    sim::queueInteraction(receiver, entryFor(target.id, 7, 100));
    sim::queueInteraction(receiver, entryFor(target.id, 8, 20));
    sim::queueInteraction(receiver, entryFor(target.id, 9, 100));
    ASSERT_TRUE(push(PushOperands(3, 3)).branch);
    ASSERT_EQ(receiver.queue.size(), 2u);
    EXPECT_EQ(receiver.queue[0].index, 7);
    EXPECT_EQ(receiver.queue[1].index, 3);
    // Three ids went to the entries queued above. Dropping two of them doesn't free their ids.
    EXPECT_EQ(receiver.queue[1].id, 4u);
    EXPECT_EQ(receiver.personData->at(45), 7);

    ASSERT_TRUE(push(PushOperands(3, 2).set(3, 0x04)).branch);
    EXPECT_EQ(receiver.queue[0].id, 5u);
    // Person data 45 follows the entry at the front: it was 7 and becomes 3 once the new entry is
    // placed ahead.
    EXPECT_EQ(receiver.personData->at(45), 3);
    EXPECT_EQ(receiver.personData->at(79), target.id);
}

// Gives a second Zora a waiting entry with link id 40 whose next id is 41. Global 36 holds the
// next link id to hand out, here 100.
class PushLinks : public PushRoom {
protected:
    PushLinks() : partnerZora(zora()) {
        sim::QueuedInteraction waiting = entryFor(target.id, 3);
        setLink(waiting, 40, 41);
        sim::queueInteraction(partnerZora, waiting);
        lot.vm.globals[36] = 100;
    }
    std::int16_t partnerNext() const { return partnerZora.queue.at(0).link.values[1]; }
    // Links to the literal link id and writes the own link id into local 3.
    static PushOperands linking(std::uint8_t number, std::uint8_t link, bool writeOwn = false) {
        // Bit 0x40 of byte 3 asks for the link and 0x80 for writing the own id back. The id to
        // join is the operand at byte 8, and the place for the own id is the one at byte 11.
        return PushOperands(number)
            .set(3, writeOwn ? 0xC0 : 0x40)
            .set(8, kLiteralOwner)
            .set(9, link)
            .set(11, kLocalOwner)
            .set(12, 3);
    }

    sim::SimObject& partnerZora;
};

// The new entry is spliced in behind the partner: 40 to 41 becomes 40 to 100 to 41. Handing out
// the id moves global 36 on to 101.
TEST_F(PushLinks, ALinkJoinsThePartnersRingAndTheOwnIdIsWritten) {
    ASSERT_TRUE(push(linking(3, 40, true)).branch);
    const sim::QueuedInteraction& made = receiver.queue.at(0);
    EXPECT_EQ(made.link.values[0], 100);
    EXPECT_EQ(made.link.values[1], 41);
    EXPECT_EQ(partnerNext(), 100);
    EXPECT_EQ(lot.frame().locals[3], 100);
    EXPECT_EQ(lot.vm.globals[36], 101);

    // Without a partner the own link id makes a ring of one.
    ASSERT_TRUE(push(linking(3, 0, true)).branch);
    EXPECT_EQ(receiver.queue.at(1).link.values[0], 101);
    EXPECT_EQ(receiver.queue.at(1).link.values[1], 101);
    EXPECT_EQ(lot.frame().locals[3], 101);
}

// Link id 0 and an id no entry has both leave the push itself successful. The counter stays at
// 100, so no id is used up.
TEST_F(PushLinks, NoOrAnUnknownLinkIdLinksNothing) {
    for (std::uint8_t link : {0, 77}) {
        ASSERT_TRUE(push(linking(3, link)).branch);
        EXPECT_EQ(receiver.queue.back().link.values[0], 0) << int{link};
        EXPECT_EQ(partnerNext(), 41);
    }
    EXPECT_EQ(lot.vm.globals[36], 100);
}

// The refusal has to come before any linking. Otherwise the partner would point to an entry that
// was never queued, and an id would be spent on it.
TEST_F(PushLinks, ARefusedPushLeavesThePartnersRingAlone) {
    runWithSubs(false);
    // A value no push would write, so an unwanted write to the local shows.
    lot.frame().locals[3] = -1;
    EXPECT_FALSE(push(linking(4, 40, true)).branch);
    EXPECT_EQ(reason(), 6);
    EXPECT_EQ(partnerNext(), 41);
    EXPECT_EQ(lot.frame().locals[3], -1);
    EXPECT_EQ(lot.vm.globals[36], 100);
}

// The target's interaction 6 runs at once (flag 4); its action tree 0x1020 notes its run.
class PushAtOnce : public PushTest {
protected:
    PushAtOnce() {
        setTable({entryOf(6, 0x1020, 0, kAdultFlag | 4)});
        addTree(0x1020, chain("at once", {instructionOf(kLogOpcode, {})}));
        // Called while the action tree runs. It notes the state first and then overwrites the
        // temps with 55, so the tests can tell whether the push puts the old temps back.
        duringRun = [this](sim::vm_detail::Execution& run) {
            seen.push_back({run.thread.temps[0], receiver.personData->at(33), receiver.personData->at(166),
                            receiver.running && receiver.running->runFlag,
                            receiver.running && receiver.running->carriedFlag});
            run.thread.temps.fill(55);
            // Calling an empty std::function throws, and most tests leave this one unset.
            if (alsoDuring) alsoDuring(run);
        };
    }

    struct Seen {
        std::int16_t temp0;
        std::int16_t priority;
        std::int16_t runFlag;
        bool runningRunFlag;
        bool runningCarried;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    std::function<void(sim::vm_detail::Execution&)> alsoDuring;
};

// The pusher's temps hold 1 and the receiver's 2, so the recorded 2 shows whose thread ran the
// tree. Priority 100 and the run flag apply during the run only; afterwards person data 33 is 7
// again and 166 is 0.
TEST_F(PushAtOnce, RunsTheActionTreeNowForAnotherZoraOnItsOwnThread) {
    lot.thread.temps.fill(1);
    receiver.thread.temps.fill(2);
    receiver.ensurePersonData()[33] = 7;
    receiver.running.emplace(entryFor(target.id, 3));
    receiver.running->id = 5;
    lot.frame().params = {target.id, 11, 12, 13};
    ASSERT_TRUE(push(PushOperands(6, 1).set(3, 0x08).set(14, 0x01)).branch);

    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(receiver.id) + "<-" + std::to_string(target.id)}));
    EXPECT_EQ(params.at(0), (std::vector<std::int16_t>{target.id, 11, 12, 13}));
    EXPECT_EQ(seen, (std::vector<Seen>{{2, 100, 1, true, false}}));
    EXPECT_TRUE(receiver.queue.empty());
    EXPECT_EQ(receiver.personData->at(33), 7);
    EXPECT_EQ(receiver.personData->at(166), 0);
    EXPECT_FALSE(receiver.running->runFlag);
    EXPECT_EQ(receiver.thread.temps, (std::array<std::int16_t, 8>{2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(lot.thread.temps, (std::array<std::int16_t, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
}

// When the receiver is me, the tree uses the thread already executing, so it sees 1 and not the 2
// stored on the Zora.
TEST_F(PushAtOnce, RunsOnTheRunningThreadWhenTheZoraIsMe) {
    lot.setMe(receiver);
    lot.thread.temps.fill(1);
    receiver.thread.temps.fill(2);
    ASSERT_TRUE(push(PushOperands(6)).branch);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].temp0, 1);
    EXPECT_EQ(lot.thread.temps, (std::array<std::int16_t, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(PushAtOnce, ARunningInteractionReplacedDuringTheRunKeepsItsFlags) {
    receiver.running.emplace(entryFor(target.id, 3));
    receiver.running->id = 5;
    // Stands in for a change of running interaction during the run: id 5 becomes 9 with its own
    // run flag set. The push may take back only what it set on id 5.
    alsoDuring = [this](sim::vm_detail::Execution&) {
        receiver.running->id = 9;
        receiver.running->runFlag = true;
    };
    ASSERT_TRUE(push(PushOperands(6).set(3, 0x08)).branch);
    EXPECT_TRUE(receiver.running->runFlag);
}

TEST_F(PushAtOnce, ABusyOrRefusingRunIsRefusedWithCode6) {
    // The action tree pushes the same interaction at once while it runs.
    std::vector<std::int16_t> nested;
    alsoDuring = [this, &nested](sim::vm_detail::Execution&) {
        if (!nested.empty()) return;
        StepAnswer inner = push(PushOperands(6));
        // The code has to be read right here, because the outer push sets it back to 0 when it
        // succeeds.
        nested = {inner.stopped, inner.branch, reason()};
    };
    ASSERT_TRUE(push(PushOperands(6)).branch);
    EXPECT_EQ(nested, (std::vector<std::int16_t>{0, 0, 6}));
    EXPECT_EQ(log.size(), 1u);
    alsoDuring = {};
    ASSERT_TRUE(push(PushOperands(6)).branch); // the mark went with the run
    EXPECT_EQ(log.size(), 2u);
    log.clear();

    // The test passes once and fails when it runs again just before the run.
    int tests = 0;
    // Passes on the first call and fails from the second on, which separates the check made when
    // pushing from the one made just before the run.
    lot.vm.hooks.primitives[15] = [&tests](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) {
        return ++tests < 2;
    };
    setTable({entryOf(6, 0x1020, 0x1001, kAdultFlag | 4)});
    addTree(0x1001, chain("test", {instructionOf(15, {})}));
    EXPECT_FALSE(push(PushOperands(6)).branch);
    EXPECT_EQ(tests, 2);
    // A test that fails at the second check gives code 6, where a failure at the first gives 2.
    EXPECT_EQ(reason(), 6);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(receiver.queue.empty());
}

// An unknown primitive or a missing tree stops the pusher's run. A wait or an error exit inside
// the tree doesn't: the push branches true and the receiver keeps the note.
TEST_F(PushAtOnce, FailuresStopTheRunOrAreNotedOnTheZora) {
    receiver.ensurePersonData()[33] = 7;
    addTree(0x1020, chain("unsupported", {instructionOf(200, {})}));
    StepAnswer unsupported = push(PushOperands(6));
    EXPECT_TRUE(unsupported.stopped);
    EXPECT_EQ(unsupported.outcome, Outcome::unsupported);
    EXPECT_EQ(unsupported.message, "interaction run at once: primitive not implemented");
    EXPECT_EQ(unsupported.detail, "0x00C8");
    // The receiver's own priority comes back even when the run ends in a stop.
    EXPECT_EQ(receiver.personData->at(33), 7);

    lot.code.behaviors.clear();
    StepAnswer missing = push(PushOperands(6));
    EXPECT_EQ(missing.outcome, Outcome::missingCode);
    EXPECT_EQ(missing.message, "interaction run at once: BHAV not found");

    // Makes the sleep primitive ask for 3 ticks. A tree run at once can't wait, so this ends it
    // with a note.
    lot.vm.hooks.sleepTicks = [](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) { return 3; };
    addTree(0x1020, chain("waits", {instructionOf(0, {})}));
    ASSERT_TRUE(push(PushOperands(6)).branch);
    EXPECT_EQ(receiver.error, "an interaction run at once waited in 0x7F000001 0x1020 at 0");

    receiver.error.reset(); // a Zora with a failure note runs nothing more at once
    addTree(0x1020, chain("fails", {instructionOf(kLogOpcode, {})}, bhav::kErrorExit));
    ASSERT_TRUE(push(PushOperands(6)).branch);
    EXPECT_EQ(receiver.error, "reached an error exit  in 0x7F000001 0x1020 at 0");
    EXPECT_TRUE(receiver.queue.empty());

    // The mark went with the stopped runs: a working tree runs again.
    receiver.error.reset();
    addTree(0x1020, chain("works", {instructionOf(kLogOpcode, {})}));
    log.clear();
    ASSERT_TRUE(push(PushOperands(6)).branch);
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
} // namespace wrn::test
