/*
 * Runs small hand-built trees through the virtual machine and checks the returned result together
 * with what the run leaves in the thread, the objects and the VM. A test registers trees in the
 * code source, installs the primitive hooks it needs and starts a tree; a run that went to sleep
 * goes on with resume on the same thread. Frames of a sleeping run stay on that thread and must be
 * finished or stopped before another tree can start there. Several tests sleep just to keep the
 * frames for inspection, since returning or stopping empties them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sim/vm/vm_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

// One jump target and the whole result expected from it. The target serves as both the true and
// the false exit, so the primitive's answer cannot affect the outcome.
struct ExitCase {
    std::uint16_t target;
    Outcome outcome;
    const char* message;
    const char* detail;
    std::uint64_t steps;
};

class VmExits : public VmTest, public ::testing::WithParamInterface<ExitCase> {};

// Exit codes end the run within the step that takes them. Any other target is an instruction
// index, and the jump there counts as a step of its own before the lookup fails: target 1 in a
// one-node tree gives 2 steps.
TEST_P(VmExits, OneNodeTreeEndsByItsTarget) {
    const ExitCase& exit = GetParam();
    addGlobal(0x0100, tree("one", {node(kTrueOpcode, exit.target, exit.target)}));
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, exit.outcome);
    EXPECT_EQ(result.message, exit.message);
    EXPECT_EQ(result.detail, exit.detail);
    EXPECT_EQ(result.steps, exit.steps);
    EXPECT_TRUE(thread.frames.empty());
    // An error exit is reported at the node that took it, here 0, while a missing instruction is
    // reported at the index jumped to, so target 1 gives node 1.
    if (exit.outcome == Outcome::error) {
        EXPECT_EQ(result.group, sim::kGlobalGroup);
        EXPECT_EQ(result.tree, 0x0100);
        EXPECT_EQ(result.node, exit.target == bhav::kErrorExit ? 0 : exit.target);
    } else {
        // A run that returned has no place to report, so group and node stay zero.
        EXPECT_EQ(result.group, 0u);
        EXPECT_EQ(result.node, 0);
    }
}

// 0xFFFF is not one of the exit codes: it is followed like an index, which is why its detail is
// the decimal 65535 and its count is 2.
INSTANTIATE_TEST_SUITE_P(Targets, VmExits,
                         ::testing::Values(ExitCase{0xFFFD, Outcome::returnedTrue, "", "", 1},
                                           ExitCase{0xFFFE, Outcome::returnedFalse, "", "", 1},
                                           ExitCase{0xFFFC, Outcome::error, "reached an error exit", "", 1},
                                           ExitCase{0xFFFF, Outcome::error, "jump to a missing instruction", "65535",
                                                    2},
                                           ExitCase{1, Outcome::error, "jump to a missing instruction", "1", 2}));

// With no node 0 to run, the stop still names the tree, so the bad behavior can be found.
TEST_F(VmTest, TreeWithoutInstructionsStops) {
    addGlobal(0x0100, tree("empty", {}));
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::error);
    EXPECT_EQ(result.message, "BHAV has no instructions");
    EXPECT_EQ(result.tree, 0x0100);
}

// The probe sets the flag on its own frame and then answers false, which takes the node's default
// false exit. The flag is therefore applied when the tree returns, not when the primitive answers.
TEST_F(VmTest, FalseCountsTrueTurnsAReturnFalseIntoTrue) {
    vm.hooks.primitives[kProbeOpcode] = [](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame& frame) {
        frame.falseCountsTrue = true;
        return false;
    };
    addGlobal(0x0100, tree("counts", {node(kProbeOpcode)}));
    EXPECT_EQ(start(0x0100).outcome, Outcome::returnedTrue);
}

// The names stand in the numeric order of Outcome, so a new or moved enumerator needs the same
// change here. Value 9 lies past the last named outcome and checks the fallback.
TEST(OutcomeName, NamesEveryOutcome) {
    const char* names[] = {"returned true", "returned false", "error",    "unsupported",    "step limit",
                           "depth limit",   "missing code",   "sleeping", "me was removed", "?"};
    for (int value = 0; value < 10; ++value)
        EXPECT_STREQ(sim::outcomeName(static_cast<Outcome>(value)), names[value]) << value;
}

TEST_F(VmTest, ResumingAnIdleThreadStops) {
    sim::RunResult result = resume();
    EXPECT_EQ(result.outcome, Outcome::error);
    EXPECT_EQ(result.message, "nothing to resume");
}

// A refused start is not harmless to the thread: it also tears down the run that was asleep, gives
// back the use its frame held and clears the wait.
TEST_F(VmTest, StartingOnASleepingThreadStopsAndDestroysItsFrames) {
    sleepFor(3);
    sim::SimObject& target = object();
    // The frame must name the object and be marked as holding it before countUse is called, since
    // the frame is all that call is given. The use count then goes from 0 to 1.
    vm.hooks.primitives[kProbeOpcode] = [&](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame& frame) {
        frame.holdsInteraction = true;
        frame.interactionObject = target.id;
        world.countUse(frame);
        return true;
    };
    addGlobal(0x0100, tree("holds", {node(kProbeOpcode, 1), node(kSleepOpcode, 1)}));
    ASSERT_EQ(start(0x0100).outcome, Outcome::sleeping);
    ASSERT_EQ(target.objectData[kUseCountData], 1);

    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::error);
    EXPECT_EQ(result.message, "thread is already running a behavior");
    // The place reported is node 1, where the old run sleeps, not node 0 of the tree that was
    // asked for.
    EXPECT_EQ(result.node, 1);
    EXPECT_TRUE(thread.frames.empty());
    EXPECT_EQ(target.objectData[kUseCountData], 0);
    EXPECT_EQ(thread.waitTicks, 0);
    EXPECT_FALSE(thread.branchPending);
}

// The last argument of execute fixes the group to search. The detail gives that group with eight
// hex digits and the tree id with four.
TEST_F(VmTest, GivenGroupWithoutTheTreeStopsAsMissingCode) {
    std::uint16_t id = 0x0123;
    sim::RunResult result = vm.execute(thread, kObjectGroup, nullptr, &id, {}, sim::kGlobalGroup);
    EXPECT_EQ(result.outcome, Outcome::missingCode);
    EXPECT_EQ(result.message, "BHAV not found");
    EXPECT_EQ(result.detail, "0x7FD46CD0 0x0123");
}

// Id 0x0100 is otherwise looked up in the global group, as TreeIdsChooseTheirGroup shows. An
// explicit group overrides this, and the false return proves that the private tree ran.
TEST_F(VmTest, GivenGroupIsReadWhateverTheId) {
    code.addBehavior(kObjectGroup, 0x0100, tree("private", {node(kTrueOpcode, bhav::kReturnFalse)}));
    std::uint16_t id = 0x0100;
    EXPECT_EQ(vm.execute(thread, kObjectGroup, nullptr, &id, {}, kObjectGroup).outcome, Outcome::returnedFalse);
}

// Each tree calls the next across a group border: 0x0100 is found in the global group, 0x1000 in
// the object's own and 0x2000 in the semi-global one. The innermost tree sleeps so that all three
// frames can be read.
TEST_F(VmTest, TreeIdsChooseTheirGroup) {
    // Semi-global ids are resolved through this mapping from the object's group, so it has to
    // exist before the 0x2000 call.
    code.semiGlobalGroups[kObjectGroup] = kSemiGlobalGroup;
    addGlobal(0x0100, tree("global", {node(0x1000)}));
    code.addBehavior(kObjectGroup, 0x1000, tree("private", {node(0x2000)}));
    code.addBehavior(kSemiGlobalGroup, 0x2000, tree("semi", {node(kSleepOpcode)}));
    // Decoys in the groups the ids don't name.
    code.addBehavior(kObjectGroup, 0x0100, tree("wrong", {node(kTrueOpcode, bhav::kErrorExit)}));
    // The decoys take an error exit, so a lookup in the wrong group ends the run in an error
    // instead of passing unnoticed.
    addGlobal(0x1000, tree("wrong", {node(kTrueOpcode, bhav::kErrorExit)}));
    code.addBehavior(kObjectGroup, 0x2000, tree("wrong", {node(kTrueOpcode, bhav::kErrorExit)}));
    sleepFor(1);

    ASSERT_EQ(start(0x0100).outcome, Outcome::sleeping);
    ASSERT_EQ(thread.frames.size(), 3u);
    EXPECT_EQ(thread.frames[0].group, sim::kGlobalGroup);
    EXPECT_EQ(thread.frames[1].group, kObjectGroup);
    EXPECT_EQ(thread.frames[2].group, kSemiGlobalGroup);
    EXPECT_EQ(thread.frames[2].treeId, 0x2000);
    // group says where the tree was found, while codeGroup stays the object's group through the
    // calls. The global tree could not reach the private 0x1000 without it.
    EXPECT_EQ(thread.frames[2].codeGroup, kObjectGroup);
    EXPECT_EQ(resume().outcome, Outcome::returnedTrue);
}

// 300 is 0x012C, the id of the called tree. Its true answer becomes the answer of the calling node
// and leads to node 1. The call, the called node and node 1 make 3 steps.
TEST_F(VmTest, OpcodeFromTwoHundredFiftySixCallsThatTree) {
    addGlobal(0x0100, tree("caller", {node(300, 1, bhav::kErrorExit), node(kTrueOpcode, bhav::kReturnFalse)}));
    addGlobal(0x012C, tree("called", {node(kTrueOpcode)}));
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::returnedFalse);
    EXPECT_EQ(result.steps, 3u);
}

// The detail names the tree that was not found, while the result's tree is the caller, because no
// frame was made for the missing one.
TEST_F(VmTest, MissingCalledTreeNamesItsGroupAndId) {
    addGlobal(0x0100, tree("caller", {node(0x0123)}));
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::missingCode);
    EXPECT_EQ(result.detail, "0x7FD46CD0 0x0123");
    EXPECT_EQ(result.tree, 0x0100);
}

// The tree declares 2 parameters and 3 locals. Four parameter slots exist all the same, so of the
// five arguments 5 to 8 are kept and 9 is dropped. Locals start at zero.
TEST_F(VmTest, ParametersHoldAtLeastFourAndAtMostTheCallersEight) {
    sleepFor(1);
    addGlobal(0x0100, tree("two", {node(kSleepOpcode)}, 2, 3));
    ASSERT_EQ(start(0x0100, {5, 6, 7, 8, 9}).outcome, Outcome::sleeping);
    EXPECT_EQ(thread.frames[0].params, (std::vector<std::int16_t>{5, 6, 7, 8}));
    EXPECT_EQ(thread.frames[0].locals, (std::vector<std::int16_t>{0, 0, 0}));
    start(0x0100); // stops: already running

    // Ten declared parameters give ten slots. The eight arguments fill the first ones and the last
    // two are zero.
    addGlobal(0x0101, tree("ten", {node(kSleepOpcode)}, 10));
    ASSERT_EQ(start(0x0101, {1, 2, 3, 4, 5, 6, 7, 8}).outcome, Outcome::sleeping);
    EXPECT_EQ(thread.frames[0].params, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
}

// The operand bytes are read as little-endian signed 16-bit words: 1, 0 gives 1, and 0xFE, 0xFF
// gives 0xFFFE, which is -2. The two slots beyond them are zero.
TEST_F(VmTest, CalledTreeGetsTheCallsArguments) {
    sleepFor(1);
    addGlobal(0x0100, tree("caller", {node(0x0101, bhav::kReturnTrue, bhav::kReturnFalse, {1, 0, 0xFE, 0xFF})}));
    addGlobal(0x0101, tree("called", {node(kSleepOpcode)}, 2, 1));
    ASSERT_EQ(start(0x0100).outcome, Outcome::sleeping);
    ASSERT_EQ(thread.frames.size(), 2u);
    EXPECT_EQ(thread.frames[1].params, (std::vector<std::int16_t>{1, -2, 0, 0}));
    EXPECT_EQ(thread.frames[1].locals, (std::vector<std::int16_t>{0}));
}

// Inputs that decide the interaction object of the first frame, and which of the candidates should
// win.
struct FirstFrameCase {
    bool withMe;
    std::int16_t stackObject;
    // Starts the run in me's own group instead of kObjectGroup.
    bool ownGroup;
    bool expectStackObject; // else me's id, or 0 without a me
};

class VmFirstFrame : public VmTest, public ::testing::WithParamInterface<FirstFrameCase> {};

// The thread's stack object becomes the interaction object only when there is a me, the stack
// object is not 0 and the run's group differs from me's. Otherwise me's own id is taken, or 0
// without a me.
TEST_P(VmFirstFrame, TakesTheThreadsObjects) {
    const FirstFrameCase& c = GetParam();
    sleepFor(1);
    object();
    sim::SimObject& me = object();
    // A group of its own makes me differ from kObjectGroup, which the cases without ownGroup
    // depend on.
    me.group = 0x7F000009;
    addGlobal(0x0100, tree("first", {node(0x0101)}));
    addGlobal(0x0101, tree("second", {node(kSleepOpcode)}));
    thread.stackObject = c.stackObject;
    ASSERT_EQ(start(0x0100, {}, c.withMe ? &me : nullptr, c.ownGroup ? me.group : kObjectGroup).outcome,
              Outcome::sleeping);
    std::int16_t expected = c.expectStackObject ? c.stackObject : c.withMe ? me.id : std::int16_t{0};
    // Both frames are checked, as the called tree has to inherit the two objects from its caller.
    for (const sim::Frame& frame : thread.frames) {
        EXPECT_EQ(frame.stackObject, c.stackObject);
        EXPECT_EQ(frame.interactionObject, expected);
    }
}

// The first case meets every condition for the stack object; each of the others breaks one of
// them: the same group, no stack object, no me.
INSTANTIATE_TEST_SUITE_P(Cases, VmFirstFrame,
                         ::testing::Values(FirstFrameCase{true, 1, false, true}, FirstFrameCase{true, 1, true, false},
                                           FirstFrameCase{true, 0, false, false},
                                           FirstFrameCase{false, 1, false, false}));

// Trees 0x0100 onwards, each calling the next; the last answers true.
void addChain(VmTest& test, MemoryCodeSource& code, int length) {
    (void)test;
    // Length 3 gives 0x0100 calling 0x0101, that calling 0x0102, and 0x0102 running the true
    // primitive. Since ids are also the call opcodes, the next opcode is simply id + 1.
    for (int i = 0; i < length; ++i) {
        auto id = static_cast<std::uint16_t>(0x0100 + i);
        std::uint16_t opcode = i + 1 < length ? static_cast<std::uint16_t>(id + 1) : kTrueOpcode;
        code.addBehavior(sim::kGlobalGroup, id, tree("t" + std::to_string(i), {node(opcode)}));
    }
}

// The depth limit of 64 counts calls below the first frame, so 65 frames are still allowed. A call
// path is filled in only for a stop, hence the empty one here.
TEST_F(VmTest, SixtyFiveFramesRun) {
    addChain(*this, code, 65);
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::returnedTrue);
    EXPECT_TRUE(result.callPath.empty());
}

// The stop comes while t64, the 65th frame, tries to call t65. The result therefore names tree
// 0x0100 + 64, and the path has 65 entries without the refused one.
TEST_F(VmTest, SixtySixthFrameStopsWithTheCallPath) {
    addChain(*this, code, 66);
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::depthLimit);
    EXPECT_EQ(result.message, "call depth limit reached");
    EXPECT_EQ(result.detail, "64");
    EXPECT_EQ(result.tree, 0x0100 + 64);
    std::string expected;
    // A long path keeps its first 12 and last 12 frames. Of 65 frames, t0 to t11 and t53 to t64
    // are written and 65 - 24 = 41 are only counted.
    for (int i = 0; i < 12; ++i)
        expected += "t" + std::to_string(i) + " at 0 > ";
    expected += "(41 more)";
    for (int i = 53; i < 65; ++i)
        expected += " > t" + std::to_string(i) + " at 0";
    EXPECT_EQ(result.callPath, expected);
    EXPECT_TRUE(thread.frames.empty());
}

// The border case of the shortening: 12 + 12 frames fill the list exactly, so nothing is left out
// and no count appears.
TEST_F(VmTest, TwentyFourFramesAreAllListed) {
    // The middle limit is the depth. 23 calls below the first frame allow 24 frames, and a chain
    // of 30 is long enough to exceed that.
    sim::Vm shallow{code, sim::Limits{100000, 23, 300000}, &world};
    addChain(*this, code, 30);
    std::uint16_t id = 0x0100;
    sim::RunResult result = shallow.execute(thread, kObjectGroup, nullptr, &id, {});
    ASSERT_EQ(result.outcome, Outcome::depthLimit);
    EXPECT_EQ(result.detail, "23");
    std::string expected = "t0 at 0";
    for (int i = 1; i < 24; ++i)
        expected += " > t" + std::to_string(i) + " at 0";
    EXPECT_EQ(result.callPath, expected);
}

// A default frame has no tree and stands at node 0. The path must cope with that without reading
// through the null pointer.
TEST(CallPath, FrameWithoutATreeIsAQuestionMark) {
    std::vector<sim::Frame> frames(2);
    frames[0].tree = std::make_shared<const bhav::Behavior>(tree("main", {}));
    frames[0].node = 7;
    EXPECT_EQ(sim::callPath(frames), "main at 7 > ? at 0");
}

// Both exits of the only node lead back to it, so the tree never ends by itself and just the step
// limit can stop it.
class VmStepLimit : public VmTest {
protected:
    void SetUp() override { addGlobal(0x0100, tree("loop", {node(kTrueOpcode, 0, 0)})); }
};

TEST_F(VmStepLimit, EndlessLoopStopsAtTheLimit) {
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::stepLimit);
    EXPECT_EQ(result.message, "step limit reached");
    EXPECT_EQ(result.detail, "100000");
    EXPECT_EQ(result.steps, 100000u);
    EXPECT_EQ(result.callPath, "loop at 0");
}

// Bit 0 of global 51 selects the raised limit. vm.stepLimit keeps the limit in force after the
// run, so it can be checked here.
TEST_F(VmStepLimit, GlobalFiftyOneRaisesTheLimit) {
    vm.globals[51] = 1;
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.detail, "300000");
    EXPECT_EQ(result.steps, 300000u);
    EXPECT_EQ(vm.stepLimit, 300000u);
}

// Going back to the plain limit must not stop a run just because it is already past 100000 steps.
// The limit's count is rewound to where the raise began, while the steps in the result keep the
// true total.
TEST_F(VmStepLimit, ClearingTheBitCountsThePlainLimitFromWhereTheRaiseBegan) {
    // 3 sets bits 0 and 1, and the later 2 clears bit 0 alone. The remaining bit shows that a
    // nonzero value is not enough to raise the limit.
    vm.globals[51] = 3;
    vm.onStep = [this](const sim::StepInfo&) {
        if (vm.stepCount == 150000) vm.globals[51] = 2;
    };
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.detail, "100000");
    // The raise began at step 1; step 150001 sees the bit clear, sets the count back to 1, and 99999 more
    // steps bring it to 100000.
    EXPECT_EQ(result.steps, 150001u + 99999u);
    EXPECT_EQ(thread.raisedFrom, 1u);
    EXPECT_EQ(vm.stepLimit, 100000u);
}

// Pairs of depth and node are recorded in call order. The calling instruction at depth 0, node 1
// is reported before the called tree's node at depth 1, and me is 0 in a run without one.
TEST_F(VmTest, StepCallbackSeesEveryInstruction) {
    std::vector<std::pair<std::uint64_t, std::uint16_t>> seen;
    vm.onStep = [&](const sim::StepInfo& info) {
        seen.emplace_back(info.depth, info.node);
        EXPECT_EQ(info.me, 0);
        EXPECT_NE(info.instruction, nullptr);
    };
    addGlobal(0x0100, tree("caller", {node(kTrueOpcode, 1), node(0x0101)}));
    addGlobal(0x0101, tree("called", {node(kTrueOpcode)}));
    ASSERT_EQ(start(0x0100).outcome, Outcome::returnedTrue);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, std::uint16_t>>{{0, 0}, {0, 1}, {1, 0}}));
}

// Sleeping stores the branch to take later: pendingBranch holds the answer and branchPending says
// that there is one. Resuming follows it to node 2 without running the sleep again, so sleepCalls
// stays 1 and the resumed run counts a single step.
TEST_F(VmTest, SleepKeepsFramesAndUsesAndResumesPastIt) {
    sleepFor(4);
    sim::SimObject& target = object();
    vm.hooks.primitives[kProbeOpcode] = [&](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame& frame) {
        frame.holdsInteraction = true;
        frame.interactionObject = target.id;
        world.countUse(frame);
        return true;
    };
    // The false exit of the sleep node is an error exit, so resuming on the wrong branch would
    // fail the run.
    addGlobal(0x0100,
              tree("sleeper", {node(kProbeOpcode, 1), node(kSleepOpcode, 2, bhav::kErrorExit), node(kTrueOpcode)}));
    sim::RunResult slept = start(0x0100);
    EXPECT_EQ(slept.outcome, Outcome::sleeping);
    EXPECT_EQ(slept.node, 1);
    EXPECT_EQ(thread.frames.size(), 1u);
    EXPECT_EQ(target.objectData[kUseCountData], 1);
    EXPECT_EQ(thread.waitTicks, 4);
    EXPECT_TRUE(thread.pendingBranch);
    EXPECT_TRUE(thread.branchPending);

    sim::RunResult resumed = resume();
    EXPECT_EQ(resumed.outcome, Outcome::returnedTrue);
    EXPECT_EQ(resumed.steps, 1u);
    EXPECT_EQ(sleepCalls, 1);
    EXPECT_FALSE(thread.branchPending);
    EXPECT_EQ(thread.waitTicks, 0);
}

// A wait of zero ticks does not suspend the run: the sleep node's true exit is taken within the
// same start.
TEST_F(VmTest, SleepOfNoTicksGoesOnAtOnce) {
    sleepFor(0);
    addGlobal(0x0100, tree("nap", {node(kSleepOpcode, bhav::kReturnFalse, bhav::kErrorExit)}));
    EXPECT_EQ(start(0x0100).outcome, Outcome::returnedFalse);
}

// An undecided answer waits one tick and stores no branch, so resume runs the same instruction
// again. That is the opposite of sleep, which is left behind on resuming.
TEST_F(VmTest, UndecidedPrimitiveWaitsAndAsksAgain) {
    int asked = 0;
    vm.hooks.cameraControl = [&](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) {
        // Zero means undecided. The first two calls return it, and the third returns 0x100, which
        // is decided and takes the false exit.
        return static_cast<std::uint16_t>(++asked < 3 ? 0 : 0x100);
    };
    addGlobal(0x0100, tree("asks", {node(35, bhav::kErrorExit, bhav::kReturnFalse)}));
    sim::RunResult first = start(0x0100);
    EXPECT_EQ(first.outcome, Outcome::sleeping);
    EXPECT_EQ(thread.waitTicks, 1);
    EXPECT_FALSE(thread.branchPending);
    EXPECT_EQ(resume().outcome, Outcome::sleeping);
    EXPECT_EQ(resume().outcome, Outcome::returnedFalse);
    EXPECT_EQ(asked, 3);
}

// Opcode 4 is below the tree ids and has no hook, so the resumed run stops. Like any stop shown
// here, it empties the frames and leaves no wait for a later run.
TEST_F(VmTest, StopAfterSleepClearsTheWait) {
    sleepFor(5);
    addGlobal(0x0100, tree("then fails", {node(kSleepOpcode, 1), node(4)}));
    ASSERT_EQ(start(0x0100).outcome, Outcome::sleeping);
    sim::RunResult result = resume();
    EXPECT_EQ(result.outcome, Outcome::unsupported);
    EXPECT_EQ(result.message, "primitive not implemented");
    EXPECT_EQ(result.detail, "0x0004");
    EXPECT_TRUE(thread.frames.empty());
    EXPECT_EQ(thread.waitTicks, 0);
    EXPECT_FALSE(thread.branchPending);
}

// A normal return does not touch the wait fields, unlike a stop. The start also succeeds with them
// set, so it is the frames that mark a thread as running.
TEST_F(VmTest, ReturnedRunLeavesTheWaitAsItWas) {
    thread.waitTicks = 7;
    thread.branchPending = true;
    addGlobal(0x0100, tree("plain", {node(kTrueOpcode)}));
    ASSERT_EQ(start(0x0100).outcome, Outcome::returnedTrue);
    EXPECT_EQ(thread.waitTicks, 7);
    EXPECT_TRUE(thread.branchPending);
}

TEST_F(VmTest, SleepWithoutItsHookIsNotImplemented) {
    addGlobal(0x0100, tree("nap", {node(kSleepOpcode)}));
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::unsupported);
    EXPECT_EQ(result.detail, "0x0000");
}

// A thrown Stop passes its three fields on as the result. A standard exception becomes an error
// with its what() text as detail, and any other thrown value an error with an empty detail.
TEST_F(VmTest, PrimitiveStopsAndExceptionsBecomeResults) {
    // The return type is written out because a body that only throws would be deduced as void,
    // while the hook has to answer a bool.
    vm.hooks.primitives[kProbeOpcode] = [](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) -> bool {
        throw sim::vm_detail::Stop{Outcome::meWasRemoved, "gone", "7"};
    };
    vm.hooks.primitives[kSecondProbeOpcode] = [](sim::vm_detail::Execution&, const bhav::Instruction&,
                                                 sim::Frame&) -> bool { throw std::runtime_error("boom"); };
    vm.hooks.primitives[kThirdProbeOpcode] = [](sim::vm_detail::Execution&, const bhav::Instruction&,
                                                sim::Frame&) -> bool { throw 5; };
    struct Case {
        std::uint16_t opcode;
        Outcome outcome;
        const char* message;
        const char* detail;
    };
    for (Case c : {Case{kProbeOpcode, Outcome::meWasRemoved, "gone", "7"},
                   Case{kSecondProbeOpcode, Outcome::error, "exception", "boom"},
                   Case{kThirdProbeOpcode, Outcome::error, "exception", ""}}) {
        // The opcode doubles as the tree id to give each case its own tree; in node 1 it still
        // runs the primitive. Throwing from node 1 makes the reported node differ from the default
        // 0.
        addGlobal(c.opcode, tree("throws", {node(kTrueOpcode, 1), node(c.opcode)}));
        sim::RunResult result = start(c.opcode);
        EXPECT_EQ(result.outcome, c.outcome) << c.opcode;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.detail, c.detail);
        EXPECT_EQ(result.node, 1);
        EXPECT_TRUE(thread.frames.empty());
    }
    // The count of active runs and their list must be unwound on the throwing paths too, or later
    // runs would seem nested.
    EXPECT_EQ(vm.executeDepth, 0);
    EXPECT_TRUE(vm.activeRuns.empty());
}

// The accessors stop the run by themselves, so a primitive can use what they return without a null
// check and the return true after them is not reached.
TEST_F(VmTest, AccessorsStopWithoutWorldOrMe) {
    sim::Vm alone{code, sim::Limits{}, nullptr};
    alone.hooks.primitives[kProbeOpcode] = [](sim::vm_detail::Execution& run, const bhav::Instruction&, sim::Frame&) {
        run.world();
        return true;
    };
    alone.hooks.primitives[kSecondProbeOpcode] = [](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                                    sim::Frame&) {
        run.me();
        return true;
    };
    addGlobal(0x0100, tree("world", {node(kProbeOpcode)}));
    addGlobal(0x0101, tree("me", {node(kSecondProbeOpcode)}));
    std::uint16_t id = 0x0100;
    sim::RunResult noWorld = alone.execute(thread, kObjectGroup, nullptr, &id, {});
    EXPECT_EQ(noWorld.outcome, Outcome::unsupported);
    EXPECT_EQ(noWorld.message, "run has no world");
    id = 0x0101;
    EXPECT_EQ(alone.execute(thread, kObjectGroup, nullptr, &id, {}).message, "run has no 'me' object");
}

// The stack object is looked up when a primitive asks for it, not when the run starts. An id with
// no object behind it, here 250, then stops the run and is named in decimal.
TEST_F(VmTest, StackObjectMustExist) {
    sim::SimObject& thing = object();
    std::vector<std::int16_t> found;
    vm.hooks.primitives[kProbeOpcode] = [&](sim::vm_detail::Execution& run, const bhav::Instruction&, sim::Frame&) {
        found.push_back(run.stack().id);
        return true;
    };
    addGlobal(0x0100, tree("stack", {node(kProbeOpcode)}));
    thread.stackObject = thing.id;
    EXPECT_EQ(start(0x0100).outcome, Outcome::returnedTrue);
    EXPECT_EQ(found, std::vector<std::int16_t>{thing.id});

    thread.stackObject = 250;
    sim::RunResult missing = start(0x0100);
    EXPECT_EQ(missing.outcome, Outcome::error);
    EXPECT_EQ(missing.message, "stack object does not exist");
    EXPECT_EQ(missing.detail, "250");
}

// The second argument is the number of digits, padded with zeros and not counting the 0x: 66 is 42
// in hex and becomes 0x0042 with four.
TEST(VmHex, WritesThatManyDigits) {
    EXPECT_EQ(sim::vm_detail::hex(66, 4), "0x0042");
    EXPECT_EQ(sim::vm_detail::hex(4, 2), "0x04");
    EXPECT_EQ(sim::vm_detail::hex(0x7FD46CD0, 8), "0x7FD46CD0");
}

// Nested runs started from inside a primitive: past 32 active runs the innermost one stops.
TEST_F(VmTest, NestedRunsStopPastThirtyTwo) {
    // Each nested run needs a thread without frames, as a thread already running a behavior is
    // refused.
    std::vector<sim::ThreadState> threads(40);
    std::vector<sim::RunResult> results;
    vm.hooks.primitives[kProbeOpcode] = [&](sim::vm_detail::Execution& run, const bhav::Instruction&, sim::Frame&) {
        std::uint16_t id = 0x0100;
        // executeDepth grows with every active run, so it picks a different thread at each level.
        sim::ThreadState& fresh = threads[static_cast<std::size_t>(run.vm.executeDepth)];
        sim::RunResult nested = run.vm.execute(fresh, kObjectGroup, nullptr, &id, {});
        // A result is stored only after the runs inside it have ended, so the innermost run comes
        // first and the outermost nested one last.
        results.push_back(nested);
        return nested.outcome == Outcome::returnedTrue;
    };
    addGlobal(0x0100, tree("nests", {node(kProbeOpcode)}));
    sim::RunResult outer = start(0x0100);
    // The outer run and 31 nested ones make 32 active runs; the 32nd nested attempt is refused.
    // Its probe then answers false, and that false travels out through every level.
    ASSERT_EQ(results.size(), 32u);
    EXPECT_EQ(results.front().outcome, Outcome::depthLimit);
    EXPECT_EQ(results.front().message, "too many nested runs");
    EXPECT_EQ(results.back().outcome, Outcome::returnedFalse);
    EXPECT_EQ(outer.outcome, Outcome::returnedFalse);
    EXPECT_EQ(vm.executeDepth, 0);
}

} // namespace
} // namespace wrn::test
