#pragma once

#include "content/lot/lot.h"

#include <functional>

namespace wrn::sim {

// The height of a storey's floor at a point (storey 1 is the ground), blended between the four corners of the lot's
// corner-height grid around it. Corners above the stored levels stand 3 units a storey over the top stored one;
// corners the grid lacks, and every corner without a grid, stand at 3 units a grid level. The function keeps its own
// copy of the grid.
std::function<float(int level, float x, float y)> floorHeights(const content::Lot& lot);

} // namespace wrn::sim
