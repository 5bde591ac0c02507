/*
 * Exercises the queue of waiting interactions a Zora keeps, and checks after each change that the
 * summary cells in person data still agree with it. The tests build queues through
 * queueInteraction, then cancel by id, drop less urgent entries, or call queueSkipped directly.
 * The log is the shared witness: a "queue skipped" tree built by addSkipTree notes its target and
 * the Zora as "me<-stack", so both the runs and their order can be compared. Links between two
 * entries tie the queues of two Zoras together, so a change to one can empty the other.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_queue_fixture.h"
#include "support/object_definition_builder.h"

namespace wrn::test {
namespace {

using sim::Outcome;

using InteractionQueue = QueueTest;

// Returns the cells in the order asked for, so expected lists follow the argument order and not
// the cell numbers. Person data must exist already, as the pointer is dereferenced unchecked.
std::vector<std::int16_t> cells(const sim::SimObject& zora, std::initializer_list<std::size_t> at) {
    std::vector<std::int16_t> found;
    for (std::size_t index : at)
        found.push_back((*zora.personData)[index]);
    return found;
}

// Starts from an object without person data to show that queueing creates it. Cells 45, 72 and 79
// describe the first regular entry (index, at-head mark, target); 26 counts the sub-interactions,
// and 77 and 78 hold the first one's index and target.
TEST_F(InteractionQueue, AppendingNumbersEntriesAndSumsThemUp) {
    sim::SimObject& made = *lot.world.create(PrimitiveHarness::kCodeGroup, personDefinition(), 0);
    ASSERT_FALSE(made.personData);
    sim::queueInteraction(made, entryFor(7, 5, 50, true));
    ASSERT_TRUE(made.personData);
    EXPECT_EQ(cells(made, {45, 72, 79}), (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_EQ(cells(made, {26, 77, 78}), (std::vector<std::int16_t>{1, 5, 7}));

    // The at-head mark is recorded in cell 72 but doesn't move the entry: the ids stay 1, 2, 3 in
    // order of queueing. The later regular entry 4 on 10 leaves the summary at 3 on 9, the first
    // regular one.
    sim::QueuedInteraction atHead = entryFor(9, 3);
    atHead.atHead = true;
    sim::queueInteraction(made, atHead);
    sim::queueInteraction(made, entryFor(10, 4));
    EXPECT_EQ(ids(made), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(made.queuedCount, 3);
    EXPECT_EQ(cells(made, {45, 72, 79}), (std::vector<std::int16_t>{3, 1, 9}));

    // Setting the running interaction by hand is picked up at the next queueing. Target 11 and
    // index 12 land in 75 and 76, and in the opposite order in 103 and 102. The second
    // sub-interaction raises the count to 2, while 77 and 78 stay with the first.
    made.running = entryFor(11, 12);
    sim::queueInteraction(made, entryFor(13, 14, 50, true));
    EXPECT_EQ(cells(made, {26, 77, 78, 75, 76, 102, 103}), (std::vector<std::int16_t>{2, 5, 7, 11, 12, 12, 11}));
    // With a continued interaction present, 102 and 103 describe it instead of the running one: 16
    // and 15 replace 12 and 11. Nothing is queued here, so the summary has to be refreshed by an
    // explicit call.
    made.continued = entryFor(15, 16);
    sim::describeSubInteractions(made);
    EXPECT_EQ(cells(made, {102, 103}), (std::vector<std::int16_t>{16, 15}));
}

// A Zora running interaction 1 and continuing 2, with 3 (regular), 4 (sub) and 5 (regular) waiting; a second Zora
// holds a waiting partner of whichever is cancelled.
class Cancelling : public QueueTest {
protected:
    Cancelling() : first(zora()), second(zora()), partnerTarget(objectWithSkipTree(0x1001)) {
        addSkipTree(0x1001);
        first.running = entryFor(20, 1);
        first.running->id = 1;
        first.continued = entryFor(21, 2);
        first.continued->id = 2;
        // Ids are handed out by counting up from this value, so 2 makes the three entries below 3,
        // 4 and 5 and keeps them apart from the hand-set ids 1 and 2.
        first.queuedCount = 2;
        sim::queueInteraction(first, entryFor(22, 3));
        sim::queueInteraction(first, entryFor(23, 4, 50, true));
        sim::queueInteraction(first, entryFor(24, 5));
        (*first.personData)[33] = 50;
        sim::queueInteraction(second, entryFor(partnerTarget.id, 9));
    }

    // Links the interaction of the first Zora to the second's waiting entry.
    void linkPartner(sim::QueuedInteraction& interaction) {
        // Each link names its own id and then the next one, so 30 to 31 and 31 to 30 close a ring
        // of two.
        setLink(interaction, 30, 31);
        setLink(second.queue[0], 31, 30);
    }
    // The pointer may point into the waiting queue, so use it before anything is queued or
    // cancelled.
    sim::QueuedInteraction* byId(std::uint32_t id) {
        if (first.running && first.running->id == id) return first.running.get();
        if (first.continued && first.continued->id == id) return first.continued.get();
        for (auto& entry : first.queue)
            if (entry.id == id) return &entry;
        return nullptr;
    }

    sim::SimObject& first;
    sim::SimObject& second;
    sim::SimObject& partnerTarget;
};

// What one cancelled id should lead to; `waiting` lists the ids still queued afterwards, in order.
struct CancelCase {
    std::uint32_t id;
    bool answer;
    bool runningCancelled;
    bool continuedCancelled;
    std::vector<std::uint32_t> waiting;
    std::vector<std::int16_t> summary; // person data 33, 45, 26, 77
};

class CancelCases : public Cancelling, public ::testing::WithParamInterface<CancelCase> {};

// A running or continued interaction is marked and stays in place, while a waiting one is taken
// out of the queue. Either way the linked partner in the second Zora's queue goes too.
TEST_P(CancelCases, AnswerAndMarkByWhatTheIdNames) {
    const CancelCase& c = GetParam();
    // Id 9 names nothing, so no link is made and the partner has to survive.
    if (sim::QueuedInteraction* named = byId(c.id)) linkPartner(*named);
    EXPECT_EQ(sim::cancelInteraction(lot.world, first, c.id), c.answer);
    EXPECT_EQ(first.running->cancelled, c.runningCancelled);
    EXPECT_EQ(first.continued->cancelled, c.continuedCancelled);
    EXPECT_EQ(ids(first), c.waiting);
    EXPECT_EQ(cells(first, {33, 45, 26, 77}), c.summary);
    // The partner goes without its "queue skipped" tree.
    EXPECT_EQ(second.queue.empty(), c.answer);
    // The partner's index is 9, so cell 45 holds 9 while it waits and 0 once it has gone.
    EXPECT_EQ(cells(second, {45}), (std::vector<std::int16_t>{c.answer ? std::int16_t{0} : std::int16_t{9}}));
    // The partner's target does have a skip tree that would log, so an empty log proves it wasn't
    // run.
    EXPECT_TRUE(log.empty());
    // Ids 1 and 2 are still there after the first call but already marked, so cancelling them
    // again answers false.
    if (c.answer && c.id <= 2) {
        EXPECT_FALSE(sim::cancelInteraction(lot.world, first, c.id));
    }
}

// Cancelling 1 also marks the continued interaction and zeroes cell 33, while cancelling 2 leaves
// the running one and the 50 alone. Removing 3 moves cell 45 on to 5, the next regular entry;
// removing 4, the one sub-interaction, clears 26 and 77.
INSTANTIATE_TEST_SUITE_P(Ids, CancelCases,
                         ::testing::Values(CancelCase{9, false, false, false, {3, 4, 5}, {50, 3, 1, 4}},
                                           CancelCase{1, true, true, true, {3, 4, 5}, {0, 3, 1, 4}},
                                           CancelCase{2, true, false, true, {3, 4, 5}, {50, 3, 1, 4}},
                                           CancelCase{3, true, false, false, {4, 5}, {50, 5, 1, 4}},
                                           CancelCase{4, true, false, false, {3, 5}, {50, 3, 0, 0}}));

// The pusher's queue holds regular entries 1 to 3 with priorities 100, 20 and 100, then
// sub-interaction 4 with priority 10. Entry 2 is linked to the one entry of the partner Zora.
class LessUrgent : public QueueTest {
protected:
    LessUrgent() : pusher(zora()), partnerZora(zora()) {
        addSkipTree(0x1001);
        for (std::int16_t priority : {100, 20, 100}) {
            sim::SimObject& target = objectWithSkipTree(0x1001);
            targets.push_back(target.id);
            sim::queueInteraction(pusher, entryFor(target.id, static_cast<std::uint16_t>(targets.size()), priority));
        }
        // Less urgent than every regular entry, so it would be the first to go if the two kinds
        // weren't kept apart.
        sim::queueInteraction(pusher, entryFor(targets[0], 9, 10, true));
        sim::SimObject& partnerTarget = objectWithSkipTree(0x1001);
        partnerTargetId = partnerTarget.id;
        sim::queueInteraction(partnerZora, entryFor(partnerTarget.id, 7));
        setLink(pusher.queue[1], 40, 41);
        setLink(partnerZora.queue[0], 41, 40);
    }

    // Performs just the dropping that precedes a push; no new entry is queued.
    StepAnswer push(std::int16_t priority, bool sub = false) {
        return as(pusher, [&](sim::vm_detail::Execution& run, StepAnswer&) {
            sim::vm_detail::dropLessUrgent(run, pusher, sub, priority);
        });
    }

    sim::SimObject& pusher;
    sim::SimObject& partnerZora;
    std::vector<std::int16_t> targets;
    std::int16_t partnerTargetId = 0;
};

// Against 50, entry 1 (100) stays and entry 2 (20) is the first below. Entry 3 goes as well
// despite its 100, because it is of the same kind and comes later; sub-interaction 4 stays.
TEST_F(LessUrgent, DropsTheFirstLessUrgentEntryAndAllOfItsKindAfterIt) {
    EXPECT_FALSE(push(50).stopped);
    EXPECT_EQ(ids(pusher), (std::vector<std::uint32_t>{1, 4}));
    EXPECT_EQ(cells(pusher, {45, 79}), (std::vector<std::int16_t>{1, targets[0]}));
    EXPECT_TRUE(partnerZora.queue.empty());
    std::string p = std::to_string(pusher.id);
    // The order matters: the partner of entry 2 is told first, then entry 2's own target, then
    // entry 3's.
    EXPECT_EQ(log,
              (std::vector<std::string>{std::to_string(partnerTargetId) + "<-" + std::to_string(partnerZora.id),
                                        std::to_string(targets[1]) + "<-" + p, std::to_string(targets[2]) + "<-" + p}));
    EXPECT_EQ(params[0], (std::vector<std::int16_t>{0, 0, 0, 0}));
}

// The comparison is strict, so a push of 20 doesn't displace the entry of priority 20, and the
// sub-interaction of 10 doesn't count for a regular push.
TEST_F(LessUrgent, NothingGoesWithoutALessUrgentEntryAndGoneTargetsAreNotAsked) {
    EXPECT_FALSE(push(20).stopped);
    EXPECT_EQ(ids(pusher), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(log.empty());
    // The entry outlives its target: id 3 is still listed below, and is dropped later without a
    // tree run.
    lot.world.remove(*lot.world.find(targets[2]));
    EXPECT_FALSE(push(50, true).stopped); // the sub-interaction of priority 10
    EXPECT_EQ(ids(pusher), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(cells(pusher, {26}), (std::vector<std::int16_t>{0}));
    log.clear();
    EXPECT_FALSE(push(50).stopped);
    EXPECT_EQ(log.size(), 2u); // the partner's and the second entry's target; the third's is gone
}

TEST_F(LessUrgent, SkipTreesMayChangeTheSameQueue) {
    // Each run appends an entry, cancels id 1, cancels whatever is last and appends another, so
    // the queue changes while entries are being dropped from it. References or positions held
    // across a tree run would go stale.
    duringRun = [this](sim::vm_detail::Execution& run) {
        sim::queueInteraction(pusher, entryFor(targets[0], 8, 100));
        sim::cancelInteraction(run.world(), pusher, 1);
        if (!pusher.queue.empty()) sim::cancelInteraction(run.world(), pusher, pusher.queue.back().id);
        sim::queueInteraction(pusher, entryFor(targets[0], 6, 100));
    };
    EXPECT_FALSE(push(50).stopped);
    // The same three runs as without interference, so what the trees add or cancel brings no
    // further runs.
    ASSERT_EQ(log.size(), 3u);
    for (const auto& entry : pusher.queue)
        EXPECT_NE(entry.id, 1u);
    ASSERT_FALSE(pusher.queue.empty());
    // The surviving ids aren't fixed here; what must hold is that the summary matches the first
    // regular entry left.
    const sim::QueuedInteraction* regular = nullptr;
    for (const auto& entry : pusher.queue)
        if (!regular && !entry.sub) regular = &entry;
    ASSERT_TRUE(regular);
    EXPECT_EQ((*pusher.personData)[45], regular->index);
}

struct SkipCase {
    const char* what;
    std::size_t functions;
    std::uint16_t tree;
    std::uint32_t treeGroup; // 0: no tree anywhere
    bool runs;
};

// The id picks the group to search: 0x0FFF is looked up among the globals, 0x1000 in the type's
// own group and 0x2000 in its semi-global group. A tree with the right id in another group isn't
// found, and tree 0 or a table too short for function 4 means no run.
TEST_F(InteractionQueue, QueueSkippedFindsFunction4ByItsTreeId) {
    const SkipCase cases[] = {
        {"four functions", 4, 0x1001, kTypeGroup, false},
        {"tree 0", 5, 0, kTypeGroup, false},
        {"no tree", 5, 0x1001, 0, false},
        {"global", 5, 0x0FFF, sim::kGlobalGroup, true},
        {"global tree in the type's group", 5, 0x0FFF, kTypeGroup, false},
        {"type's group", 5, 0x1000, kTypeGroup, true},
        {"semi-global", 5, 0x2000, kTypeSemiGroup, true},
        {"semi-global tree in the type's group", 5, 0x2000, kTypeGroup, false},
    };
    sim::SimObject& skipper = zora();
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Without this, the global 0x0FFF of one case would still be found by the next, which
        // expects none.
        lot.code.behaviors.clear();
        sim::SimObject& target = objectWithSkipTree(c.tree, c.functions);
        if (c.treeGroup != 0) addSkipTree(c.tree, c.treeGroup);
        StepAnswer answer = as(skipper, [&](sim::vm_detail::Execution& run, StepAnswer&) {
            sim::vm_detail::queueSkipped(run, skipper, target);
        });
        EXPECT_FALSE(answer.stopped);
        EXPECT_EQ(log, c.runs ? std::vector<std::string>{std::to_string(target.id) + "<-" + std::to_string(skipper.id)}
                              : std::vector<std::string>{});
    }
    log.clear();
    addSkipTree(0x1001);
    sim::SimObject& untyped = lot.add(ObjectSpec{.guid = 0x7777}); // no type, though the tree exists
    as(skipper,
       [&](sim::vm_detail::Execution& run, StepAnswer&) { sim::vm_detail::queueSkipped(run, skipper, untyped); });
    EXPECT_TRUE(log.empty());
}

// `error` is what should be left on the target; message and detail are compared just for the cases
// that stop the caller.
struct SkipOutcomeCase {
    const char* what;
    std::vector<bhav::Instruction> nodes;
    std::uint16_t last; // where the last node goes
    bool stops;
    Outcome outcome;
    std::string message;
    std::string detail;
    std::optional<std::string> error;
};

// A false result is ignored. An unknown primitive or missing code stops the caller, whereas a tree
// that sleeps or reaches an error exit leaves its error on the target and lets the caller go on.
TEST_F(InteractionQueue, QueueSkippedFailuresStopTheCallerOrStayOnTheTarget) {
    lot.vm.hooks.sleepTicks = [](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) { return 5; };
    const SkipOutcomeCase cases[] = {
        {"returns false",
         {instructionOf(kLogOpcode, {})},
         bhav::kReturnFalse,
         false,
         Outcome::returnedTrue,
         "",
         "",
         std::nullopt},
        {"unsupported",
         {instructionOf(200, {})},
         bhav::kReturnTrue,
         true,
         Outcome::unsupported,
         "queue skipped: primitive not implemented",
         "0x00C8",
         std::nullopt},
        {"missing code",
         {instructionOf(0x1100, {})},
         bhav::kReturnTrue,
         true,
         Outcome::missingCode,
         "",
         "",
         std::nullopt},
        {"sleeps",
         {instructionOf(kLogOpcode, {}), instructionOf(0, {})},
         bhav::kReturnTrue,
         false,
         Outcome::returnedTrue,
         "",
         "",
         "a queue skipped tree waited in 0x7F000005 0x1000 at 1"},
        {"error exit",
         {instructionOf(kLogOpcode, {})},
         bhav::kErrorExit,
         false,
         Outcome::returnedTrue,
         "",
         "",
         "reached an error exit  in 0x7F000005 0x1000 at 0"},
    };
    sim::SimObject& skipper = zora();
    for (const SkipOutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new target per case keeps an error from an earlier one out of the comparison.
        sim::SimObject& target = objectWithSkipTree(0x1000);
        lot.code.addBehavior(kTypeGroup, 0x1000, chain("skipped", c.nodes, c.last));
        StepAnswer answer = as(skipper, [&](sim::vm_detail::Execution& run, StepAnswer&) {
            sim::vm_detail::queueSkipped(run, skipper, target);
        });
        EXPECT_EQ(answer.stopped, c.stops);
        if (c.stops) {
            EXPECT_EQ(answer.outcome, c.outcome);
            // Here the prefix alone is checked, so the empty message in the case table is not an
            // expectation.
            if (c.outcome == Outcome::missingCode)
                EXPECT_EQ(answer.message.rfind("queue skipped: ", 0), 0u) << answer.message;
            else
                EXPECT_EQ(answer.message, c.message);
            if (!c.detail.empty()) {
                EXPECT_EQ(answer.detail, c.detail);
            }
        }
        EXPECT_EQ(target.error, c.error);
        // Even the tree that slept leaves no frame behind to be resumed on the target.
        EXPECT_TRUE(target.thread.frames.empty());
    }
}

} // namespace
} // namespace wrn::test
