#pragma once

#include "scene/model/scene.h"

#include <string>
#include <vector>

namespace wrn::test {

// What `checkScene` finds, and what a lot scene's own cross-references would trip over, one sentence a fault:
// instances' wall records and light-map pictures, the light maps' pictures and wall cells, the kept walls'
// instances, records and roof ceilings, the kept ground's meshes, the actors' skinned, held and slot joints and
// instances, and the placed objects' instances; normals that are not finite. Empty for a sound lot scene.
std::vector<std::string> checkLotScene(const scene::Scene& scene);

} // namespace wrn::test
