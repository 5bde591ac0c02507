#pragma once

#include "sim/routing/route_grid.h"

#include <cstdint>

namespace wrn::sim {

// Where a standing Zora's rings lie: its route level and body square. Compared exactly, so a body of -0.0 equals one
// of 0.0 and a body holding a NaN never equals another.
struct ZoraRings {
    std::int32_t level = 0;
    RouteRect body;
    bool noOuterRing = false; // leave out the widest ring

    bool operator==(const ZoraRings&) const = default;
};

} // namespace wrn::sim
