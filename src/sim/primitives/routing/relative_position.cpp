#include "sim/primitives/routing/relative_position.h"

#include "sim/vm/vm.h"

// Go To Relative Position: a Zora walks to a side of the stack object through a routing slot made from the
// instruction's operands, which Go To Routing Slot plans and walks.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::uint8_t kNoSide = 254;
constexpr std::uint8_t kFirstFacingThatFails = 8; // facings 8 to 253 name nothing
constexpr std::uint8_t kLastFacingThatFails = 253;
constexpr std::uint8_t kAnyFacing = 255;
constexpr std::int32_t kAnyFacingValue = -3; // the slot's facing value that asks for none
constexpr std::uint16_t kRoutingSlot = 3;
constexpr std::uint32_t kReportsFailure = 0x4000; // flag bit 14: a failed route runs the route-failure tree
constexpr std::uint8_t kNoFailureTree = 0x02;     // byte 6 bit 1
constexpr std::uint8_t kCopiedFlag = 0x04;        // byte 6 bit 2, the slot's flag bit 15
constexpr float kSlotResolution = 0.1875f;

// Locations 0 to 7 by their direction bits; all at one tile.
constexpr std::uint32_t kSideDirections[8] = {0x01, 0x05, 0x04, 0x14, 0x10, 0x50, 0x40, 0x41};

Execution::WalkStep endsFalse() { return {}; }

Execution::WalkStep goToRelativePosition(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t facing = instruction.operands[3];
    if (facing >= kFirstFacingThatFails && facing <= kLastFacingThatFails) return endsFalse();
    const slot::Entry entry = relativePositionSlot(instruction.operands);
    return run.goToRoutingSlot(instruction, frame, &entry);
}

} // namespace

RelativeLocation relativeLocation(std::uint8_t location) {
    if (location < 8) return {kSideDirections[location], 1.0f};
    if (location == kNoSide) return {0, 1.0f};
    return {0x55, 2.0f};
}

slot::Entry relativePositionSlot(const std::array<std::uint8_t, 16>& operands) {
    const RelativeLocation location = relativeLocation(operands[2]);
    const std::uint8_t flags = operands[6];
    slot::Entry entry;
    entry.type = kRoutingSlot;
    entry.x = 0.0f;
    entry.y = 0.0f;
    entry.height = 0.0f;
    entry.distance1 = 1;
    entry.distance2 = 0;
    entry.distance3 = 0;
    entry.routeFlags = location.directions;
    if (!(flags & kNoFailureTree)) entry.routeFlags |= kReportsFailure;
    if (flags & kCopiedFlag) entry.routeFlags |= 1u << 15;
    entry.stored9 = 0xFFFFFFFF;
    entry.range1 = 1.0f;
    entry.range2 = location.distance;
    entry.range3 = 1.0f;
    entry.stored15 = kSlotResolution;
    // A signed byte: 254 is -2, away from the object.
    const std::int32_t facing = operands[3] == kAnyFacing ? kAnyFacingValue : static_cast<std::int8_t>(operands[3]);
    entry.stored17 = static_cast<std::uint32_t>(facing);
    entry.stored18 = 1.0f;
    entry.stored13 = 0;
    entry.containerKind = 0;
    entry.targetFlags = 0;
    entry.bone = 0xFFFFFFFF;
    entry.stored20 = 0xFFFFFFFF;
    return entry;
}

void installGoToRelativePosition(VmHooks& hooks) { hooks.goToRelativePosition = goToRelativePosition; }

} // namespace wrn::sim::vm_detail
