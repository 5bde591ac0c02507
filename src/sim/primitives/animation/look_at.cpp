/*
 * Decodes a sixteen-byte operand block and turns it into either a stop of me's look or a new look
 * request. The target, the speeds and the person check all come before the first change to the
 * Zora, so a failing run leaves the look as it was. A new look is written to three places in one
 * call: the request in zora.look, a LookTarget under the same id, and four person data cells.
 */
#include "sim/primitives/animation/look_at.h"

#include <cstdio>
#include <string>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/looks/look_records.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// Look At: starts or stops me's head turn towards an object, and keeps the look for its events.
namespace wrn::sim {

namespace {

using vm_detail::operandBit;
using vm_detail::operandWord;

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr std::size_t kMostLookTargets = 8;
// Person data of the last look: its target, its two bytes, its state and its value.
constexpr std::size_t kLookTargetCell = 41;
constexpr std::size_t kLookBytesCell = 42;
constexpr std::size_t kLookStateCell = 43;
constexpr std::size_t kLookValueCell = 44;

// Bits 0 to 7 come from operand byte 0 and the rest from byte 15, so 0x0100 and 0x0200 are the two
// lowest bits of byte 15.
enum LookFlags : std::uint16_t {
    kStopLooking = 0x0001,
    kKeepOutsideLimits = 0x0002,
    kTurnFromTemp = 0x0008,
    kValueFromTemp = 0x0010,
    // Read inverted: the LookTarget stores true while this bit is clear.
    kNoFlag = 0x0020,
    kNoTarget = 0x0080,
    kReturnFromTemp2 = 0x0100,
    kReturnFromTemp1 = 0x0200,
};

// Speeds in degrees a second must be above 0.
float checkedSpeed(float degrees) {
    // The negated test refuses NaN along with 0 and negative speeds.
    if (!(degrees > 0.0f)) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "%f", static_cast<double>(degrees));
        vm_detail::stop(Outcome::error, "Look At turn speed must be above 0", detail);
    }
    return degrees;
}

} // namespace

LookAtOperands lookAtOperands(std::span<const std::uint8_t> bytes) {
    LookAtOperands operands;
    if (bytes.size() < 16) return operands;
    operands.flags = static_cast<std::uint16_t>(bytes[0] | bytes[15] << 8);
    operands.targetOwner = bytes[1];
    operands.targetIndex = operandWord(bytes, 2);
    operands.turnSpeed = bytes[4];
    operands.returnSpeed = bytes[5];
    operands.lookValue = static_cast<std::int16_t>(operandWord(bytes, 6));
    operands.operandByte8 = bytes[8];
    operands.eventTree = operandWord(bytes, 9);
    operands.operandByte14 = bytes[14];
    return operands;
}

namespace vm_detail {

bool Execution::lookAt(const bhav::Instruction& instruction, Frame& frame) {
    const LookAtOperands operands = lookAtOperands(instruction.operands);
    const std::uint16_t flags = operands.flags;
    std::int16_t target = -1;
    // Without a target, or when stopping, nothing is read and target stays -1, so a missing object
    // can't fail those cases.
    if (!(flags & (kStopLooking | kNoTarget))) {
        target = read(operands.targetOwner, operands.targetIndex, frame);
        if (!world().find(target)) stop(Outcome::error, "could not find object reference", std::to_string(target));
    }
    // An operand byte counts 2 degrees a second but a temp counts 1, so byte 45 and temp 90 both
    // give 90. Both speeds are checked for a stop as well.
    const float turn = checkedSpeed(flags & kTurnFromTemp ? thread.temps[1] : operands.turnSpeed * 2.0f);
    // temps[1] wins when both return bits are set.
    const float back = checkedSpeed(flags & kReturnFromTemp1   ? thread.temps[1]
                                    : flags & kReturnFromTemp2 ? thread.temps[2]
                                                               : operands.returnSpeed * 2.0f);
    SimObject& zora = me();
    if (!isPerson(zora)) stop(Outcome::error, "not a person", "Look At");
    const double now = world().simulationTime;
    if (flags & kStopLooking) {
        zora.look.stop(now, back * kRadiansPerDegree);
        return true;
    }

    const std::int16_t value = flags & kValueFromTemp ? thread.temps[0] : operands.lookValue;
    LookRequest request;
    request.id = ++zora.lookCount;
    request.startTime = now;
    request.turnSpeed = turn * kRadiansPerDegree;
    request.returnSpeed = back * kRadiansPerDegree;
    request.forever = value == -1;
    request.duration = value == -1 ? 0.0f : static_cast<float>(value);
    request.keepOutsideLimits = flags & kKeepOutsideLimits;
    request.state = kLookMade;
    zora.look.begin(request);

    // The frame's code group and stack object are kept here so that the look's event tree can be
    // run without this frame.
    zora.lookTargets.push_back(LookTarget{request.id, target, operands.operandByte14, operands.operandByte8,
                                          !(flags & kNoFlag), operands.eventTree, frame.codeGroup, frame.stackObject});
    // A call adds one entry, so dropping the oldest is enough to bring nine back to eight.
    if (zora.lookTargets.size() > kMostLookTargets) zora.lookTargets.erase(zora.lookTargets.begin());
    auto& data = zora.ensurePersonData();
    data[kLookTargetCell] = target;
    // Bytes 2 and 5 give 2 * 4096 + 5 = 8197. The cell has 16 bits: it turns negative from byte 14
    // = 8, and only that byte's low four bits survive.
    data[kLookBytesCell] = static_cast<std::int16_t>(operands.operandByte14 * 4096 + operands.operandByte8);
    data[kLookStateCell] = kLookTurning;
    data[kLookValueCell] = value;
    return true;
}

} // namespace vm_detail

void vm_detail::installLookAt(VmHooks& hooks) {
    hooks.primitives[opcode::kLookAt] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.lookAt(at, frame);
    };
}

} // namespace wrn::sim
