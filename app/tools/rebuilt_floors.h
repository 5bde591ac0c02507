#pragma once

#include "app/tools/rebuilt_walls.h"
#include "scene/model/scene.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace app {

// Merges a scene of rebuilt floors, ceilings, edges and storey grids into the shown lot scene: each rebuilt part
// takes over the slot of the first shown part of the same name and level not taken yet, or is appended; the shown
// parts of those levels that were not rebuilt keep their instances with emptied meshes. An empty `levels` stands
// for every level. The rebuilt scene's floor meshes and instances are moved out; no images are listed.
WallUploads putRebuiltFloors(wrn::scene::Scene& shown, wrn::scene::Scene& rebuilt,
                             const std::vector<std::string>& imageKeys, ImageIndexByKey& imageIndexByKey,
                             const std::set<int>& levels);

} // namespace app
