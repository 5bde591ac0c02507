#pragma once

#include "formats/nhood/nhood_objects.h"
#include "scene/nhood/neighborhood_paint.h"
#include "scene/nhood/painted_terrain.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The neighborhood's roads: which cells they cover (the paint keeps them clear) and their drawn quads.
namespace wrn::scene {

inline constexpr std::size_t kMaxRoadKey = 95; // characters; a longer key is cut there

// A byte a cell, (width - 1) x (height - 1), 1 under each road tile: cell (x / 10, y / 10), each rounded half away
// from zero; tiles off the grid mark nothing.
std::vector<std::uint8_t> roadCells(const std::vector<nhood::RoadTile>& roads, std::uint32_t width,
                                    std::uint32_t height);

// "neighborhood-roads-<terrain type>-<id as eight hex digits>", cut at kMaxRoadKey characters.
std::string roadKey(const std::string& terrainType, std::uint32_t roadId);

// A quad per tile whose road texture id maps to a texture that loads, in tile order; each id's texture is loaded
// once, resized to the first road texture. An id without one is named once in `messages` and draws nothing.
void addRoads(PaintedTerrain& terrain, const std::vector<nhood::RoadTile>& roads, const std::string& terrainType,
              const std::map<std::string, std::string>& roadTextureNames, const TextureSource& textures,
              std::vector<std::string>& messages);

} // namespace wrn::scene
