#pragma once

#include "formats/code/slot.h"
#include "sim/core/sim_object.h"
#include "sim/routing/route_model.h"

#include <cstdint>
#include <optional>

namespace wrn::sim {

// Where a routing slot puts a Zora: a point in 16.16 tiles, its level and the facing the slot asks for.
struct SnapTarget {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t level = 1;
    std::optional<int> facing;
    bool checkRoom = true;
    bool checkWalls = true;
};

// Whether the slot is placed at bones of the object's model rather than at its offset.
bool isBoneSlot(const slot::Entry& entry);

// The eighth the object faces once turned by a bone's angle.
int boneSlotFacing(const SimObject& object, const ModelBone& bone);

// The slot's offset (or, for a bone slot, the bone's place) turned by the object's facing and added to its place;
// none for a bone slot without a bone or for a point far off any lot.
std::optional<SnapTarget> routingSlotTarget(const SimObject& object, const slot::Entry& entry,
                                            const std::optional<ModelBone>& bone);

} // namespace wrn::sim
