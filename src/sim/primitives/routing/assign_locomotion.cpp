/*
 * Changes the stack of walk sets a Zora holds, as the instruction's first operand word tells it:
 * empty the stack, take off the last set pushed, or push a new set named by six consecutive texts.
 * The hook installed at the end hands the opcode to the method, which returns true unless it stops
 * with an error.
 */
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/primitives/routing/walk_legs.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// Assign Locomotion: behaviour pushes walk sets onto a Zora and takes them off again.
namespace wrn::sim {

namespace {

constexpr std::size_t kMostWalkSets = 9;
constexpr std::size_t kNamesPerSet = 6;
enum Mode : std::uint16_t { kTakeOffAll = 0, kTakeOffTop = 1, kFirstPush = 2 };
constexpr int kSemiGlobalBit = 1;
constexpr int kGlobalBit = 2;

} // namespace

namespace vm_detail {

bool Execution::assignLocomotion(const bhav::Instruction& instruction, Frame& frame) {
    SimObject& zora = me();
    if (!isPerson(zora)) stop(Outcome::error, "only a Zora has walk animations", hex(guidOf(zora), 8));
    const std::uint16_t mode = operandWord(instruction, 0);
    if (mode == kTakeOffAll) {
        zora.walkSets.clear();
        return true;
    }
    if (mode == kTakeOffTop) {
        if (zora.walkSets.empty()) stop(Outcome::error, "no pushed walk animations to take off");
        zora.walkSets.pop_back();
        return true;
    }
    // Both take-off modes have returned by now, so a full stack of nine can still be popped or
    // cleared.
    if (zora.walkSets.size() >= kMostWalkSets) stop(Outcome::error, "too many walk animations pushed");
    const std::uint8_t flags = instruction.operands[2];
    std::uint32_t group = frame.codeGroup;
    // The semi-global bit wins when both bits are set.
    if (operandBit(flags, kSemiGlobalBit))
        group = code.semiGlobalGroup(frame.codeGroup);
    else if (operandBit(flags, kGlobalBit))
        group = kGlobalGroup;
    // Mode 4 starts at text (4 - 2) * 6 = 12 and reads 12 to 17. Modes 0 and 1 must have returned
    // earlier, or the negative difference would wrap in the cast.
    const std::size_t first = static_cast<std::size_t>(mode - kFirstPush) * kNamesPerSet;
    std::array<std::string, kNamesPerSet> names;
    for (std::size_t i = 0; i < kNamesPerSet; ++i)
        names[i] = code.string(group, kWalkSetTexts, first + i).value_or("");
    // A missing text leaves its name empty and the set is still pushed.
    zora.walkSets.push_back({{names[0], names[1], names[2]}, {names[3], names[4], names[5]}});
    return true;
}

} // namespace vm_detail

void vm_detail::installAssignLocomotion(VmHooks& hooks) {
    hooks.primitives[opcode::kAssignLocomotion] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.assignLocomotion(at, frame);
    };
}

} // namespace wrn::sim
