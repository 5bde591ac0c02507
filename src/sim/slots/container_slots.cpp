/*
 * Maintains the link between a container and what it holds, which is stored twice: the container's
 * slot list has the object's id, and the object's data have the container's id and slot number.
 * Putting in and taking out change both sides together. putInSlot checks only the slot number;
 * room, height, occupancy and loops are judged by containerSlotRefusal, which changes nothing.
 * When containers are removed, removeSlotContents follows the same lists downward.
 */
#include "sim/slots/container_slots.h"

#include "formats/code/slot.h"
#include "sim/slots/slot_joints.h"
#include "sim/walking/headings.h"

#include <cmath>
#include <set>
#include <vector>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::size_t kHeightsData = 4;
constexpr std::size_t kSizeData = 27;
constexpr std::size_t kCapacityData = 28;
constexpr int kMostHolders = 16; // the container and the holders above it
constexpr std::uint16_t kFreesZoraKinds[] = {16, 17};

// Set beside the reason in the low bits, so a refusal is never 0: a taken slot gives 0x1000C.
constexpr unsigned kRefused = 0x10000;
constexpr unsigned kSlotTaken = 12;
constexpr unsigned kNoSuchSlot = 14;
constexpr unsigned kTooLittleRoom = 15;
constexpr unsigned kMultiTilePart = 17;
constexpr unsigned kNoFittingKind = 37;

const slot::Entry* containerEntry(const ObjectType* type, short slot) {
    // The negative check has to come before the cast, which would turn -1 into a huge index.
    if (!type || slot < 0 || static_cast<std::size_t>(slot) >= type->containerSlots.size()) return nullptr;
    return &type->containerSlots[static_cast<std::size_t>(slot)];
}

// The facing the slot's first joint gives an object in the container; none when there is no such joint.
std::optional<std::int16_t> jointFacing(const World& world, CodeSource& code, const ObjectType* type,
                                        const SimObject& container, short slot) {
    const slot::Entry* entry = containerEntry(type, slot);
    if (!entry || !world.modelJoint) return std::nullopt;
    const std::optional<std::string> text = slotJointText(code, type, static_cast<std::int32_t>(entry->bone));
    if (!text) return std::nullopt;
    const std::optional<ModelBone> joint = modelJoint(world, container, slotJointNames(*text).front());
    // A joint without a finite angle leaves the container's facing.
    if (!joint || !std::isfinite(joint->heading)) return std::nullopt;
    // The joint's angle is added to the container's own heading, so the result turns with the
    // container.
    return static_cast<std::int16_t>(
        compassDirection(compassHeading(container.objectData[kDirection] & 7) + joint->heading));
}

bool freesZora(const SimObject& container) {
    const std::uint16_t kind = definitionWord(container.definition, kKindWord);
    return kind == kFreesZoraKinds[0] || kind == kFreesZoraKinds[1];
}

} // namespace

void takeOutOfSlot(World& world, SimObject& object) {
    const std::int16_t containerId = object.objectData[kContainer];
    if (containerId > 0) {
        // Removed containers are looked up too, because removeSlotContents takes people out of
        // containers that are already gone.
        SimObject* container = world.findIncludingRemoved(containerId);
        const std::int16_t slot = object.objectData[kContainerSlot];
        // The entry is cleared only if it still names this object; otherwise another occupant
        // would lose its place.
        if (container && slot >= 0 && static_cast<std::size_t>(slot) < container->slotContents.size() &&
            container->slotContents[static_cast<std::size_t>(slot)] == object.id)
            container->slotContents[static_cast<std::size_t>(slot)] = 0;
    }
    // Done even when no container was found. The slot becomes -1 because 0 is a valid slot.
    object.objectData[kContainer] = 0;
    object.objectData[kContainerSlot] = -1;
}

bool putInSlot(World& world, CodeSource& code, SimObject& object, SimObject& container, short slot) {
    // Tested before anything changes, so a bad slot leaves the object where it was held.
    if (slot < 0 || static_cast<std::size_t>(slot) >= container.slotContents.size()) return false;
    // Must come before the new link is written, since it would clear that link again. It also
    // makes putting an object back into its present slot work.
    takeOutOfSlot(world, object);
    container.slotContents[static_cast<std::size_t>(slot)] = object.id;
    object.objectData[kContainer] = container.id;
    object.objectData[kContainerSlot] = slot;
    object.x = container.x;
    object.y = container.y;
    object.level = container.level;
    object.onGrid = false;
    // The container's facing is the fallback; a usable joint replaces it below.
    object.objectData[kDirection] = container.objectData[kDirection];
    const ObjectType* type = code.objectType(guidOf(container));
    if (const std::optional<std::int16_t> facing = jointFacing(world, code, type, container, slot))
        object.objectData[kDirection] = *facing;
    object.slotAttachment.container = container.id;
    object.slotAttachment.anchorHash = type ? slotAnchorName(code, *type, slot) : 0;
    object.slotAttachment.attachedAt = world.simulationTime;
    object.heading.reset();
    world.updateRoom(object);
    world.markFootprintChanged(object.id);
    return true;
}

bool holdsContainer(const World& world, const SimObject& object, const SimObject& container) {
    const SimObject* holder = &container;
    // The step limit also ends the climb if the holder links ever form a ring.
    for (int step = 0; step < kMostHolders && holder; ++step) {
        if (holder->id == object.id) return true;
        const std::int16_t next = holder->objectData[kContainer];
        holder = next > 0 ? world.find(next) : nullptr;
    }
    return false;
}

// The checks run in a fixed order and the first that fails gives the reason, so a multi-tile part
// is refused with 17 even if the slot does not exist.
unsigned containerSlotRefusal(const World& world, const ObjectType* containerType, const SimObject& object,
                              const SimObject& container, short slot) {
    if (isMultiTile(object)) return kRefused | kMultiTilePart;
    if (slot < 0 || static_cast<std::size_t>(slot) >= container.slotContents.size()) return kRefused | kNoSuchSlot;
    const std::int16_t held = container.slotContents[static_cast<std::size_t>(slot)];
    // An object already in this slot does not block itself.
    if (held != 0 && held != object.id) return kRefused | kSlotTaken;
    // Equal values fit: capacity 5 takes size 5 and refuses 6.
    if (container.objectData[kCapacityData] < object.objectData[kSizeData]) return kRefused | kTooLittleRoom;
    if (holdsContainer(world, object, container)) return kRefused | kSlotTaken;
    const slot::Entry* entry = containerEntry(containerType, slot);
    if (!entry || entry->containerKind == 0) return kRefused | kNoFittingKind;
    const auto heights = static_cast<std::uint16_t>(object.objectData[kHeightsData]);
    // One shared height bit is enough: heights 0b0101 pass a kind that allows 0b0100, while 0b0010
    // fails.
    if ((heights & slot::containerKindHeights(static_cast<int>(entry->containerKind))) == 0)
        return kRefused | kNoFittingKind;
    return 0;
}

void removeSlotContents(World& world, const std::function<void(SimObject&)>& freed) {
    // Each round handles the removed ids not seen before, so containers inside removed containers
    // get their turn. An id is handled once, and a round without new ids ends the work.
    std::set<std::int16_t> handled;
    for (;;) {
        // Collected first, so the world's removed ids are not being walked while world.remove
        // runs.
        std::vector<std::int16_t> fresh;
        for (std::int16_t id : world.removedIds())
            if (handled.insert(id).second) fresh.push_back(id);
        if (fresh.empty()) return;
        for (std::int16_t id : fresh) {
            SimObject* container = world.findIncludingRemoved(id);
            if (!container) continue;
            // A copy, because takeOutOfSlot writes zeros into the container's own list during the
            // loop.
            const std::vector<std::int16_t> contents = container->slotContents;
            const bool frees = freesZora(*container);
            for (std::int16_t heldId : contents) {
                SimObject* held = heldId > 0 ? world.find(heldId) : nullptr;
                if (!held) continue;
                if (frees && isPerson(*held)) {
                    // Taken out before the callback, which therefore sees a person without a
                    // container.
                    takeOutOfSlot(world, *held);
                    if (freed) freed(*held);
                } else {
                    world.remove(*held);
                }
            }
        }
    }
}

} // namespace wrn::sim
