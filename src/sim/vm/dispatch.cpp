/*
 * Carries out one instruction and turns its answer into what the run does next.
 * RunState::primitive first picks out the opcodes that need more than a true or false, such as
 * those that may wait; the others go to Execution::primitive, which calls the member installed in
 * the hooks or falls back to unhookedPrimitive. A decided answer goes to followBranch, while an
 * undecided one puts the thread to sleep and returns 2.
 */
#include <array>
#include <cstdint>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/vm.h"

// Where an instruction below opcode 256 goes: the step's own handlers for the opcodes that push frames, run trees
// at once or wait, the switch for the others.
namespace wrn::sim {

using vm_detail::stop;

namespace {

constexpr std::uint16_t kDecided = 0x100;
constexpr std::int32_t kReachPutWaits = 1;

// Stops the sounds of the stack object when the operands name it and it exists, else of me.
bool stopObjectSounds(vm_detail::Execution& execution, const bhav::Instruction& instruction) {
    const SimObject* object = nullptr;
    World* world = execution.worldOrNull;
    if ((instruction.operands[0] != 0 || instruction.operands[1] != 0) && world && !execution.thread.frames.empty())
        object = world->find(execution.thread.frames.back().stackObject);
    if (!object) object = &execution.me();
    // Without a world or without its hook nothing is stopped, and the instruction still answers
    // true.
    if (world && world->stopObjectSounds) world->stopObjectSounds(object->id);
    return true;
}

// The opcodes the switch hands to their members in VmHooks::primitives.
constexpr bool hookedOpcode(std::uint16_t op) {
    using namespace opcode;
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

// Worked out at compile time, so that a running instruction costs one lookup here instead of a
// pass through the long switch.
constexpr std::array<bool, 256> kHookedOpcodes = [] {
    std::array<bool, 256> hooked{};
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
    default:
        break;
    }
    // Reached by an unknown opcode and also by a hooked one whose member is empty; the stop
    // carries the opcode as four hex digits.
    stop(Outcome::unsupported, "primitive not implemented", vm_detail::hex(instruction.opcode, 4));
}

// The slower way, for a member that holds a callable but has no plain function to offer.
[[gnu::noinline]] bool heldPrimitive(const VmHooks::Primitive& member, vm_detail::Execution& execution,
                                     const bhav::Instruction& instruction, Frame& frame) {
    return member(execution, instruction, frame);
}

} // namespace

namespace vm_detail {

bool Execution::primitive(const bhav::Instruction& instruction, Frame& frame) {
    const std::uint16_t op = instruction.opcode;
    // The opcode has 16 bits and the table 256 entries, so the size is checked before the lookup.
    if (op < kHookedOpcodes.size() && kHookedOpcodes[op]) {
        const VmHooks::Primitive& member = vm.hooks.primitives[op];
        // A plain function is called directly, without going through the member object. An empty
        // member passes both tests and ends in the unsupported stop below.
        if (VmHooks::Primitive::Plain plain = member.plain()) return plain(*this, instruction, frame);
        if (member) return heldPrimitive(member, *this, instruction, frame);
    }
    return unhookedPrimitive(*this, instruction);
}

} // namespace vm_detail

int Vm::RunState::primitive(const bhav::Instruction& instruction, Frame& frame) {
    using namespace opcode;
    switch (instruction.opcode) {
    case kSleep:
        return sleep(instruction, frame);
    case kGenericZoraCall:
        // Only this one of the generic calls can wait. The others leave the switch and reach their
        // hooked member as a plain true or false.
        if (instruction.operands[0] == kLoadCharacterCall) return followDecided(execution.loadCharacter(frame));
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
    // What arrives here is decided at once: the bool is the branch to follow, and there is no way
    // to ask for a wait.
    return followBranch(execution.primitive(instruction, frame));
}

int Vm::RunState::sleep(const bhav::Instruction& instruction, Frame& frame) {
    std::int32_t ticks = execution.sleepTicks(instruction, frame);
    // Zero ticks is no sleep at all: the run goes straight on along the true branch.
    if (ticks == 0) return followBranch(true);
    thread.waitTicks = ticks;
    // pendingBranch holds which branch to take and branchPending says that one is held. The sleep
    // itself is thereby finished, and waking goes on along true instead of sleeping again.
    thread.pendingBranch = true;
    thread.branchPending = true;
    result.outcome = Outcome::sleeping;
    return 2;
}

int Vm::RunState::reachPut(const bhav::Instruction& instruction, Frame& frame) {
    auto [state, branch] = execution.reachPut(instruction, frame);
    // The branch counts only when the state is not the waiting one.
    return state == kReachPutWaits ? wait() : followBranch(branch);
}

// Bit 0x100 says that the answer is final and bit 0 which branch it is: 0x101 follows true, 0x100
// follows false, and 0x001 still waits.
int Vm::RunState::followDecided(std::uint16_t answer) { return answer & kDecided ? followBranch(answer & 1) : wait(); }

int Vm::RunState::wait() {
    // One tick, and unlike sleep no branch is stored, because the instruction hasn't decided yet.
    thread.waitTicks = 1;
    result.outcome = Outcome::sleeping;
    return 2;
}

} // namespace wrn::sim
