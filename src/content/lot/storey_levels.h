#pragma once

#include "content/lot/lot.h"

#include <cstdint>
#include <optional>

// Storey numbers count from 0 at the ground, level numbers from 1 at the ground, and grid indices from 0 at
// the lowest storey. The offset between them is the main wall graph's lowest storey; these are the only
// functions that apply it, and their results are clamped to -1000..1000.
namespace wrn::content {

inline constexpr std::int32_t kStoreyClamp = 1000;

std::int32_t gridIndex(const Lot& lot, std::int64_t storey);
std::int32_t gridLevel(const Lot& lot, std::int32_t level);
// 0 when the lot's grids can't tell.
std::int32_t groundGridLevel(const Lot& lot);
// -1 when the bounds or the grids can't tell.
std::int32_t topGridLevel(const Lot& lot);

// A copy whose grids and wall graphs start at the ground storey, for views that show nothing below it.
Lot fromGroundStorey(const Lot& lot);

// Whether (x, y), in tiles, lies in a beach band selected by the flags (4: 12 to 20 tiles from the edge,
// 2: 8 to 12, 1: 0 to 8) along the beach side (0 high x, 1 low y, 2 low x, 3 high y).
bool isBeachLocation(const WorldBounds& bounds, std::optional<std::uint8_t> side, double x, double y, int flags);

} // namespace wrn::content
