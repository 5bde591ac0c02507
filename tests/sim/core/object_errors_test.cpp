/*
 * Checks what happens after an object's code run fails. Failures are counted by kind, and the
 * first of a kind is logged until a limit on logged kinds is reached. With testing cheats on, a
 * failure can also wait in a queue for an answer of reset, cancel or remove, taken oldest first.
 * Recovery empties the object's stack and then restarts it through its function table or resets
 * it. The fixture's services write each step into a list of calls, so the tests compare both the
 * steps and their order.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/object_errors.h"
#include "sim/primitives/interactions/interaction_links.h"

#include "lot_run_fixture.h"

namespace wrn::test {
namespace {

using sim::ErrorAnswer;
using sim::Outcome;

// Counts matches that don't overlap. The part must not be empty: the search would then move on by
// zero characters and never end.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

using ObjectErrorsTest = LotRunTest;

// The key is the outcome's name, then ": " and the message, then the detail in brackets. An empty
// message or detail is left out with its punctuation, so a depth limit with neither is just "depth
// limit".
struct KeyCase {
    Outcome outcome;
    const char* message;
    const char* detail;
    const char* key; // null: not a failure
};

TEST_F(ObjectErrorsTest, NoteCountsFailuresUnderTheirKindKey) {
    const KeyCase cases[] = {
        {Outcome::returnedTrue, "m", "d", nullptr},
        {Outcome::returnedFalse, "m", "d", nullptr},
        {Outcome::sleeping, "m", "d", nullptr},
        {Outcome::meWasRemoved, "m", "d", nullptr},
        {Outcome::error, "m", "d", "error: m (d)"},
        {Outcome::unsupported, "", "d", "unsupported (d)"},
        {Outcome::stepLimit, "m", "", "step limit: m"},
        {Outcome::depthLimit, "", "", "depth limit"},
        {Outcome::missingCode, "no tree", "0x1234", "missing code: no tree (0x1234)"},
    };
    for (const KeyCase& c : cases) {
        // A new instance for each case makes every failure the first of its kind, so it is logged
        // and is the only entry.
        sim::ObjectErrors fresh(world, vm, ticks);
        // GoogleTest allows one stderr capture at a time, so each one is ended by
        // GetCapturedStderr before the next begins, also on the path that continues early.
        testing::internal::CaptureStderr();
        fresh.note(failed(c.outcome, c.message, c.detail), 3);
        const std::string log = testing::internal::GetCapturedStderr();
        if (!c.key) {
            EXPECT_TRUE(fresh.kinds.empty()) << sim::outcomeName(c.outcome);
            EXPECT_EQ(log, "");
            continue;
        }
        ASSERT_EQ(fresh.kinds.size(), 1u) << c.key;
        EXPECT_EQ(fresh.kinds.begin()->first, c.key);
        EXPECT_EQ(fresh.kinds.begin()->second.count, 1u);
        EXPECT_NE(log.find(c.key), std::string::npos) << log;
    }
}

TEST_F(ObjectErrorsTest, TheFirstOccurrenceLogsWhereItHappenedAndTheStack) {
    // The log shows the tree by name and by number; 0x1234 is 4660 in decimal, which is where
    // "tree 4660" comes from.
    addTree(0x1234, {record()});
    ticks = 17;
    sim::RunResult result = failed(Outcome::stepLimit, "too long", "");
    result.group = kRunGroup;
    result.tree = 0x1234;
    result.node = 5;
    result.callPath = "main at 2 > tree 4660 at 5";
    testing::internal::CaptureStderr();
    errors.note(result, 9);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("warning: simulation: object 9 at tick 17: step limit: too long, in tree 4660 (0x7F000101 "
                       "0x1234) at 5\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("warning: simulation: the stack from the bottom: main at 2 > tree 4660 at 5\n"),
              std::string::npos)
        << log;
    // The key holds neither object, tick nor tree. Those are kept beside it, from the first
    // occurrence.
    const sim::ErrorKind& kind = errors.kinds.at("step limit: too long");
    EXPECT_EQ(kind.object, 9);
    EXPECT_EQ(kind.tick, 17);
    EXPECT_EQ(kind.first.callPath, result.callPath);

    // A tree the code source can't give is named "?"; without a call path the second line is left out.
    sim::RunResult other = failed(Outcome::error, "lost");
    // The message "lost" makes this a new kind; a repeat of the earlier one would log nothing.
    other.group = kRunGroup;
    other.tree = 0x1999;
    testing::internal::CaptureStderr();
    errors.note(other, 4);
    const std::string second = testing::internal::GetCapturedStderr();
    EXPECT_NE(second.find("simulation: object 4 at tick 17: error: lost, in ? (0x7F000101 0x1999) at 0"),
              std::string::npos)
        << second;
    EXPECT_EQ(second.find("the stack from the bottom"), std::string::npos);
}

// The object runs through 1 to 7 and the tick through 0 to 999, yet all calls share one key. The
// record keeps the values of the first call, object 1 at tick 0, while the count rises to 1000.
TEST_F(ObjectErrorsTest, AThousandEqualFailuresLogOnceAndAreCounted) {
    sim::RunResult result = failed(Outcome::depthLimit, "deep");
    result.callPath = "a at 1";
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i) {
        ticks = i;
        errors.note(result, static_cast<std::int16_t>(i % 7 + 1));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "simulation: object "), 1u);
    EXPECT_EQ(occurrences(log, "simulation: the stack from the bottom: "), 1u);
    const sim::ErrorKind& kind = errors.kinds.at("depth limit: deep");
    EXPECT_EQ(kind.count, 1000u);
    EXPECT_EQ(kind.object, 1);
    EXPECT_EQ(kind.tick, 0);
}

TEST_F(ObjectErrorsTest, KindsPastTheThirtySecondAreCountedSilentlyAndPastTheMapsLimitInOneRecord) {
    testing::internal::CaptureStderr();
    // Fills the log allowance with kinds 0 to 31, each of them new and so logged once.
    for (std::size_t i = 0; i < sim::ObjectErrors::kMostLoggedKinds; ++i)
        errors.note(failed(Outcome::error, "kind " + std::to_string(i)), 1);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(logged, "simulation: object "), 32u);

    testing::internal::CaptureStderr();
    // This is the thirty-third kind: it gets its own counted entry but no log line, the first time
    // as well as the second.
    errors.note(failed(Outcome::error, "kind 32"), 1);
    errors.note(failed(Outcome::error, "kind 32"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(errors.kinds.at("error: kind 32").count, 2u);

    // The loop starts at the current size, 33, so each name is new and each call adds one entry
    // until the map is full.
    for (std::size_t i = errors.kinds.size(); i < sim::ObjectErrors::kMostKinds; ++i)
        errors.note(failed(Outcome::error, "kind " + std::to_string(i)), 1);
    ASSERT_EQ(errors.kinds.size(), sim::ObjectErrors::kMostKinds);
    EXPECT_EQ(errors.otherKinds.count, 0u);
    ticks = 40;
    // Both failures are new kinds with no room left, so they share one record. It counts 2 and
    // keeps the message, object and tick of the first.
    errors.note(failed(Outcome::error, "one more"), 6);
    errors.note(failed(Outcome::error, "and another"), 7);
    errors.note(failed(Outcome::error, "kind 5"), 1); // a known kind is still counted under its key
    EXPECT_EQ(errors.kinds.size(), sim::ObjectErrors::kMostKinds);
    EXPECT_EQ(errors.otherKinds.count, 2u);
    EXPECT_EQ(errors.otherKinds.first.message, "one more");
    EXPECT_EQ(errors.otherKinds.object, 6);
    EXPECT_EQ(errors.otherKinds.tick, 40);
    EXPECT_EQ(errors.kinds.at("error: kind 5").count, 2u);
}

// One call to holdForDialog: the cheat setting and queue before it, then the result and queue size
// expected after it. When text is null, no new entry is looked at.
struct HoldCase {
    const char* what;
    std::uint8_t cheats;
    std::size_t othersQueued;
    bool selfQueued;
    Outcome outcome;
    const char* detail;
    bool held;
    std::size_t queued;         // after the call
    const char* text = nullptr; // of the entry added, when one is
};

TEST_F(ObjectErrorsTest, HoldingNeedsTestingCheatsAndRoomAndKeepsOneEntryPerObject) {
    // Only a cheat value of 1 allows holding; 2 is refused. The queue takes sixteen, so with
    // fifteen waiting the entry still fits and with sixteen it doesn't. An error's text joins
    // message and detail with a space, while a step limit has a fixed text. An object already
    // queued answers true, but the queue stays at three.
    const HoldCase cases[] = {
        {"cheats off", 0, 0, false, Outcome::error, "d", false, 0},
        {"cheats at 2", 2, 0, false, Outcome::error, "d", false, 0},
        {"an error with a detail", 1, 0, false, Outcome::error, "d", true, 1, "bad d"},
        {"an error without one", 1, 3, false, Outcome::error, "", true, 4, "bad"},
        {"a step limit", 1, 0, false, Outcome::stepLimit, "d", true, 1, "Too many iterations."},
        {"fifteen waiting", 1, 15, false, Outcome::error, "", true, 16, "bad"},
        {"sixteen waiting", 1, 16, false, Outcome::error, "", false, 16},
        {"queued already", 1, 2, true, Outcome::stepLimit, "", true, 3},
    };
    const sim::ObjectType& type = addType(0x500, 4, {});
    for (const HoldCase& c : cases) {
        sim::ObjectErrors fresh(world, vm, ticks);
        world.testingCheats = c.cheats;
        // Ids from 1000 up can't match the object made below, which would otherwise count as
        // already waiting.
        for (std::size_t i = 0; i < c.othersQueued; ++i)
            fresh.held.push_back({static_cast<std::int16_t>(1000 + i), 0, "other", {}});
        sim::SimObject& object = make(type);
        if (c.selfQueued) fresh.held.push_back({object.id, 0, "first", {}});
        ticks = 12;
        EXPECT_EQ(fresh.holdForDialog(object, failed(c.outcome, "bad", c.detail)), c.held) << c.what;
        ASSERT_EQ(fresh.held.size(), c.queued) << c.what;
        if (c.text) {
            const sim::ObjectError& added = fresh.held.back();
            EXPECT_EQ(added.object, object.id) << c.what;
            EXPECT_EQ(added.tick, 12) << c.what;
            EXPECT_EQ(added.text, c.text) << c.what;
            EXPECT_EQ(added.result.outcome, c.outcome) << c.what;
            EXPECT_EQ(added.result.detail, c.detail) << c.what;
        }
        // The waiting entry keeps its text, so a later failure of the same object doesn't replace
        // it.
        if (c.selfQueued) {
            EXPECT_EQ(fresh.held.back().text, "first") << c.what;
        }
    }
}

TEST_F(ObjectErrorsTest, AnswersTakeTheOldestErrorFirst) {
    world.testingCheats = 1;
    const sim::ObjectType& type = addType(0x501, 4, {0});
    sim::SimObject& first = make(type);
    sim::SimObject& second = make(type);
    sim::SimObject& third = make(type);
    for (sim::SimObject* object : {&first, &second, &third})
        ASSERT_TRUE(errors.holdForDialog(*object, failed(Outcome::error)));

    // The type has a tree for entry 0 but none for entry 3, so the reset takes the longer way:
    // reset, run entry 0, finish.
    errors.answerObjectError(ErrorAnswer::reset);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset 1", "run 0 1", "finish 1"}));
    ASSERT_EQ(errors.held.size(), 2u);
    EXPECT_EQ(errors.held.front().object, second.id);

    services.calls.clear();
    // Cancelling takes the second object's error off the queue and does nothing else. The reset
    // count of 1 is from the first answer.
    errors.answerObjectError(ErrorAnswer::cancel);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_FALSE(second.removed);
    EXPECT_EQ(errors.resetCount, 1u);
    // Cancelled, its next failure may be held again.
    EXPECT_TRUE(errors.holdForDialog(second, failed(Outcome::error)));
    // The new entry goes to the back, behind the third object's, so the next answer is for the
    // third.
    EXPECT_EQ(errors.held.back().object, second.id);

    errors.answerObjectError(ErrorAnswer::remove);
    EXPECT_TRUE(third.removed);
    EXPECT_EQ(world.find(third.id), nullptr);
    EXPECT_TRUE(services.calls.empty());
    ASSERT_EQ(errors.held.size(), 1u);
    EXPECT_EQ(errors.held.front().object, second.id);
}

// Covers an answer for one object that acts on others, and an answer that comes after its object
// has gone.
TEST_F(ObjectErrorsTest, DeleteRemovesTheWholeGroupAndAnErrorOfAGoneObjectIsOnlyTakenOff) {
    world.testingCheats = 1;
    sim::ObjectType partType = addType(0x502, 4, {0});
    // The type is copied and its definition changed to that of a multi-tile master, and both
    // objects are made from that copy.
    partType.definition.words[objd_word::kMultiTileMaster] = 1;
    partType.definition.words[objd_word::kSubIndex] = 0;
    sim::SimObject& lead = *world.create(partType.group, partType.definition, 0);
    sim::SimObject& part = *world.create(partType.group, partType.definition, 0);
    // The two objects belong together because both hold the lead's id as their group. The error is
    // held for the lead alone, yet removing it must take the part along.
    lead.objectData[sim::object_data::kGroup] = lead.id;
    part.objectData[sim::object_data::kGroup] = lead.id;
    sim::SimObject& gone = make(addType(0x503, 4, {0}));
    ASSERT_TRUE(errors.holdForDialog(lead, failed(Outcome::error)));
    ASSERT_TRUE(errors.holdForDialog(gone, failed(Outcome::error)));

    errors.answerObjectError(ErrorAnswer::remove);
    EXPECT_TRUE(lead.removed);
    EXPECT_TRUE(part.removed);

    // The object goes while its error still waits. The answer must find that out, drop the entry
    // and neither run anything nor count a reset.
    world.remove(gone);
    errors.answerObjectError(ErrorAnswer::reset);
    EXPECT_TRUE(errors.held.empty());
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(errors.resetCount, 0u);
    errors.answerObjectError(ErrorAnswer::reset); // an empty queue: nothing
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(ObjectErrorsTest, RecoveryReleasesUsesAndEmptiesTheStack) {
    const sim::ObjectType& type = addType(0x504, 1, {});
    sim::SimObject& object = make(type);
    sim::SimObject& used = make(addType(0x505, 1, {}));
    sim::Frame frame;
    frame.interactionObject = used.id;
    frame.holdsInteraction = true;
    // Uses are counted once per frame: two frames are pushed and countUse is called twice.
    // Recovery has to release one use for each frame it drops, bringing the count from 2 to 0;
    // clearing the stack alone would leave the used object marked as in use.
    world.countUse(frame);
    object.thread.frames.push_back(frame);
    object.thread.frames.push_back(frame);
    world.countUse(frame);
    object.depthMarks = {1, 2};
    ASSERT_EQ(used.objectData[sim::object_data::kUseCount], 2);

    errors.resetAfterFailure(object, type);
    EXPECT_EQ(used.objectData[sim::object_data::kUseCount], 0);
    EXPECT_TRUE(object.thread.frames.empty());
    EXPECT_TRUE(object.depthMarks.empty());
    // Entry 0 has no tree here, so there is no run between the reset and the finish.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset 1", "finish 1"}));
    EXPECT_EQ(errors.resetCount, 1u);
}

// The entries list the table indexes that get a tree, and removing lists the trees that remove
// their object while they run. The tree of entry n is kFunctionTrees + n.
struct RecoveryCase {
    const char* what;
    std::size_t tableSize;
    std::initializer_list<std::size_t> entries;
    std::initializer_list<std::uint16_t> removing;
    std::vector<std::string> calls;
};

// Entry 3 is used when the table reaches it and it names a tree; the main thread then restarts and
// there is no reset. Otherwise the object is reset, entry 0 runs if it has a tree, and the reset
// is finished. Either run may remove the object, and then the closing step, restart or finish,
// must not happen.
TEST_F(ObjectErrorsTest, AnObjectRestartsThroughEntryThreeOrIsResetAndRunsEntryZero) {
    const RecoveryCase cases[] = {
        {"entry 3", 4, {0, 3}, {}, {"run 3 1", "restart 1"}},
        {"entry 3 removing it", 4, {3}, {kFunctionTrees + 3}, {"run 3 1"}},
        {"a table of 3", 3, {0}, {}, {"reset 1", "run 0 1", "finish 1"}},
        {"entry 3 of tree 0", 5, {0}, {}, {"reset 1", "run 0 1", "finish 1"}},
        {"entry 0 removing it", 4, {0}, {kFunctionTrees}, {"reset 1", "run 0 1"}},
        {"an empty table", 0, {}, {}, {"reset 1", "finish 1"}},
    };
    for (const RecoveryCase& c : cases) {
        // With a new world for each case the object's id is 1 every time, as the expected calls
        // need. The interpreter is tied to that world, so services and probe have to be installed
        // in it again.
        sim::World lot;
        sim::Vm interpreter{code, sim::Limits{}, &lot};
        services.install(interpreter);
        probe.install(interpreter, kRecordOpcode);
        sim::ObjectErrors judge(lot, interpreter, ticks);
        removing = c.removing;
        services.calls.clear();
        // Adding the number of types so far gives each case its own GUID.
        const sim::ObjectType& type =
            addType(0x600 + static_cast<std::uint32_t>(code.types.size()), c.tableSize, c.entries);
        sim::SimObject& object = *lot.create(type.group, type.definition, 0);
        judge.resetAfterFailure(object, type);
        EXPECT_EQ(services.calls, c.calls) << c.what;
        // A recovery counts once whichever way it goes, even if the object is removed on the way.
        EXPECT_EQ(judge.resetCount, 1u) << c.what;
    }
}

// The last argument of addType makes this a Zora's type. Recovery then calls the Zora reset and
// runs entry 3, with no restart or finish step after it.
TEST_F(ObjectErrorsTest, AZoraIsRestartedNeverResetLikeAnObject) {
    const sim::ObjectType& type = addType(0x700, 4, {0, 3}, true);
    sim::SimObject& zora = make(type);
    sim::SimObject& partner = make(type);
    // The Zora runs an interaction linked to one waiting in the partner's queue.
    sim::QueuedInteraction running;
    // The links belong together because their first two values are swapped: 5, 6 here and 6, 5 in
    // the partner's queue. Recovery drops the waiting one, since the interaction it was paired
    // with has ended.
    running.link.values = {5, 6, 0};
    zora.running = running;
    sim::QueuedInteraction waiting;
    waiting.link.values = {6, 5, 0};
    waiting.id = 9;
    partner.queue.push_back(waiting);

    errors.resetAfterFailure(zora, type);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset zora 1", "run 3 1"}));
    // The reset must draw from the interpreter's own generator, not from a separate one.
    EXPECT_EQ(services.zoraRandom, &vm.random);
    EXPECT_TRUE(partner.queue.empty());
    EXPECT_EQ(errors.resetCount, 1u);

    // Without a running interaction nothing is dropped; without entry 3 only the reset happens.
    const sim::ObjectType& plain = addType(0x701, 3, {0}, true);
    sim::SimObject& other = make(plain);
    partner.queue.push_back(waiting);
    services.calls.clear();
    // Called directly, restartZora counts its own reset, so the total goes from 1 to 2.
    errors.restartZora(other, plain);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset zora 3"}));
    EXPECT_EQ(partner.queue.size(), 1u);
    EXPECT_EQ(errors.resetCount, 2u);
}

TEST_F(ObjectErrorsTest, TheResetHookFindsTheTypeByGuid) {
    const sim::ObjectType& type = addType(0x800, 4, {3});
    sim::SimObject& object = make(type);
    // No type was added with GUID 0x801, so the hook has nothing to recover with and leaves the
    // object alone.
    sim::SimObject& unknown = *world.create(kRunGroup, definitionOf({{objd_word::kGuidLow, 0x801}}), 0);
    errors.resetOfType(unknown);
    EXPECT_TRUE(services.calls.empty());
    errors.resetOfType(object);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"run 3 1", "restart 1"}));
}

TEST_F(ObjectErrorsTest, RecoveryJudgesTheRunsItStarts) {
    const sim::ObjectType& type = addType(0x900, 4, {});
    // Entry 3 names a tree that doesn't exist: the run is judged, then the main thread restarts.
    code.functions[sim::codeKey(type.group, type.instance)][3].actionTree = 0x1500;
    sim::SimObject& object = make(type);
    errors.resetAfterFailure(object, type);
    ASSERT_EQ(errors.kinds.size(), 1u);
    EXPECT_EQ(errors.kinds.begin()->second.first.outcome, Outcome::missingCode);
    EXPECT_EQ(errors.kinds.begin()->second.object, object.id);
    // The failed run is noted under the object's id but starts no second recovery, and it doesn't
    // fall back to the reset with entry 0. The restart still follows because the object is still
    // there.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"restart 1"}));
}

} // namespace
} // namespace wrn::test
