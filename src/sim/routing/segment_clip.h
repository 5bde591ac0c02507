#pragma once

#include "sim/routing/route_grid.h"

namespace wrn::sim {

// Whether the segment A-B runs through the rectangle grown by `margin` on every side, for at least 1e-5 of its
// length; a segment that only touches the grown edge or runs along it does not. `length`, when given, receives
// the length of the part inside.
bool clip(const RouteRect& rect, float margin, float ax, float ay, float bx, float by, float* length);

} // namespace wrn::sim
