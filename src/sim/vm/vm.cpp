/*
 * Runs behavior trees as a stack of frames that belongs to a thread. Vm::execute builds a
 * RunState, whose start pushes the first frame or resumes a sleeping thread, and then calls step
 * until an answer other than 0 comes back. A step counts itself, fetches the top frame's
 * instruction, and either pushes the called tree or runs a primitive and acts on its answer.
 * Failures are thrown, caught in execute and returned as a RunResult. The step count, the list of
 * active runs and the spare buffers sit in the Vm, where nested runs share them.
 */
#include "sim/vm/vm.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/opcodes.h"

// The run loop: each step, the switch of the primitives and the branch it follows stay in this one unit, so that
// the calls between them are inlined.
namespace wrn::sim {

namespace {

// Smaller opcodes are primitives; from here up the opcode is the id of a tree to call.
constexpr std::uint16_t kFirstTreeOpcode = 256;
constexpr std::uint16_t kFirstPrivateTree = 4096;
constexpr std::uint16_t kFirstSemiGlobalTree = 8192;
// countStep indexes the globals with this directly, so they need at least 52 entries.
constexpr std::size_t kRaiseGlobal = 51;
// Frames shown from each end of a long call path, so up to 24 frames appear in full.
constexpr std::size_t kCallPathEnds = 12;

using vm_detail::stop;

std::string missingTree(std::uint32_t group, std::uint16_t id) {
    return vm_detail::hex(group, 8) + " " + vm_detail::hex(id, 4);
}

// The stops the run loop can reach, out of line so that the loop's own functions stay small enough to inline.
[[noreturn, gnu::cold, gnu::noinline]] void stopRun(Outcome outcome, const char* message) { stop(outcome, message); }

[[noreturn, gnu::cold, gnu::noinline]] void stopRun(Outcome outcome, const char* message, std::uint64_t detail) {
    stop(outcome, message, std::to_string(detail));
}

// The instruction a frame stands on; a frame that can't name one stops the run.
[[gnu::always_inline]] inline const bhav::Instruction& currentInstruction(const Frame& frame) {
    if (!frame.tree || frame.tree->instructions.empty()) [[unlikely]]
        stopRun(Outcome::error, "BHAV has no instructions");
    // Checked at each fetch: in a tree of 5 instructions, node 5 stops the run with the detail 5.
    if (frame.node >= frame.tree->instructions.size()) [[unlikely]]
        stopRun(Outcome::error, "jump to a missing instruction", frame.node);
    // The reference points into the tree, which the frame's shared pointer keeps alive.
    return frame.tree->instructions[frame.node];
}

// Sleeping counts as not returned, which is why execute reports a position for it too.
bool returned(Outcome outcome) { return outcome == Outcome::returnedTrue || outcome == Outcome::returnedFalse; }

// Stops the sounds of the stack object when the operands name it and it exists, else of me.
bool stopObjectSounds(vm_detail::Execution& execution, const bhav::Instruction& instruction) {
    const SimObject* object = nullptr;
    World* world = execution.worldOrNull;
    if ((instruction.operands[0] != 0 || instruction.operands[1] != 0) && world && !execution.thread.frames.empty())
        object = world->find(execution.thread.frames.back().stackObject);
    // me is asked for only when no stack object was found, so a run without a me can still silence
    // its stack object.
    if (!object) object = &execution.me();
    // With no world or no handler nothing is stopped, and the primitive still answers true.
    if (world && world->stopObjectSounds) world->stopObjectSounds(object->id);
    return true;
}

// The opcodes the switch hands to their members in VmHooks::primitives.
constexpr bool hookedOpcode(std::uint16_t op) {
    using namespace opcode;
    // An opcode that gets an entry in VmHooks::primitives has to be listed here as well. Otherwise
    // runPrimitive passes the entry by and ends in unhookedPrimitive.
    switch (op) {
    case kGenericZoraCall:
    case kExpression:
    case kFindBestInteraction:
    case kRefresh:
    case kRandomNumber:
    case kGetDistanceTo:
    case kGetDirectionTo:
    case kPushInteraction:
    case kFindBestObject:
    case kBreakPoint:
    case kFindLocationFor:
    case kRemoveObject:
    case kSoundEvent:
    case kAlterBudget:
    case kRelationship:
    case kSetMotiveChange:
    case kSetToNext:
    case kTestObjectType:
    case kFindWorstMotives:
    case kTestZoraInteractingWith:
    case kCreateObject:
    case kSnap:
    case kNotifyOutOfIdle:
    case kActionString:
    case kManageInventory:
    case kAnimateObject:
    case kAnimateOverlay:
    case kAnimateStop:
    case kChangeMaterial:
    case kLookAt:
    case kChangeLight:
    case kEffectStopStart:
    case kSnapInto:
    case kAssignLocomotion:
    case kAge:
    case kArrayOperation:
    case kMessage:
    case kRayTrace:
    case kChangeOutfit:
    case kOnTimer:
    case kCinematic:
    case kWantSatisfy:
    case kFollowZora:
    case kLuaScript:
        return true;
    default:
        return false;
    }
}

// Worked out at compile time, so a step reads one table entry instead of going through the switch.
// The table covers the opcodes below kFirstTreeOpcode.
constexpr std::array<bool, 256> kHookedOpcodes = [] {
    std::array<bool, 256> hooked{};
    // The counter is 16 bits wide so that it can reach 256 and end the loop; an 8-bit one would
    // wrap to 0.
    for (std::uint16_t op = 0; op < hooked.size(); ++op)
        hooked[op] = hookedOpcode(op);
    return hooked;
}();

// The answers of the switch's own opcodes, and the stop for an opcode without a member. Out of line, so that the
// hooked members are reached by a jump from a function that keeps no frame.
[[gnu::noinline]] bool unhookedPrimitive(vm_detail::Execution& execution, const bhav::Instruction& instruction) {
    switch (instruction.opcode) {
    case opcode::kStopObjectSounds:
        return stopObjectSounds(execution, instruction);
    case opcode::kAnswerTrue:
        return true;
    // Hooked opcodes whose entry is empty arrive here too and stop the same way.
    default:
        break;
    }
    stop(Outcome::unsupported, "primitive not implemented", vm_detail::hex(instruction.opcode, 4));
}

[[gnu::noinline]] bool heldPrimitive(const VmHooks::Primitive& member, vm_detail::Execution& execution,
                                     const bhav::Instruction& instruction, Frame& frame) {
    return member(execution, instruction, frame);
}

// The hooked member of the opcode, else the switch's own answer; inline in the run loop's step.
[[gnu::always_inline]] inline bool runPrimitive(vm_detail::Execution& execution, const bhav::Instruction& instruction,
                                                Frame& frame) {
    const std::uint16_t op = instruction.opcode;
    // The size test keeps a tree opcode from indexing past the table, since Execution::primitive
    // can be called without the step's own test.
    if (op < kHookedOpcodes.size() && kHookedOpcodes[op]) {
        const VmHooks::Primitive& member = execution.vm.hooks.primitives[op];
        // Null when the member holds something other than a plain function; that case goes through
        // heldPrimitive.
        if (VmHooks::Primitive::Plain plain = member.plain()) return plain(execution, instruction, frame);
        if (member) return heldPrimitive(member, execution, instruction, frame);
    }
    return unhookedPrimitive(execution, instruction);
}

} // namespace

namespace vm_detail {

void Execution::stopNoWorld() { stop(Outcome::unsupported, "run has no world"); }

void Execution::stopNoMe() { stop(Outcome::unsupported, "run has no 'me' object"); }

// Only runs the primitive and gives back its answer: it follows no branch and can't put the thread
// to sleep. An opcode handled by the step alone, such as kSleep, therefore stops as not
// implemented.
bool Execution::primitive(const bhav::Instruction& instruction, Frame& frame) {
    return runPrimitive(*this, instruction, frame);
}

SimObject& Execution::stack() {
    // With no frame the id is 0, and the lookup below decides as for other ids.
    std::int16_t id = thread.frames.empty() ? std::int16_t{0} : thread.frames.back().stackObject;
    SimObject* object = world().find(id);
    if (!object) stop(Outcome::error, "stack object does not exist", std::to_string(id));
    return *object;
}

} // namespace vm_detail

// keepBuffer and push hold at most kMaxHeld entries each, so after this the two lists never have
// to grow.
Vm::Spares::Spares() {
    buffers.reserve(kMaxHeld);
    stacks.reserve(kMaxHeld);
}

void Vm::Spares::keepBuffer(std::vector<std::int16_t>& buffer) {
    // A buffer without capacity would save no allocation. One that isn't taken stays with the
    // caller.
    if (buffer.capacity() > 0 && buffers.size() < kMaxHeld) buffers.push_back(std::move(buffer));
}

// The buffer still holds what its last user left, so the caller must overwrite it before reading,
// as RunState::push does with assign.
std::vector<std::int16_t> Vm::Spares::takeBuffer() {
    if (buffers.empty()) return {};
    std::vector<std::int16_t> buffer = std::move(buffers.back());
    buffers.pop_back();
    return buffer;
}

void Vm::Spares::push(std::vector<Frame>& stack) {
    // A sleeping thread still has frames and so keeps its stack; only an empty one is taken over.
    if (stack.empty() && stack.capacity() > 0 && stacks.size() < kMaxHeld) {
        stacks.push_back(std::move(stack));
        // A moved-from vector has no promised contents. A fresh one has no capacity, which is what
        // execute tests before it lends out a spare.
        stack = std::vector<Frame>();
    }
}

Vm::Vm(CodeSource& code, Limits limits, World* world)
    : stepLimit(limits.steps), code_(code), limits_(limits), world_(world) {
    // One place more than the limit, because execute adds its entry before it can refuse the run.
    // The list thus never reallocates while runs are nested.
    activeRuns.reserve(kMaxActiveRuns + 1);
}

RunResult Vm::execute(ThreadState& thread, std::uint32_t codeGroup, SimObject* me, const std::uint16_t* tree,
                      std::span<const std::int16_t> args, std::optional<std::uint32_t> group) {
    // Only the outermost run starts the count anew; nested runs add to it, so the limit holds for
    // all of them together.
    if (executeDepth++ == 0) stepCount = 0;
    activeRuns.emplace_back(&thread, me);
    if (thread.frames.capacity() == 0 && !spares.stacks.empty()) {
        thread.frames = std::move(spares.stacks.back());
        spares.stacks.pop_back();
    }

    RunResult result;
    RunState run(*this, thread, me, result);
    bool stopped = false;
    try {
        // Thrown inside the try so that the refusal becomes a RunResult and the bookkeeping below
        // is still undone. The first run refused is number kMaxActiveRuns + 1.
        if (executeDepth > kMaxActiveRuns)
            stop(Outcome::depthLimit, "too many nested runs", std::to_string(kMaxActiveRuns));
        int answer = run.start(tree, args, codeGroup, group);
        // 0 means go on. Whoever gives another answer has to set the outcome first, as sleep and
        // wait do before they answer 2.
        while (answer == 0)
            answer = run.step();
    } catch (vm_detail::Stop& failure) {
        stopped = true;
        result.outcome = failure.outcome;
        result.message = std::move(failure.message);
        result.detail = std::move(failure.detail);
    } catch (const std::exception& failure) {
        stopped = true;
        result.outcome = Outcome::error;
        result.message = "exception";
        result.detail = failure.what();
    } catch (...) {
        stopped = true;
        result.outcome = Outcome::error;
        result.message = "exception";
    }

    std::vector<Frame>& frames = thread.frames;
    // stopped is tested as well because a Stop can carry any outcome. Going to sleep throws
    // nothing and is caught by the second test.
    if ((stopped || !returned(result.outcome)) && !frames.empty()) {
        // Noted before releaseWaiting gets the thread, so the result doesn't depend on what that
        // does to the frames.
        const Frame& top = frames.back();
        result.group = top.group;
        result.tree = top.treeId;
        result.node = top.node;
        if (result.outcome == Outcome::stepLimit || result.outcome == Outcome::depthLimit)
            result.callPath = callPath(frames);
    }
    // A run that went to sleep is not stopped and is left out here, so that its thread can resume.
    if (stopped) releaseWaiting(thread);
    spares.push(frames);
    --executeDepth;
    activeRuns.pop_back();
    return result;
}

Vm::RunState::RunState(Vm& vm, ThreadState& thread, SimObject* me, RunResult& result)
    : vm(vm), thread(thread), frames(thread.frames), me(me), execution(vm, thread, me), result(result) {}

int Vm::RunState::start(const std::uint16_t* tree, std::span<const std::int16_t> args, std::uint32_t codeGroup,
                        std::optional<std::uint32_t> group) {
    // A null tree asks to resume the thread instead of starting a new behavior.
    if (!tree) {
        if (frames.empty()) stop(Outcome::error, "nothing to resume");
        // sleep leaves a pending branch, while wait leaves none. In the second case the loop runs
        // the same instruction again, which asks its hook anew.
        if (!thread.branchPending) return 0;
        // Cleared before the branch is followed, so a later resume doesn't follow it a second
        // time.
        thread.branchPending = false;
        thread.waitTicks = 0;
        // Called for its checks alone: a frame that stands on no valid instruction stops here
        // before the branch is followed.
        currentInstruction(frames.back());
        return followBranch(thread.pendingBranch);
    }
    if (!frames.empty()) stop(Outcome::error, "thread is already running a behavior");
    thread.codeGroup = codeGroup;
    // A given group replaces the choice that resolve makes from the id. The calls made by the tree
    // still start from codeGroup.
    if (group) {
        std::shared_ptr<const bhav::Behavior> found = vm.code().behavior(*group, *tree);
        if (!found) stop(Outcome::missingCode, "BHAV not found", missingTree(*group, *tree));
        push(*group, std::move(found), *tree, args, codeGroup);
    } else {
        auto [from, found] = resolve(*tree, codeGroup);
        push(from, std::move(found), *tree, args, codeGroup);
    }
    return 0;
}

[[gnu::always_inline]] inline int Vm::RunState::step() {
    // Counted before the fetch, so a step that fails is included and one over the limit never
    // runs.
    countStep();
    Frame& frame = frames.back();
    const bhav::Instruction& instruction = currentInstruction(frame);
    // Runs ahead of the instruction, so an observer also sees one that then stops. The bottom
    // frame has depth 0.
    if (vm.onStep)
        vm.onStep(StepInfo{frames.size() - 1, frame.group, frame.treeId, frame.node, &instruction, frame.tree.get(),
                           me ? me->id : std::int16_t{0}});
    if (instruction.opcode >= kFirstTreeOpcode) return callTree(instruction, frame);
    return primitive(instruction, frame);
}

int Vm::RunState::callTree(const bhav::Instruction& instruction, Frame& caller) {
    // Resolved first because callArgs needs the tree's argument count.
    auto [group, tree] = resolve(instruction.opcode, caller.codeGroup);
    std::array<std::int16_t, 8> args = execution.callArgs(instruction, caller, tree->argumentCount);
    std::uint32_t codeGroup = caller.codeGroup;
    // caller lives inside frames and push may move that storage, so it must not be used after this
    // line. Its node isn't advanced, so it marks the call while the callee runs.
    push(group, std::move(tree), instruction.opcode, args, codeGroup);
    return 0;
}

[[gnu::always_inline]] inline int Vm::RunState::primitive(const bhav::Instruction& instruction, Frame& frame) {
    using namespace opcode;
    // The cases here can wait, push a frame or need an answer decoded. The other primitives give a
    // plain bool, and their branch is followed at once.
    switch (instruction.opcode) {
    case kAnswerTrue:
        return followBranch(true);
    case kSleep:
        return sleep(instruction, frame);
    case kGenericZoraCall:
        if (instruction.operands[0] == kLoadCharacterCall) return followDecided(execution.loadCharacter(frame));
        // The other calls under this opcode leave the switch and run as an ordinary hooked
        // primitive.
        break;
    case kIdleForInput:
        return idleForInput(instruction, frame);
    case kMakeNewCharacter:
        return followDecided(execution.makeNewCharacter(instruction, frame));
    case kFunctionalTree:
        return runFunctionalTree(instruction, frame);
    case kTurnBodyTowards:
        return turn(execution.turnBodyTowards(instruction, frame));
    case kGoToRelativePosition:
        return walk(execution.goToRelativePosition(instruction, frame));
    case kRunTreeByName:
        return runTreeByName(instruction, frame);
    case kGosubFoundAction:
        return gosubFoundAction(instruction);
    case kCameraControl:
        return followDecided(execution.cameraControl(instruction, frame));
    case kDialog:
        return followDecided(execution.dialog(instruction, frame));
    case kGoToRoutingSlot:
        return walk(execution.goToRoutingSlot(instruction, frame, nullptr));
    case kAnimateZora:
        return followDecided(execution.animateZora(instruction, frame));
    case kReachPut:
        return reachPut(instruction, frame);
    default:
        break;
    }
    return followBranch(runPrimitive(execution, instruction, frame));
}

void Vm::RunState::stopAtErrorExit() { stop(Outcome::error, "reached an error exit"); }

std::pair<std::uint32_t, std::shared_ptr<const bhav::Behavior>> Vm::RunState::resolve(std::uint16_t tree,
                                                                                      std::uint32_t codeGroup) {
    // Checked before the lookup, so a call that is too deep reports the limit even when its tree
    // is missing as well.
    checkDepth();
    std::uint32_t group = kGlobalGroup;
    // The highest range is tested first, since its ids pass the second test too. Id 300 is looked
    // up in the global group, 4100 in the caller's code group and 8200 in that group's semi-global
    // group.
    if (tree >= kFirstSemiGlobalTree)
        group = vm.code().semiGlobalGroup(codeGroup);
    else if (tree >= kFirstPrivateTree)
        group = codeGroup;
    std::shared_ptr<const bhav::Behavior> found = vm.code().behavior(group, tree);
    if (!found) stop(Outcome::missingCode, "BHAV not found", missingTree(group, tree));
    return {group, std::move(found)};
}

void Vm::RunState::push(std::uint32_t group, std::shared_ptr<const bhav::Behavior> tree, std::uint16_t id,
                        std::span<const std::int16_t> args, std::uint32_t codeGroup) {
    Frame frame;
    // A tree that declares no arguments still gets 4 params, and one that declares 6 gets 6.
    std::size_t paramCount = std::max<std::size_t>(tree->argumentCount, 4);
    frame.params = vm.spares.takeBuffer();
    frame.params.assign(paramCount, 0);
    // Copies no more than both sides hold: of 8 args, 4 params take the first 4. Params without an
    // arg keep the 0 from assign.
    std::copy_n(args.begin(), std::min(paramCount, args.size()), frame.params.begin());
    frame.locals = vm.spares.takeBuffer();
    frame.locals.assign(tree->localCount, 0);
    if (frames.empty()) {
        frame.stackObject = thread.stackObject;
        // The bottom frame uses the thread's stack object when the code comes from a group other
        // than that of me and such an object is set; otherwise it uses me. Without a me the field
        // keeps its default.
        if (me)
            frame.interactionObject = codeGroup != me->group && thread.stackObject != 0 ? thread.stackObject : me->id;
    } else {
        // Copied from the caller, so when the callee changes its stack object the caller's stays
        // as it was.
        frame.stackObject = frames.back().stackObject;
        frame.interactionObject = frames.back().interactionObject;
    }
    // Moved only now, because the argument and local counts above are read through tree.
    frame.tree = std::move(tree);
    frame.group = group;
    frame.codeGroup = codeGroup;
    frame.treeId = id;
    frames.push_back(std::move(frame));
}

void Vm::RunState::pushCall(const vm_detail::Execution::NamedCall& call) {
    pushChecked(call.group, call.tree, call.treeId, call.args, call.codeGroup);
}

void Vm::RunState::pushChecked(std::uint32_t group, std::shared_ptr<const bhav::Behavior> tree, std::uint16_t id,
                               std::span<const std::int16_t> args, std::uint32_t codeGroup) {
    // These trees were found without resolve, so the depth and a null tree have to be checked
    // here.
    checkDepth();
    if (!tree) stop(Outcome::missingCode, "BHAV not found", missingTree(group, id));
    push(group, std::move(tree), id, args, codeGroup);
}

void Vm::RunState::checkDepth() {
    // Tested before a push: with a depth of 64, a push at 64 frames succeeds and makes 65, and the
    // next one stops.
    if (frames.size() > vm.limits().depth)
        stop(Outcome::depthLimit, "call depth limit reached", std::to_string(vm.limits().depth));
}

[[gnu::always_inline]] inline void Vm::RunState::countStep() {
    ++result.steps;
    ++vm.stepCount;
    const Limits& limits = vm.limits();
    if (vm.globals[kRaiseGlobal] & 1) {
        // True only on the first step that sees the bit, so raisedFrom keeps the count at which
        // the raise began.
        if (vm.stepLimit < limits.raisedSteps) {
            vm.stepLimit = limits.raisedSteps;
            thread.raisedFrom = vm.stepCount;
        }
    } else if (vm.stepLimit > limits.steps) {
        vm.stepLimit = limits.steps;
        // Takes the steps made under the raised limit off the count. Raised at 400 and cleared at
        // 150000, the count goes on from 400, while result.steps keeps the full number.
        vm.stepCount = thread.raisedFrom;
    }
    // With a limit of 100000, step 100000 stops before its instruction runs.
    if (vm.stepCount >= vm.stepLimit) [[unlikely]]
        stopRun(Outcome::stepLimit, "step limit reached", vm.stepLimit);
}

std::string callPath(const std::vector<Frame>& frames) {
    std::string path;
    auto add = [&path](const std::string& entry) {
        if (!path.empty()) path += " > ";
        path += entry;
    };
    auto addFrame = [&add](const Frame& frame) {
        add((frame.tree ? frame.tree->name : std::string("?")) + " at " + std::to_string(frame.node));
    };
    // Besides printing short paths in full, this test keeps the two ends from overlapping and the
    // subtraction below from wrapping. With 30 frames the path shows 12, then "(6 more)", then 12.
    if (frames.size() <= 2 * kCallPathEnds) {
        for (const Frame& frame : frames)
            addFrame(frame);
        return path;
    }
    for (std::size_t i = 0; i < kCallPathEnds; ++i)
        addFrame(frames[i]);
    add("(" + std::to_string(frames.size() - 2 * kCallPathEnds) + " more)");
    for (std::size_t i = frames.size() - kCallPathEnds; i < frames.size(); ++i)
        addFrame(frames[i]);
    return path;
}

// Defined outside the class, so their code is generated in this unit and users of the header just
// call it.
VmHooks::VmHooks() = default;
VmHooks::VmHooks(const VmHooks&) = default;
VmHooks::VmHooks(VmHooks&&) noexcept = default;
VmHooks& VmHooks::operator=(const VmHooks&) = default;
VmHooks& VmHooks::operator=(VmHooks&&) noexcept = default;
VmHooks::~VmHooks() = default;

} // namespace wrn::sim
