/*
 * Moves objects between spots, container slots and no place at all, running the matching object
 * functions around each move. The fuller moves, putAtSpot and putIntoSlot, go through leaveSpot,
 * then change the position, then call runPlacement. The thin ones, such as putInSlot and
 * takeOutOfWorld, change state without running behaviour code. The last few methods look up model
 * joints for slots and find which joint's facing belongs to a given spot.
 */
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/rooms/room_graph.h"
#include "sim/slots/container_slots.h"
#include "sim/slots/slot_joints.h"
#include "sim/slots/slot_target.h"
#include "sim/vm/operands.h"
#include "sim/vm/vm.h"

#include <cmath>
#include <optional>
#include <utility>

// The interpreter's moves of objects: the snap module's moves wrapped with the object functions that behaviour code
// runs when an object is placed or picked up.
namespace wrn::sim::vm_detail {
namespace {

using namespace object_data;

constexpr std::uint16_t kPortalRoomsFunction = 7;
constexpr std::uint16_t kPlacedFunction = 9;
constexpr std::uint16_t kPickedUpFunction = 10;
constexpr std::size_t kFlagsData = 8;
constexpr std::int16_t kInWorldFlag = 1 << 8;
constexpr float kSameSpot = 0.001f;

// Positions are 16.16 fixed point, so 98304 becomes 1.5 tiles.
float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

} // namespace

// Runs the tree to its end before returning. An object without a type, a function table, that
// entry or a tree in it is passed over quietly. Of the outcomes, an unsupported one is carried up
// and stops the calling run too.
void Execution::runObjectFunction(SimObject& object, std::uint16_t function, std::int16_t stackObject,
                                  std::span<const std::int16_t> params) {
    const ObjectType* type = code.objectType(guidOf(object));
    if (!type) return;
    const std::vector<objf::Function>* functions = code.objectFunctions(*type);
    if (!functions || function >= functions->size()) return;
    const std::uint16_t tree = (*functions)[function].actionTree;
    if (tree == 0) return;
    RunResult result = runNow(object, type->group, tree, stackObject, params);
    if (result.outcome == Outcome::unsupported)
        stop(Outcome::unsupported, std::move(result.message), std::move(result.detail));
}

void Execution::runPlacement(SimObject& object) {
    runObjectFunction(object, kPlacedFunction, 0, {});
    // The placed function is behaviour code and may have removed the object, in which case the
    // room check must not touch it.
    if (object.removed) return;
    // A portal's behaviour learns once which two rooms it now joins.
    const std::optional<std::pair<std::uint16_t, std::uint16_t>> rooms = portalRoomsChanged(world(), code, object);
    if (!rooms) return;
    const std::int16_t params[] = {static_cast<std::int16_t>(rooms->first), static_cast<std::int16_t>(rooms->second), 0,
                                   0};
    runObjectFunction(object, kPortalRoomsFunction, object.id, params);
}

// Runs the functions for leaving and frees the slot the object was in. Multi-tile objects skip
// their own functions, but their container is still told.
void Execution::leaveSpot(SimObject& object, bool placementFirst) {
    if (!isMultiTile(object)) {
        if (placementFirst) runPlacement(object);
        runObjectFunction(object, kPickedUpFunction, 0, {});
    }
    if (object.objectData[kContainer] <= 0) return;
    // Looked up while the object still names its container, so that the container's placed
    // function can run after the slot has been freed.
    SimObject* container = world().find(object.objectData[kContainer]);
    sim::takeOutOfSlot(world(), object);
    if (container) runPlacement(*container);
}

// No object function runs here, unlike leaveSpot. The slot is released first, then room, position
// and grid state are cleared together so that they agree, and the footprint is marked as changed.
void Execution::takeOutOfWorld(SimObject& object) {
    sim::takeOutOfSlot(world(), object);
    // Clears bit 8 and leaves the rest: 0x0140 becomes 0x0040.
    object.objectData[kFlagsData] = static_cast<std::int16_t>(object.objectData[kFlagsData] & ~kInWorldFlag);
    object.objectData[kRoom] = -1;
    object.x = kNoPlace;
    object.y = kNoPlace;
    object.onGrid = false;
    world().markFootprintChanged(object.id);
}

void Execution::putAtSpot(SimObject& object, const SnapTarget& target) {
    leaveSpot(object, true);
    snapTo(world(), object, target);
    if (!isMultiTile(object)) runPlacement(object);
}

// Snaps the object to the place it already has with a new facing. As leaveSpot is not called, the
// picked-up function does not run, though the placed one does.
void Execution::turnTo(SimObject& object, std::int16_t facing) {
    SnapTarget here;
    here.first = object.x;
    here.second = object.y;
    here.level = object.level;
    here.facing = facing;
    snapTo(world(), object, here);
    if (!isMultiTile(object)) runPlacement(object);
}

namespace {

// Behaviour code can name any slot number; one the container lacks stops the run before anything moves.
void checkSlot(const SimObject& container, short slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= container.slotContents.size()) stopOutOfRange("slot", slot);
}

} // namespace

// Both sides are told: the object, unless it is multi-tile, and then the container, whose contents
// have changed. putInSlot makes the same move without any functions.
void Execution::putIntoSlot(SimObject& object, SimObject& container, short slot) {
    checkSlot(container, slot);
    leaveSpot(object, true);
    sim::putInSlot(world(), code, object, container, slot);
    if (!isMultiTile(object)) runPlacement(object);
    runPlacement(container);
}

void Execution::putInSlot(SimObject& object, SimObject& container, short slot) {
    checkSlot(container, slot);
    sim::putInSlot(world(), code, object, container, slot);
}

void Execution::takeOutOfSlot(SimObject& object) { sim::takeOutOfSlot(world(), object); }

void Execution::leaveContainer(SimObject& object) {
    const std::int16_t containerId = object.objectData[kContainer];
    if (containerId <= 0) return;
    const SimObject* container = world().find(containerId);
    const std::int16_t slot = object.objectData[kContainerSlot];
    // The object's record of its container can disagree with the container's own list. Both must
    // match before the slot is emptied; otherwise another object's place could be cleared, so just
    // this object's reference is dropped.
    const bool holds = container && slot >= 0 && static_cast<std::size_t>(slot) < container->slotContents.size() &&
                       container->slotContents[static_cast<std::size_t>(slot)] == object.id;
    if (holds) {
        sim::takeOutOfSlot(world(), object);
    } else {
        object.objectData[kContainer] = 0;
    }
}

std::vector<std::optional<ModelBone>> Execution::slotJoints(const SimObject& object, const slot::Entry& entry,
                                                            std::uint32_t group) {
    return sim::slotJoints(world(), code, object, entry, group);
}

std::optional<ModelBone> Execution::modelJoint(const SimObject& object, const std::string& name) {
    return sim::modelJoint(world(), object, name);
}

// Uses the first of the slot's joint names. No joint text, or a world without a joint lookup,
// gives nullopt.
std::optional<ModelBone> Execution::slotBone(const SimObject& object, const ObjectType* type,
                                             const slot::Entry& entry) {
    const std::optional<std::string> text = slotJointText(code, type, static_cast<std::int32_t>(entry.bone));
    if (!text || !world().modelJoint) return std::nullopt;
    return sim::modelJoint(world(), object, slotJointNames(*text).front());
}

// Works out the target each joint would give and returns the facing of the first one that lands on
// the given spot, which is in tiles. Joints that are missing or yield no target are skipped.
std::optional<std::int16_t> Execution::jointFacing(const SimObject& object, const slot::Entry& entry,
                                                   const std::vector<std::optional<ModelBone>>& joints, float first,
                                                   float second) {
    for (const std::optional<ModelBone>& joint : joints) {
        if (!joint) continue;
        const std::optional<SnapTarget> target = routingSlotTarget(object, entry, joint);
        if (!target) continue;
        // A tolerance of 0.001 tiles is about 65 fixed-point units, which absorbs rounding without
        // confusing separate spots.
        if (std::fabs(tiles(target->first) - first) <= kSameSpot &&
            std::fabs(tiles(target->second) - second) <= kSameSpot)
            return target->facing;
    }
    return std::nullopt;
}

} // namespace wrn::sim::vm_detail
