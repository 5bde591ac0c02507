#pragma once

#include "content/lot/lot.h"
#include "scene/imposter/imposter_reading.h"

namespace wrn::scene {

// Rebuilds a terrain part as a grid at whole lot tiles that takes the lot's real corner heights, a corner under
// the lot's water sitting just below it. A part too large, too odd or without a whole tile keeps its triangles.
void followLotGround(LotImposter::Part& part, const content::Lot& ground);

} // namespace wrn::scene
