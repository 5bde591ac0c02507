/*
 * Runs short main trees through the Vm, with the outside answers of the step opcodes scripted in a
 * fake, and checks what each step does with them. An answer makes the instruction follow a branch,
 * puts the thread to sleep, or pushes a tree, whose frame is copied by a probe primitive or kept
 * on the stack by a sleep. When the pushed tree returns, its answer becomes the branch, goes into
 * a walk or turn record, or the instruction runs again. Answers must be scripted before the thread
 * starts; a later resume goes on with those that are left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/vm/vm_fixture.h"
#include "support/fake_step_answers.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using Execution = sim::vm_detail::Execution;

// Differs from the fixture's kObjectGroup, so a frame that took the caller's code group instead of
// the answer's fails the test.
constexpr std::uint32_t kTargetGroup = 0x7F000007;
constexpr std::uint16_t kMain = 0x0100;
constexpr std::uint16_t kPushed = 0x0200; // the tree a step pushes

// The answers the fakes give, spelled out field by field.
Execution::NamedCall callOf(std::shared_ptr<const bhav::Behavior> tree, std::uint32_t codeGroup,
                            std::vector<std::int16_t> args = {}) {
    Execution::NamedCall call;
    // group and treeId say where the tree is stored, while codeGroup is the group the pushed frame
    // carries; the two are separate and the tests give them different values.
    call.group = sim::kGlobalGroup;
    call.treeId = kPushed;
    call.tree = std::move(tree);
    call.codeGroup = codeGroup;
    call.args = std::move(args);
    return call;
}

// The answer is what the instruction follows if this step ends the walk. For a step that waits or
// pushes a tree it decides nothing: the walk is asked again, and a later step gives the branch.
Execution::WalkStep walkStep(std::uint32_t kind, bool answer, std::shared_ptr<const bhav::Behavior> tree = nullptr,
                             std::uint16_t treeId = kPushed) {
    Execution::WalkStep step;
    step.kind = kind;
    step.branch = answer;
    step.group = sim::kGlobalGroup;
    step.tree = treeId;
    step.behavior = std::move(tree);
    return step;
}

Execution::TurnStep turnStep(std::uint32_t kind, bool answer, std::shared_ptr<const bhav::Behavior> tree = nullptr) {
    Execution::TurnStep step;
    step.kind = kind;
    step.branch = answer;
    step.group = sim::kGlobalGroup;
    step.tree = kPushed;
    step.behavior = std::move(tree);
    return step;
}

// With Kind::start, continues chooses how the interaction begins: false makes it the person's new
// one, true puts it in place of the continued one.
Execution::IdleAnswer idleAnswer(Execution::IdleAnswer::Kind kind, sim::QueuedInteraction interaction = {},
                                 bool continues = false) {
    Execution::IdleAnswer answer;
    answer.kind = kind;
    answer.interaction = std::move(interaction);
    answer.continues = continues;
    return answer;
}

// Me is a person; the fakes answer for the step's members, and the probe records the frame it runs in.
class StepHandlers : public VmTest {
protected:
    void SetUp() override {
        answers.install(vm);
        zora = &person();
        vm.hooks.primitives[kProbeOpcode] = [this](Execution&, const bhav::Instruction&, sim::Frame& frame) {
            // A copy, because the frame in the thread is gone once its tree returns.
            probed.push_back(frame);
            // Counted while the probe's own frame is on the stack, so a tree pushed straight from
            // main records 2.
            probedDepth.push_back(thread.frames.size());
            return probeAnswer;
        };
    }

    // The tree a step pushes: the probe, then it answers what the probe answered.
    std::shared_ptr<const bhav::Behavior> pushedTree(std::uint8_t arguments = 4) {
        // The declared argument count sizes the frame's params: with 4, a call that gives {3, 4}
        // shows up as {3, 4, 0, 0}.
        addGlobal(kPushed, tree("pushed", {node(kProbeOpcode)}, arguments));
        return code.behavior(sim::kGlobalGroup, kPushed);
    }

    // Stores the nodes under kMain anew on each call, so a loop can run case after case on the one
    // thread once the last run has returned.
    sim::RunResult runMain(std::vector<bhav::Instruction> nodes) {
        addGlobal(kMain, tree("main", std::move(nodes)));
        return start(kMain, {}, zora);
    }

    sim::PersonData& data() { return zora->ensurePersonData(); }

    // Scripted answers are used up in order, one for each ask. With none left, Idle for Input is
    // told that there is nothing to do.
    FakeStepAnswers answers;
    sim::SimObject* zora = nullptr;
    std::vector<sim::Frame> probed;
    std::vector<std::size_t> probedDepth;
    bool probeAnswer = true;
};

TEST_F(StepHandlers, FunctionalTreeIsPushedWithItsStackObject) {
    sim::SimObject& target = object();
    // The first ask finds no tree, so node 0 takes its false target to node 1; the second pushes
    // the tree, whose true answer leads to kReturnFalse. The other two targets are error exits, so
    // returnedFalse proves both choices.
    answers.functional = {std::nullopt, callOf(pushedTree(), kTargetGroup, {3, 4})};
    answers.functional[1]->stackObject = target.id;
    EXPECT_EQ(runMain({node(20, bhav::kErrorExit, 1), node(20, bhav::kReturnFalse, bhav::kErrorExit)}).outcome,
              Outcome::returnedFalse);
    ASSERT_EQ(probed.size(), 1u);
    EXPECT_EQ(probed[0].stackObject, target.id);
    EXPECT_EQ(probed[0].codeGroup, kTargetGroup);
    EXPECT_EQ(probed[0].params, (std::vector<std::int16_t>{3, 4, 0, 0}));
    EXPECT_EQ(probedDepth[0], 2u);
    EXPECT_EQ(answers.nodesAsked, (std::vector<std::uint16_t>{0, 1}));
}

TEST_F(StepHandlers, FunctionalTreeStartNotesTheDepthMark) {
    answers.functional = {callOf(pushedTree(), kObjectGroup)};
    // Replaces the recording probe to look at the mark while the pushed tree still runs, since its
    // return takes the mark away. The mark is 2 because main and the pushed tree are both on the
    // stack.
    vm.hooks.primitives[kProbeOpcode] = [this](Execution&, const bhav::Instruction&, sim::Frame&) {
        EXPECT_EQ(zora->depthMarks, std::vector<std::uint64_t>{2});
        return true;
    };
    EXPECT_EQ(runMain({node(20)}).outcome, Outcome::returnedTrue);
    EXPECT_TRUE(zora->depthMarks.empty());
}

TEST_F(StepHandlers, GosubFoundActionStartsTheInteraction) {
    sim::SimObject& target = object();
    sim::SimObject& other = object();
    // Starting the interaction copies this value into slots 21 and 102 of the person data.
    zora->objectData[20] = 12;
    // The new interaction takes the raised count as its id, so a count of 4 gives id 5 and stays
    // at 5.
    zora->queuedCount = 4;
    sim::QueuedInteraction interaction;
    interaction.priority = 70;
    interaction.runFlag = true;
    answers.found = {std::nullopt, callOf(pushedTree(), kTargetGroup, {1, 2, 3, 4})};
    answers.found[1]->stackObject = target.id;
    // Not the stack object, to show that the use is counted on this object while the stack object
    // goes into slots 80 and 103.
    answers.found[1]->interactionObject = other.id;
    answers.found[1]->interaction = interaction;
    std::vector<std::uint32_t> started;
    vm.onInteractionStarted = [&](const sim::SimObject& who, const sim::QueuedInteraction& entry) {
        EXPECT_EQ(&who, zora);
        started.push_back(entry.id);
    };
    sleepFor(2);
    // The sleep keeps the pushed frame on the stack, so that the frame and the person can be
    // checked in the middle of the interaction.
    addGlobal(kPushed, tree("pushed", {node(kProbeOpcode, 1), node(kSleepOpcode)}, 4));
    // The call got its tree when it was built above, so it must now be given the one with the
    // sleep.
    answers.found[1]->tree = code.behavior(sim::kGlobalGroup, kPushed);

    // No action found follows false.
    ASSERT_EQ(runMain({node(30, bhav::kErrorExit, 1), node(30, bhav::kReturnTrue, bhav::kErrorExit)}).outcome,
              Outcome::sleeping);
    ASSERT_EQ(thread.frames.size(), 2u);
    // A reference into the thread's stack, good only until the resume below pops this frame.
    const sim::Frame& pushed = thread.frames.back();
    EXPECT_EQ(pushed.stackObject, target.id);
    EXPECT_EQ(pushed.interactionObject, other.id);
    EXPECT_TRUE(pushed.holdsInteraction);
    EXPECT_EQ(pushed.interactionId, 5u);
    EXPECT_EQ(pushed.codeGroup, kTargetGroup);
    EXPECT_EQ(pushed.params, (std::vector<std::int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(other.objectData[kUseCountData], 1);
    EXPECT_EQ(zora->interactionState, 2);
    EXPECT_EQ(data()[21], 12);
    EXPECT_EQ(data()[102], 12);
    EXPECT_EQ(data()[80], target.id);
    EXPECT_EQ(data()[103], target.id);
    EXPECT_EQ(data()[33], 70);
    EXPECT_EQ(data()[166], 1);
    EXPECT_EQ(zora->queuedCount, 5);
    EXPECT_EQ(started, std::vector<std::uint32_t>{5});
    EXPECT_EQ(answers.startedIds, std::vector<std::uint32_t>{5});
    ASSERT_TRUE(zora->running);
    EXPECT_EQ(zora->running->id, 5u);
    EXPECT_EQ(zora->depthMarks, std::vector<std::uint64_t>{2});

    // Its return releases the use and the running interaction, and the instruction follows true.
    EXPECT_EQ(resume(zora).outcome, Outcome::returnedTrue);
    EXPECT_EQ(other.objectData[kUseCountData], 0);
    EXPECT_FALSE(zora->running);
}

TEST_F(StepHandlers, IdleForInputWithNothingToDoClearsTheMarkAndFollowsTrue) {
    // Marks main's own frame, which the Idle for Input node has to clear: node 0 sets the mark,
    // node 1 has no scripted answer and so nothing to do, and node 2 copies the frame.
    vm.hooks.primitives[kSecondProbeOpcode] = [](Execution&, const bhav::Instruction&, sim::Frame& frame) {
        frame.ranInteraction = true;
        return true;
    };
    EXPECT_EQ(runMain({node(kSecondProbeOpcode, 1), node(17, 2, bhav::kErrorExit), node(kProbeOpcode)}).outcome,
              Outcome::returnedTrue);
    ASSERT_EQ(probed.size(), 1u);
    EXPECT_FALSE(probed[0].ranInteraction);
}

TEST_F(StepHandlers, IdleForInputWaitsAndAsksAgain) {
    // Only one wait is scripted, so the second ask finds nothing to do and the instruction follows
    // true.
    answers.idle = {idleAnswer(Execution::IdleAnswer::Kind::wait)};
    sim::RunResult first = runMain({node(17)});
    EXPECT_EQ(first.outcome, Outcome::sleeping);
    EXPECT_EQ(thread.waitTicks, 1);
    // No branch is left to follow: the resume runs the same instruction again instead of going to
    // a target.
    EXPECT_FALSE(thread.branchPending);
    EXPECT_EQ(resume(zora).outcome, Outcome::returnedTrue);
    EXPECT_EQ(answers.asked, (std::vector<std::string>{"idleForInput", "idleForInput"}));
}

// The interaction Idle for Input starts: action tree 0x1005 of the target's group.
class IdleStart : public StepHandlers {
protected:
    void SetUp() override {
        StepHandlers::SetUp();
        target = &object();
        target->group = kTargetGroup;
        // Stored in the target's group and not in the global one, so the step has to look the tree
        // up by the interaction's own group and actionTree.
        code.addBehavior(kTargetGroup, 0x1005, tree("action", {node(kProbeOpcode, 1), node(kSleepOpcode)}, 4));
        sleepFor(1);
        interaction.target = target->id;
        interaction.targetCodeGroup = kTargetGroup;
        interaction.index = 3;
        interaction.actionTree = 0x1005;
        interaction.priority = 50;
        interaction.args = {4, 5, 6, 7};
        interaction.runFlag = true;
        interaction.id = 9;
        vm.onInteractionStarted = [this](const sim::SimObject& who, const sim::QueuedInteraction& entry) {
            EXPECT_EQ(&who, zora);
            EXPECT_EQ(thread.frames.size(), 1u) << "told before the action tree is pushed";
            startedTold.push_back(entry.id);
        };
    }

    void answerStart(bool continues) {
        // Copies the interaction as it stands now, so changes to its fields have to come before
        // this call.
        answers.idle = {idleAnswer(Execution::IdleAnswer::Kind::start, interaction, continues)};
    }

    sim::SimObject* target = nullptr;
    sim::QueuedInteraction interaction;
    std::vector<std::uint32_t> startedTold;
};

TEST_F(IdleStart, NewInteractionRunsItsActionTreeAndTheIdleInstructionAgain) {
    // With icon 0, interactionTarget falls back to the target's id; with 42 it takes the icon's
    // number. The person data slots and the use count follow the target in both runs.
    for (std::int16_t icon : {std::int16_t{0}, std::int16_t{42}}) {
        SCOPED_TRACE(icon);
        interaction.iconObject = icon;
        answerStart(false);
        answers.startedIds.clear();
        startedTold.clear();
        probed.clear();
        zora->interactionState = 0;

        ASSERT_EQ(runMain({node(17, bhav::kReturnTrue, bhav::kErrorExit)}).outcome, Outcome::sleeping);
        ASSERT_EQ(thread.frames.size(), 2u);
        const sim::Frame& idleFrame = thread.frames[0];
        const sim::Frame& action = thread.frames[1];
        EXPECT_TRUE(idleFrame.ranInteraction);
        EXPECT_EQ(action.group, kTargetGroup);
        EXPECT_EQ(action.treeId, 0x1005);
        EXPECT_EQ(action.codeGroup, kTargetGroup);
        EXPECT_EQ(action.params, (std::vector<std::int16_t>{4, 5, 6, 7}));
        EXPECT_EQ(action.stackObject, target->id);
        EXPECT_EQ(action.interactionObject, target->id);
        EXPECT_EQ(action.interactionId, 9u);
        EXPECT_TRUE(action.holdsInteraction);
        // When the action returns, main runs node 0 again instead of following one of its targets.
        EXPECT_TRUE(action.callerReruns);
        EXPECT_FALSE(action.falseCountsTrue);
        EXPECT_EQ(target->objectData[kUseCountData], 1);
        EXPECT_EQ(zora->interactionTarget, icon != 0 ? icon : target->id);
        EXPECT_EQ(zora->interactionState, 2);
        EXPECT_EQ(data()[21], 3);
        EXPECT_EQ(data()[102], 3);
        EXPECT_EQ(data()[80], target->id);
        EXPECT_EQ(data()[103], target->id);
        EXPECT_EQ(data()[33], 50);
        EXPECT_EQ(data()[166], 1);
        EXPECT_EQ(startedTold, std::vector<std::uint32_t>{9});
        EXPECT_EQ(answers.startedIds, std::vector<std::uint32_t>{9});
        EXPECT_EQ(zora->depthMarks, std::vector<std::uint64_t>{2});

        // The action's return makes Idle for Input ask again; with nothing to do it follows true.
        EXPECT_EQ(resume(zora).outcome, Outcome::returnedTrue);
        EXPECT_EQ(target->objectData[kUseCountData], 0);
        EXPECT_EQ(answers.nodesAsked.back(), 0);
    }
}

TEST_F(IdleStart, ContinuingInteractionReplacesTheContinuedOne) {
    // Slots 75 and 76 take this interaction's target and index, 61 and 8. It stays the running
    // one, since the new interaction only takes the place of the continued one.
    sim::QueuedInteraction running;
    running.id = 2;
    running.target = 61;
    running.index = 8;
    zora->running = running;
    sim::QueuedInteraction old;
    old.id = 3;
    // Already continued when the new one comes: its links are dropped, so droppedLinks holds 3,
    // and id 9 takes its place.
    zora->continued = old;
    sim::QueuedInteraction regular, firstSub, secondSub;
    firstSub.sub = secondSub.sub = true;
    firstSub.index = 11;
    firstSub.target = 21;
    secondSub.index = 12;
    // Only entries with sub set count: these three give 2 in slot 26, and slots 77 and 78 take
    // index 11 and target 21 of the first sub, although a regular entry is ahead of it.
    zora->queue = {regular, firstSub, secondSub};
    // Leftovers that the start must clear in slots 71 and 110. Slots 21 and 33, which a new
    // interaction would overwrite, must keep their 31 and 32.
    data()[71] = data()[110] = 5;
    data()[21] = 31;
    data()[33] = 32;
    zora->interactionState = 1;
    answerStart(true);
    addGlobal(kMain, tree("main", {node(17, bhav::kReturnTrue, bhav::kErrorExit)}));
    // Replaces the fixture's action with one whose sleep leads to kReturnFalse, to put
    // falseCountsTrue to use.
    code.addBehavior(kTargetGroup, 0x1005,
                     tree("action", {node(kProbeOpcode, 1), node(kSleepOpcode, bhav::kReturnFalse)}, 4));

    ASSERT_EQ(start(kMain, {}, zora).outcome, Outcome::sleeping);
    ASSERT_EQ(thread.frames.size(), 2u);
    EXPECT_FALSE(thread.frames[0].ranInteraction);
    const sim::Frame& action = thread.frames[1];
    EXPECT_TRUE(action.falseCountsTrue);
    EXPECT_FALSE(action.callerReruns);
    EXPECT_TRUE(action.holdsInteraction);
    EXPECT_EQ(action.interactionId, 9u);
    EXPECT_EQ(answers.droppedLinks, std::vector<std::uint32_t>{3});
    ASSERT_TRUE(zora->continued);
    EXPECT_EQ(zora->continued->id, 9u);
    EXPECT_EQ(zora->running->id, 2u);
    EXPECT_TRUE(answers.startedIds.empty());
    EXPECT_EQ(startedTold, std::vector<std::uint32_t>{9});
    EXPECT_EQ(zora->interactionState, 1);
    EXPECT_EQ(data()[71], 0);
    EXPECT_EQ(data()[110], 0);
    EXPECT_EQ(data()[157], target->id);
    EXPECT_EQ(data()[26], 2);
    EXPECT_EQ(data()[77], 11);
    EXPECT_EQ(data()[78], 21);
    EXPECT_EQ(data()[75], 61);
    EXPECT_EQ(data()[76], 8);
    EXPECT_EQ(data()[102], 3);
    EXPECT_EQ(data()[103], target->id);
    EXPECT_EQ(data()[21], 31);
    EXPECT_EQ(data()[33], 32);

    // The action returns false, which counts as true: Idle for Input follows true.
    EXPECT_EQ(resume(zora).outcome, Outcome::returnedTrue);
    EXPECT_FALSE(zora->continued);
    EXPECT_EQ(answers.asked.size(), 1u);
}

struct WalkCase {
    const char* name;
    // Signed so that a case can say -1; the cast to std::uint32_t makes it 4294967295, which ends
    // the walk as 0 and 8 do.
    int kind;
    bool pushes;
    bool ownGroup; // the step's code group and stack object, else me's
};

class WalkSteps : public StepHandlers, public ::testing::WithParamInterface<WalkCase> {};

// The walk step of the case, then the walk ends true. A pushed tree answers false into me's walk.
TEST_P(WalkSteps, FollowTheirKind) {
    const WalkCase& c = GetParam();
    sim::SimObject& helper = object();
    // The pushed tree's answer is written into this record, so it has to exist before the run.
    zora->walking = sim::Walking{};
    zora->group = kObjectGroup;
    // The opposite of the true that ends the walk, so returnedTrue shows that the pushed tree's
    // answer is not taken for the instruction's branch.
    probeAnswer = false;
    Execution::WalkStep step = walkStep(static_cast<std::uint32_t>(c.kind), false, pushedTree(9));
    step.arguments = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    step.stackObject = helper.id;
    step.codeGroup = kTargetGroup;
    for (std::uint16_t opcode : {std::uint16_t{27}, std::uint16_t{45}}) {
        SCOPED_TRACE(opcode);
        // If the first step ends the walk, its false is followed and the second is never asked
        // for. If it waits or pushes, the second ask ends the walk with true.
        answers.walks = {step, walkStep(0, true)};
        answers.asked.clear();
        answers.routesEnded.clear();
        probed.clear();
        sim::RunResult result = runMain({node(opcode, bhav::kReturnTrue, bhav::kReturnFalse)});
        if (c.kind == 1) {
            EXPECT_EQ(result.outcome, Outcome::sleeping) << c.name;
            EXPECT_EQ(thread.waitTicks, 1);
            result = resume(zora);
        }
        bool endsAtOnce = !c.pushes && c.kind != 1;
        EXPECT_EQ(result.outcome, endsAtOnce ? Outcome::returnedFalse : Outcome::returnedTrue) << c.name;
        // Told exactly once for me, whether the walk ended at once, after a wait or after a pushed
        // tree.
        EXPECT_EQ(answers.routesEnded, std::vector<std::int16_t>{zora->id});
        EXPECT_EQ(answers.asked.size(), endsAtOnce ? 1u : 2u);
        EXPECT_EQ(answers.asked[0], opcode == 27 ? "goToRelativePosition" : "goToRoutingSlot");
        if (!c.pushes) {
            EXPECT_TRUE(probed.empty());
            continue;
        }
        ASSERT_EQ(probed.size(), 1u);
        const sim::Frame& pushed = probed[0];
        EXPECT_EQ(pushed.treeId, kPushed);
        EXPECT_EQ(pushed.params, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_TRUE(pushed.answersWaiting);
        EXPECT_EQ(pushed.codeGroup, c.ownGroup ? kTargetGroup : kObjectGroup);
        EXPECT_EQ(pushed.stackObject, c.ownGroup ? helper.id : zora->id);
        // The pushed tree's answer went to the walk, and the walking instruction ran again from its node.
        EXPECT_TRUE(zora->walking->preRouteReturned);
        EXPECT_FALSE(zora->walking->preRouteValue);
        EXPECT_EQ(answers.nodesAsked, (std::vector<std::uint16_t>{0, 0}));
        // The second opcode needs a fresh record, as this one already has preRouteReturned set and
        // would pass the check by itself.
        zora->walking = sim::Walking{};
        answers.nodesAsked.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WalkSteps,
                         ::testing::Values(WalkCase{"waits", 1, false, false}, WalkCase{"me's tree", 2, true, false},
                                           WalkCase{"me's other tree", 3, true, false},
                                           WalkCase{"own tree", 4, true, true},
                                           WalkCase{"last own tree", 7, true, true}, WalkCase{"ended", 0, false, false},
                                           WalkCase{"ended too", 8, false, false},
                                           WalkCase{"negative", -1, false, false}));

TEST_F(StepHandlers, WalkTreeThatWasNotReadStopsAsMissingCode) {
    // A null behavior with a tree id: the run stops, and detail names the step's group and tree so
    // that the missing code can be found.
    answers.walks = {walkStep(2, false, nullptr, 0x0321)};
    sim::RunResult result = runMain({node(27)});
    EXPECT_EQ(result.outcome, Outcome::missingCode);
    EXPECT_EQ(result.detail, "0x7FD46CD0 0x0321");
}

TEST_F(StepHandlers, RouteEndWithoutMeTellsNobody) {
    answers.walks = {walkStep(0, true)};
    addGlobal(kMain, tree("main", {node(27)}));
    // Without me there is no id to report the route's end for, yet the walk's answer is still
    // followed.
    EXPECT_EQ(start(kMain).outcome, Outcome::returnedTrue);
    EXPECT_TRUE(answers.routesEnded.empty());
}

TEST_F(StepHandlers, TurnStepsPushTheirFixedArguments) {
    zora->group = kObjectGroup;
    struct Case {
        int kind;
        std::vector<std::int16_t> params;
    };
    for (const Case& c : {Case{2, {0, -1, 0, 0, -1, 0, 0}}, Case{3, {0, 1, 0, 0}}}) {
        SCOPED_TRACE(c.kind);
        probed.clear();
        zora->turnRecord = sim::TurnRecord{};
        probeAnswer = false;
        answers.turns = {turnStep(static_cast<std::uint32_t>(c.kind), false, pushedTree(7)), turnStep(0, true)};
        EXPECT_EQ(runMain({node(22)}).outcome, Outcome::returnedTrue);
        ASSERT_EQ(probed.size(), 1u);
        // The tree declares 7 arguments, so the frame of kind 3 has 7 params too although its case
        // lists four; only the listed ones are compared.
        std::vector<std::int16_t> params(probed[0].params.begin(), probed[0].params.begin() + c.params.size());
        EXPECT_EQ(params, c.params);
        EXPECT_EQ(probed[0].params.size(), 7u);
        EXPECT_EQ(probed[0].stackObject, zora->id);
        EXPECT_EQ(probed[0].codeGroup, kObjectGroup);
        EXPECT_TRUE(probed[0].answersWaiting);
        EXPECT_TRUE(zora->turnRecord->preRouteReturned);
        EXPECT_FALSE(zora->turnRecord->preRouteValue);
    }
}

TEST_F(StepHandlers, TurnWaitsOrFollowsItsAnswer) {
    // The true of the waiting step is not followed: the resume asks again and follows the false of
    // kind 5, which ends the turn.
    answers.turns = {turnStep(1, true), turnStep(5, false)};
    EXPECT_EQ(runMain({node(22)}).outcome, Outcome::sleeping);
    EXPECT_EQ(thread.waitTicks, 1);
    EXPECT_EQ(resume(zora).outcome, Outcome::returnedFalse);
    EXPECT_TRUE(probed.empty());
    // Unlike a walk, a turn reports no route end.
    EXPECT_TRUE(answers.routesEnded.empty());
}

} // namespace
} // namespace wrn::test
