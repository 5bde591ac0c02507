#pragma once

#include "content/lot/lot.h"

#include <array>
#include <optional>
#include <vector>

// The small wall-side questions that object placing, the scene's height functions and the lighting share.
namespace wrn::scene {

// Where a value running linearly from `a` to `b` crosses zero, as a fraction of the way; nothing unless the two
// lie clearly on opposite sides of it.
std::optional<float> topCrossing(float a, float b);

// The point an object stands on: one on a tile edge (wall-side bit 2) stands half a tile in from it, along its
// direction in eighths of a turn.
std::array<float, 2> floorPoint(float x, float y, int direction, short flags);

// The points, in the object's own frame, where an object hides together with the walls there: only an object
// flagged to (flags bit 10) that isn't kept apart from them (sides bit 12).
std::vector<std::array<float, 2>> hidesWithWalls(short flags, short sides);

// The height the lot saved for the object, while the object still stands where it was saved.
std::optional<float> savedHeight(const content::Lot& lot, const content::LotObject& object);

} // namespace wrn::scene
