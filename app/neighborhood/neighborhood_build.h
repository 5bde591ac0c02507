#pragma once

#include "app/neighborhood/neighborhood_times.h"
#include "content/settings/cameras.h"
#include "formats/code/propset.h"
#include "formats/effects/effects.h"
#include "formats/nhood/nhoodid.h"
#include "scene/builder/scene_builder.h"
#include "scene/nhood/neighborhood_beacons.h"
#include "scene/nhood/painted_terrain.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Builds the neighborhood in `neighborhoodFolder` into the builder's scene: the packs' terrain rules, lighting,
// road textures and object types, the day or night light its identity asks for, the decorations' effects and
// decals, the sky, the scene's outdoor lighting, and the sea and ponds when the builder's water switches are on.
// `seed` picks the textures' variants and the decals; without one the system's random device does. Fills `times`
// when given; `imposterCache` is the folder of baked imposters, empty for none. Throws std::runtime_error without
// "Sys/NeighborhoodTerrain.ini" or a usable "neighbourhood" lighting state, std::invalid_argument or
// std::out_of_range for an "ImposterZOffset=" that isn't a number, and passes on the readers' and the scene
// builder's errors.
wrn::scene::NeighborhoodSceneStats buildNeighborhood(wrn::scene::SceneBuilder& builder,
                                                     const std::filesystem::path& installFolder,
                                                     const std::filesystem::path& neighborhoodFolder,
                                                     wrn::content::EffectsFiles& effects,
                                                     std::optional<std::uint32_t> seed, NeighborhoodTimes* times,
                                                     const std::filesystem::path& imposterCache);

// Adds the beacons over the lived-in lots and the apartments, glowing where their family is at home. Never throws
// for a bad neighborhood: what can't be read is warned about once.
void addBeacons(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects,
                const std::filesystem::path& neighborhoodFolder, const wrn::scene::NeighborhoodSceneStats& stats,
                wrn::scene::NeighborhoodBeacons& beacons);

// The home lot of every family with members, duplicates kept; as far as it got when the families can't be read.
std::vector<std::uint32_t> livedInLots(const std::filesystem::path& neighborhoodFolder);

// The id number of the neighborhood's identity; none without one or when it can't be read.
std::optional<std::uint32_t> neighborhoodId(const std::filesystem::path& neighborhoodFolder);

// The tiles of ground shown around an entered lot, from the packs' "lotSkirtSizeIncrease": at least 1, 9 without.
int lotSkirtMargin(const std::filesystem::path& installFolder);

namespace neighborhood_detail {

inline constexpr int kDefaultSkirtMargin = 9;

// What follows the scene's build: the times' sky faces, the shown time's sky on the terrain and outdoor lighting
// on the scene, then the sea and the ponds as the builder's water switches ask for them.
void dressScene(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects,
                const wrn::scene::NeighborhoodSceneStats& stats, NeighborhoodTimes& times,
                const std::filesystem::path& neighborhoodFolder, bool withImposterCache);

// The imposter lift of a Neighborhood.ini: the last "ImposterZOffset=" line's number, 0 without one. Throws
// std::invalid_argument or std::out_of_range, as std::stof does, for a number that can't be read.
float imposterZOffset(std::istream& lines);

// The neighborhood package's first identity record; none without one. Throws the package's and the reader's
// errors.
std::optional<wrn::nhoodid::NeighborhoodId> readIdentity(const std::filesystem::path& neighborhoodFolder);

// The skirt margin a property set gives.
int skirtMargin(const wrn::propset::Map& properties);

// The painted terrain's height at a world point, from the triangles of its cell; 0 for a terrain too small to
// have a cell.
float terrainHeightAt(const wrn::scene::PaintedTerrain& terrain, float x, float y);

// Adds one beacon effect over the positions, warning once when the effects don't have it or it shows nothing.
void addLotEffect(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects,
                  wrn::scene::NeighborhoodBeacons& beacons, const std::string& effect,
                  const std::vector<std::array<float, 3>>& positions);

} // namespace neighborhood_detail

} // namespace app
