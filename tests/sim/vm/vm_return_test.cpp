/*
 * Checks what a tree's return does to its caller, its thread and the person it runs for. A hook
 * sets fields of the called frame while it runs, and the return acts on them: it releases the use
 * and the interaction the frame holds, and hands the answer to the caller's branch or to waiting
 * records, after which the call runs again. A return can also pop depth marks. The frame setup is
 * used up by the first run of the called tree, so a test has to set it before each start.
 */
#include <gtest/gtest.h>

#include "sim/vm/vm_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint16_t kMarkFrame = kProbeOpcode; // the fixture's primitive that sets up the frame it runs in

// The caller calls tree 0x0101 at node 0 and answers false at node 1 after it; the called tree runs the frame
// hook, then answers what the hook answered.
class VmReturn : public VmTest {
protected:
    void SetUp() override {
        // returnedFalse is reached only through a true answer at node 0 and then node 1, so the
        // tests use it as the sign that the caller went on past its call.
        addGlobal(0x0100, tree("caller", {node(0x0101, 1, bhav::kErrorExit), node(kTrueOpcode, bhav::kReturnFalse)}));
        addGlobal(0x0101, tree("called", {node(kMarkFrame)}));
        vm.hooks.primitives[kMarkFrame] = [this](sim::vm_detail::Execution&, const bhav::Instruction&,
                                                 sim::Frame& frame) {
            ++calledRuns;
            if (markFrame) markFrame(frame);
            // Used once: if a rerun set callerReruns again, the caller would keep calling the
            // tree.
            markFrame = nullptr;
            return answer;
        };
    }

    // Makes the called frame hold an interaction of `target` numbered `id`.
    void holdInteraction(sim::SimObject& target, std::uint32_t id) {
        markFrame = [this, &target, id](sim::Frame& frame) {
            frame.holdsInteraction = true;
            frame.interactionObject = target.id;
            frame.interactionId = id;
            // The use is counted by hand because the frame got its interaction after it was
            // pushed, and only once interactionObject is set. The return counts it down again,
            // which is why tests expect 0.
            world.countUse(frame);
        };
    }

    std::function<void(sim::Frame&)> markFrame;
    bool answer = true;
    int calledRuns = 0;
};

TEST_F(VmReturn, ContinuedInteractionIsDroppedAndItsObjectsKept) {
    sim::SimObject& target = object();
    sim::SimObject& me = person();
    sim::QueuedInteraction continued;
    // Equal to the frame's interactionId, which is what makes the return drop the continued
    // interaction.
    continued.id = 7;
    me.continued = continued;
    sim::PersonData& data = *me.personData;
    data[21] = 11;
    data[80] = 12;
    data[157] = 13;
    holdInteraction(target, 7);
    ASSERT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedFalse);
    EXPECT_EQ(target.objectData[kUseCountData], 0);
    EXPECT_FALSE(me.continued);
    EXPECT_EQ(data[157], 0);
    // Slots 102 and 103 go back to the values of slots 21 and 80, here 11 and 12, and not to zero;
    // only 157 is cleared.
    EXPECT_EQ(data[102], 11);
    EXPECT_EQ(data[103], 12);
    EXPECT_EQ(data[21], 11);
}

TEST_F(VmReturn, RunningInteractionWithTheFramesIdIsDroppedWithItsLinks) {
    sim::SimObject& target = object();
    sim::SimObject& me = person();
    sim::QueuedInteraction running;
    running.id = 7;
    me.running = running;
    sim::PersonData& data = *me.personData;
    // Filled with 9 so that the zeros checked below must come from the return.
    for (std::size_t slot : {21, 33, 80, 102, 103, 166})
        data[slot] = 9;
    int dropped = 0;
    vm.hooks.dropLinked = [&](sim::vm_detail::Execution&, sim::QueuedInteraction& entry, const sim::SimObject* zora) {
        // The hook gets the entry while it still has its id, so links can be found by it.
        EXPECT_EQ(entry.id, 7u);
        EXPECT_EQ(zora, &me);
        ++dropped;
    };
    holdInteraction(target, 7);
    ASSERT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedFalse);
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(me.running);
    for (std::size_t slot : {21, 33, 80, 102, 103, 166})
        EXPECT_EQ(data[slot], 0) << slot;
    EXPECT_EQ(target.objectData[kUseCountData], 0);
}

TEST_F(VmReturn, RunningInteractionOfAnotherIdStays) {
    sim::SimObject& target = object();
    sim::SimObject& me = person();
    sim::QueuedInteraction running;
    // The person runs 8 while the frame holds 7, so the running interaction and slots 33 and 166
    // are left alone. Slot 102 is cleared all the same.
    running.id = 8;
    me.running = running;
    sim::PersonData& data = *me.personData;
    data[33] = 5;
    data[166] = 1;
    data[102] = 4;
    holdInteraction(target, 7);
    ASSERT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedFalse);
    EXPECT_TRUE(me.running);
    EXPECT_EQ(data[33], 5);
    EXPECT_EQ(data[166], 1);
    EXPECT_EQ(data[102], 0);
}

TEST_F(VmReturn, BottomFrameHandsItsStackObjectToTheThread) {
    // Started directly, so its frame is the bottom one and its stack object lives on in the
    // thread.
    addGlobal(0x0102, tree("sets stack", {node(kMarkFrame)}));
    markFrame = [](sim::Frame& frame) { frame.stackObject = 42; };
    ASSERT_EQ(start(0x0102).outcome, Outcome::returnedTrue);
    EXPECT_EQ(thread.stackObject, 42);
}

TEST_F(VmReturn, CalledFramesStackObjectStaysWithIt) {
    // The 42 goes away with the called frame. The caller's own stack object is still 0, and that
    // is what the thread gets when the bottom frame returns.
    markFrame = [](sim::Frame& frame) { frame.stackObject = 42; };
    ASSERT_EQ(start(0x0100).outcome, Outcome::returnedFalse);
    EXPECT_EQ(thread.stackObject, 0);
}

TEST_F(VmReturn, CallerRerunsItsCallInstruction) {
    markFrame = [](sim::Frame& frame) { frame.callerReruns = true; };
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::returnedFalse);
    EXPECT_EQ(calledRuns, 2);
    // Call, mark, call, mark and then node 1 make 5 steps.
    EXPECT_EQ(result.steps, 5u);
}

TEST_F(VmReturn, FalseReturnFollowsTheCallersFalseTarget) {
    answer = false;
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::error);
    EXPECT_EQ(result.message, "reached an error exit");
    // The error is reported for the caller, whose false target is the error exit, and not for the
    // called tree.
    EXPECT_EQ(result.tree, 0x0100);
}

// The called frame answers the waiting records; the caller then reruns its call, which answers true.
class VmWaitingRecords : public VmReturn {
protected:
    // Makes a new person and arms the hook for one run: the first run of the called tree answers
    // false to the records, and the rerun answers true to the caller. It has to be called before
    // each start, since the run uses the setup up.
    sim::SimObject& answerFalseToWaiting() {
        sim::SimObject& me = person();
        answer = false;
        markFrame = [this](sim::Frame& frame) {
            frame.answersWaiting = true;
            answer = false;
        };
        vm.hooks.primitives[kMarkFrame] = [this](sim::vm_detail::Execution&, const bhav::Instruction&,
                                                 sim::Frame& frame) {
            ++calledRuns;
            // Noted before markFrame is cleared, because the answer depends on it.
            bool first = markFrame != nullptr;
            if (first) markFrame(frame);
            markFrame = nullptr;
            return !first;
        };
        return me;
    }
};

TEST_F(VmWaitingRecords, ResultGoesToTheRecordsAtTheCallersDepth) {
    sim::SimObject& me = answerFalseToWaiting();
    // The records here keep their default frameIndex, which matches the caller's frame. One answer
    // then reaches the turn, the route end and the walk's block together.
    me.turnRecord = sim::TurnRecord{};
    me.routeEndRecord = sim::RouteEndRecord{};
    sim::Walking walk;
    walk.setOff = true;
    walk.block.step = sim::RouteBlock::Step::waitAnimation;
    // Set to true so that the false below shows the answer was written.
    walk.block.treeValue = true;
    me.walking = walk;
    sim::RunResult result = start(0x0100, {}, &me);
    EXPECT_EQ(result.outcome, Outcome::returnedFalse); // the rerun call answered true: node 1 ran
    EXPECT_EQ(calledRuns, 2);
    EXPECT_TRUE(me.turnRecord->preRouteReturned);
    EXPECT_FALSE(me.turnRecord->preRouteValue);
    EXPECT_FALSE(me.turnRecord->arrivalReturned);
    EXPECT_TRUE(me.routeEndRecord->returned);
    EXPECT_FALSE(me.routeEndRecord->value);
    EXPECT_TRUE(me.walking->block.treeReturned);
    EXPECT_FALSE(me.walking->block.treeValue);
    EXPECT_FALSE(me.walking->preRouteReturned); // the walk set off long ago
}

TEST_F(VmWaitingRecords, RecordsOfOtherDepthsOrDecidedStayAsTheyWere) {
    sim::SimObject& me = answerFalseToWaiting();
    sim::TurnRecord turn;
    // No frame of this run is at that depth, so the answer passes the record by; the walk's
    // frameIndex of 2 has the same effect.
    turn.frameIndex = 3;
    me.turnRecord = turn;
    sim::RouteEndRecord ending;
    ending.value = true;
    // Already answered, so the new false must not replace its true.
    ending.returned = true;
    me.routeEndRecord = ending;
    sim::Walking walk;
    walk.block.step = sim::RouteBlock::Step::askToMove;
    walk.frameIndex = 2;
    walk.goalCheckPending = true;
    me.walking = walk;
    ASSERT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedFalse);
    EXPECT_FALSE(me.turnRecord->preRouteReturned);
    EXPECT_TRUE(me.routeEndRecord->value);
    EXPECT_FALSE(me.walking->block.treeReturned);
    EXPECT_FALSE(me.walking->goalCheckReturned);
}

// The goal check while one is pending, else the pre-route tree until the walk sets off; then the stair and the
// blocked tree while they are awaited.
TEST_F(VmWaitingRecords, WalkAnswersInOrder) {
    struct Case {
        const char* name;
        bool setOff;
        bool goalPending;
        bool stairPending;
        bool blocked;
        bool expectPreRoute;
        bool expectGoal;
        bool expectStair;
        bool expectBlocked;
    };
    // Each row expects one flag at most. A pending goal check takes the answer both before and
    // after the walk sets off, so it goes ahead of the pre-route tree. In the last row nothing is
    // awaited, and the answer is recorded nowhere.
    for (Case c : {Case{"pre-route", false, false, false, false, true, false, false, false},
                   Case{"first goal check", false, true, false, false, false, true, false, false},
                   Case{"goal check on the way", true, true, false, false, false, true, false, false},
                   Case{"stair", true, false, true, false, false, false, true, false},
                   Case{"blocked tree", true, false, false, true, false, false, false, true},
                   Case{"door tree", true, false, false, false, false, false, false, false}}) {
        SCOPED_TRACE(c.name);
        // An empty thread and, below, a new person for each case, so that no flag carries over.
        thread = sim::ThreadState{};
        calledRuns = 0;
        sim::SimObject& me = answerFalseToWaiting();
        sim::Walking walk;
        walk.setOff = c.setOff;
        walk.goalCheckPending = c.goalPending;
        walk.stairTreePending = c.stairPending;
        if (c.blocked) walk.block.step = sim::RouteBlock::Step::askToMove;
        me.walking = walk;
        ASSERT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedFalse);
        EXPECT_EQ(me.walking->preRouteReturned, c.expectPreRoute);
        EXPECT_EQ(me.walking->goalCheckReturned, c.expectGoal);
        EXPECT_EQ(me.walking->stairTreeReturned, c.expectStair);
        EXPECT_EQ(me.walking->block.treeReturned, c.expectBlocked);
    }
}

TEST_F(VmWaitingRecords, TurnTakesItsArrivalOnceThatWasPushedAndKeepsADecidedPreRoute) {
    struct Case {
        bool arrivalPushed;
        bool preRouteDecided;
        bool expectArrival;
        bool expectPreRouteValue;
    };
    // The answer is false in all three. In the first it goes to the arrival, in the second the
    // pre-route is already decided, so its true stays both times. In the third the pre-route takes
    // the answer: returned becomes true and the value is false.
    for (Case c : {Case{true, true, true, true}, Case{false, true, false, true}, Case{false, false, false, false}}) {
        thread = sim::ThreadState{};
        sim::SimObject& me = answerFalseToWaiting();
        sim::TurnRecord turn;
        turn.arrivalPushed = c.arrivalPushed;
        turn.preRouteValue = c.preRouteDecided;
        turn.preRouteReturned = c.preRouteDecided;
        me.turnRecord = turn;
        ASSERT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedFalse);
        EXPECT_EQ(me.turnRecord->arrivalReturned, c.expectArrival) << c.arrivalPushed << c.preRouteDecided;
        EXPECT_TRUE(me.turnRecord->preRouteReturned);
        EXPECT_EQ(me.turnRecord->preRouteValue, c.expectPreRouteValue) << c.arrivalPushed << c.preRouteDecided;
    }
}

TEST_F(VmReturn, NoteRunStartedAppendsTheZorasDepth) {
    sim::SimObject& me = person();
    // The person's own thread has 2 frames and the run's separate thread has 1, and the mark is
    // their sum, 3.
    me.thread.frames.resize(2);
    sim::RunResult result;
    sim::Vm::RunState run(vm, thread, &me, result);
    run.push(sim::kGlobalGroup, code.behavior(sim::kGlobalGroup, 0x0100), 0x0100, {}, kObjectGroup);
    run.noteRunStarted();
    EXPECT_EQ(me.depthMarks, (std::vector<std::uint64_t>{3}));

    // An object that is not a person gets no mark.
    sim::SimObject& thing = object();
    sim::Vm::RunState objectRun(vm, thing.thread, &thing, result);
    objectRun.noteRunStarted();
    EXPECT_TRUE(thing.depthMarks.empty());
}

struct MarkCase {
    std::vector<std::uint64_t> marks;
    std::uint8_t state;
    std::int16_t global36;
    std::vector<std::uint64_t> marksAfter;
    // Changes only when a pop empties the list: {2} with state 0 ends at 1, while {0, 2} loses its
    // 2 but keeps the 0, which no frame count is below, so its state stays 0.
    std::uint8_t stateAfter;
    // Comes from global 36 if the state was already 1 when the last mark went. A person whose
    // state was 0 keeps the old stamp.
    std::uint16_t stampAfter;
    // Goes up by one for a stamp given, and 0 is taken as 1: from 0 the stamp is 1 and the global
    // 2, from 40 they are 40 and 41. {1, 2} pops twice but stamps once, so 5 becomes 6.
    std::int16_t global36After;
};

class VmDepthMarks : public VmReturn, public ::testing::WithParamInterface<MarkCase> {};

// The called tree's return leaves one frame: below a mark of 2.
TEST_P(VmDepthMarks, ReturnBelowTheNewestMarkPopsIt) {
    const MarkCase& c = GetParam();
    sim::SimObject& me = person();
    me.depthMarks = c.marks;
    me.interactionState = c.state;
    // Matches none of the global values in the cases, so an untouched stamp can be told from a new
    // one.
    me.interactionStamp = 77;
    vm.globals[36] = c.global36;
    ASSERT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedFalse);
    EXPECT_EQ(me.depthMarks, c.marksAfter);
    EXPECT_EQ(me.interactionState, c.stateAfter);
    EXPECT_EQ(me.interactionStamp, c.stampAfter);
    EXPECT_EQ(vm.globals[36], c.global36After);
}

// The bottom frame's return leaves 0 frames, below a mark of 1 too: the marks {1, 2} both go, one per return.
INSTANTIATE_TEST_SUITE_P(Cases, VmDepthMarks,
                         ::testing::Values(MarkCase{{2}, 1, 0, {}, 1, 1, 2}, MarkCase{{2}, 1, 40, {}, 1, 40, 41},
                                           MarkCase{{2}, 0, 40, {}, 1, 77, 40}, MarkCase{{1, 2}, 1, 5, {}, 1, 5, 6},
                                           MarkCase{{1, 2}, 0, 5, {}, 1, 77, 5},
                                           MarkCase{{0, 2}, 0, 5, {0}, 0, 77, 5}));

} // namespace
} // namespace wrn::test
