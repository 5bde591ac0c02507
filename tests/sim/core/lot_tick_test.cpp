/*
 * Drives a LotTick over a small world and checks the order of a whole tick, the stepping of single
 * objects, their timers, and what happens to references to removed objects. The trees are short
 * chains of sleep, record and stopping instructions, and services.calls or a local list shows what
 * ran. Some tests call tick or pausedPass; others call stepObject, runTimers, forgetRemoved or
 * forget alone to look at one part. An object needs startMain or vm.run first if its main thread
 * is to be stepped, since that brings the thread to its first wait.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "diag/timings.h"
#include "sim/core/selection.h"

#include "lot_tick_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::size_t kTargetData = 80; // person data: the object the Zora's running interaction is about
constexpr std::size_t kSelectedZora = 3;
constexpr std::size_t kMinute = 5;
constexpr std::size_t kMinuteTicks = 6;

// One tick is set up so that each stage leaves work for a later one. The step of object 2 removes
// container 3, clearing the slots then removes held object 4, and forgetting 4 resets Zora 5. If
// two stages changed places, the list of names or a check inside a hook would fail.
TEST_F(TickTest, StepsRunInTheOrderOfTheTick) {
    const sim::ObjectType& thing = addType(0x10, 8, {});
    const sim::ObjectType& person = addType(0x11, 8, {}, true);
    std::vector<std::string> order;
    const std::uint16_t stepTree = kFunctionTrees + 1;
    addTree(stepTree, {record(1), sleep(1, 0)});

    sim::SimObject& first = make(thing);  // 1: steps and has a timer
    sim::SimObject& second = make(thing); // 2: its step removes the container 3
    sim::SimObject& container = make(thing);
    sim::SimObject& held = make(thing);  // 4: in the container's slot
    sim::SimObject& zora = make(person); // 5: its interaction is about the held object
    // The tick destroys the held object, so its id is copied now; reading held.id afterwards would
    // touch freed memory.
    const std::int16_t heldId = held.id; // purged by the tick
    container.slotContents = {held.id};
    held.objectData[sim::object_data::kContainer] = container.id;
    held.objectData[sim::object_data::kContainerSlot] = 0;
    (*zora.personData)[kTargetData] = held.id;
    (*zora.personData)[sim::selection_data::kFlags] = 1;
    sim::QueuedInteraction waiting;
    waiting.target = first.id;
    zora.queue.push_back(waiting);
    startMain(first, stepTree);
    startMain(second, stepTree);
    // With one tick remaining the timer falls due in this very tick. It runs right after its own
    // object's step and before object 2 is stepped.
    first.timers.push_back({.ticksRemaining = 1, .interval = 1, .treeId = kFunctionTrees + 5, .timerId = 7});
    addTree(kFunctionTrees + 5, {record()});

    // The world time moves on before anything else is called, so the relay and the steps already
    // see the time of one full tick, while the minute clock still stands at 0.
    const double expectedTime = 0.0 + 41.963911036508605;
    // The body is set after startMain, so the records made on the way to the first sleep do not
    // show up in the order.
    probe.body = [&](sim::vm_detail::Execution& run, sim::Frame& frame) {
        EXPECT_EQ(world.simulationTime, expectedTime);
        EXPECT_EQ(vm.globals[kMinuteTicks], 0) << "the clock runs after the steps";
        order.push_back((frame.treeId == stepTree ? "step " : "timer ") + std::to_string(run.me().id));
        if (run.me().id == second.id) world.remove(container);
    };
    lot.relayEvents = [&](double time) {
        EXPECT_EQ(time, expectedTime);
        EXPECT_EQ(world.simulationTime, expectedTime);
        order.push_back("relay");
    };
    lot.refillWants = [&] {
        EXPECT_EQ(vm.globals[kMinuteTicks], 0);
        EXPECT_FALSE(held.removed) << "slot contents are cleared after the wants";
        order.push_back("wants");
    };
    // Resets see the minute clock at 2 while the wants saw 0, which places the clock between the
    // two stages.
    vm.resetZora = [&](sim::SimObject& reset) {
        EXPECT_EQ(vm.globals[kMinuteTicks], 2);
        EXPECT_TRUE(held.removed) << "forgetting follows the slot contents";
        order.push_back("forget " + std::to_string(reset.id));
    };
    // The hook calls world.purge() itself, so the checks above that call see the last moment
    // before removed objects are gone. The tick count goes up only after this.
    lot.purgeRemoved = [&] {
        EXPECT_EQ(vm.globals[kSelectedZora], 0) << "the selection is kept after the purge";
        EXPECT_EQ(world.tickCount, 0u);
        order.push_back("purge");
        world.purge();
    };
    diag::setTimings(true);
    diag::takeTimings();
    lot.tick();
    diag::setTimings(false);

    EXPECT_EQ(order, (std::vector<std::string>{"relay", "step 1", "timer 1", "step 2", "wants", "forget 5", "purge"}));
    EXPECT_NE(diag::takeTimings().find("simulation tick"), std::string::npos);
    EXPECT_EQ(world.findIncludingRemoved(heldId), nullptr);
    EXPECT_EQ(vm.globals[kSelectedZora], zora.id);
    EXPECT_TRUE(zora.queue.front().nameShown);
    EXPECT_EQ(world.tickCount, 1u);
    EXPECT_EQ(ticks, 1);
}

// One tick adds 2 to the minute ticks, so 60 ticks add 120. That makes two minutes of 60 with
// nothing left over.
TEST_F(TickTest, SixtyTicksAddTwoMinutesAndTheExactTime) {
    double expected = 0.0;
    for (int i = 0; i < 60; ++i) {
        lot.tick();
        // The sum is built by repeated addition because the comparison is exact. Multiplying by 60
        // could round differently in the last bits.
        expected += 41.963911036508605;
    }
    EXPECT_EQ(world.simulationTime, expected);
    EXPECT_EQ(vm.globals[kMinute], 2);
    EXPECT_EQ(vm.globals[kMinuteTicks], 0);
    EXPECT_EQ(world.tickCount, 60u);
    EXPECT_EQ(ticks, 60);
}

// The Zora shows the cleaning before a step: its running interaction is about used, so used stays
// and unused goes. The walker shows the cleaning after a step: its target is in use, yet it goes
// because the step removed the walker.
TEST_F(TickTest, DestinationsAreCleanedBeforeAStepAndAfterOneThatRemovedTheObject) {
    const sim::ObjectType& person = addType(0x12, 8, {}, true);
    const sim::ObjectType& thing = addType(0x13, 8, {});
    const std::uint16_t leaving = kFunctionTrees + 2;
    addTree(leaving, {record(1), sleep(1, 0)});
    sim::SimObject& zora = make(person);
    sim::SimObject& walker = make(person);
    sim::SimObject& used = make(thing);
    sim::SimObject& unused = make(thing);
    sim::SimObject& target = make(thing);
    zora.running = sim::QueuedInteraction{};
    zora.running->target = used.id;
    zora.destinations = {used.id, unused.id};
    walker.running = sim::QueuedInteraction{};
    walker.running->target = target.id;
    walker.destinations = {target.id};
    startMain(zora);
    startMain(walker, leaving);
    // Set only after startMain, because the tree's first run would otherwise remove the walker
    // before the tick begins.
    removing = {leaving}; // the walker's step removes it
    lot.purgeRemoved = [&] {
        EXPECT_TRUE(unused.removed) << "what nothing uses goes before the step";
        EXPECT_FALSE(used.removed);
        EXPECT_EQ(zora.destinations, std::vector<std::int16_t>{used.id});
        EXPECT_TRUE(target.removed) << "a removed walker's destinations all go, used or not";
        EXPECT_TRUE(walker.destinations.empty());
        world.purge();
    };
    // Both objects are purged during the tick, so their ids are copied while the references are
    // still valid.
    const std::int16_t unusedId = unused.id;
    const std::int16_t targetId = target.id;
    lot.tick();
    EXPECT_EQ(world.find(used.id), &used);
    EXPECT_EQ(world.findIncludingRemoved(unusedId), nullptr);
    EXPECT_EQ(world.findIncludingRemoved(targetId), nullptr);
}

// Objects are stepped in rising id order, and a new object takes the lowest free id. Made by
// object 1, it gets id 2, which the walk has yet to reach. Made by object 2 while id 1 is free, it
// gets id 1, which the walk has already passed.
TEST_F(TickTest, AnObjectMadeAboveTheCurrentIdStepsThisTickOneBelowTheNext) {
    const sim::ObjectType& thing = addType(0x14, 8, {});
    addTree(kFunctionTrees + 5, {record()});
    const std::uint16_t making = kFunctionTrees + 3;
    addTree(making, {record(1), sleep(1, 0)});
    bool makes = false;
    probe.body = [&](sim::vm_detail::Execution& run, sim::Frame& frame) {
        services.calls.push_back("run " + std::to_string(frame.treeId - kFunctionTrees) + " " +
                                 std::to_string(run.me().id));
        // The exchange disarms the flag on first use, so each time makes is set to true exactly
        // one object is made, however often the tree runs.
        if (frame.treeId != making || !std::exchange(makes, false)) return;
        sim::SimObject& made = *world.create(thing.group, thing.definition, 0);
        // With nothing remaining the timer is due the first time the walk reaches the new object,
        // so its run shows in which tick that was.
        made.timers.push_back({.ticksRemaining = 0, .treeId = kFunctionTrees + 5, .timerId = 1});
    };
    sim::SimObject& maker = make(thing);
    startMain(maker, making);
    // Armed after startMain, whose first run passes the same record and would otherwise make the
    // object before the tick.
    makes = true;
    lot.tick();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"run 3 1", "run 5 2"}));

    // With id 1 freed, what object 2 makes takes id 1: its timer waits for the next tick.
    world.remove(maker);
    // Removing only marks the object. The purge is what frees id 1 for the next object.
    world.purge();
    sim::SimObject& second = *world.find(2);
    startMain(second, making);
    services.calls.clear();
    makes = true;
    lot.tick();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"run 3 2"}));
    ASSERT_NE(world.find(1), nullptr);
    services.calls.clear();
    lot.tick();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"run 5 1", "run 3 2"}));
}

TEST_F(TickTest, APausedPassStepsOnlyObjectsThatRunWhilePausedAndStillClearsAway) {
    const sim::ObjectType& thing = addType(0x15, 8, {});
    addTree(kFunctionTrees + 1, {record(1), sleep(1, 0)});
    sim::SimObject& paused = make(thing);
    sim::SimObject& still = make(thing);
    sim::SimObject& gone = make(thing);
    paused.runsWhilePaused = true;
    startMain(paused, kFunctionTrees + 1);
    startMain(still, kFunctionTrees + 1);
    const std::int16_t goneId = gone.id;
    world.remove(gone);
    bool relayed = false;
    bool wanted = false;
    lot.relayEvents = [&](double) { relayed = true; };
    lot.refillWants = [&] { wanted = true; };
    // No object here has id 77, so the value can only last if the paused pass leaves the selection
    // alone.
    vm.globals[kSelectedZora] = 77;
    lot.pausedPass();
    // The entry reads as tree kFunctionTrees + 1 on object 1. Object 2 has the same tree asleep
    // but is not flagged to run while paused.
    EXPECT_EQ(services.calls, std::vector<std::string>{"run 1 1"});
    EXPECT_EQ(world.findIncludingRemoved(goneId), nullptr) << "removed objects are purged while paused";
    EXPECT_FALSE(relayed);
    EXPECT_FALSE(wanted);
    EXPECT_EQ(world.simulationTime, 0.0);
    EXPECT_EQ(vm.globals[kMinuteTicks], 0);
    EXPECT_EQ(vm.globals[kSelectedZora], 77);
    EXPECT_EQ(world.tickCount, 0u);
    EXPECT_EQ(ticks, 0);
}

struct StepCase {
    const char* what;
    std::vector<bhav::Instruction> tree; // the main tree; empty: the fixture's sleeping one
    // What the stop instruction ends the run with; it has no effect in rows whose tree never
    // stops.
    Outcome stop;
    std::uint8_t cheats;
    // Motive steps expected from the single step: 0 when the tree returned, 1 when it went back to
    // sleep or was stopped.
    int motiveSteps;
    std::vector<std::string> calls; // of the run and the recovery
    std::size_t held;
    // True when the step must leave exactly one error kind, false when it must leave none.
    bool judged;
};

TEST_F(TickTest, AStepJudgesItsOutcomeAndRecoversAsTheOutcomeSays) {
    using Calls = std::vector<std::string>;
    const Calls restarted = {"reset zora 1", "run 3 1"};
    // Trees start with sleep(1, 1), so the run that sets up the case ends at the sleep and the
    // step under test resumes at instruction 1. An error or a step limit is held with cheats on
    // and restarts the Zora with cheats off. An unsupported stop restarts it even with cheats on.
    // The depth limit and missing code rows are judged, but the object is neither held nor
    // restarted.
    const std::vector<StepCase> cases = {
        {"sleeping", {}, Outcome::error, 0, 1, {}, 0, false},
        {"returned true", {sleep(1, 1), record()}, Outcome::error, 0, 0, {"run 30 1"}, 0, false},
        {"returned false", {sleep(1, 1), record(bhav::kReturnFalse)}, Outcome::error, 0, 0, {"run 30 1"}, 0, false},
        {"an error, cheats off", {sleep(1, 1), stopping()}, Outcome::error, 0, 1, restarted, 0, true},
        {"an error, cheats on", {sleep(1, 1), stopping()}, Outcome::error, 1, 1, {}, 1, true},
        {"a step limit, cheats on", {sleep(1, 1), stopping()}, Outcome::stepLimit, 1, 1, {}, 1, true},
        {"a step limit, cheats off", {sleep(1, 1), stopping()}, Outcome::stepLimit, 0, 1, restarted, 0, true},
        {"unsupported, cheats on", {sleep(1, 1), stopping()}, Outcome::unsupported, 1, 1, restarted, 0, true},
        {"a depth limit", {sleep(1, 1), stopping()}, Outcome::depthLimit, 1, 1, {}, 0, true},
        {"missing code", {sleep(1, 1), stopping()}, Outcome::missingCode, 0, 1, {}, 0, true},
    };
    const std::uint16_t tree = kFunctionTrees + 30;
    for (const StepCase& c : cases) {
        // A new world for each case gives the Zora id 1 again, which the expected calls rely on,
        // and keeps held objects and error kinds from carrying over.
        sim::World fresh;
        sim::Vm interpreter{code, sim::Limits{}, &fresh};
        // The copied hooks still point to the fixture, so stopWith and services.calls work for
        // this interpreter as well.
        interpreter.hooks = vm.hooks;
        sim::ObjectErrors judge(fresh, interpreter, ticks);
        sim::LotTick ticking(fresh, interpreter, judge, motives, ticks);
        fresh.testingCheats = c.cheats;
        stopWith = c.stop;
        // The code store is shared by all cases, so the tree of the previous case has to go before
        // this one is added under the same id.
        code.behaviors.erase(sim::codeKey(kRunGroup, tree));
        if (!c.tree.empty()) addTree(tree, c.tree);
        // The number of known types grows with each one added, which gives every case a type id of
        // its own. Function 3 is the one that shows up as "run 3 1" after a restart.
        const sim::ObjectType& person = addType(0x100 + static_cast<std::uint32_t>(code.types.size()), 4, {3}, true);
        sim::SimObject& zora = *fresh.create(person.group, person.definition, 0);
        // The object comes straight from the world and not from make. Without person data
        // motiveSteps would return 0 whatever the step did.
        zora.ensurePersonData();
        interpreter.run(zora, kRunGroup, c.tree.empty() ? kMainTree : tree, {});
        // Cleared here so that the last check proves the step itself sets the flag, whichever way
        // the run ended.
        zora.inViewStale = false;
        services.calls.clear();
        ticking.stepObject(zora.id);
        EXPECT_EQ(motiveSteps(zora), c.motiveSteps) << c.what;
        EXPECT_EQ(services.calls, c.calls) << c.what;
        EXPECT_EQ(judge.held.size(), c.held) << c.what;
        EXPECT_EQ(judge.kinds.size(), c.judged ? 1u : 0u) << c.what;
        EXPECT_TRUE(zora.inViewStale) << c.what;
    }
}

// The error sits on the object before its step begins. The step judges it, clears it and recovers
// in place of running the sleeping main tree, so no outcome of that tree is involved.
TEST_F(TickTest, AFailureLeftByAnotherObjectsRunIsJudgedThenHeldOrReset) {
    const sim::ObjectType& thing = addType(0x20, 4, {0});
    sim::SimObject& object = make(thing);
    startMain(object);
    object.error = "its tree failed";
    lot.stepObject(object.id);
    // The key is made of the outcome, a fixed phrase and the object's own error text in brackets.
    const auto kind = errors.kinds.find("error: a tree run on it from another object failed (its tree failed)");
    ASSERT_NE(kind, errors.kinds.end());
    EXPECT_FALSE(object.error);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset 1", "run 0 1", "finish 1"}));

    // Held with testing cheats on, unless the failure was an unsupported one.
    world.testingCheats = 1;
    services.calls.clear();
    object.error = "again";
    lot.stepObject(object.id);
    EXPECT_EQ(errors.held.size(), 1u);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(errors.held.front().text, "a tree run on it from another object failed again");

    sim::SimObject& other = make(thing);
    other.error = "unsupported there";
    other.unsupported = true;
    lot.stepObject(other.id);
    EXPECT_FALSE(other.unsupported);
    // Cheats are still on, yet the held list keeps its one entry from the first object: the
    // unsupported flag leads to a reset.
    EXPECT_EQ(errors.held.size(), 1u);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset 2", "run 0 2", "finish 2"}));

    // Without a type its thread is only dropped.
    sim::SimObject& untyped = *world.create(kRunGroup, definitionOf({{objd_word::kGuidLow, 0x99}}), 0);
    addTree(kFunctionTrees + 40, {sleep(5, 0)});
    // The long sleep leaves a frame on the thread, so the step has something to drop. A typed
    // object would be reset at this point with cheats off.
    vm.run(untyped, kRunGroup, kFunctionTrees + 40, {});
    ASSERT_FALSE(untyped.thread.frames.empty());
    untyped.error = "lost";
    world.testingCheats = 0;
    services.calls.clear();
    lot.stepObject(untyped.id);
    EXPECT_TRUE(untyped.thread.frames.empty());
    EXPECT_TRUE(services.calls.empty());
}

// The wait goes from 3 to 2 to 1 without running the tree. The third step brings it to 0 and
// resumes at instruction 1 in that same step, which records and loops back to the sleep.
TEST_F(TickTest, WaitTicksCountDownWithAMotiveStepEach) {
    const sim::ObjectType& person = addType(0x21, 4, {}, true);
    addTree(kFunctionTrees + 6, {sleep(3, 1), record(0)});
    sim::SimObject& zora = make(person);
    startMain(zora, kFunctionTrees + 6);
    ASSERT_EQ(zora.thread.waitTicks, 3);
    lot.stepObject(zora.id);
    lot.stepObject(zora.id);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(motiveSteps(zora), 2);
    lot.stepObject(zora.id);
    EXPECT_EQ(services.calls, std::vector<std::string>{"run 6 1"});
    // The loop sleeps 3 again and got its motive step as a sleeping run.
    EXPECT_EQ(motiveSteps(zora), 3);

    sim::SimObject& quick = make(person);
    startMain(quick);
    ASSERT_EQ(quick.thread.waitTicks, 1);
    lot.stepObject(quick.id);
    EXPECT_EQ(quick.thread.waitTicks, 1) << "resumed at once and asleep again";
    EXPECT_EQ(motiveSteps(quick), 1);
}

// One timer before and after a single walk of runTimers.
struct TimerCase {
    const char* what;
    std::int32_t remaining;
    std::uint8_t repeats;
    // Picks the tree: kFunctionTrees + 8 returns true, kFunctionTrees + 9 returns false.
    bool returnsTrue;
    bool runs;
    bool stays;
    // Compared only when the timer stays; the other rows just carry 0.
    std::int32_t remainingAfter;
};

TEST_F(TickTest, TimersFallDueRunAsEventsAndRepeatOnlyAfterSuccess) {
    // The walk takes one off first and then runs the timer if nothing is left. So 2 becomes 1 and
    // waits, while 1, 0 and -3 all run. A repeating timer that succeeded starts again from its
    // interval of 6; one whose tree returned false is dropped like a single one.
    const TimerCase cases[] = {
        {"two remaining", 2, 0, true, false, true, 1},  {"one remaining", 1, 0, true, true, false, 0},
        {"none remaining", 0, 0, true, true, false, 0}, {"overdue", -3, 0, true, true, false, 0},
        {"repeating, true", 1, 1, true, true, true, 6}, {"repeating, false", 1, 1, false, true, false, 0},
    };
    const sim::ObjectType& thing = addType(0x30, 4, {});
    addTree(kFunctionTrees + 8, {record()}, 8);
    addTree(kFunctionTrees + 9, {record(bhav::kReturnFalse)}, 8);
    for (const TimerCase& c : cases) {
        sim::SimObject& object = make(thing);
        // The temporaries are filled with 9 so that the 5 written by the tree can be told apart.
        // If the walk put the old values back, the check below would find 9.
        object.thread.temps = {9, 9, 9, 9, 9, 9, 9, 9};
        sim::ObjectTimer timer{.ticksRemaining = c.remaining,
                               .interval = 6,
                               .treeId = static_cast<std::uint16_t>(kFunctionTrees + (c.returnsTrue ? 8 : 9)),
                               .repeats = c.repeats,
                               .timerId = 4,
                               .stackObject = 33,
                               .arguments = {1, 2, 3, 4, 5, 6, 7, 8}};
        object.timers = {timer};
        std::vector<std::int16_t> seenArgs;
        std::int16_t seenStack = 0;
        // The body refers to variables of this round of the loop, so it has to be set again for
        // each case.
        probe.body = [&](sim::vm_detail::Execution& run, sim::Frame& frame) {
            services.calls.push_back("timer");
            seenArgs = frame.params;
            seenStack = frame.stackObject;
            run.thread.temps[0] = 5;
        };
        services.calls.clear();
        lot.runTimers(object.id);
        EXPECT_EQ(!services.calls.empty(), c.runs) << c.what;
        ASSERT_EQ(object.timers.size(), c.stays ? 1u : 0u) << c.what;
        if (c.stays) {
            EXPECT_EQ(object.timers.front().ticksRemaining, c.remainingAfter) << c.what;
        }
        if (c.runs) {
            EXPECT_EQ(seenArgs, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8})) << c.what;
            EXPECT_EQ(seenStack, 33) << c.what;
            EXPECT_EQ(object.thread.temps[0], 5) << "the run's temporaries stay: " << c.what;
        }
    }
}

TEST_F(TickTest, TimerWalksSurviveChangesAndEndWithTheObject) {
    const sim::ObjectType& thing = addType(0x31, 4, {});
    addTree(kFunctionTrees + 8, {record()});
    sim::SimObject& object = make(thing);
    auto timer = [](std::uint16_t id, std::int32_t remaining) {
        return sim::ObjectTimer{.ticksRemaining = remaining, .treeId = kFunctionTrees + 8, .timerId = id};
    };
    // Timer 1 drops timer 2 and adds timer 3; 2 is skipped, 3 waits for the next walk.
    object.timers = {timer(1, 1), timer(2, 1)};
    // The tree changes the list that is being walked. The push_back may move the list's storage,
    // so runTimers cannot rely on a reference to a timer once its tree has run.
    probe.body = [&](sim::vm_detail::Execution& run, sim::Frame&) {
        services.calls.push_back("timer");
        std::erase_if(run.me().timers, [](const sim::ObjectTimer& each) { return each.timerId == 2; });
        run.me().timers.push_back(timer(3, 1));
    };
    lot.runTimers(object.id);
    EXPECT_EQ(services.calls.size(), 1u);
    // Timer 1 does not repeat and is gone after its run. Timer 3 would have been due at once, so
    // finding it here with just one call shows that the walk did not go on to it.
    ASSERT_EQ(object.timers.size(), 1u);
    EXPECT_EQ(object.timers.front().timerId, 3);

    // A timer whose tree removes the object ends the walk: the next due timer does not run.
    object.timers = {timer(5, 1), timer(6, 1)};
    services.calls.clear();
    probe.body = [&](sim::vm_detail::Execution& run, sim::Frame&) {
        services.calls.push_back("timer");
        run.world().remove(run.me());
    };
    lot.runTimers(object.id);
    EXPECT_EQ(services.calls.size(), 1u);
    // Even timer 5, which did run, is still listed: after the removal the walk leaves the object's
    // timers as they are.
    EXPECT_EQ(object.timers.size(), 2u);

    // The timer of an object without a type goes without running.
    sim::SimObject& untyped = *world.create(kRunGroup, definitionOf({{objd_word::kGuidLow, 0x98}}), 0);
    // The first timer is due and is dropped without a run. The second still counts down from 3 to
    // 2, so a missing type does not stop the walk.
    untyped.timers = {timer(1, 0), timer(2, 3)};
    services.calls.clear();
    lot.runTimers(untyped.id);
    EXPECT_TRUE(services.calls.empty());
    ASSERT_EQ(untyped.timers.size(), 1u);
    EXPECT_EQ(untyped.timers.front().ticksRemaining, 2);
}

// Three persons refer to the same object in different ways. Only the one whose person data names
// it is reset. The one with a queued interaction just loses that entry, and the one that is
// removed itself is passed over.
TEST_F(TickTest, PersonsForgetRemovedObjectsAndAreResetWhenThatChangedThem) {
    const sim::ObjectType& person = addType(0x40, 4, {}, true);
    const sim::ObjectType& thing = addType(0x41, 4, {});
    sim::SimObject& using_ = make(person);
    sim::SimObject& queued = make(person);
    sim::SimObject& leaving = make(person);
    sim::SimObject& gone = make(thing);
    (*using_.personData)[kTargetData] = gone.id;
    sim::QueuedInteraction about;
    about.target = gone.id;
    queued.queue.push_back(about);
    (*leaving.personData)[kTargetData] = gone.id;
    std::vector<std::int16_t> reset;
    vm.resetZora = [&](sim::SimObject& zora) { reset.push_back(zora.id); };
    lot.forgetRemoved();
    EXPECT_TRUE(reset.empty()) << "nothing removed, nothing forgotten";
    EXPECT_EQ(queued.queue.size(), 1u);

    world.remove(gone);
    world.remove(leaving);
    lot.forgetRemoved();
    EXPECT_EQ(reset, std::vector<std::int16_t>{using_.id});
    EXPECT_TRUE(queued.queue.empty());

    reset.clear();
    (*queued.personData)[kTargetData] = 12;
    // Neither 12 nor 13 is the id of an object here; forget goes by the number alone. The first
    // call matches the person data and resets, the second finds nothing to change, so the list
    // holds one entry.
    lot.forget(queued, 12);
    lot.forget(queued, 13);
    EXPECT_EQ(reset, std::vector<std::int16_t>{queued.id});
}

} // namespace
} // namespace wrn::test
