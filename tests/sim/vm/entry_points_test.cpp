/*
 * Checks what the Vm's ways of starting a tree set up for a run and what they leave behind. The
 * fixture's probe primitive copies what its run sees into `seen`, writes temporary 0 and then
 * calls the action a test stored for that tree id, so a nested run adds its record after the outer
 * one's. Two parameterized suites send the same tree and arguments through the entry points by way
 * of invoke(). The single tests cover waiting, resuming, step and nesting limits, and checks
 * nested in checks; they set up state and actions before the run and compare mostly after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "sim/vm/vm_fixture.h"
#include "support/probe_primitive.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using Execution = sim::vm_detail::Execution;

constexpr std::uint32_t kOtherGroup = 0x7F000009;
// Ids below 0x1000 are looked up in the global group, so these trees are found whichever code
// group a run is given.
constexpr std::uint16_t kProbeTree = 0x0100;
constexpr std::uint16_t kSecondTree = 0x0101;
constexpr std::uint16_t kThirdTree = 0x0102;
constexpr std::uint16_t kPlainTree = 0x0103; // three steps that call nothing
constexpr std::int16_t kWritten = 99;        // what the probe writes into temporary 0
constexpr std::int16_t kOwnStack = 21;
constexpr std::int16_t kThreadStack = 22;
constexpr std::int16_t kGivenStack = 23;
// No value is shared with kThreadTemps, and 99 is in neither, so the eight temporaries tell whose
// they are and whether the probe has written.
constexpr std::array<std::int16_t, 8> kOwnTemps{1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::array<std::int16_t, 8> kThreadTemps{11, 12, 13, 14, 15, 16, 17, 18};
constexpr std::array<std::int16_t, 8> kZeroTemps{};
const std::vector<std::int16_t> kArgs{5, 6};

ttab::Interaction interactionNumbered(std::uint32_t number) {
    ttab::Interaction interaction;
    interaction.number = number;
    interaction.motiveEffects.resize(2);
    return interaction;
}

// Me with temporaries of its own, a second thread with others; the probe records what its run sees, writes
// temporary 0 and then does what the test adds for the tree it stands in.
class EntryPoints : public VmTest {
protected:
    // Temporaries and params are copied because the thread and frame may be gone by the time a
    // test compares them. The pointers serve to compare addresses: the one to a fresh thread must
    // not be followed after the run.
    struct Seen {
        std::int16_t me;
        const sim::ThreadState* thread;
        std::array<std::int16_t, 8> temps;
        std::int16_t stackObject;
        std::uint32_t codeGroup;
        std::vector<std::int16_t> params;
        std::uint64_t stepCount;
        std::int32_t nesting;
        std::uint64_t raisedFrom;
        std::vector<sim::OfferedAction>* offered;
        sim::InteractionIcon* icon;
        std::optional<std::uint32_t> checkNumber; // of the check interaction the run sees
    };

    void SetUp() override {
        me = &object();
        me->thread.temps = kOwnTemps;
        me->thread.stackObject = kOwnStack;
        thread.temps = kThreadTemps;
        thread.stackObject = kThreadStack;
        probe.install(vm, kProbeOpcode);
        // The order matters. The record comes first, so it shows the temporaries as the run began
        // with them; then temporary 0 is written; the action comes last, so a tree it starts on
        // top of this thread already sees the write.
        probe.body = [this](Execution& run, sim::Frame& frame) {
            std::optional<std::uint32_t> number;
            if (run.vm.checkInteraction) number = run.vm.checkInteraction->number;
            seen.push_back(Seen{run.meOrNull ? run.meOrNull->id : std::int16_t{0}, &run.thread, run.thread.temps,
                                frame.stackObject, frame.codeGroup, frame.params, run.vm.stepCount, run.vm.nesting,
                                run.thread.raisedFrom, run.offeredActions, run.icon, number});
            run.thread.temps[0] = kWritten;
            if (auto action = actions.find(frame.treeId); action != actions.end()) action->second(run, frame);
        };
        addGlobal(kProbeTree, tree("probe", {node(kProbeOpcode)}, 4));
    }

    // The probe's tree, then a sleep: the run waits with the frame holding a use of `used`.
    void sleepHoldingUse(sim::SimObject& used) {
        sleepFor(2);
        // Replaces the tree from SetUp: step 0 is the probe and its true exit leads to step 1, the
        // sleep, so the use is counted before the run waits.
        addGlobal(kProbeTree, tree("probe", {node(kProbeOpcode, 1), node(kSleepOpcode)}, 4));
        actions[kProbeTree] = [this, &used](Execution&, sim::Frame& frame) {
            // Both fields are set before countUse, which is handed nothing but the frame. The
            // tests then expect a use count of 1 while the waiting frame lives and 0 once it is
            // dropped.
            frame.holdsInteraction = true;
            frame.interactionObject = used.id;
            world.countUse(frame);
        };
    }

    ProbePrimitive probe;
    sim::SimObject* me = nullptr;
    std::vector<Seen> seen;
    std::map<std::uint16_t, std::function<void(Execution&, sim::Frame&)>> actions;
    ttab::Interaction checked = interactionNumbered(7);
    std::vector<sim::OfferedAction> offered;
    sim::InteractionIcon icon;
};

// runEvent and runEventLeaving call the same function and differ in its last argument, false or
// true; with true the tree's writes to the temporaries don't reach the object.
enum class Entry {
    runThread,
    runObject,
    runObjectInGroup,
    runOnce,
    runEvent,
    runEventLeaving,
    runCheck,
    runOnTop,
    runNow,
    checkFromTree
};
enum class Temps { given, own, zero }; // the given thread's, the object's own thread's, or zero
enum class Runs { given, own, fresh };

// One row says what a run started through `entry` should see and leave. For runOnTop the tree runs
// as me on a fresh thread with the given thread's 11 to 18; afterwards that thread holds 99 and 12
// to 18, while me still has 1 to 8.
struct KindCase {
    const char* name;
    Entry entry;
    Runs thread;
    bool asMe;
    Temps temps;
    std::int16_t stackObject;
    std::uint32_t codeGroup;
    std::optional<Temps> written; // whose temporaries keep the tree's write
    std::int32_t nesting;         // while the tree runs
};

// Calls each entry point with the probe's tree, the arguments 5 and 6, and where it takes them, another group and
// a stack object of its own.
class EntryCalls : public EntryPoints {
protected:
    sim::RunResult invoke(Entry entry) {
        ttab::Interaction edited;
        switch (entry) {
        case Entry::runThread:
            return vm.run(thread, kOtherGroup, kProbeTree, kArgs);
        case Entry::runObject:
            return vm.run(*me, kProbeTree, kArgs);
        case Entry::runObjectInGroup:
            return vm.run(*me, kOtherGroup, kProbeTree, kArgs);
        case Entry::runOnce:
            return vm.runOnce(*me, kOtherGroup, kProbeTree, kArgs);
        case Entry::runEvent:
            return vm.runEvent(*me, kOtherGroup, kProbeTree, kGivenStack, kArgs, false);
        case Entry::runEventLeaving:
            return vm.runEvent(*me, kOtherGroup, kProbeTree, kGivenStack, kArgs, true);
        case Entry::runCheck:
            return vm.runCheck(*me, kOtherGroup, kProbeTree, kGivenStack, kArgs, checked, offered, &icon);
        case Entry::runOnTop:
            return vm.runOnTop(thread, me, kOtherGroup, kProbeTree, kGivenStack, kArgs);
        case Entry::runNow:
            return vm.runNow(*me, kOtherGroup, kProbeTree, kGivenStack, kArgs);
        case Entry::checkFromTree:
            return vm.checkFromTree(*me, kOtherGroup, kProbeTree, kGivenStack, kArgs, checked, edited, &icon, &offered);
        }
        return {};
    }

    std::array<std::int16_t, 8> tempsOf(Temps temps) {
        switch (temps) {
        case Temps::given:
            return kThreadTemps;
        case Temps::own:
            return kOwnTemps;
        case Temps::zero:
            break;
        }
        return kZeroTemps;
    }
};

class EntryKinds : public EntryCalls, public ::testing::WithParamInterface<KindCase> {
protected:
    // Null stands for a fresh thread, whose address can't be known beforehand; the test then
    // checks that it is neither of the two known ones.
    const sim::ThreadState* expectedThread(Runs runs) {
        switch (runs) {
        case Runs::given:
            return &thread;
        case Runs::own:
            return &me->thread;
        case Runs::fresh:
            break;
        }
        return nullptr;
    }
};

TEST_P(EntryKinds, RunOnTheirThreadAsTheirObjectAndLeaveWhatTheyPromise) {
    const KindCase& c = GetParam();
    sim::RunResult result = invoke(c.entry);
    ASSERT_EQ(result.outcome, Outcome::returnedTrue) << c.name << ": " << result.message;
    ASSERT_EQ(seen.size(), 1u) << c.name;
    const Seen& run = seen[0];
    if (const sim::ThreadState* expected = expectedThread(c.thread)) {
        EXPECT_EQ(run.thread, expected) << c.name;
    } else {
        EXPECT_TRUE(run.thread != &thread && run.thread != &me->thread) << c.name;
    }
    EXPECT_EQ(run.me, c.asMe ? me->id : 0) << c.name;
    EXPECT_EQ(run.temps, tempsOf(c.temps)) << c.name;
    EXPECT_EQ(run.stackObject, c.stackObject) << c.name;
    EXPECT_EQ(run.codeGroup, c.codeGroup) << c.name;
    EXPECT_EQ(run.params, (std::vector<std::int16_t>{5, 6, 0, 0})) << c.name;
    EXPECT_EQ(run.nesting, c.nesting) << c.name;

    // Starts from the values SetUp stored and puts 99 into temporary 0 only for the thread that
    // `written` names. An empty `written` equals neither, so both threads must be unchanged, as
    // after runOnce: 11 to 18 and 1 to 8.
    auto expectedAfter = [&](Temps whose) {
        std::array<std::int16_t, 8> temps = tempsOf(whose);
        if (c.written == whose) temps[0] = kWritten;
        return temps;
    };
    EXPECT_EQ(thread.temps, expectedAfter(Temps::given)) << c.name;
    EXPECT_EQ(me->thread.temps, expectedAfter(Temps::own)) << c.name;
    EXPECT_TRUE(thread.frames.empty() && me->thread.frames.empty()) << c.name;
    EXPECT_EQ(vm.nesting, 0) << c.name;
}

// The rows differ in where the temporaries come from and go back to. run works in place on a
// standing thread; runEvent (with false) and runCheck carry the object's own to a fresh thread and
// back; runOnce and runNow begin with zeros and give nothing back. runOnTop, runNow and
// checkFromTree count as nested, so their tree sees a nesting of 1 even when no other run is
// going.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryKinds,
    ::testing::Values(
        KindCase{"run on a thread", Entry::runThread, Runs::given, false, Temps::given, kThreadStack, kOtherGroup,
                 Temps::given, 0},
        KindCase{"run on an object", Entry::runObject, Runs::own, true, Temps::own, kOwnStack, kObjectGroup, Temps::own,
                 0},
        KindCase{"run on an object in a group", Entry::runObjectInGroup, Runs::own, true, Temps::own, kOwnStack,
                 kOtherGroup, Temps::own, 0},
        KindCase{"runOnce", Entry::runOnce, Runs::fresh, true, Temps::zero, 0, kOtherGroup, std::nullopt, 0},
        KindCase{"runEvent", Entry::runEvent, Runs::fresh, true, Temps::own, kGivenStack, kOtherGroup, Temps::own, 0},
        KindCase{"runEvent leaving temps", Entry::runEventLeaving, Runs::fresh, true, Temps::own, kGivenStack,
                 kOtherGroup, std::nullopt, 0},
        KindCase{"runCheck", Entry::runCheck, Runs::fresh, true, Temps::own, kGivenStack, kOtherGroup, Temps::own, 0},
        KindCase{"runOnTop", Entry::runOnTop, Runs::fresh, true, Temps::given, kGivenStack, kOtherGroup, Temps::given,
                 1},
        KindCase{"runNow", Entry::runNow, Runs::fresh, true, Temps::zero, kGivenStack, kOtherGroup, std::nullopt, 1},
        KindCase{"checkFromTree", Entry::checkFromTree, Runs::fresh, true, Temps::own, kGivenStack, kOtherGroup,
                 Temps::own, 1}));

// A fresh thread that waits is dropped all the same: no frames stay and no use is held.
struct FreshCase {
    const char* name;
    Entry entry;
};

class FreshThreads : public EntryCalls, public ::testing::WithParamInterface<FreshCase> {};

// The sleeping outcome shows that the tree got past the probe, so one use was counted. The 0
// expected afterwards therefore means that dropping the frame gave the use back, not that nothing
// was counted.
TEST_P(FreshThreads, AreDroppedAlsoWhenTheyWait) {
    const FreshCase& c = GetParam();
    sim::SimObject& used = object();
    sleepHoldingUse(used);
    std::size_t sparesBefore = vm.spares.stacks.size();
    sim::RunResult result = invoke(c.entry);
    EXPECT_EQ(result.outcome, Outcome::sleeping) << c.name;
    EXPECT_EQ(used.objectData[kUseCountData], 0) << c.name;
    EXPECT_TRUE(me->thread.frames.empty() && thread.frames.empty()) << c.name;
    EXPECT_EQ(vm.spares.stacks.size(), sparesBefore + 1) << c.name; // the fresh thread's stack is kept for reuse
    EXPECT_EQ(vm.nesting, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Entries, FreshThreads,
                         ::testing::Values(FreshCase{"runOnce", Entry::runOnce}, FreshCase{"runEvent", Entry::runEvent},
                                           FreshCase{"runCheck", Entry::runCheck},
                                           FreshCase{"runOnTop", Entry::runOnTop}, FreshCase{"runNow", Entry::runNow},
                                           FreshCase{"checkFromTree", Entry::checkFromTree}));

TEST_F(EntryPoints, ObjectsOwnThreadKeepsItsFramesWhenItWaits) {
    sim::SimObject& used = object();
    sleepHoldingUse(used);
    ASSERT_EQ(vm.run(*me, kOtherGroup, kProbeTree, {}).outcome, Outcome::sleeping);
    EXPECT_EQ(me->thread.frames.size(), 1u);
    EXPECT_EQ(used.objectData[kUseCountData], 1);

    // The resume goes on past the sleep on the object's own thread, as the object.
    actions.clear();
    EXPECT_EQ(vm.resume(*me).outcome, Outcome::returnedTrue);
    // The probe is step 0 and the sleep step 1, so a resume that started the tree over would add a
    // second record. A single one shows that it went on after the sleep.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(me->thread.frames.empty());
}

TEST_F(EntryPoints, ResumeOfAThreadRunsWithoutMe) {
    sleepFor(2);
    // The sleep comes first here, so the only record is made after the resume and shows what
    // resume itself set up.
    addGlobal(kSecondTree, tree("waits", {node(kSleepOpcode, 1), node(kProbeOpcode)}, 4));
    ASSERT_EQ(vm.run(thread, kOtherGroup, kSecondTree, {}).outcome, Outcome::sleeping);
    EXPECT_EQ(vm.resume(thread, kOtherGroup).outcome, Outcome::returnedTrue);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].me, 0);
    EXPECT_EQ(seen[0].thread, &thread);
    EXPECT_EQ(seen[0].codeGroup, kOtherGroup);
}

TEST_F(EntryPoints, ReleaseWaitingReleasesUsesAndDestroysFrames) {
    sim::SimObject& used = object();
    sleepHoldingUse(used);
    ASSERT_EQ(vm.run(*me, kProbeTree, {}).outcome, Outcome::sleeping);
    ASSERT_EQ(used.objectData[kUseCountData], 1);
    ASSERT_TRUE(me->thread.branchPending);

    // Gives up the waiting run instead of finishing it: the uses its frames hold go back, the
    // frames go, and the wait ticks and the pending branch are reset, so nothing of the old run
    // reaches the next one.
    vm.releaseWaiting(me->thread);
    EXPECT_TRUE(me->thread.frames.empty());
    EXPECT_EQ(used.objectData[kUseCountData], 0);
    EXPECT_EQ(me->thread.waitTicks, 0);
    EXPECT_FALSE(me->thread.branchPending);
    // The thread is idle again: a new tree starts on it.
    actions.clear();
    // kThirdTree is not added in this test, so missingCode shows that the Vm looked for the new
    // tree rather than going on with the old one.
    EXPECT_EQ(vm.run(*me, kThirdTree, {}).outcome, Outcome::missingCode);
}

struct TreeCase {
    const char* name;
    std::uint16_t tree;
    std::uint32_t heldIn; // the group that holds the tree
    bool found;
};

// Ids up to 0x0FFF belong to the global group, 0x1000 to 0x1FFF to the code group itself, and
// those from 0x2000 to the semi-global group tied to it. The rows sit on these borders: 0x1FFF
// held in the global group isn't found, because that id is looked up in kObjectGroup.
class HasTree : public EntryPoints, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(HasTree, PicksTheGroupByTheTreeId) {
    const TreeCase& c = GetParam();
    code.semiGlobalGroups[kObjectGroup] = kSemiGlobalGroup;
    code.addBehavior(c.heldIn, c.tree, tree("held", {node(kTrueOpcode)}));
    EXPECT_EQ(vm.hasTree(kObjectGroup, c.tree), c.found) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Groups, HasTree,
                         ::testing::Values(TreeCase{"global tree", 0x0FFF, sim::kGlobalGroup, true},
                                           TreeCase{"global id in the code group", 0x0FFF, kObjectGroup, false},
                                           TreeCase{"private tree", 0x1000, kObjectGroup, true},
                                           TreeCase{"private id in the global group", 0x1FFF, sim::kGlobalGroup, false},
                                           TreeCase{"semi-global tree", 0x2000, kSemiGlobalGroup, true},
                                           TreeCase{"semi-global id in the code group", 0x2000, kObjectGroup, false}));

// An outer run of me whose probe starts a nested run with the Vm's step count near the caller's limit.
TEST_F(EntryPoints, RunEventHasAStepBudgetOfItsOwn) {
    // Nineteen steps each lead on to the next by its index, and the twentieth is given no exit and
    // ends the tree with true, so a run takes exactly 20 steps.
    std::vector<bhav::Instruction> chain;
    for (std::uint16_t i = 1; i < 20; ++i)
        chain.push_back(node(kTrueOpcode, i));
    chain.push_back(node(kTrueOpcode));
    addGlobal(kThirdTree, tree("twenty steps", chain));
    sim::RunResult nested;
    std::uint64_t countAfter = 0;
    actions[kProbeTree] = [&](Execution& run, sim::Frame&) {
        // With one count shared by both runs the nested tree would take it to 100010. The nested
        // run reports 20 steps and the Vm is back at 99990 when runEvent returns, so the outer
        // count is put aside and restored.
        run.vm.stepCount = 99990;
        nested = run.vm.runEvent(*me, kObjectGroup, kThirdTree, 0, {}, false);
        countAfter = run.vm.stepCount;
    };
    sim::RunResult outer = vm.run(*me, kProbeTree, {});
    EXPECT_EQ(outer.outcome, Outcome::returnedTrue);
    EXPECT_EQ(nested.outcome, Outcome::returnedTrue);
    EXPECT_EQ(nested.steps, 20u);
    EXPECT_EQ(countAfter, 99990u);
}

// runCheck works on a copy in vm.checkInteraction. The tree changes that copy from 7 to 8 and
// empties its motive effects; the copy stays in the Vm after the run, while the caller's `checked`
// keeps its number and both entries.
TEST_F(EntryPoints, RunCheckHoldsACopyOfTheInteractionAndLeavesItAsEdited) {
    actions[kProbeTree] = [](Execution& run, sim::Frame&) {
        run.vm.checkInteraction->number = 8;
        run.vm.checkInteraction->motiveEffects.clear();
    };
    EXPECT_EQ(vm.runCheck(*me, kObjectGroup, kProbeTree, 0, {}, checked, offered, &icon).outcome,
              Outcome::returnedTrue);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].checkNumber, 7u);
    ASSERT_TRUE(vm.checkInteraction);
    EXPECT_EQ(vm.checkInteraction->number, 8u);
    EXPECT_TRUE(vm.checkInteraction->motiveEffects.empty());
    EXPECT_EQ(checked.number, 7u);
    EXPECT_EQ(checked.motiveEffects.size(), 2u);

    // A later check starts from its own interaction again.
    EXPECT_EQ(vm.runCheck(*me, kObjectGroup, kProbeTree, 0, {}, checked, offered, &icon).outcome,
              Outcome::returnedTrue);
    EXPECT_EQ(seen[1].checkNumber, 7u);
}

TEST_F(EntryPoints, RunCheckCollectsOfferedActionsOnlyWithAnIcon) {
    sim::InteractionIcon* outerIcon = &icon;
    vm.icon = outerIcon; // as an outer check run leaves them
    // The list is passed here too, but without an icon the run must see neither list nor icon, not
    // even the icon the Vm held before.
    ASSERT_EQ(vm.runCheck(*me, kObjectGroup, kProbeTree, 0, {}, checked, offered, nullptr).outcome,
              Outcome::returnedTrue);
    ASSERT_EQ(vm.runCheck(*me, kObjectGroup, kProbeTree, 0, {}, checked, offered, &icon).outcome,
              Outcome::returnedTrue);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].offered, nullptr);
    EXPECT_EQ(seen[0].icon, nullptr);
    EXPECT_EQ(seen[1].offered, &offered);
    EXPECT_EQ(seen[1].icon, &icon);
    EXPECT_EQ(vm.offeredActions, nullptr);
    EXPECT_EQ(vm.icon, outerIcon);
}

TEST_F(EntryPoints, CheckFromTreeRunsNothingPastEightNestedRuns) {
    vm.nesting = 8;
    ttab::Interaction edited = interactionNumbered(1);
    sim::RunResult result = vm.checkFromTree(*me, kObjectGroup, kProbeTree, 0, {}, checked, edited, &icon, &offered);
    EXPECT_EQ(result.outcome, Outcome::depthLimit);
    EXPECT_EQ(result.message, "too many nested check trees");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(edited.number, 1u);
    EXPECT_EQ(vm.nesting, 8);
}

sim::OfferedAction offer(const char* name) {
    sim::OfferedAction action;
    action.name = name;
    return action;
}

// A check tree (interaction 7) runs a check tree (8) from a tree, which runs another (9): each edits its own
// interaction, and the outer ones find theirs as they left them.
TEST_F(EntryPoints, NestedCheckTreesKeepEachOuterInteraction) {
    // Steps are counted per check: the second tree has 1 of its own and runs the plain tree's 3,
    // giving 4, while the third tree's 3 are left out because it is a check itself.
    addGlobal(kSecondTree, tree("second", {node(kProbeOpcode)}));
    addGlobal(kThirdTree, tree("third", {node(kProbeOpcode, 1), node(kTrueOpcode, 2), node(kTrueOpcode)}));
    addGlobal(kPlainTree, tree("plain", {node(kTrueOpcode, 1), node(kTrueOpcode, 2), node(kTrueOpcode)}));
    sim::InteractionIcon innerIcon;
    ttab::Interaction secondEdited;
    ttab::Interaction thirdEdited;
    // Not empty at the start, so the test can tell appending from replacing.
    std::vector<sim::OfferedAction> secondOffers{offer("earlier")};
    sim::RunResult second;
    sim::RunResult third;
    std::optional<std::uint32_t> firstAfter;
    std::optional<std::uint32_t> secondAfter;
    std::uint64_t countAfter = 0;
    std::int32_t nestingAfter = 0;

    actions[kProbeTree] = [&](Execution& run, sim::Frame&) {
        // Changed before the nested check starts, so the five entries at the end show that the
        // interaction was put aside and brought back, edits included.
        run.vm.checkInteraction->motiveEffects.resize(5);
        run.vm.stepCount = 500;
        second = run.checkFromTree(*me, kObjectGroup, kSecondTree, 0, {}, interactionNumbered(8), secondEdited,
                                   &innerIcon, &secondOffers);
        countAfter = run.vm.stepCount;
        nestingAfter = run.vm.nesting;
        firstAfter = run.vm.checkInteraction->number;
    };
    actions[kSecondTree] = [&](Execution& run, sim::Frame&) {
        run.vm.checkInteraction->flags = 0x80;
        // The null list matters: the third tree still gets a list to push into, and what it
        // collects is thrown away when its run ends.
        third = run.checkFromTree(*me, kObjectGroup, kThirdTree, 0, {}, interactionNumbered(9), thirdEdited, &innerIcon,
                                  nullptr);
        secondAfter = run.vm.checkInteraction->number;
        run.vm.runOnce(*me, kObjectGroup, kPlainTree, {}); // counts in the check's steps
        // Comes after the nested check, so `offeredActions` must point to this run's own list
        // again, not to the third tree's.
        run.offeredActions->push_back(offer("second a"));
        run.offeredActions->push_back(offer("second b"));
    };
    actions[kThirdTree] = [&](Execution& run, sim::Frame&) {
        run.vm.checkInteraction->number = 90;
        run.offeredActions->push_back(offer("dropped")); // no list was given for it
    };

    ASSERT_EQ(vm.runCheck(*me, kObjectGroup, kProbeTree, 0, {}, checked, offered, &icon).outcome,
              Outcome::returnedTrue);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].checkNumber, 7u);
    EXPECT_EQ(seen[1].checkNumber, 8u);
    EXPECT_EQ(seen[2].checkNumber, 9u);
    EXPECT_EQ(seen[1].nesting, 1);
    EXPECT_EQ(seen[2].nesting, 2);
    EXPECT_EQ(seen[1].stepCount, 1u);                                 // the nested run counts from 0
    EXPECT_TRUE(seen[1].offered && seen[1].offered != &secondOffers); // a list of its own, appended afterwards
    EXPECT_EQ(seen[1].icon, &innerIcon);

    EXPECT_EQ(third.outcome, Outcome::returnedTrue);
    EXPECT_EQ(third.steps, 3u);
    EXPECT_EQ(thirdEdited.number, 90u);
    EXPECT_EQ(secondAfter, 8u);
    EXPECT_EQ(second.outcome, Outcome::returnedTrue);
    EXPECT_EQ(second.steps, 4u); // its own step and the plain run's; the check it ran had a budget of its own
    EXPECT_EQ(secondEdited.number, 8u);
    EXPECT_EQ(secondEdited.flags, 0x80u);
    EXPECT_EQ(firstAfter, 7u);
    EXPECT_EQ(vm.checkInteraction->motiveEffects.size(), 5u);
    EXPECT_EQ(countAfter, 500u);
    EXPECT_EQ(nestingAfter, 0);

    std::vector<std::string> names;
    for (const sim::OfferedAction& action : secondOffers)
        names.push_back(action.name);
    EXPECT_EQ(names, (std::vector<std::string>{"earlier", "second a", "second b"}));
    EXPECT_TRUE(offered.empty());
}

TEST_F(EntryPoints, RunOnTopPastEightNestedRunsStopsTheCallingRun) {
    actions[kProbeTree] = [&](Execution& run, sim::Frame&) {
        // Past the limit this callback ends the calling run instead of returning, so the line
        // after it is not reached. kSecondTree isn't added here, yet the outcome is depthLimit, so
        // the limit is what gets reported.
        run.runOnTop(kObjectGroup, kSecondTree, 0, {});
        ADD_FAILURE() << "runOnTop returned";
    };
    // A nesting of 8 doesn't hinder vm.run itself: the single record shows that the outer tree
    // ran.
    vm.nesting = 8;
    sim::RunResult result = vm.run(*me, kProbeTree, {});
    EXPECT_EQ(result.outcome, Outcome::depthLimit);
    EXPECT_EQ(result.message, "too many nested runs");
    EXPECT_EQ(result.detail, "");
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(EntryPoints, RunNowPastEightNestedRunsAnswersWithoutRunning) {
    vm.nesting = 8;
    sim::RunResult result = vm.runNow(*me, kObjectGroup, kProbeTree, 0, {});
    EXPECT_EQ(result.outcome, Outcome::depthLimit);
    EXPECT_EQ(result.message, "too many nested check trees");
    EXPECT_TRUE(seen.empty());
}

TEST_F(EntryPoints, RunOnTopOfAnObjectWithAnErrorAnswersFalseWithoutRunning) {
    // An object that carries an error is not run. The caller gets the same outcome as from a tree
    // that ended false, so the empty record and the unchanged temporaries are what tell the two
    // apart.
    me->error = "earlier";
    sim::RunResult result = vm.runOnTop(thread, me, kObjectGroup, kProbeTree, 0, {});
    EXPECT_EQ(result.outcome, Outcome::returnedFalse);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(thread.temps, kThreadTemps);
}

// The raised-limit mark travels with the temporaries; the callbacks pick this run's thread or the object's own.
TEST_F(EntryPoints, RunOnTopCarriesTheRaisedLimitMarkToTheFreshThreadAndBack) {
    sim::SimObject& other = object();
    other.thread.temps = kThreadTemps;
    // Different start values tell the two threads apart: 77 must become 78 on mine and 1234 become
    // 1235 on the other object's.
    other.thread.raisedFrom = 1234;
    me->thread.raisedFrom = 77;
    addGlobal(kSecondTree, tree("on top", {node(kProbeOpcode)}));
    actions[kSecondTree] = [](Execution& run, sim::Frame&) { run.thread.raisedFrom += 1; };
    actions[kProbeTree] = [&](Execution& run, sim::Frame&) {
        // runOnTop borrows from the thread of the run that calls it, runOnTopOf from the thread of
        // the object it is given.
        run.runOnTop(kObjectGroup, kSecondTree, kGivenStack, {});
        run.runOnTopOf(other, kObjectGroup, kSecondTree, kGivenStack, {});
    };
    ASSERT_EQ(vm.run(*me, kProbeTree, {}).outcome, Outcome::returnedTrue);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].me, me->id);
    EXPECT_EQ(seen[1].temps[0], kWritten); // the outer tree's write, seen on top of its thread
    EXPECT_EQ(seen[1].raisedFrom, 77u);
    EXPECT_EQ(seen[2].me, other.id);
    EXPECT_EQ(seen[2].temps, kThreadTemps);
    EXPECT_EQ(seen[2].raisedFrom, 1234u);
    EXPECT_EQ(me->thread.raisedFrom, 78u);
    EXPECT_EQ(other.thread.raisedFrom, 1235u);
    EXPECT_EQ(other.thread.temps[0], kWritten);
}

} // namespace
} // namespace wrn::test
