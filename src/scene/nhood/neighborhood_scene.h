#pragma once

#include "content/catalog/nhood_catalog.h"
#include "formats/nhood/nhood_paint_rules.h"
#include "scene/nhood/painted_terrain.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace wrn::scene {

struct SceneBuilder;

// Builds the neighborhood in `folder` into the builder's scene: the painted terrain lit under `light`, its water,
// sky and roads, a footprint per lot with its imposter (from its cache file in `imposterCacheFolder` while the lot
// file is unchanged; an empty folder reads no caches), the imposters' objects, plants, decorations and bridge
// pieces. `seed` picks the texture variants; without one the system's random device does. What it leaves out is
// noted in the assets' problems. Throws, with nothing added, for a missing or oversized terrain, and passes on the
// package's and the terrain, objects and camera readers' errors.
NeighborhoodSceneStats addNeighborhood(SceneBuilder& builder, const std::filesystem::path& folder,
                                       const nhood::PaintRules& paintRules, const NeighborhoodLight& light,
                                       const std::map<std::string, std::string>& roadTextureNames, float imposterLift,
                                       const content::NeighborhoodObjectTypes& objectTypes,
                                       std::optional<std::uint32_t> seed,
                                       const std::filesystem::path& imposterCacheFolder);

} // namespace wrn::scene
