/*
 * Follows a queued interaction from the start check to its running action tree. The check applies
 * the table entry's rules and its test tree and records the result in the queued entry;
 * startRunning then turns an entry into the Zora's running interaction. Idle for Input joins the
 * two: it decides whether to stop waiting, picks an entry, checks it and answers wait, start or
 * nothing to do. Most tests call these steps directly, and the last one goes through the run loop.
 * The fixtures share one Zora, one target and one frame, so tests that loop over cases reset what
 * a previous pass changed.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_queue_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using Kind = sim::vm_detail::Execution::IdleAnswer::Kind;

// Most tests call the handler directly, where this number just fills the instruction; in the run
// loop test it is what leads to Idle for Input.
constexpr std::uint16_t kIdleOpcode = 17;

// A Zora and the harness's target, whose table 200 holds the entries the test sets.
class StartCheck : public QueueTest {
protected:
    StartCheck() : actorZora(zora()) {}

    // `passed` stays false when the run stops before the check returns, so look at `answer` to
    // tell a stop from a refusal.
    struct Checked {
        StepAnswer answer;
        bool passed = false;
        sim::QueuedInteraction entry;
    };
    // The entry is taken by value: the check writes its record into this copy, which goes back in
    // the result. The caller's entry stays as it was and can be checked again with another origin.
    Checked check(sim::QueuedInteraction entry) {
        Checked checked;
        checked.answer = as(actorZora, [&](sim::vm_detail::Execution& run, StepAnswer&) {
            checked.passed = sim::vm_detail::passesStartCheck(run, actorZora, target, entry);
        });
        checked.entry = entry;
        return checked;
    }

    sim::SimObject& actorZora;
};

// `bits` and `value` are the record expected in the entry after the check.
struct StartCase {
    const char* what;
    std::uint32_t flags;
    std::uint16_t testTree; // 0x1001 returns true, 0x1002 false after setting object data 6, 50 and 101
    std::uint8_t origin;
    bool passes;
    std::uint32_t bits;
    std::int16_t value;
};

// A pass records 12, which is 4 and 8; a refusal by the rules leaves 4 alone. In those cases the
// value is 0 although tree 0x1001 would have set 4, so the tree wasn't run. The failing tree gives
// 4, 16 and 8192 and its value 3.
TEST_F(StartCheck, RulesAndTheTestTreeDecideAndAreRecorded) {
    addCheck(0x1001, {setMyData(101, 4)});
    addCheck(0x1002, {setMyData(6, 1), setMyData(50, 1), setMyData(101, 3)}, false);
    const StartCase cases[] = {
        {"no test tree", kAdultFlag, 0, 1, true, 12, 0},
        {"passing tree", kAdultFlag, 0x1001, 1, true, 12, 4},
        {"failing tree", kAdultFlag, 0x1002, 1, false, 4 | 16 | 8192, 3},
        {"wrong age", 0x10, 0x1001, 1, false, 4, 0},
        {"debug entry without the mark", kAdultFlag | 0x80, 0x1001, 1, false, 4, 0},
        {"refused by global 35", kAdultFlag | 0x20000, 0x1001, 1, false, 4, 0},
    };
    // Set for all cases, yet it refuses just the entry that carries flag 0x20000.
    lot.vm.globals[35] = 1;
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        setTable({entryOf(3, 10, c.testTree, c.flags)});
        // Stale 9s show that the cells are cleared before the tree runs: without a test tree, the
        // recorded value is 0 and not the 9 left in cell 101.
        for (std::size_t data : {6, 50, 101, 104})
            actorZora.objectData[data] = 9;
        sim::QueuedInteraction entry = entryFor(target.id, 3);
        entry.origin = c.origin;
        // An old value the check has to overwrite, even when it refuses the entry.
        entry.startValue = 7;
        Checked checked = check(entry);
        EXPECT_FALSE(checked.answer.stopped);
        EXPECT_EQ(checked.passed, c.passes);
        EXPECT_EQ(checked.entry.startBits, c.bits);
        EXPECT_TRUE(checked.entry.startChecked);
        EXPECT_EQ(checked.entry.startValue, c.value);
        EXPECT_EQ(actorZora.objectData[104], 0);
    }
}

// With nothing to check against, the entry passes and nothing is recorded: startChecked stays
// false, the value stays 7 and object data 50 keeps its 9. A table that lacks entry 3 also lets it
// pass.
TEST_F(StartCheck, WithoutATableOrEntryEverythingPasses) {
    sim::QueuedInteraction entry = entryFor(target.id, 3);
    entry.startValue = 7;
    actorZora.objectData[50] = 9;
    Checked checked = check(entry);
    EXPECT_TRUE(checked.passed);
    EXPECT_FALSE(checked.entry.startChecked);
    EXPECT_EQ(checked.entry.startValue, 7);
    EXPECT_EQ(actorZora.objectData[50], 9);
    setTable({entryOf(4, 10, 0, 0)});
    EXPECT_TRUE(check(entry).passed);
}

// The entry with flag 0x80 needs both the mark on the target and the World's switch at origin 1,
// and is refused at origin 2 even with both. A busy target, object data 25, refuses the plain
// entry at origin 2 but not at origin 0.
TEST_F(StartCheck, TheMarkAndABusyTargetDependOnTheOrigin) {
    setTable({entryOf(3, 10, 0, kAdultFlag | 0x80), entryOf(4, 10)});
    sim::QueuedInteraction debugEntry = entryFor(target.id, 3);
    debugEntry.origin = 1;
    target.shiftClickShown = true;
    EXPECT_FALSE(check(debugEntry).passed); // the World's switch is off
    lot.world.testingCheats = 1;
    EXPECT_TRUE(check(debugEntry).passed);
    debugEntry.origin = 2;
    EXPECT_FALSE(check(debugEntry).passed);

    target.objectData[25] = 1;
    sim::QueuedInteraction plain = entryFor(target.id, 4);
    plain.origin = 2;
    EXPECT_FALSE(check(plain).passed);
    plain.origin = 0;
    // Switched off again so that the pass below can't be owed to it.
    lot.world.testingCheats = 0;
    EXPECT_TRUE(check(plain).passed);
}

// The tree runs with the Zora as me, the target as stack object and the entry's args as
// parameters, and it can see which table entry is being tested.
TEST_F(StartCheck, TheTestTreeRunsAsACheckOnTheZora) {
    setTable({entryOf(3, 10, 0x1001)});
    std::optional<std::uint32_t> tested;
    std::int16_t me = 0;
    duringRun = [&](sim::vm_detail::Execution& run) {
        me = run.me().id;
        if (run.testedInteraction) tested = run.testedInteraction->number;
        // Overwrites the temps during the run; the Zora's own must read 1 to 8 again afterwards.
        run.thread.temps.fill(55);
    };
    addCheck(0x1001, {instructionOf(kLogOpcode, {})});
    actorZora.thread.temps = {1, 2, 3, 4, 5, 6, 7, 8};
    sim::QueuedInteraction entry = entryFor(target.id, 3);
    entry.args = {4, 5, 6, 7};
    EXPECT_TRUE(check(entry).passed);
    EXPECT_EQ(me, actorZora.id);
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(actorZora.id) + "<-" + std::to_string(target.id)}));
    EXPECT_EQ(params.at(0), (std::vector<std::int16_t>{4, 5, 6, 7}));
    EXPECT_EQ(tested, 3u);
    EXPECT_EQ(actorZora.thread.temps, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Unlike a "queue skipped" tree, a test tree that sleeps or reaches an error exit stops the run
// that asked, since it has given no answer to act on.
TEST_F(StartCheck, TestTreesThatWaitOrFailStopTheRun) {
    lot.vm.hooks.sleepTicks = [](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) { return 3; };
    setTable({entryOf(3, 10, 0x1001)});
    addTree(0x1001, chain("waits", {instructionOf(0, {})}));
    StepAnswer waited = check(entryFor(target.id, 3)).answer;
    EXPECT_TRUE(waited.stopped);
    EXPECT_EQ(waited.outcome, Outcome::unsupported);
    EXPECT_EQ(waited.message, "interaction test tree waited");
    EXPECT_EQ(waited.detail, "0x1001");

    addTree(0x1001, chain("fails", {setMyData(20, 1)}, bhav::kErrorExit));
    StepAnswer failed = check(entryFor(target.id, 3)).answer;
    EXPECT_TRUE(failed.stopped);
    EXPECT_EQ(failed.outcome, Outcome::error);
    EXPECT_EQ(failed.message, "interaction test tree: reached an error exit");
}

struct IconCase {
    const char* what;
    std::int16_t iconKind;
    std::int16_t iconObject;
    bool iconMissing;
    std::int16_t shown;
};

// The icon object is chosen in order: a nonzero iconKind (5), else iconObject (6) unless it is
// missing, else the entry's target (21).
TEST_F(StartCheck, StartingMakesTheRunningInteractionOnceAndShowsIt) {
    const IconCase cases[] = {
        {"icon object", 5, 6, false, 5},
        {"other object", 0, 6, false, 6},
        {"other object missing", 0, 6, true, 21},
        {"target", 0, 0, false, 21},
    };
    std::span<std::int16_t> globals(lot.vm.globals);
    const sim::QueuedInteraction* made = nullptr;
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::QueuedInteraction entry = entryFor(21, 3);
        entry.iconKind = c.iconKind;
        entry.iconObject = c.iconObject;
        entry.iconMissing = c.iconMissing;
        // Read with the low byte first: 01 02 03 04 becomes guid 0x04030201, and 0A 0B becomes
        // value 0x0B0A.
        entry.iconData = {0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0, 0};
        entry.name = c.what;
        (*actorZora.personData)[71] = (*actorZora.personData)[110] = 1;
        // Set, like the two person data cells above, so that startRunning can be seen to clear it.
        actorZora.interactionFlag = true;
        sim::vm_detail::startRunning(actorZora, entry, globals);
        ASSERT_TRUE(actorZora.running);
        EXPECT_FALSE(actorZora.interactionFlag);
        // From the second pass on, the existing object must be filled again and not replaced, so
        // pointers to the running interaction stay good.
        if (made) {
            EXPECT_EQ(actorZora.running.get(), made);
        }
        made = actorZora.running.get();
        EXPECT_EQ(actorZora.running->name, c.what);
        EXPECT_EQ(actorZora.actionText, c.what);
        EXPECT_EQ(actorZora.actionIcon.object, c.shown);
        EXPECT_EQ(actorZora.actionIcon.guid, 0x04030201u);
        EXPECT_EQ(actorZora.actionIcon.value, 0x0B0Au);
        EXPECT_EQ((*actorZora.personData)[71], 0);
        EXPECT_EQ((*actorZora.personData)[110], 0);
    }
}

// Global 36 supplies the next link id. The entry gets it as both its own id and the next one, and
// the global moves on by one: 7 gives a link of 7 to 7 and leaves 8. A global of 0 gives 1, so 0
// isn't used as an id.
TEST_F(StartCheck, StartingGivesAnUnlinkedEntryARingOfOne) {
    std::span<std::int16_t> globals(lot.vm.globals);
    struct Case {
        std::int16_t global;
        std::int16_t id;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {7, 7}};
    for (const Case& c : cases) {
        lot.vm.globals[36] = c.global;
        sim::vm_detail::startRunning(actorZora, entryFor(21, 3), globals);
        EXPECT_EQ(actorZora.running->link.values[0], c.id);
        EXPECT_EQ(actorZora.running->link.values[1], c.id);
        EXPECT_EQ(lot.vm.globals[36], c.id + 1);
    }
    // An entry that is already linked keeps its ring and takes no number, so the global still
    // holds the 8 left by the last case.
    sim::QueuedInteraction linked = entryFor(21, 3);
    setLink(linked, 40, 41);
    sim::vm_detail::startRunning(actorZora, linked, globals);
    EXPECT_EQ(actorZora.running->link.values[1], 41);
    EXPECT_EQ(lot.vm.globals[36], 8);
}

// Idle for Input on a Zora whose target passes interaction 3 and refuses interaction 4 (wrong age).
class IdleForInput : public StartCheck {
protected:
    // Parameter 1 is the countdown, starting at 3, and person data 33 is the priority an entry
    // must exceed to end the idling. The skip target is given the same table number, so its
    // entries are checked against the same rules.
    IdleForInput() {
        setTable({entryOf(3, 10), entryOf(4, 10, 0, 0x10), entryOf(5, 10, 0, kAdultFlag | 0x8000)});
        skipTarget = &objectWithSkipTree(0x1001);
        skipTarget->definition.words[7] = kTableId;
        addSkipTree(0x1001);
        lot.frame().params = {0, 3, 0, 0};
        (*actorZora.personData)[33] = 50;
    }

    // Idle for Input with the counter in parameter 1 and bytes 2 and 3 as given.
    StepAnswer idle(std::uint8_t byte2 = 1, std::uint8_t byte3 = 0, bool subMode = false, std::int16_t counter = 1) {
        // The counter's parameter number goes into bytes 0 and 1, low byte first. Converting to
        // unsigned beforehand makes -1 two bytes of 0xFF.
        auto number = static_cast<std::uint16_t>(counter);
        bhav::Instruction instruction =
            instructionOf(kIdleOpcode, {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                                        byte2, byte3, static_cast<std::uint8_t>(subMode ? 1 : 0)});
        return as(actorZora, [&](sim::vm_detail::Execution& run, StepAnswer&) {
            // Assigned when the handler returns, so after a stopped run this still holds the
            // previous answer.
            answer = sim::vm_detail::idleForInput(run, instruction, lot.frame());
        });
    }
    // A cancelled running interaction is one of the reasons to stop idling, whatever is queued.
    void runCancelled() {
        actorZora.running = entryFor(target.id, 3);
        actorZora.running->cancelled = true;
    }
    bool stopsIdling() const { return (actorZora.objectData[8] & 0x40) != 0; }

    sim::vm_detail::Execution::IdleAnswer answer;
    sim::SimObject* skipTarget = nullptr;
};

// The frame has four parameters, so 4 is the first number past the end and -1 lies below the
// start.
TEST_F(IdleForInput, ANonPersonOrABadCounterStops) {
    sim::SimObject& object = lot.add(ObjectSpec{});
    lot.setMe(object);
    StepAnswer stopped = lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) {
        sim::vm_detail::idleForInput(run, instructionOf(kIdleOpcode, {}), lot.frame());
    });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.outcome, Outcome::unsupported);
    EXPECT_EQ(stopped.message, "Idle for Input on an object that is not a person");
    for (std::int16_t counter : {4, -1}) {
        StepAnswer bad = idle(1, 0, false, counter);
        EXPECT_TRUE(bad.stopped);
        EXPECT_EQ(bad.outcome, Outcome::error);
        EXPECT_EQ(bad.message, "stack number out of range");
        EXPECT_EQ(bad.detail, std::to_string(counter));
    }
}

// The counter goes 3, 2, 1, 0 over three waits, and the fourth call finds 0 and answers that there
// is nothing to do. The queued entry stays, since its 50 merely equals person data 33.
TEST_F(IdleForInput, WithNothingToStopForItCountsDown) {
    sim::queueInteraction(actorZora, entryFor(target.id, 3, 50)); // not above person data 33
    // Bit 0x01 is there to show that the end of the countdown clears 0x40 and nothing else: 0x41
    // becomes 0x01.
    actorZora.objectData[8] = 0x41;
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(idle().stopped);
        EXPECT_EQ(answer.kind, Kind::wait);
    }
    EXPECT_EQ(lot.frame().params[1], 0);
    EXPECT_EQ(actorZora.objectData[8], 0x41);
    idle();
    EXPECT_EQ(answer.kind, Kind::nothingToDo);
    EXPECT_EQ(actorZora.objectData[8], 0x01);
    EXPECT_EQ(actorZora.queue.size(), 1u);
    // A more urgent entry, or a cancelled running one, stops the idling unless person data 71 holds it.
    lot.frame().params[1] = 3;
    runCancelled();
    (*actorZora.personData)[71] = 1;
    idle();
    EXPECT_EQ(answer.kind, Kind::wait);
}

// One reason to stop and at most one entry; `kind` and `left` are the expected answer and queue
// size.
struct StopCase {
    const char* what;
    std::uint8_t byte2;
    std::uint8_t byte3;
    std::uint16_t index; // of the one regular entry queued; 0 for none
    bool ranInteraction;
    bool atHead;
    bool flag; // me's interaction flag
    Kind kind;
    std::size_t left; // entries left in the queue
};

// The running interaction is cancelled in each case, so the idling should stop and what varies is
// whether an entry may start. Byte 2 or byte 3 must be set; right after an interaction, the entry
// must also be at the head and me's flag clear. A failing entry is removed and the answer is to
// wait.
TEST_F(IdleForInput, WhenItShouldStopItStartsAPassingEntry) {
    const StopCase cases[] = {
        {"passing entry", 1, 0, 3, false, false, false, Kind::start, 0},
        {"byte 3 alone", 0, 1, 3, false, false, false, Kind::start, 0},
        {"bytes 2 and 3 clear", 0, 0, 3, false, false, false, Kind::nothingToDo, 1},
        {"nothing queued", 1, 0, 0, false, false, false, Kind::nothingToDo, 0},
        {"after an interaction, not at the head", 1, 0, 3, true, false, false, Kind::nothingToDo, 1},
        {"after an interaction, at the head", 1, 0, 3, true, true, false, Kind::start, 0},
        {"after an interaction, at the head, me's flag set", 1, 0, 3, true, true, true, Kind::nothingToDo, 1},
        {"me's flag set without an interaction before", 1, 0, 3, false, true, true, Kind::start, 0},
        {"failing entry", 1, 0, 4, false, false, false, Kind::wait, 0},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A start zeroes the counter and each pass sets the 0x40 bit, so both are put back along
        // with the queue and flags before the next case.
        actorZora.queue.clear();
        actorZora.objectData[8] = 0;
        lot.frame().params[1] = 3;
        lot.frame().ranInteraction = c.ranInteraction;
        actorZora.interactionFlag = c.flag;
        runCancelled();
        if (c.index != 0) {
            sim::QueuedInteraction entry = entryFor(target.id, c.index);
            entry.atHead = c.atHead;
            sim::queueInteraction(actorZora, entry);
        }
        EXPECT_FALSE(idle(c.byte2, c.byte3).stopped);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_TRUE(stopsIdling());
        EXPECT_EQ(actorZora.queue.size(), c.left);
        // Cleared whatever the answer, so the stricter rule holds for a single call.
        EXPECT_FALSE(lot.frame().ranInteraction);
        if (c.kind == Kind::start) {
            EXPECT_EQ(answer.interaction.index, c.index);
            EXPECT_FALSE(answer.continues);
            // Starting ends the countdown at once; with the other answers the counter keeps its 3,
            // even when waiting.
            EXPECT_EQ(lot.frame().params[1], 0);
        } else {
            EXPECT_EQ(lot.frame().params[1], 3);
        }
    }
}

// The sub-interaction has the higher priority (90) and stands first, but the regular entry with 60
// above 50 is the one started. Cell 45 drops to 0 because no regular entry is left.
TEST_F(IdleForInput, AMoreUrgentEntryStopsTheIdling) {
    sim::queueInteraction(actorZora, entryFor(target.id, 5, 90, true));
    sim::queueInteraction(actorZora, entryFor(target.id, 3, 60));
    idle();
    EXPECT_EQ(answer.kind, Kind::start);
    EXPECT_EQ(answer.interaction.index, 3); // the first regular entry, behind a sub-interaction
    EXPECT_EQ(answer.interaction.id, 2u);
    EXPECT_EQ(ids(actorZora), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ((*actorZora.personData)[45], 0);
}

// Sub mode passes over the regular entry at the front and starts the sub-interaction without
// regard to bytes 2 and 3 or to a priority above person data 33. With none that passes, it answers
// at once that there is nothing to do and doesn't wait.
TEST_F(IdleForInput, SubModeStartsAPassingSubInteraction) {
    idle(1, 0, true);
    EXPECT_EQ(answer.kind, Kind::nothingToDo);
    sim::queueInteraction(actorZora, entryFor(target.id, 3, 50));
    sim::queueInteraction(actorZora, entryFor(target.id, 5, 50, true));
    idle(0, 0, true, 9); // the counter isn't read in sub mode
    EXPECT_EQ(answer.kind, Kind::start);
    EXPECT_TRUE(answer.continues);
    EXPECT_EQ(answer.interaction.index, 5);
    EXPECT_EQ((*actorZora.personData)[26], 0);
    EXPECT_EQ(ids(actorZora), (std::vector<std::uint32_t>{1}));
    // Table entry 4 is refused for age, so this sub-interaction can't start.
    sim::queueInteraction(actorZora, entryFor(target.id, 4, 50, true));
    idle(0, 0, true);
    EXPECT_EQ(answer.kind, Kind::nothingToDo);
}

// The entry is discarded without starting anything, and the Zora goes on waiting.
TEST_F(IdleForInput, AnEntryWhoseTargetWentVanishes) {
    sim::SimObject& gone = lot.add(ObjectSpec{});
    sim::queueInteraction(actorZora, entryFor(gone.id, 3, 60));
    lot.world.remove(gone);
    idle();
    EXPECT_EQ(answer.kind, Kind::wait);
    EXPECT_TRUE(actorZora.queue.empty());
    EXPECT_TRUE(log.empty());
}

// The other Zora's entry names table entry 3, which isn't the refused one, but goes because it is
// linked to the failing entry. The log fixes the order: the partner's skip run comes before the
// failing entry's own.
TEST_F(IdleForInput, AFailingEntryDropsItsPartnersAndIsPassedOver) {
    sim::SimObject& other = zora();
    sim::queueInteraction(other, entryFor(skipTarget->id, 3));
    sim::QueuedInteraction failing = entryFor(skipTarget->id, 4, 60);
    setLink(failing, 50, 51);
    setLink(other.queue[0], 51, 50);
    sim::queueInteraction(actorZora, failing);
    idle();
    EXPECT_EQ(answer.kind, Kind::wait);
    EXPECT_TRUE(actorZora.queue.empty());
    EXPECT_TRUE(other.queue.empty());
    std::string skip = std::to_string(skipTarget->id) + "<-";
    EXPECT_EQ(log, (std::vector<std::string>{skip + std::to_string(other.id), skip + std::to_string(actorZora.id)}));
}

// The whole road: a queued entry, Idle for Input on the Zora's own thread, and its action tree running.
TEST_F(IdleForInput, TheRunLoopStartsTheEntryItAnswers) {
    addTree(0x1010, chain("action", {instructionOf(kLogOpcode, {})}));
    setTable({entryOf(3, 0x1010)});
    sim::QueuedInteraction entry = entryFor(target.id, 3, 60);
    // The queued entry carries its own tree and code group, which the run loop needs to find the
    // action tree; the args become that tree's parameters.
    entry.actionTree = 0x1010;
    entry.targetCodeGroup = PrimitiveHarness::kCodeGroup;
    entry.args = {9, 8, 7, 6};
    sim::queueInteraction(actorZora, entry);
    // The counter is parameter 0 here, byte 2 allows a start and sub mode is off. The entry's
    // priority of 60 exceeds the 50 in person data 33, so the first pass can start it without any
    // countdown.
    bhav::Instruction idleNode = instructionOf(kIdleOpcode, {0, 0, 1, 0});
    idleNode.falseTarget = bhav::kReturnFalse;
    addTree(0x1020, chain("main", {idleNode}));
    std::uint16_t main = 0x1020;
    sim::RunResult result = lot.vm.execute(actorZora.thread, PrimitiveHarness::kCodeGroup, &actorZora, &main, {});
    // The action tree ran once, with the Zora as me and the target as stack object.
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(actorZora.id) + "<-" + std::to_string(target.id)}));
    EXPECT_EQ(params.at(0), (std::vector<std::int16_t>{9, 8, 7, 6}));
    EXPECT_TRUE(actorZora.queue.empty());
    EXPECT_EQ(result.outcome, Outcome::returnedTrue) << result.message;
}

} // namespace
} // namespace wrn::test
