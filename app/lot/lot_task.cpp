/*
 * Runs the background work of entering a lot: buildLotScene loads the lot and fills one LotBuilt
 * in a fixed order. The lot's scene is built and lit first, then the camera is framed in the lot's
 * own coordinates. With a footprint, scene and camera are then carried into the neighborhood's
 * coordinates, and the finished scene goes to the renderer last. The camera helpers share the
 * orbit, and each relies on what the one before it has set. The heavy work outside scene building
 * goes through the services passed in.
 */
#include "app/lot/lot_task.h"

#include "app/lot/lot_in_neighborhood.h"
#include "app/lot_light/saved_lighting_state.h"
#include "content/catalog/scripted_textures.h"
#include "content/install/installed_packs.h"
#include "content/lot/lot_reader.h"
#include "content/lot/storey_levels.h"
#include "content/settings/cameras.h"
#include "content/settings/lighting.h"
#include "diag/log.h"
#include "formats/package/dbpf_package.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "scene/skirt/sea.h"
#include "scene/skirt/skirt_light.h"
#include "scene/water/pool_water.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <utility>

namespace app {
namespace {

// Radians in one degree; pitchAt's results are multiplied by it before they go into the orbit.
constexpr float kDegrees = 3.1415927f / 180;
constexpr float kLivePitchMix = 0.15f;
constexpr float kLiveHeightOffset = 1.0f;
constexpr float kNeighborhoodFarFloor = 2000;

// The upper bound is raised to at least the lower one, because std::clamp is undefined for a
// reversed range. With a minimum of 10 and a maximum of 5 the distance becomes 10.
void clampDistance(Orbit& orbit, float distance) {
    orbit.distance = std::clamp(distance, orbit.minDistance, std::max(orbit.minDistance, orbit.maxDistance));
}

// The lot's height grid as its own shared copy, and its ground storey; none and 0 without a grid.
struct LotHeights {
    std::shared_ptr<const wrn::scene::Heights> heights{};
    std::int32_t groundStorey = 0;
};

// The grid is copied so that the result can stay in the skirt source after the lot has been moved
// on. Call it before that move.
LotHeights heightsOf(const wrn::content::Lot& lot) {
    const wrn::scene::Heights own(lot);
    if (!own.grid()) return {};
    auto grid = std::make_shared<const wrn::array3d::Array3D>(*own.grid());
    return {std::make_shared<const wrn::scene::Heights>(std::move(grid)), wrn::content::groundGridLevel(lot)};
}

// Whatever is not night counts as day.
bool isDay(const std::string& lightingState) {
    return wrn::content::stateTime(lightingState) != wrn::content::StateTime::night;
}

// The order matters: applyLiveCamera sets the distance range that applySavedView clamps to, and it
// would overwrite a saved pitch mix if it ran second.
void frameLotCamera(LotBuilt& built, const std::filesystem::path& install, const std::filesystem::path& package) {
    built.lotView.start(built.scene, built.orbit);
    const std::optional<wrn::camera::Config> live = wrn::content::findCamera(install, "Live");
    // applyLiveCamera reads the first and last zoom level, so a configuration without levels is
    // passed over; the orbit then stays as the lot view started it, and no saved view is read.
    if (live && !live->zoomLevels.empty()) {
        applyLiveCamera(*live, built.orbit);
        built.savedView = readSavedView(package, *live);
        if (built.savedView) applySavedView(*built.savedView, *live, built.orbit, built.lotView);
    }
    built.freeCameraConfig = wrn::content::findCamera(install, "CameraMan");
}

// The skirt's source and scene, when the neighborhood has painted terrain and a skirt could be made.
std::optional<BuiltSkirt> skirtAround(LotBuilt& built, const LotTaskInputs& inputs, const LotTaskServices& services,
                                      std::shared_ptr<wrn::scene::Assets> assets, const LotHeights& heights,
                                      const wrn::scene::LotGroundLook& look) {
    if (!inputs.neighborhood || !inputs.neighborhood->paintedTerrain) return std::nullopt;
    auto source = std::make_shared<SkirtSource>();
    source->assets = std::move(assets);
    source->neighborhood = inputs.neighborhood;
    // Dereferenced unchecked: buildLotScene comes here only with a footprint.
    source->footprint = *inputs.footprint;
    source->terrainType = inputs.terrainType;
    source->roadTextures = wrn::content::lotSkirtRoadTextures(wrn::content::findProducts(inputs.install));
    source->heights = heights.heights;
    source->groundStorey = heights.groundStorey;
    source->worldBounds = built.lot->worldBounds;
    source->groundLook = look;
    source->poolStyleSea = inputs.poolStyleSea;
    source->smoothSkirts = inputs.smoothLotSkirts;
    source->configuredMargin = services.lotSkirtMargin(inputs.install);
    // A skirt size among the view options wins over the install's configured margin, which the
    // source keeps either way.
    const std::int32_t margin = inputs.lotView.skirtSize.value_or(source->configuredMargin);
    std::optional<BuiltSkirt> skirt = services.makeSkirt(*source, margin);
    if (!skirt) return std::nullopt;
    // Stored only once a skirt was made, so a lot without one has no skirt source.
    built.skirtSource = std::move(source);
    built.skirtMargin = margin;
    return skirt;
}

// Merges the lot with its skirt into the neighborhood around it and moves its camera there.
void placeInNeighborhood(LotBuilt& built, const LotTaskInputs& inputs, const LotTaskServices& services,
                         std::shared_ptr<wrn::scene::Assets> assets, const LotHeights& heights,
                         const wrn::scene::LotGroundLook& look, bool day) {
    const wrn::scene::LotFootprint& footprint = *inputs.footprint;
    std::optional<BuiltSkirt> skirt = skirtAround(built, inputs, services, std::move(assets), heights, look);
    // Without a skirt an empty scene and area are merged, and the lot still gets its place in the
    // neighborhood.
    BuiltSkirt merged = skirt ? std::move(*skirt) : BuiltSkirt{};
    const wrn::scene::Scene none;
    unsigned long kept = 0;
    unsigned long firstInstance = 0;
    unsigned long firstImage = 0;
    built.scene =
        lotInNeighborhood(inputs.neighborhood ? *inputs.neighborhood : none, std::move(built.scene),
                          std::move(merged.scene), footprint, merged.area, &kept, &firstInstance, &firstImage);
    built.neighborhoodInstances = kept;
    built.firstLotInstance = firstInstance;
    built.firstLotImage = firstImage;
    if (built.scene.paintedTerrain)
        wrn::scene::bakeSeaDepth(*built.scene.paintedTerrain, footprint, heights.heights.get(), heights.groundStorey,
                                 inputs.smoothLotSkirts);
    wrn::scene::lightLotSkirt(built.scene, day);

    const wrn::scene::Transform& placement = footprint.placement;
    placement.apply(built.orbit.focus.data(), true);
    // The placement's turn about the vertical axis: m[0] = 0 and m[4] = 1 give pi/2, about 1.571.
    // Yaw and its goal get the same turn, so the difference between them is kept. savedCameraView
    // takes this turn off again when the lot is saved.
    const float turn = std::atan2(placement.m[4], placement.m[0]);
    built.orbit.yaw += turn;
    built.orbit.yawGoal += turn;
    built.placement = placement;
    built.orbit.farFloor = kNeighborhoodFarFloor;
}

} // namespace

// Carries a point at water height back through the placement and keeps its z. Under a placement
// that turns about z and raises the lot by 312, water at 300 lies at -12.
float lotSeaLevel(const wrn::scene::PaintedTerrain& terrain, const wrn::scene::Transform& placement) {
    float point[3] = {0, 0, terrain.waterLevel};
    placement.rigidInverse().apply(point, true);
    return point[2];
}

// Needs at least one zoom level, ordered from far to near: levels at 40, 20 and 10 give a range of
// 10 to 40, and an orbit at 55 is pulled in to 40. The distance is clamped before the pitch is
// worked out, since the pitch depends on it.
void applyLiveCamera(const wrn::camera::Config& config, Orbit& orbit) {
    orbit.minDistance = config.zoomLevels.back().distance;
    orbit.maxDistance = config.zoomLevels.front().distance;
    orbit.config = config;
    orbit.pitchMix = kLivePitchMix;
    orbit.pitchMixGoal = kLivePitchMix;
    orbit.heightOffset = kLiveHeightOffset;
    clampDistance(orbit, orbit.distance);
    orbit.pitch = wrn::camera::pitchAt(config, orbit.distance, kLivePitchMix) * kDegrees;
    orbit.zoomGoal = orbit.distance;
    orbit.steppedZoomOnXZ = true;
    orbit.steppedZoomOnKeypad = true;
}

std::optional<wrn::savedcamera::ViewState> readSavedView(const std::filesystem::path& lotPackage,
                                                         const wrn::camera::Config& config) {
    try {
        wrn::dbpf::Package package(lotPackage);
        // Views are told apart by an instance number derived from the configuration's name. The
        // first matching entry decides: if its record can't be parsed, the result is none and
        // later entries are not tried.
        const std::uint32_t instance = wrn::savedcamera::instanceOf(config.name);
        for (const wrn::dbpf::IndexEntry& entry : package.entries) {
            if (entry.key.type != wrn::savedcamera::kType || entry.key.instance != instance) continue;
            const std::optional<wrn::savedcamera::Record> record = wrn::savedcamera::readRecord(package.read(entry));
            if (!record) return std::nullopt;
            return wrn::savedcamera::savedView(*record, config);
        }
    } catch (const std::exception& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         std::string("lot camera: the saved view can't be read: ") + error.what());
    }
    return std::nullopt;
}

void applySavedView(const wrn::savedcamera::ViewState& saved, const wrn::camera::Config& config, Orbit& orbit,
                    LotView& view) {
    // Saving runs the same axis swap before it writes, so here it leads back to the orbit's axes.
    // The focus is still in the lot's frame; placeInNeighborhood moves it later.
    const wrn::savedcamera::ViewState shown = wrn::savedcamera::swappedAxes(saved);
    orbit.focus = {shown.x, shown.y, shown.z};
    orbit.yaw = shown.yaw;
    orbit.yawGoal = shown.yaw;
    orbit.pitchMix = shown.value;
    orbit.pitchMixGoal = shown.value;
    // The saved distance may lie outside the configuration's range, so the pitch and zoom goal
    // follow the clamped one.
    clampDistance(orbit, shown.distance);
    orbit.pitch = wrn::camera::pitchAt(config, orbit.distance, shown.value) * kDegrees;
    orbit.zoomGoal = orbit.distance;

    // Both are stored as 32-bit words; a stored 0xFFFFFFFF means -1, none.
    const auto storey = static_cast<std::int32_t>(shown.extra1);
    const auto wallView = static_cast<std::int32_t>(shown.extra2);
    // One missing value drops both. Otherwise each is checked by itself: the storey counts from
    // the lowest, so with storeys -1 to 2 a stored 1 shows storey 0, while a stored 4 is ignored.
    if (storey < 0 || wallView < 0) return;
    if (storey <= view.highestStorey - view.lowestStorey) view.storey = view.lowestStorey + storey;
    if (wallView <= 3) view.setWallMode(wallView);
}

LotBuilt buildLotScene(const LotTaskInputs& inputs, const LotTaskServices& services) {
    // Waits until the assets are open, and rethrows here if opening them failed.
    std::shared_ptr<wrn::scene::Assets> assets = inputs.assets.get();
    assets->realisticSky.store(inputs.realisticSky, std::memory_order_release);
    LotBuilt built;

    wrn::scene::SceneBuilder builder{.assets = *assets};
    builder.poolStylePonds = inputs.poolStylePonds;
    builder.smoothLotSkirts = inputs.smoothLotSkirts;
    if (inputs.footprint && inputs.neighborhood && inputs.neighborhood->paintedTerrain)
        builder.seaLevel = lotSeaLevel(*inputs.neighborhood->paintedTerrain, inputs.footprint->placement);

    wrn::content::Lot lot = wrn::content::loadLot(inputs.lotPackage);
    wrn::scene::LotGroundLook look;
    if (inputs.smoothLotSkirts) look = wrn::scene::lotGroundLook(lot);
    const LotHeights heights = heightsOf(lot);
    {
        const wrn::sim::FloorSupport support = services.floorSupport(lot, *assets);
        // The callback holds a reference to support, which ends with this block, so it is cleared
        // below before the builder is used further.
        builder.gridTileShown = [&support](int level, int x, int y) { return support.allowed(level, x, y); };
        wrn::scene::addLot(builder, lot, inputs.lotPackage, false);
        builder.gridTileShown = {};
    }
    built.lightingState = savedLightingState(assets->lighting, lot);
    built.lightInputs = services.lightLot(*assets, builder.scene, lot, inputs.lotPackage, built.lightingState, true);
    // Lighting and image keys use the builder's scene, so both come before it is moved out.
    built.imageKeys = builder.imageKeys();
    built.scene = std::move(builder.scene);
    built.lot = std::make_shared<wrn::content::Lot>(std::move(lot));
    built.routeModels = services.readRouteModels(*assets, inputs.lotPackage);

    // Framed before the merge, so that the view starts from the lot alone and the placement can
    // then carry the orbit along.
    frameLotCamera(built, inputs.install, inputs.lotPackage);
    const bool day = isDay(built.lightingState);
    if (inputs.footprint) placeInNeighborhood(built, inputs, services, assets, heights, look, day);
    // Pool water is lit after the merge, which replaces the scene, and preparing comes last so
    // that the renderer sees the final one.
    wrn::scene::poolwater::lightPoolWater(built.scene, day);
    if (inputs.renderer) built.prepared = inputs.renderer->prepare(built.scene);
    return built;
}

} // namespace app
