/*
 * Moves an object to a spot chosen relative to a reference object, or takes it out of the world.
 * The instruction's form byte picks the path: forms below 5 fill in a search for a free tile,
 * while forms from 5 on try the points of a routing slot in order. Both paths end by putting the
 * object at a 16.16 position and then turning it. Finding no spot is an ordinary false; bad ids,
 * bad slots and unsupported forms stop with an error outcome.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/code/slot.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/find_location.h"
#include "sim/slots/slot_goals.h"
#include "sim/slots/slot_target.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/operands.h"
#include "sim/vm/vm.h"

// Find Location For: an object put on a free tile near a reference object, at one of its routing slots, or off the
// lot.
namespace wrn::sim::vm_detail {
namespace {

using namespace object_data;

constexpr std::uint8_t kSpiral = 0;
constexpr std::uint8_t kOffLot = 1;
constexpr std::uint8_t kLine = 3;
constexpr std::uint8_t kSideLine = 4;
constexpr std::uint8_t kSlotFromParam = 5;
constexpr std::uint8_t kSlotFromLocal = 6;
constexpr std::uint8_t kGlobalSlot = 8;

constexpr std::uint8_t kReferenceFromLocal = 1 << 0;
constexpr std::uint8_t kOthersAllowed = 1 << 1;
constexpr std::uint8_t kFromOperands = 1 << 3;
constexpr std::uint8_t kLevelGround = 1 << 4;
// Checked only for forms up to 4; the slot forms don't look at these bits.
constexpr std::uint8_t kUnbuiltFlags = 1 << 5 | 1 << 7;
constexpr std::uint8_t kTowardFacing = 1 << 6;

constexpr std::size_t kPlacementFlagsData = 42;
constexpr std::int16_t kMayStandOnSlope = 1 << 8;
constexpr std::size_t kNotchesData = 23;
// A slot is turned down only when both bits are set; one alone passes.
constexpr std::uint32_t kUntakenSlotKind = 0x200000 | 0x2000000;
// In tiles. Signed 16.16 ends just below 32768, and 30000 * 65536 = 1,966,080,000 still fits in 32
// bits.
constexpr float kFarOff = 30000.0f;

// The mask keeps the result in 0 to 7 whatever else the data word holds, which the modulo 8 sums
// on facings rely on.
int facingOf(const SimObject& object) { return object.objectData[kDirection] & 7; }

SnapTarget spotAt(std::int32_t first, std::int32_t second, std::int32_t level) {
    SnapTarget target;
    target.first = first;
    target.second = second;
    target.level = level;
    return target;
}

std::int16_t referenceId(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    // The operand form is tested first, so it wins when the local flag is set as well; with
    // neither flag the running object is its own reference.
    const std::uint8_t flags = instruction.operands[2];
    if (flags & kFromOperands) return run.read(instruction.operands[7], operandWord(instruction, 8), frame);
    if (flags & kReferenceFromLocal) return slotAt(frame.locals, instruction.operands[1], "local");
    return run.me().id;
}

short slotNumber(const bhav::Instruction& instruction, Frame& frame) {
    // For the param and local forms this word is an index to the place holding the slot number.
    // Otherwise it is the number itself, and 0xFFFF becomes -1, which placeBySlot rejects.
    const std::uint16_t number = operandWord(instruction, 10);
    if (instruction.operands[0] == kSlotFromParam) return slotAt(frame.params, number, "param");
    if (instruction.operands[0] == kSlotFromLocal) return slotAt(frame.locals, number, "local");
    return static_cast<short>(number);
}

// The facing a slot's point gives: a bone's, the point slot's own, or none for the caller to draw.
std::optional<int> givenFacing(Execution& run, const SimObject& reference, const slot::Entry& entry,
                               const std::vector<std::optional<ModelBone>>& joints, float first, float second) {
    if (isBoneSlot(entry)) {
        const std::optional<std::int16_t> facing = run.jointFacing(reference, entry, joints, first, second);
        if (facing) return *facing & 7;
        return std::nullopt;
    }
    if (isPointSlot(entry)) return slotGoalFacing(reference, entry, first, second);
    return std::nullopt;
}

// A drawn facing among those the operand allows, counted from the reference's.
std::optional<int> drawnFacing(SimRandom& random, std::uint8_t allowed, int referenceFacing, bool diagonals) {
    // One draw picks where the scan of the eight mask bits starts, and the first bit that fits
    // wins. With reference facing 6, all bits allowed and h = 3, facing (6 + 3) % 8 = 1 is tried
    // first; without diagonals it is odd and skipped, and the next, 2, is taken. Mask bit 0 stands
    // for the reference's own facing.
    const unsigned h = random.drawHigh() % 8;
    for (unsigned k = 0; k < 8; ++k) {
        if (((allowed >> ((h + k) % 8)) & 1) == 0) continue;
        const int facing = static_cast<int>((static_cast<unsigned>(referenceFacing) + h + k) % 8);
        if (!diagonals && facing % 2 != 0) continue;
        return facing;
    }
    return std::nullopt;
}

} // namespace

bool Execution::findLocationFor(const bhav::Instruction& instruction, Frame& frame) {
    const auto& bytes = instruction.operands;
    const std::uint8_t form = bytes[0];
    const std::uint8_t flags = bytes[2];
    const std::int16_t objectId =
        (flags & kFromOperands) ? read(bytes[4], operandWord(instruction, 5), frame) : frame.stackObject;
    SimObject* object = world().find(objectId);
    if (!object) stop(Outcome::error, "no object to place", std::to_string(objectId));
    // Handled before the reference is looked up, so this form works without one.
    if (form == kOffLot) {
        leaveSpot(*object, true);
        takeOutOfWorld(*object);
        return true;
    }
    if ((form <= kSideLine && (flags & kUnbuiltFlags)) || form > kGlobalSlot)
        stop(Outcome::unsupported, "Find Location For form not implemented", hex(form, 2) + " " + hex(flags, 2));
    const std::int16_t byId = referenceId(*this, instruction, frame);
    const SimObject* reference = world().find(byId);
    if (!reference) stop(Outcome::error, "no reference object to place by", std::to_string(byId));
    if (form >= kSlotFromParam) return placeBySlot(bytes, slotNumber(instruction, frame), *object, *reference);

    LocationSearch search;
    search.start = {reference->x, reference->y};
    search.level = reference->level;
    search.referenceFacing = static_cast<std::uint16_t>(facingOf(*reference));
    // Set bits in the operand forbid a facing: 0xFE leaves only bit 0, the reference's own facing.
    search.allowedFacings = static_cast<std::uint8_t>(~bytes[3]);
    search.freeTilesOnly = (flags & kOthersAllowed) == 0;
    search.sameRoom = true;
    if (form == kLine || form == kSideLine) {
        // A side line runs two eighths on from the facing: 7 gives (7 + 2) % 8 = 1.
        search.lineDirection = (facingOf(*reference) + (form == kSideLine ? 2 : 0)) % 8;
    } else if (flags & kTowardFacing) {
        search.spiralDirection = facingOf(*reference);
    }
    const std::int16_t placementFlags = object->objectData[kPlacementFlagsData];
    // The bit is cleared on the object itself, ahead of both searches, so the old word is kept for
    // the failure path.
    if (flags & kLevelGround)
        object->objectData[kPlacementFlagsData] = static_cast<std::int16_t>(placementFlags & ~kMayStandOnSlope);
    std::optional<FoundLocation> found = findLocation(world(), *object, search, random);
    // The spiral prefers the reference's room and looks beyond it only when that fails; the line
    // forms get no second search.
    if (!found && form == kSpiral) {
        search.sameRoom = false;
        found = findLocation(world(), *object, search, random);
    }
    if (!found) {
        object->objectData[kPlacementFlagsData] = placementFlags;
        return false;
    }
    putAtSpot(*object, spotAt(found->first, found->second, search.level));
    // A result without a facing leaves the object turned as it was.
    turnTo(*object, found->facing.value_or(object->objectData[kDirection]));
    return true;
}

bool Execution::placeBySlot(const std::array<std::uint8_t, 16>& operand, short slot, SimObject& object,
                            const SimObject& reference) {
    const bool global = operand[0] == kGlobalSlot;
    // A reference without a type leaves `slots` null and stops below, so `type` can be used
    // further down whenever the slot isn't global.
    const ObjectType* type = global ? nullptr : code.objectType(guidOf(reference));
    const std::vector<slot::Entry>* slots = global ? &code.globalSlots() : type ? &type->routingSlots : nullptr;
    if (!slots || slot < 0 || static_cast<std::size_t>(slot) >= slots->size())
        stop(Outcome::error, "invalid routing slot specified", std::to_string(slot));
    const slot::Entry entry = (*slots)[static_cast<std::size_t>(slot)];
    if ((entry.routeFlags & kUntakenSlotKind) == kUntakenSlotKind)
        stop(Outcome::unsupported, "Find Location For slot kind not implemented", hex(entry.routeFlags, 8));
    if (!world().slotPlacementSpots) stop(Outcome::unsupported, "placing by a slot needs the lot's route grid");
    // An object of several tiles, or one with a notch value of 2 or more, may only take even
    // facings.
    const bool diagonals = !isMultiTile(object) && object.objectData[kNotchesData] < 2;
    const std::vector<std::optional<ModelBone>> joints =
        slotJoints(reference, entry, global ? kGlobalGroup : type->group);
    const std::vector<std::pair<float, float>> points = world().slotPlacementSpots(object, reference, entry, joints);
    const auto allowed = static_cast<std::uint8_t>(~operand[3]);
    const std::int32_t level = reference.level;
    // Points are tried in the order given, and the first with a usable facing ends the loop.
    for (const auto& [first, second] : points) {
        // A point past any lot can't be held in 16.16.
        if (!(std::fabs(first) < kFarOff && std::fabs(second) < kFarOff)) continue;
        std::optional<int> facing = givenFacing(*this, reference, entry, joints, first, second);
        // An odd facing given by the slot costs the object this point; none is drawn in its place.
        // Drawing is only for points that give no facing.
        if (facing && !diagonals && *facing % 2 != 0) continue;
        if (!facing) facing = drawnFacing(random, allowed, facingOf(reference), diagonals);
        if (!facing) continue;
        // Tiles to 16.16: 12.5 becomes 12.5 * 65536 = 819200.
        putAtSpot(object, spotAt(static_cast<std::int32_t>(std::lround(static_cast<double>(first) * 65536.0)),
                                 static_cast<std::int32_t>(std::lround(static_cast<double>(second) * 65536.0)), level));
        turnTo(object, static_cast<std::int16_t>(*facing));
        return true;
    }
    return false;
}

} // namespace wrn::sim::vm_detail
