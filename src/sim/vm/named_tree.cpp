/*
 * Decodes the instruction into a NamedCall, then either pushes it as a frame or runs it in a
 * nested execution. namedTree does the decoding and lookup without running anything; runTreeByName
 * takes an empty answer as the false branch and otherwise picks between the two ways to run.
 * runAtOnce works on a fresh ThreadState, copies the temps in and out around the run, and keeps
 * the Vm's nesting and step counters right for the outer run. Most failures of a nested run are
 * recorded on the object it ran as, but unsupported features and missing code stop the outer run
 * too.
 */
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// Run Tree by Name: a tree named in a string table, found in the object's, the semi-global or the global group,
// pushed as a call or run to its end at once.
namespace wrn::sim {

using vm_detail::stop;

namespace {

using vm_detail::operandBit;
using vm_detail::operandWord;

constexpr std::uint16_t kTreeNames = 303; // the STR# table of tree names

// Operand bytes of the instruction.
constexpr std::size_t kFlagsOperand = 2;
// Holds the low byte of a string number that counts from 1; 0 without the high flag means no name.
constexpr std::size_t kNameOperand = 4;
constexpr std::size_t kModeOperand = 5;
// Three arguments of three bytes start here, at bytes 6, 9 and 12: one byte for the data owner,
// then a 16-bit value.
constexpr std::size_t kFirstArgumentOperand = 6;

// Flag bits.
constexpr std::uint8_t kNamesInGlobal = 1 << 0;
constexpr std::uint8_t kNamesInSemiGlobal = 1 << 1;
constexpr std::uint8_t kSkipGlobal = 1 << 2;
constexpr std::uint8_t kSkipSemiGlobal = 1 << 3;
constexpr std::uint8_t kReadArguments = 1 << 4;
constexpr std::uint8_t kPassParameters = 1 << 5;
constexpr std::uint8_t kHighName = 1 << 6; // the string number is 256 more

// Modes.
constexpr std::uint8_t kAtOnce = 0;
constexpr std::uint8_t kAtOnceAsStackObject = 1;
constexpr std::uint8_t kByGuid = 3;

} // namespace

namespace vm_detail {

std::optional<Execution::NamedCall> Execution::namedTree(const bhav::Instruction& instruction, Frame& frame) {
    const auto& operands = instruction.operands;
    std::uint8_t mode = operands[kModeOperand];
    // Mode 2 has no constant but passes this check: it is pushed like mode 3, with the stack
    // object's group and no stack object set in the call.
    if (mode > kByGuid) stop(Outcome::unsupported, "Run Tree by Name mode " + hex(mode, 2) + " not implemented");
    std::uint8_t flags = operands[kFlagsOperand];
    // Name byte 5 with the high flag gives 261, which is read at index 260 below. Zero must leave
    // before that subtraction, since the unsigned number would wrap.
    std::size_t number = operands[kNameOperand] + (flags & kHighName ? 256u : 0u);
    if (number == 0) return std::nullopt;

    NamedCall call;
    if (mode == kByGuid) {
        // Temp 0 is the low half and temp 1 the high half: -1 and 1 give 0x0001FFFF. Without the
        // cast to 16 unsigned bits, a negative temp 0 would fill the high half with ones.
        std::uint32_t guid = static_cast<std::uint16_t>(thread.temps[0]) | static_cast<std::uint32_t>(thread.temps[1])
                                                                               << 16;
        const ObjectType* type = code.objectType(guid);
        if (!type) stop(Outcome::error, "you sent me a crappy GUID, please fix it", hex(guid, 8));
        call.codeGroup = type->group;
        // A stack object that is not in the world, or a run without a world, falls back to the
        // running object.
        bool stackExists = worldOrNull && worldOrNull->find(frame.stackObject);
        call.stackObject = stackExists ? frame.stackObject : me().id;
    } else {
        call.codeGroup = stack().group;
    }

    // The table of names belongs to the calling code, while the tree is then sought from the
    // callee's group. When both flags are set, global wins.
    std::uint32_t namesGroup = flags & kNamesInGlobal       ? kGlobalGroup
                               : flags & kNamesInSemiGlobal ? code.semiGlobalGroup(frame.codeGroup)
                                                            : frame.codeGroup;
    std::optional<std::string> name = code.string(namesGroup, kTreeNames, number - 1);
    if (!name || name->empty()) return std::nullopt;

    // The first group that knows the name wins: the callee's own, its semi-global, then the global
    // one. call.group follows the search, while codeGroup keeps the callee's group.
    std::optional<std::uint16_t> id = code.behaviorByName(call.codeGroup, *name);
    call.group = call.codeGroup;
    if (!id && !(flags & kSkipSemiGlobal)) {
        call.group = code.semiGlobalGroup(call.codeGroup);
        id = code.behaviorByName(call.group, *name);
    }
    if (!id && !(flags & kSkipGlobal)) {
        call.group = kGlobalGroup;
        id = code.behaviorByName(call.group, *name);
    }
    if (!id) return std::nullopt;
    call.treeId = *id;
    call.tree = code.behavior(call.group, call.treeId);
    // A name that resolves to a tree that cannot be loaded also takes the false branch; it does
    // not stop the run.
    if (!call.tree) return std::nullopt;

    // Passing the caller's parameters wins when both argument flags are set.
    if (flags & kPassParameters) {
        call.args = frame.params;
    } else if (flags & kReadArguments) {
        for (std::size_t at = kFirstArgumentOperand; at < kFirstArgumentOperand + 9; at += 3)
            call.args.push_back(read(operands[at], operandWord(instruction, at + 1), frame));
        // A fourth argument of 0 follows the three that were read.
        call.args.push_back(0);
    } else {
        // A tree run as another object starts from the temps of that object's thread. For the
        // running object the live thread is used, matching the choice in runAtOnce.
        const ThreadState* temps = &thread;
        if (mode == kAtOnceAsStackObject) {
            SimObject& object = stack();
            if (&object != meOrNull) temps = &object.thread;
        }
        call.args.assign(temps->temps.begin(), temps->temps.end());
    }

    if (mode == kAtOnce || mode == kAtOnceAsStackObject) {
        call.atOnce = true;
        call.asStackObject = mode == kAtOnceAsStackObject;
        call.stackObject = frame.stackObject;
    }
    return call;
}

} // namespace vm_detail

int Vm::RunState::runTreeByName(const bhav::Instruction& instruction, Frame& frame) {
    std::optional<vm_detail::Execution::NamedCall> call = execution.namedTree(instruction, frame);
    if (!call) return followBranch(false);
    if (call->atOnce) return followBranch(runAtOnce(*call));
    // The push must come first, because frames.back() below has to be the new frame, not the
    // caller's.
    pushCall(*call);
    noteRunStarted();
    if (call->stackObject) frames.back().stackObject = *call->stackObject;
    return 0;
}

// Gives the nested tree's result as the branch to take. The tree runs to its end before this
// returns, so it has no way to wait across ticks.
bool Vm::RunState::runAtOnce(const vm_detail::Execution::NamedCall& call) {
    SimObject* object = me;
    ThreadState* temps = &thread;
    std::int16_t stackObject = call.stackObject.value_or(0);
    if (call.asStackObject) {
        object = execution.world().find(stackObject);
        if (!object) stop(Outcome::error, "stack object does not exist", std::to_string(stackObject));
        if (object != me) temps = &object->thread;
    } else if (!object) {
        stop(Outcome::error, "Run Tree by Name needs an object to run as");
    }
    // An object that already carries an error runs nothing more here and answers false.
    if (object->error) return false;
    if (vm.nesting >= Vm::kMaxNesting) stop(Outcome::depthLimit, "too many nested runs");

    ThreadState fresh;
    fresh.temps = temps->temps;
    fresh.raisedFrom = temps->raisedFrom;
    fresh.stackObject = stackObject;
    ++vm.nesting;
    // The nested run counts its steps from zero, and the outer count is put back afterwards, so
    // neither adds to the other.
    std::uint64_t outerSteps = vm.stepCount;
    vm.stepCount = 0;
    RunResult nested = vm.execute(fresh, call.codeGroup, object, &call.treeId, call.args, call.group);
    vm.stepCount = outerSteps;
    --vm.nesting;
    // Copied back before the outcome is looked at, so changes to the temps survive a nested run
    // that failed.
    temps->temps = fresh.temps;
    temps->raisedFrom = fresh.raisedFrom;
    vm.releaseWaiting(fresh);

    switch (nested.outcome) {
    case Outcome::returnedTrue:
        return true;
    case Outcome::returnedFalse:
        return false;
    // These outcomes are passed on with their message and detail, and stop does not return, so the
    // case below is not reached from here.
    case Outcome::unsupported:
    case Outcome::missingCode:
        stop(nested.outcome, std::move(nested.message), std::move(nested.detail));
    // Waiting counts as a failure: it is recorded on the object, and the caller goes on along its
    // false branch.
    case Outcome::sleeping:
        object->error = "a tree run on it waited";
        return false;
    default:
        object->error = std::move(nested.message);
        return false;
    }
}

} // namespace wrn::sim
