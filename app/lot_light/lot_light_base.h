#pragma once

#include "content/catalog/covering_colors.h"
#include "content/lot/lot.h"
#include "formats/nhood/nhood_lot.h"
#include "scene/assets/assets.h"
#include "scene/lighting/light_maps.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/model/scene.h"
#include "scene/shadows/lot_shadow.h"
#include "sim/rooms/room_map.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {

using Colour = std::array<float, 3>;

// What lighting a lot needs that stays while the lot's shape stays: made once per shape, then shared read-only by
// every relight of it, on any thread.
struct LotLightBase {
    wrn::content::Lot lot{};
    wrn::content::Lot groundLot{}; // grids from the ground storey, as light gathering reads them
    std::filesystem::path lotPath{};
    std::shared_ptr<const wrn::sim::RoomMap> roomMap{};
    std::function<short(int level, float x, float y)> roomAt{};     // 0 outdoors and off the map
    std::set<std::uint32_t> lightPassingStyles{};                   // wall styles that let light through
    wrn::nhood::LotDescription description{};                       // empty: every room fully lit
    std::shared_ptr<wrn::content::CoveringColors> coveringColors{}; // touched by makeBase alone
    // The cache's colour of every floor and wall pattern the lot names, read when the base is made, so that the
    // relights look only here: by (floor, name), absent when the cache has no colour for it.
    std::map<std::pair<bool, std::string>, Colour> coveringColours{};
    wrn::scene::lotshadow::Inputs shadowInputs{};
    std::vector<std::uint8_t> openGround{}; // per ground tile, row by row: 1 when no floor covers it
    std::optional<Colour> terrainColour{};  // the base terrain texture's average
    std::vector<Colour> terrainColours{};   // per tile with the paints blended in, row by row
    std::int32_t terrainColoursWidth = 0;
    std::map<std::string, Colour> floorColours{}; // by floor pattern name
    std::map<std::string, Colour> wallColours{};  // by wall material name
    wrn::scene::lotlightmaps::GroundNormals groundNormals{};
    wrn::scene::Scene lightMapScene{}; // the lot scene's light maps alone, their images numbered from 0
};

// The two process-wide lot-light switches; both start on.
struct LotLightOptions {
    bool heightMapShadows = true; // sun shadows of walls, roofs, fences and terrain on the light maps
    bool portalLighting = true;   // light that windows and doors let in
};

void setLotLightOptions(const LotLightOptions& options);
LotLightOptions lotLightOptions();

// The base of a lot and its freshly built scene; empty when the lot lacks the wall graphs of instances 7 and 5 or
// the scene has no light maps. With an old base of the same lot, what doesn't change with its shape is reused.
std::shared_ptr<LotLightBase> makeLotLightBase(wrn::scene::Assets& assets, const wrn::scene::Scene& scene,
                                               const wrn::content::Lot& lot, const std::filesystem::path& lotPath,
                                               const LotLightBase* old);

// The base again after the lot's shape changed.
std::shared_ptr<LotLightBase> lotLightChanged(wrn::scene::Assets& assets, const LotLightBase& old,
                                              const wrn::scene::Scene& scene, const wrn::content::Lot& lot);

// Every floor map, every wall map, then the three single maps, the ground map around the lot last; position i of
// two scenes' lists names the same map.
std::vector<int> lightMapImages(const wrn::scene::LightMaps& maps);

// The mean colour of a texture, read at a small size; nothing without the texture.
std::optional<Colour> textureAverage(wrn::scene::Assets& assets, const std::string& name);
// The mean colour of a material's base texture times its diffuse numbers held to 0..1.
std::optional<Colour> materialColour(wrn::scene::Assets& assets, const std::string& name);

} // namespace app
