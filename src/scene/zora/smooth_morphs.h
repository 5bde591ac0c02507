#pragma once

#include "scene/model/mesh.h"
#include "scene/zora/smooth_topology.h"

// Morph targets carried through one subdivision step.
namespace wrn::scene::smoothing {

// Places every morphed shape on the unsmoothed topology and keeps, per vertex of the subdivided list, the eight
// morphs that move it most. `base` and `normals` are the unsmoothed positions and unit normals, `placed` the
// smoothed base positions.
void rebuildMorphs(Primitive& primitive, const Topology& topology, const std::vector<Vec>& base,
                   const std::vector<Vec>& normals, const std::vector<Vec>& placed);

} // namespace wrn::scene::smoothing
