/*
 * Passes the questions that a step of the run loop asks, such as how long to sleep or which tree
 * to call, on to the matching entry of VmHooks. The Execution itself goes along as the first
 * argument, so a hook can reach the thread and the interpreter. An empty hook ends the run through
 * needed, whereas dropLinked then does nothing. What an answer means for the waiting or the branch
 * is decided by the caller, Vm::RunState.
 */
#include "sim/vm/entry_guards.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/vm.h"

// The members the run loop's step asks, reached through the interpreter's hooks until their primitives fill them.
namespace wrn::sim::vm_detail {

namespace {

// The hook, or a stop naming the opcode that is missing.
template <typename Hook> const Hook& needed(const Hook& hook, std::uint16_t opcode) {
    // Uses the same text and four digits as the stop in unhookedPrimitive, so a missing hook and a
    // missing primitive read alike.
    if (!hook) stop(Outcome::unsupported, "primitive not implemented", hex(opcode, 4));
    return hook;
}

} // namespace

// For 0 ticks Vm::RunState::sleep follows the true branch at once; another count becomes the
// thread's wait.
std::int32_t Execution::sleepTicks(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.sleepTicks, opcode::kSleep)(*this, instruction, frame);
}

// The answer is coded for followDecided. While bit 0x100 is clear, the thread waits one tick and
// the instruction runs again; once it is set, bit 0 picks the branch, so 0x101 is true and 0x100
// false. The other members that return 16 bits use the same code.
std::uint16_t Execution::loadCharacter(Frame& frame) {
    return needed(vm.hooks.loadCharacter, opcode::kGenericZoraCall)(*this, frame);
}

std::uint16_t Execution::makeNewCharacter(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.makeNewCharacter, opcode::kMakeNewCharacter)(*this, instruction, frame);
}

std::uint16_t Execution::cameraControl(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.cameraControl, opcode::kCameraControl)(*this, instruction, frame);
}

std::uint16_t Execution::dialog(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.dialog, opcode::kDialog)(*this, instruction, frame);
}

std::uint16_t Execution::animateZora(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.animateZora, opcode::kAnimateZora)(*this, instruction, frame);
}

// State 1 means wait a tick and ask again; with another state the bool is the branch to follow.
std::pair<std::int32_t, bool> Execution::reachPut(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.reachPut, opcode::kReachPut)(*this, instruction, frame);
}

Execution::IdleAnswer Execution::idleForInput(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.idleForInput, opcode::kIdleForInput)(*this, instruction, frame);
}

std::optional<Execution::NamedCall> Execution::functionalTree(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.functionalTree, opcode::kFunctionalTree)(*this, instruction, frame);
}

std::optional<Execution::NamedCall> Execution::foundAction(const bhav::Instruction& instruction) {
    return needed(vm.hooks.foundAction, opcode::kGosubFoundAction)(*this, instruction);
}

Execution::TurnStep Execution::turnBodyTowards(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.turnBodyTowards, opcode::kTurnBodyTowards)(*this, instruction, frame);
}

Execution::WalkStep Execution::goToRelativePosition(const bhav::Instruction& instruction, Frame& frame) {
    return needed(vm.hooks.goToRelativePosition, opcode::kGoToRelativePosition)(*this, instruction, frame);
}

// The run loop passes a null slot for the plain opcode, so the hook has to accept null.
Execution::WalkStep Execution::goToRoutingSlot(const bhav::Instruction& instruction, Frame& frame,
                                               const slot::Entry* slot) {
    return needed(vm.hooks.goToRoutingSlot, opcode::kGoToRoutingSlot)(*this, instruction, frame, slot);
}

void Execution::routeEnded(const SimObject& zora) { needed(vm.hooks.routeEnded, "routeEnded")(*this, zora); }

void Execution::startRunning(SimObject& zora, const QueuedInteraction& interaction) {
    needed(vm.hooks.startRunning, "startRunning")(*this, zora, interaction, vm.globals);
}

void Execution::dropLinked(QueuedInteraction& interaction, const SimObject* zora) {
    // With no hook installed the interaction stays as it is and the run goes on.
    if (vm.hooks.dropLinked) vm.hooks.dropLinked(*this, interaction, zora);
}

} // namespace wrn::sim::vm_detail
