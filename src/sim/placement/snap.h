#pragma once

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/snap_target.h"

#include <cstdint>
#include <vector>

// Moving objects on a running lot: an object with everything it carries and every part of its multi-tile object.
// Positions are 16.16 tiles in the objects' axes; -65536 in a coordinate means no place.
namespace wrn::sim {

inline constexpr std::int32_t kNoPlace = -65536;

inline bool hasPlace(const SimObject& object) { return object.x != kNoPlace && object.y != kNoPlace; }

// Where one part of a multi-tile object goes when another part moves to a target.
struct PartSpot {
    std::int16_t id = 0;
    std::int32_t first = kNoPlace; // both no place when the part would leave the lot
    std::int32_t second = kNoPlace;
    std::int32_t level = 1;
    std::int16_t facing = 0;
};

// Moves the object to the target with its contents and its parts; a target facing turns it.
void snapTo(World& world, SimObject& object, const SnapTarget& target);
// Carries the objects held in the object's slots to its place, eight levels down at most (depth 0 is the first).
void moveContents(World& world, const SimObject& object, int depth);
// Puts the other parts of the object's multi-tile object around it.
void moveParts(World& world, const SimObject& object);
// The spots of the other parts when the object stands at the target, in id order. None for an object that is no
// part, and none (with a warning) for a diagonal facing.
std::vector<PartSpot> partSpots(const World& world, const SimObject& object, const SnapTarget& target);

} // namespace wrn::sim
