/*
 * Places objects by slot: snap moves me to a routing slot of the stack object, and snapInto puts
 * one object into a slot of another. Both clear the refusal data first, run their checks, stop
 * short of any change if only a test was asked for, and then move. Malformed operands and unknown
 * slots or objects mostly stop the run, while an ordinary refusal returns false.
 * installPlacementPrimitives ties them to their opcodes.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/code/slot.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/placement_code.h"
#include "sim/placement/snap.h"
#include "sim/primitives/routing/placement_primitives.h"
#include "sim/slots/container_slots.h"
#include "sim/slots/slot_target.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/operands.h"
#include "sim/vm/vm.h"

// Snap moves me to a routing slot of the stack object; Snap Into puts an object into a container's slot. Both
// answer false for a refusal and leave its reason + 2 in me's object data 52.
namespace wrn::sim::vm_detail {
namespace {

using namespace object_data;

constexpr std::size_t kRefusalData = 52;
constexpr std::size_t kSecondResultData = 54;
constexpr std::size_t kSizeData = 27;
constexpr std::size_t kCapacityData = 28;

constexpr std::uint16_t kFromParam = 0;
constexpr std::uint16_t kGlobalSlot = 4;
constexpr std::uint8_t kSlotInTemp = 1 << 3;
constexpr std::uint8_t kTestOnly = 1 << 4;
constexpr std::uint16_t kFromSecondSlot = 1;

constexpr std::uint8_t kIntoSlotInTemp = 1 << 0;
constexpr std::uint8_t kIntoTestOnly = 1 << 1;
constexpr std::uint8_t kResetPose = 1 << 2;

// Snap Into's refusals: the container slot reasons + 2.
constexpr std::int16_t kHeldOrHolds = 14;
constexpr std::int16_t kNoSuchSlot = 16;
constexpr std::int16_t kTooLittleRoom = 17;
constexpr std::int16_t kMultiTilePart = 19;

// Where the numbered slot of the list puts a Zora by the holder. Stops on a number the list lacks and on a bone
// slot whose bone the holder's model doesn't have.
SnapTarget slotTarget(Execution& run, const SimObject& holder, const ObjectType* type,
                      const std::vector<slot::Entry>* slots, std::int16_t number) {
    // A holder without a type arrives here with a null list and stops just like a number out of
    // range.
    if (!slots || number < 0 || static_cast<std::size_t>(number) >= slots->size())
        stop(Outcome::error, "slot number out of range", std::to_string(number));
    const slot::Entry& entry = (*slots)[static_cast<std::size_t>(number)];
    // The bone is looked up only for bone slots; for the others the target is worked out without
    // one.
    const std::optional<ModelBone> bone = isBoneSlot(entry) ? run.slotBone(holder, type, entry) : std::nullopt;
    const std::optional<SnapTarget> target = routingSlotTarget(holder, entry, bone);
    if (!target) stop(Outcome::unsupported, "Snap slot's bone not found", std::to_string(number));
    return *target;
}

// snapRefusal's answers as behaviour code sees them: another room 2, off the lot 4; a wall between shows nothing.
std::int16_t shownSnapRefusal(unsigned refusal) { return refusal == 2 ? 2 : refusal == 1 ? 4 : 0; }

} // namespace

// Finds the target, checks it in two stages and then moves me there. The slot number comes from a
// param in mode 0, and otherwise from the operand, or from temp 0 if flag bit 3 is set. Mode 4
// reads the global list, and mode 3 the list of the holder's type.
bool Execution::snap(const bhav::Instruction& instruction, Frame& frame) {
    SimObject& self = me();
    self.objectData[kRefusalData] = 0;
    SimObject& holder = stack();
    const std::uint16_t mode = operandWord(instruction, 2);
    if (mode == 1 || mode == 2) stop(Outcome::unsupported, "Snap form not implemented", hex(mode, 2));
    if (mode != kFromParam && mode != 3 && mode != kGlobalSlot)
        stop(Outcome::error, "invalid snapping mode", std::to_string(mode));
    const std::uint8_t flags = instruction.operands[4];
    std::int16_t number = static_cast<std::int16_t>(operandWord(instruction, 0));
    if (mode == kFromParam) {
        number = slotAt(frame.params, operandWord(instruction, 0), "param");
    } else if (flags & kSlotInTemp) {
        number = slotAt(thread.temps, 0, "temp");
    }
    const ObjectType* type = code.objectType(guidOf(holder));
    const std::vector<slot::Entry>* typeSlots = type ? &type->routingSlots : nullptr;
    const SnapTarget target = mode == kGlobalSlot ? slotTarget(*this, holder, nullptr, &code.globalSlots(), number)
                                                  : slotTarget(*this, holder, type, typeSlots, number);

    // With the second-slot form, the first check is made as if me already stood at the slot
    // numbered in temp 1. A copy is moved there, so me keeps its position even if the snap is
    // refused.
    std::optional<SimObject> standIn;
    if (operandWord(instruction, 10) == kFromSecondSlot) {
        const SnapTarget from = slotTarget(*this, holder, type, typeSlots, slotAt(thread.temps, 1, "temp"));
        standIn.emplace(self);
        standIn->x = from.first;
        standIn->y = from.second;
        standIn->level = from.level;
    }
    if (const unsigned refusal = snapRefusal(world(), standIn ? *standIn : self, target)) {
        // The shown value can be 0 although the snap was refused, as for a wall between, so
        // behaviour code has to go by the false answer and not by this field alone.
        self.objectData[kRefusalData] = shownSnapRefusal(refusal);
        return false;
    }
    if (const unsigned code = placementCode(world(), self, target, false)) {
        // Only the low 16 bits of the code are reported: 0x10003 becomes 3 and is stored as 5.
        self.objectData[kRefusalData] = static_cast<std::int16_t>((code & 0xFFFF) + 2);
        return false;
    }
    // Both checks have passed by now, so a test answers true exactly where a real snap would go on
    // to move me.
    if (flags & kTestOnly) return true;
    if (isPerson(self)) {
        leaveContainer(self);
        snapTo(world(), self, target);
        return true;
    }
    SnapTarget place = target;
    // The spot is taken without a facing and the turn is made separately afterwards. A slot that
    // gives no facing leaves the object turned to its current direction.
    place.facing.reset();
    putAtSpot(self, place);
    turnTo(self, target.facing.value_or(self.objectData[kDirection]));
    return true;
}

// Puts the object named by bytes 0 to 2 into the container named by bytes 3 to 5. The slot is byte
// 6, or temp 0 if flag bit 0 of byte 11 is set. The order of the checks decides which reason is
// stored when several apply.
bool Execution::snapInto(const bhav::Instruction& instruction, Frame& frame) {
    const auto& bytes = instruction.operands;
    SimObject& self = me();
    self.objectData[kRefusalData] = 0;
    self.objectData[kSecondResultData] = 0;
    const std::int16_t objectId = read(bytes[0], operandWord(instruction, 1), frame);
    const std::int16_t containerId = read(bytes[3], operandWord(instruction, 4), frame);
    SimObject* object = world().find(objectId);
    SimObject* container = world().find(containerId);
    // If both are missing, the message names the object and not the container.
    if (!object || !container)
        stop(Outcome::error, "could not find object reference", std::to_string(object ? containerId : objectId));
    const std::uint8_t flags = bytes[11];
    const std::int16_t slot = (flags & kIntoSlotInTemp) ? slotAt(thread.temps, 0, "temp") : std::int16_t{bytes[6]};
    const auto refuse = [&self](std::int16_t reason) {
        self.objectData[kRefusalData] = reason;
        return false;
    };
    if (isMultiTile(*object)) return refuse(kMultiTilePart);
    if (slot < 0 || static_cast<std::size_t>(slot) >= container->slotContents.size()) return refuse(kNoSuchSlot);
    const std::int16_t held = container->slotContents[static_cast<std::size_t>(slot)];
    // A slot that already holds this same object does not count as taken, so putting it there
    // again is not refused on that ground.
    if ((held != 0 && held != object->id) || holdsContainer(world(), *object, *container)) return refuse(kHeldOrHolds);
    // An exact fit is allowed: capacity 5 takes size 5 and refuses size 6.
    if (container->objectData[kCapacityData] < object->objectData[kSizeData]) return refuse(kTooLittleRoom);
    if (flags & kIntoTestOnly) return true;
    putIntoSlot(*object, *container, slot);
    if (flags & kResetPose) resetObjectPose(*object);
    return true;
}

// Each hook receives the running Execution as an argument, so small lambdas without captures pass
// the call on to its member functions.
void installPlacementPrimitives(VmHooks& hooks) {
    hooks.primitives[opcode::kFindLocationFor] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.findLocationFor(at, frame);
    };
    hooks.primitives[opcode::kSnap] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.snap(at, frame);
    };
    hooks.primitives[opcode::kSnapInto] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.snapInto(at, frame);
    };
}

} // namespace wrn::sim::vm_detail
