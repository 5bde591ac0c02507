#pragma once

#include "formats/code/slot.h"
#include "sim/core/sim_object.h"
#include "sim/placement/snap_target.h"
#include "sim/routing/model_bone.h"

#include <optional>

namespace wrn::sim {

// Whether the slot is placed at bones of the object's model rather than at its offset (target flag 0x20000).
bool isBoneSlot(const slot::Entry& entry);

// The eighth the object faces once turned by a bone's angle.
int boneSlotFacing(const SimObject& object, const ModelBone& bone);

// Where a routing slot puts a Zora: the slot's offset (or, for a bone slot, the bone's place) turned by the object's
// facing and added to its place, on its level, with the facing the slot asks for. None for a bone slot without a
// bone or with a non-finite angle, and for a point far off any lot.
std::optional<SnapTarget> routingSlotTarget(const SimObject& object, const slot::Entry& entry,
                                            const std::optional<ModelBone>& bone);

} // namespace wrn::sim
