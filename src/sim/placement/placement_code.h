#pragma once

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/snap_target.h"

// Whether an object may stand at a place. Placement codes are 0 for allowed, else 0x10000 | a reason.
namespace wrn::sim {

inline constexpr unsigned kPlacementRefused = 0x10000;

// Off the lot or no place (reason 2), or refused by the World's blocked-spot test (12) for the object or one of its
// parts. A person is put to that test only with `force`.
unsigned placementCode(const World& world, const SimObject& object, const SnapTarget& target, bool force);
// A locked tile refuses an object that may not stand on one (reason 2), an unlocked tile one that must (reason 0);
// parts are tested at their spots with their own data.
unsigned lockedTileRefusal(const World& world, const SimObject& object, const SnapTarget& target);
// 0 allowed; 1 the target is off the lot and the target keeps to the room; 2 another room; 3 a wall between.
unsigned snapRefusal(const World& world, const SimObject& object, const SnapTarget& target);

} // namespace wrn::sim
