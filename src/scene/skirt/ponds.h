#pragma once

#include "scene/builder/scene_builder.h"
#include "scene/nhood/painted_terrain.h"

#include <filesystem>
#include <vector>

// Live pool and pond water laid over the lots the neighborhood shows by their imposters.
namespace wrn::scene {

// For each footprint with an imposter, the pool water and terrain ponds read from its package in
// `folder`/"Lots", as one mesh and instance "neighborhood ponds" marked with the lot. A lot whose package is
// missing or unreadable is skipped; nothing at all is added when the sea material fails. With `imposterLook` the
// ponds share the pool water's material and carry no depth in their coordinates.
void addNeighborhoodPonds(SceneBuilder& builder, const PaintedTerrain& terrain,
                          const std::vector<LotFootprint>& footprints, const std::filesystem::path& folder, bool night,
                          bool imposterLook);

} // namespace wrn::scene
