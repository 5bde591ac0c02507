#pragma once

#include "formats/code/slot.h"
#include "sim/core/sim_object.h"

#include <optional>

namespace wrn::sim {

class World;

// The routing slot a Zora uses to make way: kind 0 steps aside from `other`, kind 1 is a fixed slot around the
// destination; any other kind, or a kind 0 whose other is gone, placeless or more than 2 tiles away, has none.
std::optional<slot::Entry> makeWaySlot(int kind, const SimObject& zora, const SimObject& other);

// Removes the destination objects made for a Zora that nothing uses any more (with `all`, every one of them) and
// drops the ids of those gone; the ids kept stay in their order.
void cleanUpDestinations(World& world, SimObject& zora, bool all);

} // namespace wrn::sim
