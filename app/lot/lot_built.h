#pragma once

#include "app/camera/lot_view.h"
#include "app/camera/orbit.h"
#include "content/lot/lot.h"
#include "formats/scene/camera.h"
#include "formats/scene/saved_camera.h"
#include "render/interface/renderer.h"
#include "scene/lot/heights.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/nhood/painted_terrain.h"
#include "scene/skirt/lot_skirt.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct RouteModelTable;
struct LotLightBase;

// What a lot skirt is built from. It points at the shown neighborhood's scene, which must outlive it.
struct SkirtSource {
    std::shared_ptr<wrn::scene::Assets> assets{};
    const wrn::scene::Scene* neighborhood = nullptr;
    wrn::scene::LotFootprint footprint{};
    std::string terrainType{}; // carried by the skirt's road texture names
    std::map<std::string, std::string> roadTextures{};
    std::shared_ptr<const wrn::scene::Heights> heights{}; // null when the lot has no height grid
    std::int32_t groundStorey = 0;
    std::optional<wrn::content::WorldBounds> worldBounds{};
    wrn::scene::LotGroundLook groundLook{}; // empty unless the skirts are smooth
    bool poolStyleSea = false;
    bool smoothSkirts = false;
    std::int32_t configuredMargin = 9; // the install's, in terrain tiles
};

// Everything the lot's background task builds for showing it; moved, never copied.
struct LotBuilt {
    wrn::scene::Scene scene{}; // with a footprint: the neighborhood near it, its skirt and the lot merged
    LotView lotView{};
    Orbit orbit{};
    wrn::render::IRenderer::Prepared prepared{};
    std::shared_ptr<const RouteModelTable> routeModels{};
    std::shared_ptr<wrn::content::Lot> lot{};
    std::shared_ptr<LotLightBase> lightInputs{};
    std::string lightingState{};
    wrn::scene::Transform placement{}; // lot to neighborhood coordinates
    std::optional<wrn::camera::Config> freeCameraConfig{};
    std::optional<wrn::savedcamera::ViewState> savedView{};
    std::uint64_t neighborhoodInstances = 0;
    std::uint64_t firstLotInstance = 0;
    std::shared_ptr<SkirtSource> skirtSource{}; // null when no skirt was built
    std::int32_t skirtMargin = 0;
    std::vector<std::string> imageKeys{}; // of the lot's own scene, in image order
    std::uint64_t firstLotImage = 0;
};

} // namespace app
