#pragma once

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/find_location.h"
#include "sim/placement/snap_target.h"
#include "sim/vm/sim_random.h"

#include <functional>
#include <optional>

// A reset Zora: back in the slot it sat in or on a spot where it may stand, its running action dropped and its
// main thread started again.
namespace wrn::sim {

// Leaves a removed Zora or one off the lot alone. A Zora whose slot still takes it goes back in; one that may stand
// where it is stays; any other is moved to the nearest free spot, in its room if it can, else snapped back.
void placeAfterReset(World& world, SimObject& zora, SimRandom& random);

// placeAfterReset, then its queue, interactions, clips, overlays, turn, walk, route record and reach dropped, and
// a fresh main thread.
void resetZora(World& world, SimObject& zora, const ObjectType& type, CodeSource& code, SimRandom& random);

namespace zora_reset_detail {

// The placement calls a Zora's reset makes; the lot's own unless a test gives others.
struct PlacementCalls {
    std::function<unsigned(const World&, const SimObject&, const SnapTarget&, bool force)> placementCode;
    std::function<std::optional<FoundLocation>(const World&, const SimObject&, const LocationSearch&, SimRandom&)>
        findLocation;
    std::function<void(World&, SimObject&, const SnapTarget&)> snapTo;
};

PlacementCalls lotPlacement();

// Whether the container's slot may take the object back: a slot it has, empty or holding the object, a container
// the object doesn't hold (through 16 holders), with room (container data 28) for the object's size (data 27).
bool fitsSlot(const World& world, const SimObject& object, const SimObject& container, short slot);

void placeAfterReset(World& world, SimObject& zora, SimRandom& random, const PlacementCalls& calls);

} // namespace zora_reset_detail

} // namespace wrn::sim
