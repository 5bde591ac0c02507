#include "sim/vm/vm.h"

#include <algorithm>
#include <exception>
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

namespace wrn::sim {

namespace {

constexpr std::uint16_t kFirstTreeOpcode = 256;
constexpr std::uint16_t kFirstPrivateTree = 4096;
constexpr std::uint16_t kFirstSemiGlobalTree = 8192;
constexpr std::size_t kRaiseGlobal = 51;
constexpr std::size_t kCallPathEnds = 12;

using vm_detail::stop;

std::string missingTree(std::uint32_t group, std::uint16_t id) {
    return vm_detail::hex(group, 8) + " " + vm_detail::hex(id, 4);
}

// The instruction a frame stands on; a frame that can't name one stops the run.
const bhav::Instruction& currentInstruction(const Frame& frame) {
    if (!frame.tree || frame.tree->instructions.empty()) stop(Outcome::error, "BHAV has no instructions");
    if (frame.node >= frame.tree->instructions.size())
        stop(Outcome::error, "jump to a missing instruction", std::to_string(frame.node));
    return frame.tree->instructions[frame.node];
}

bool returned(Outcome outcome) { return outcome == Outcome::returnedTrue || outcome == Outcome::returnedFalse; }

} // namespace

namespace vm_detail {

void Execution::stopNoWorld() { stop(Outcome::unsupported, "run has no world"); }

void Execution::stopNoMe() { stop(Outcome::unsupported, "run has no 'me' object"); }

SimObject& Execution::stack() {
    std::int16_t id = thread.frames.empty() ? std::int16_t{0} : thread.frames.back().stackObject;
    SimObject* object = world().find(id);
    if (!object) stop(Outcome::error, "stack object does not exist", std::to_string(id));
    return *object;
}

} // namespace vm_detail

Vm::Spares::Spares() {
    buffers.reserve(kMaxHeld);
    stacks.reserve(kMaxHeld);
}

void Vm::Spares::keepBuffer(std::vector<std::int16_t>& buffer) {
    if (buffer.capacity() > 0 && buffers.size() < kMaxHeld) buffers.push_back(std::move(buffer));
}

std::vector<std::int16_t> Vm::Spares::takeBuffer() {
    if (buffers.empty()) return {};
    std::vector<std::int16_t> buffer = std::move(buffers.back());
    buffers.pop_back();
    return buffer;
}

void Vm::Spares::push(std::vector<Frame>& stack) {
    if (stack.empty() && stack.capacity() > 0 && stacks.size() < kMaxHeld) {
        stacks.push_back(std::move(stack));
        stack = std::vector<Frame>();
    }
}

Vm::Vm(CodeSource& code, Limits limits, World* world)
    : stepLimit(limits.steps), code_(code), limits_(limits), world_(world) {
    activeRuns.reserve(kMaxActiveRuns + 1);
}

RunResult Vm::execute(ThreadState& thread, std::uint32_t codeGroup, SimObject* me, const std::uint16_t* tree,
                      std::span<const std::int16_t> args, std::optional<std::uint32_t> group) {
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
        if (executeDepth > kMaxActiveRuns)
            stop(Outcome::depthLimit, "too many nested runs", std::to_string(kMaxActiveRuns));
        int answer = run.start(tree, args, codeGroup, group);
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
    if ((stopped || !returned(result.outcome)) && !frames.empty()) {
        const Frame& top = frames.back();
        result.group = top.group;
        result.tree = top.treeId;
        result.node = top.node;
        if (result.outcome == Outcome::stepLimit || result.outcome == Outcome::depthLimit)
            result.callPath = callPath(frames);
    }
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
    if (!tree) {
        if (frames.empty()) stop(Outcome::error, "nothing to resume");
        if (!thread.branchPending) return 0;
        thread.branchPending = false;
        thread.waitTicks = 0;
        currentInstruction(frames.back());
        return followBranch(thread.pendingBranch);
    }
    if (!frames.empty()) stop(Outcome::error, "thread is already running a behavior");
    thread.codeGroup = codeGroup;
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

int Vm::RunState::step() {
    countStep();
    Frame& frame = frames.back();
    const bhav::Instruction& instruction = currentInstruction(frame);
    if (vm.onStep)
        vm.onStep(StepInfo{frames.size() - 1, frame.group, frame.treeId, frame.node, &instruction, frame.tree.get(),
                           me ? me->id : std::int16_t{0}});
    if (instruction.opcode >= kFirstTreeOpcode) return callTree(instruction, frame);
    return primitive(instruction, frame);
}

int Vm::RunState::callTree(const bhav::Instruction& instruction, Frame& caller) {
    auto [group, tree] = resolve(instruction.opcode, caller.codeGroup);
    std::array<std::int16_t, 8> args = execution.callArgs(instruction, caller, tree->argumentCount);
    std::uint32_t codeGroup = caller.codeGroup;
    push(group, std::move(tree), instruction.opcode, args, codeGroup);
    return 0;
}

int Vm::RunState::followBranch(bool answer) {
    for (;;) {
        Frame& frame = frames.back();
        const bhav::Instruction& instruction = frame.tree->instructions[frame.node];
        std::uint16_t target = answer ? instruction.trueTarget : instruction.falseTarget;
        if (target == bhav::kErrorExit) stop(Outcome::error, "reached an error exit");
        if (target != bhav::kReturnTrue && target != bhav::kReturnFalse) {
            frame.node = target;
            return 0;
        }
        answer = target == bhav::kReturnTrue || frame.falseCountsTrue;
        if (int next = returnFrame(answer); next >= 0) return next;
    }
}

std::pair<std::uint32_t, std::shared_ptr<const bhav::Behavior>> Vm::RunState::resolve(std::uint16_t tree,
                                                                                      std::uint32_t codeGroup) {
    checkDepth();
    std::uint32_t group = kGlobalGroup;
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
    std::size_t paramCount = std::max<std::size_t>(tree->argumentCount, 4);
    frame.params = vm.spares.takeBuffer();
    frame.params.assign(paramCount, 0);
    std::copy_n(args.begin(), std::min(paramCount, args.size()), frame.params.begin());
    frame.locals = vm.spares.takeBuffer();
    frame.locals.assign(tree->localCount, 0);
    if (frames.empty()) {
        frame.stackObject = thread.stackObject;
        if (me)
            frame.interactionObject = codeGroup != me->group && thread.stackObject != 0 ? thread.stackObject : me->id;
    } else {
        frame.stackObject = frames.back().stackObject;
        frame.interactionObject = frames.back().interactionObject;
    }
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
    checkDepth();
    if (!tree) stop(Outcome::missingCode, "BHAV not found", missingTree(group, id));
    push(group, std::move(tree), id, args, codeGroup);
}

void Vm::RunState::checkDepth() {
    if (frames.size() > vm.limits().depth)
        stop(Outcome::depthLimit, "call depth limit reached", std::to_string(vm.limits().depth));
}

void Vm::RunState::countStep() {
    ++result.steps;
    ++vm.stepCount;
    const Limits& limits = vm.limits();
    if (vm.globals[kRaiseGlobal] & 1) {
        if (vm.stepLimit < limits.raisedSteps) {
            vm.stepLimit = limits.raisedSteps;
            thread.raisedFrom = vm.stepCount;
        }
    } else if (vm.stepLimit > limits.steps) {
        vm.stepLimit = limits.steps;
        vm.stepCount = thread.raisedFrom;
    }
    if (vm.stepCount >= vm.stepLimit) stop(Outcome::stepLimit, "step limit reached", std::to_string(vm.stepLimit));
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

} // namespace wrn::sim
