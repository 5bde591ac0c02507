#pragma once

#include "scene/model/scene.h"
#include "scene/nhood/painted_terrain.h"
#include "scene/skirt/lot_skirt.h"

namespace app {

// The scene of a played lot standing in its neighborhood, in the neighborhood's coordinates: the neighborhood near
// the lot (within the skirt area, without its own copy of the lot, its beacon and its sea), then the skirt, then the
// lot under the footprint's placement. The neighborhood is copied once and left as it was. The out-pointers, when
// given, receive the number of neighborhood instances kept and where the lot's first instance and image landed.
wrn::scene::Scene lotInNeighborhood(const wrn::scene::Scene& neighborhood, wrn::scene::Scene lot,
                                    wrn::scene::Scene skirt, const wrn::scene::LotFootprint& footprint,
                                    const wrn::scene::SkirtArea& area, unsigned long* neighborhoodInstances,
                                    unsigned long* firstLotInstance, unsigned long* firstLotImage);

} // namespace app
