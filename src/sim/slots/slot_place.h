#pragma once

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <cstdint>

namespace wrn::sim {

// Where an object held in slots really is: a point in 16.16 tiles and how far its slots raise it.
struct HeldPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
    float height = 0.0f;
};

// The place of an object held in a slot, found by climbing at most eight containers.
HeldPlace heldPlace(const World& world, CodeSource& code, const SimObject& object);
// The place of the numbered container slot of an object, climbing on through the object's own containers.
HeldPlace slotPlace(const World& world, CodeSource& code, const SimObject& object, short slot);
// A copy of the Zora standing where it really is when it is held, for goals made from its place.
SimObject slotGoalBase(const World& world, CodeSource& code, const SimObject& zora);

} // namespace wrn::sim
