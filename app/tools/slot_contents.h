#pragma once

#include "sim/core/world.h"

#include <cstdint>
#include <vector>

namespace app {

// The deepest nesting of slots the hand looks into: depth 0 holds the object's own slots.
inline constexpr int kDeepestSlot = 7;

// Appends every live object in the object's slots that the object holds (its container cell names it), each
// followed by its own contents, depth first, down to `kDeepestSlot`.
void slotContents(const wrn::sim::World& world, const wrn::sim::SimObject& object, std::vector<std::int16_t>& list,
                  int depth);

} // namespace app
