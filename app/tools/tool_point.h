#pragma once

#include "app/live_lot/lot_life.h"

#include <array>
#include <utility>

namespace app {

// The build tools plan with lot points in route order, (y, x) of the lot's grids and wall graph: the order
// LotLife::scenePointAt takes. The live lot's routePoint gives a point in the simulation's order, (x, y), so every
// tool reads a scene point through here, or its corners and tiles land mirrored across the lot's diagonal.
inline std::pair<float, float> toolRoutePoint(const LotLife& life, const std::array<float, 3>& point) {
    const auto [x, y] = life.routePoint(point);
    return {y, x};
}

} // namespace app
