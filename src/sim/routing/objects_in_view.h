#pragma once

#include <cstdint>
#include <vector>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"

namespace wrn::sim {

// The objects a Zora sees ahead of it within `range` tiles (at most 16) on its level: in its room, not behind a
// wall, not held by it, not of kind 5; ids ascending, the looker left out.
std::vector<std::int16_t> objectsInView(const World& world, const SimObject& looker, short range);

} // namespace wrn::sim
