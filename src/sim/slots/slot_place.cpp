/*
 * Finds where a held object really is by walking up its containers, adding at each step the slot's
 * offset from the container and the slot's height. The walk stops quietly at the first step it
 * cannot resolve and returns what it has summed so far, so callers get a place and no sign of
 * failure.
 */
#include "sim/slots/slot_place.h"

#include "sim/core/object_type.h"
#include "sim/slots/slot_joints.h"
#include "sim/slots/slot_target.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

// The bound also ends the walk when containers hold each other in a ring.
constexpr int kMostContainers = 8;

bool inFixedRange(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

HeldPlace climb(const World& world, CodeSource& code, std::int32_t x, std::int32_t y, std::int16_t containerId,
                std::int16_t slotIndex) {
    HeldPlace place{x, y, 0.0f};
    for (int step = 0; step < kMostContainers && containerId != 0; ++step) {
        const SimObject* container = world.find(containerId);
        if (!container) break;
        const ObjectType* type = code.objectType(guidOf(*container));
        if (!type || (slotIndex & 0x8000) || static_cast<std::size_t>(slotIndex) >= type->containerSlots.size()) break;
        const slot::Entry& entry = type->containerSlots[static_cast<std::size_t>(slotIndex)];
        const std::vector<std::optional<ModelBone>> joints = slotJoints(world, code, *container, entry, type->group);
        const std::optional<ModelBone> firstJoint = joints.empty() ? std::nullopt : joints.front();
        const std::optional<SnapTarget> target = routingSlotTarget(*container, entry, firstJoint);
        // Checked before anything is added, so a step counts whole or not at all.
        if (!target || !std::isfinite(entry.height)) break;
        // Summed wide: slot offsets come from packages and may carry the point off the 16.16 range.
        const std::int64_t nextX = std::int64_t{place.x} + (std::int64_t{target->first} - container->x);
        // With the container at 655360 (tile 10) and the target at 688128 (tile 10.5), the step
        // adds 32768, half a tile.
        const std::int64_t nextY = std::int64_t{place.y} + (std::int64_t{target->second} - container->y);
        if (!inFixedRange(nextX) || !inFixedRange(nextY)) break;
        place.x = static_cast<std::int32_t>(nextX);
        place.y = static_cast<std::int32_t>(nextY);
        place.height += entry.height;
        containerId = container->objectData[2];
        slotIndex = container->objectData[3];
    }
    return place;
}

} // namespace

HeldPlace heldPlace(const World& world, CodeSource& code, const SimObject& object) {
    return climb(world, code, object.x, object.y, object.objectData[2], object.objectData[3]);
}

// The object itself is the first container climbed, so a slot number outside its list gives the
// object's own place and height 0.
HeldPlace slotPlace(const World& world, CodeSource& code, const SimObject& object, short slot) {
    return climb(world, code, object.x, object.y, object.id, slot);
}

// Only x and y change: the height is dropped, and facing, level and container data stay as they
// were.
SimObject slotGoalBase(const World& world, CodeSource& code, const SimObject& zora) {
    const HeldPlace place = heldPlace(world, code, zora);
    SimObject base = zora;
    base.x = place.x;
    base.y = place.y;
    return base;
}

} // namespace wrn::sim
