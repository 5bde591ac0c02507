#pragma once

#include "content/lot/lot.h"
#include "formats/lot/terrain_grid.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/heights.h"
#include "scene/nhood/painted_terrain.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The neighborhood terrain drawn around an entered lot: its ground, sand and the lot's painted ground carried a
// few units out, all in world units.
namespace wrn::scene {

// The terrain rectangle of the skirt in corner indices; its tiles are x0 <= x < x1, y0 <= y < y1.
struct SkirtArea {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
};

// A lot's painted ground: its base texture and each paint layer that has a blend grid (a byte a cell, four
// cells a tile side), in layer order.
struct LotGroundLook {
    std::string base{}; // empty when the lot has no terrain texture record
    std::vector<std::pair<std::string, terrain::Array2D>> layers{};
};

// The lot's rectangle in terrain corners widened by `margin`, clamped to the terrain.
SkirtArea lotSkirtArea(const PaintedTerrain& terrain, const LotFootprint& footprint, int margin);
// Empty unless the lot has its terrain texture record.
LotGroundLook lotGroundLook(const content::Lot& lot);
// The skirt's ground, sand and lot-ground blend, then its sea (over a beach lot's strip too when `bounds` is
// given) and the neighborhood roads through it, keyed in `roadTextures` by `terrainType`. `lotHeights` may be
// null.
void addLotSkirt(SceneBuilder& builder, const PaintedTerrain& terrain, const LotFootprint& footprint, int margin,
                 const std::string& terrainType, const std::map<std::string, std::string>& roadTextures,
                 const Heights* lotHeights, int level, const std::optional<content::WorldBounds>& bounds,
                 const std::optional<LotGroundLook>& look);

} // namespace wrn::scene
