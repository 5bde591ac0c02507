/*
 * Checks that the step sends each opcode to the right handler and turns its answer into a branch,
 * a wait or a stop. The Dispatch fixture fills every primitive hook with a recorder and installs
 * fakes for the members the step asks itself, so a run of a one-node tree shows who was called.
 * Tests on the plain VmTest leave the hooks empty and check the stop that follows, or look at
 * opcodes answered without a hook. Outcomes stand for branches: the trees are wired so that the
 * target followed decides what the run returns.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/vm/vm_fixture.h"
#include "support/fake_step_answers.h"

namespace wrn::test {
namespace {

using sim::Outcome;

// Every switch member records its calls and answers false, so a followed branch shows as returned false.
class Dispatch : public VmTest {
protected:
    void SetUp() override {
        answers.install(vm);
        sleepFor(0);
        for (std::size_t opcode = 0; opcode < vm.hooks.primitives.size(); ++opcode) {
            // opcode is captured by value, since the hook outlives the loop. The address checks
            // make sure a hook gets the thread's own top frame and the instruction inside its
            // tree, not copies.
            vm.hooks.primitives[opcode] = [this, opcode](sim::vm_detail::Execution&,
                                                         const bhav::Instruction& instruction, sim::Frame& frame) {
                switchCalls.push_back(static_cast<std::uint16_t>(opcode));
                EXPECT_EQ(instruction.opcode, opcode);
                EXPECT_EQ(&frame, &thread.frames.back());
                EXPECT_EQ(&instruction, &frame.tree->instructions[frame.node]);
                return false;
            };
        }
    }

    // Both logs and the old tree are cleared, so a test can call this repeatedly and see one
    // opcode at a time. answers.decisions and answers.reaches are left alone and have to be set
    // before the call.
    sim::RunResult runOne(std::uint16_t opcode, std::initializer_list<std::uint8_t> operands = {}) {
        switchCalls.clear();
        answers.asked.clear();
        code.behaviors.clear();
        addGlobal(0x0800, tree("one", {node(opcode, bhav::kReturnTrue, bhav::kReturnFalse, operands)}));
        return start(0x0800);
    }

    FakeStepAnswers answers;
    std::vector<std::uint16_t> switchCalls;
};

// Opcodes below 256 that must stop as unsupported; from 256 on an opcode is a tree call. The list
// has 15 entries, 52 to 104 adds 53 and 127 to 255 adds 129, 197 in all.
std::set<std::uint16_t> unhandledOpcodes() {
    std::set<std::uint16_t> unhandled = {4, 5, 6, 9, 10, 21, 24, 34, 38, 39, 40, 41, 43, 44, 47};
    for (std::uint16_t opcode = 52; opcode <= 104; ++opcode)
        unhandled.insert(opcode);
    for (std::uint16_t opcode = 127; opcode <= 255; ++opcode)
        unhandled.insert(opcode);
    return unhandled;
}

// What the step asks for the opcodes it handles; the deciding members' fakes answer "decided false".
const std::map<std::uint16_t, std::string> kStepMembers = {
    {17, "idleForInput"},         {19, "makeNewCharacter"}, {20, "functionalTree"}, {22, "turnBodyTowards"},
    {27, "goToRelativePosition"}, {30, "foundAction"},      {35, "cameraControl"},  {36, "dialog"},
    {45, "goToRoutingSlot"},      {106, "animateZora"},     {116, "reachPut"},
};

TEST_F(Dispatch, EveryOpcodeReachesItsHandler) {
    const std::set<std::uint16_t> unhandled = unhandledOpcodes();
    int handled = 0;
    for (std::uint16_t opcode = 0; opcode <= 300; ++opcode) {
        SCOPED_TRACE(opcode);
        sim::RunResult result = runOne(opcode);
        if (opcode >= 256) {
            // A tree call: the tree is not there.
            EXPECT_EQ(result.outcome, Outcome::missingCode);
            EXPECT_EQ(result.detail, "0x7FD46CD0 " + sim::vm_detail::hex(opcode, 4));
            continue;
        }
        // The fixture has filled hooks for these too, so the stop must come from the opcode itself
        // and not from an empty hook.
        if (unhandled.count(opcode)) {
            EXPECT_EQ(result.outcome, Outcome::unsupported);
            EXPECT_EQ(result.message, "primitive not implemented");
            EXPECT_EQ(result.detail, sim::vm_detail::hex(opcode, 4));
            EXPECT_TRUE(switchCalls.empty()) << "a filled hook of an unhandled opcode was called";
            continue;
        }
        ++handled;
        // One step may ask at most one handler, whether a step member or a hook.
        EXPECT_TRUE(answers.asked.size() + switchCalls.size() <= 1);
        if (auto member = kStepMembers.find(opcode); member != kStepMembers.end()) {
            EXPECT_EQ(answers.asked, std::vector<std::string>{member->second});
            EXPECT_TRUE(switchCalls.empty());
            // 17 goes on to its true target once asked; the others follow the false that their
            // fakes answer.
            EXPECT_EQ(result.outcome, opcode == 17 ? Outcome::returnedTrue : Outcome::returnedFalse);
        } else if (opcode == 0 || opcode == 28) {
            // Sleep of no ticks follows true; a Run Tree by Name naming string 0 follows false.
            EXPECT_TRUE(answers.asked.empty());
            EXPECT_EQ(result.outcome, opcode == 0 ? Outcome::returnedTrue : Outcome::returnedFalse);
        } else if (opcode == 48 || opcode == 115) {
            // Answered in the switch itself; 48 names me, which this run lacks.
            EXPECT_TRUE(switchCalls.empty());
            EXPECT_EQ(result.outcome, opcode == 48 ? Outcome::unsupported : Outcome::returnedTrue);
        } else {
            EXPECT_EQ(switchCalls, std::vector<std::uint16_t>{opcode});
            EXPECT_TRUE(answers.asked.empty());
            EXPECT_EQ(result.outcome, Outcome::returnedFalse);
        }
    }
    // 256 opcodes less the 197 unhandled ones. It fails if an opcode is added to or dropped from
    // the unhandled list without a change here.
    EXPECT_EQ(handled, 59);
}

TEST_F(Dispatch, OpcodeOneLoadsACharacterOnlyForOperandTwentyNine) {
    EXPECT_EQ(runOne(1, {29}).outcome, Outcome::returnedFalse);
    EXPECT_EQ(answers.asked, std::vector<std::string>{"loadCharacter"});
    EXPECT_TRUE(switchCalls.empty());

    // Any handler other than loadCharacter would do for a different operand; 28 shows that the
    // neighbouring value already goes to the ordinary hook for opcode 1.
    EXPECT_EQ(runOne(1, {28}).outcome, Outcome::returnedFalse);
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(switchCalls, std::vector<std::uint16_t>{1});
}

TEST_F(Dispatch, DecidingAnswersFollowBitZeroOnceBitEightIsSet) {
    struct Case {
        std::uint16_t opcode;
        std::uint8_t operand0;
    };
    for (Case c : {Case{1, 29}, Case{19, 0}, Case{35, 0}, Case{36, 0}, Case{106, 0}}) {
        SCOPED_TRACE(c.opcode);
        answers.decisions = {0x101};
        EXPECT_EQ(runOne(c.opcode, {c.operand0}).outcome, Outcome::returnedTrue);
        // Bit 8 says that the answer is final, and only bit 0 then picks the branch: 0x1FE has
        // bits 1 to 7 set and still follows false.
        answers.decisions = {0x1FE};
        EXPECT_EQ(runOne(c.opcode, {c.operand0}).outcome, Outcome::returnedFalse);

        // Bit 0 without bit 8 is no answer yet: wait a tick and run the same instruction again.
        answers.decisions = {0x001, 0x0FF, 0x101};
        sim::RunResult first = runOne(c.opcode, {c.operand0});
        EXPECT_EQ(first.outcome, Outcome::sleeping);
        EXPECT_EQ(thread.waitTicks, 1);
        // With no branch pending, waking up runs the instruction again instead of moving on to a
        // target.
        EXPECT_FALSE(thread.branchPending);
        EXPECT_EQ(resume().outcome, Outcome::sleeping);
        EXPECT_EQ(resume().outcome, Outcome::returnedTrue);
        // runOne cleared the log, so this counts the first step and the two resumes: one question
        // for each decision.
        EXPECT_EQ(answers.asked.size(), 3u);
        EXPECT_TRUE(switchCalls.empty());
    }
}

TEST_F(Dispatch, UndecidedCharacterLoadKeepsTheThreadOnItsNode) {
    // The second node's true target returns false and its false target is the error exit, so the
    // final returnedFalse can only come from the true branch.
    addGlobal(0x0100, tree("loads", {node(kTrueOpcode, 1), node(1, bhav::kReturnFalse, bhav::kErrorExit, {29})}));
    answers.decisions = {0, 0, 0, 0, 0x101};
    sim::RunResult first = start(0x0100);
    EXPECT_EQ(first.outcome, Outcome::sleeping);
    EXPECT_EQ(first.node, 1);
    for (int tick = 0; tick < 3; ++tick) {
        sim::RunResult later = resume();
        EXPECT_EQ(later.outcome, Outcome::sleeping);
        EXPECT_EQ(later.node, 1);
        // One step per resume: the thread picks up at node 1 and does not run node 0 again.
        EXPECT_EQ(later.steps, 1u);
        EXPECT_EQ(thread.waitTicks, 1);
    }
    EXPECT_EQ(resume().outcome, Outcome::returnedFalse);
    EXPECT_EQ(answers.nodesAsked, (std::vector<std::uint16_t>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(switchCalls.empty());
}

// A first value of 1 waits whatever the second says, as {1, true} and {1, false} both sleep. Any
// other value tried, 0 or 2, is final and follows the second.
TEST_F(Dispatch, ReachPutWaitsOnAFirstValueOfOneElseFollowsTheSecond) {
    answers.reaches = {{0, true}};
    EXPECT_EQ(runOne(116).outcome, Outcome::returnedTrue);
    answers.reaches = {{2, false}};
    EXPECT_EQ(runOne(116).outcome, Outcome::returnedFalse);
    answers.reaches = {{1, true}, {1, false}, {0, true}};
    EXPECT_EQ(runOne(116).outcome, Outcome::sleeping);
    EXPECT_EQ(thread.waitTicks, 1);
    EXPECT_EQ(resume().outcome, Outcome::sleeping);
    EXPECT_EQ(resume().outcome, Outcome::returnedTrue);
    EXPECT_EQ(answers.asked.size(), 3u);
}

// Opcode 2 is handled, but with its hook empty the run stops with the same message as an unhandled
// opcode.
TEST_F(VmTest, EmptySwitchMemberIsNotImplemented) {
    addGlobal(0x0100, tree("expression", {node(2)}));
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::unsupported);
    EXPECT_EQ(result.message, "primitive not implemented");
    EXPECT_EQ(result.detail, "0x0002");
}

// Opcode 1 needs operand 29 to get to its step member; with 0 it would go to the ordinary hook.
// The detail is the opcode in four hex digits, so 106 gives 0x006A.
TEST_F(VmTest, EmptyStepMemberIsNotImplemented) {
    struct Case {
        std::uint16_t opcode;
        std::uint8_t operand0;
        const char* detail;
    };
    for (Case c : {Case{1, 29, "0x0001"}, Case{17, 0, "0x0011"}, Case{19, 0, "0x0013"}, Case{20, 0, "0x0014"},
                   Case{22, 0, "0x0016"}, Case{27, 0, "0x001B"}, Case{30, 0, "0x001E"}, Case{35, 0, "0x0023"},
                   Case{36, 0, "0x0024"}, Case{45, 0, "0x002D"}, Case{106, 0, "0x006A"}, Case{116, 0, "0x0074"}}) {
        addGlobal(0x0100, tree("step", {node(c.opcode, bhav::kReturnTrue, bhav::kReturnFalse, {c.operand0})}));
        sim::RunResult result = start(0x0100);
        EXPECT_EQ(result.outcome, Outcome::unsupported) << c.opcode;
        EXPECT_EQ(result.message, "primitive not implemented") << c.opcode;
        EXPECT_EQ(result.detail, c.detail);
    }
}

TEST_F(VmTest, AnswerTrueFollowsItsTrueTargetDoingNothing) {
    sim::SimObject& thing = object();
    auto before = thing.objectData;
    thread.stackObject = thing.id;
    // The operands are set and a stack object is named so that any effect they had would show in
    // its data. Both false targets are error exits, so only two true branches lead to
    // returnedFalse.
    addGlobal(0x0100, tree("true", {node(kTrueOpcode, 1, bhav::kErrorExit, {1, 1, 1, 1}),
                                    node(kTrueOpcode, bhav::kReturnFalse, bhav::kErrorExit)}));
    sim::RunResult result = start(0x0100);
    EXPECT_EQ(result.outcome, Outcome::returnedFalse);
    EXPECT_EQ(result.steps, 2u);
    EXPECT_EQ(thing.objectData, before);
}

// Either operand, set as in the table, names the stack object; with both 0 it is me. When the
// stack object does not exist the choice falls back to me and the run goes on.
struct StopSoundsCase {
    const char* name;
    std::uint8_t operand0;
    std::uint8_t operand1;
    bool stackExists;
    bool stackExpected; // else me
};

class StopSounds : public VmTest, public ::testing::WithParamInterface<StopSoundsCase> {};

TEST_P(StopSounds, NamesTheStackObjectOrMe) {
    const StopSoundsCase& c = GetParam();
    sim::SimObject& me = object();
    sim::SimObject& other = object();
    // 77 stands for an id that neither of the two objects has.
    thread.stackObject = c.stackExists ? other.id : std::int16_t{77};
    std::vector<std::int16_t> stopped;
    world.stopObjectSounds = [&](std::int16_t id) { stopped.push_back(id); };
    addGlobal(0x0100, tree("stop", {node(48, bhav::kReturnTrue, bhav::kReturnFalse, {c.operand0, c.operand1})}));
    EXPECT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedTrue);
    // Comparing the whole list also shows that the callback ran exactly once.
    EXPECT_EQ(stopped, std::vector<std::int16_t>{c.stackExpected ? other.id : me.id}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Operands, StopSounds,
                         ::testing::Values(StopSoundsCase{"no operands", 0, 0, true, false},
                                           StopSoundsCase{"operand 0", 1, 0, true, true},
                                           StopSoundsCase{"operand 1", 0, 2, true, true},
                                           StopSoundsCase{"missing stack object", 1, 0, false, false}));

// The callback is optional: with none set there is nothing to stop, and the instruction still
// follows its true target.
TEST_F(VmTest, StopSoundsWithoutACallbackAnswersTrue) {
    sim::SimObject& me = object();
    addGlobal(0x0100, tree("stop", {node(48, bhav::kReturnTrue, bhav::kReturnFalse, {1})}));
    EXPECT_EQ(start(0x0100, {}, &me).outcome, Outcome::returnedTrue);
}

// Both operands are 0, so the instruction needs me, and the run was started without one.
TEST_F(VmTest, StopSoundsWithoutMeNamingMeStops) {
    addGlobal(0x0100, tree("stop", {node(48)}));
    EXPECT_EQ(start(0x0100).message, "run has no 'me' object");
}

} // namespace
} // namespace wrn::test
