#include "app/lot/lot_in_neighborhood.h"

#include "app/lot/scene_merge.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/water/pool_water.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace app {

namespace {

using wrn::scene::Instance;
using wrn::scene::PaintedTerrain;
using wrn::scene::Scene;

// The neighborhood's own copy of the played lot is drawn by the lot itself; its beacon and its sea give way to the
// skirt's. The ponds stay wherever they lie.
constexpr std::string_view kPonds = "neighborhood ponds";
constexpr std::string_view kBeacon = "neighborhood beacon";
constexpr std::string_view kSea = "neighborhood sea";
constexpr std::string_view kSeaDepth = "neighborhood sea depth";
constexpr float kTileWithoutTerrain = 10.0f;
// What the renderer draws the neighborhood around a lot with, as it draws the lot's floors.
constexpr std::uint16_t kAroundLotLayer = 3;
constexpr std::size_t kVertexFloats = 7;

// The skirt area in world units; bounds count as inside.
struct Rectangle {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Rectangle rectangleOf(const wrn::scene::SkirtArea& area, const std::optional<PaintedTerrain>& terrain) {
    const float cell = terrain ? terrain->cellSize : kTileWithoutTerrain;
    return {float(area.x0) * cell, float(area.y0) * cell, float(area.x1) * cell, float(area.y1) * cell};
}

bool leftOut(const Instance& instance, const Rectangle& near, const wrn::scene::LotFootprint& footprint) {
    const auto& m = instance.transform.m;
    if (instance.name != kPonds && !near.holds(m[3], m[7])) return true;
    if (instance.name == kBeacon || instance.name == kSea || instance.name == kSeaDepth) return true;
    return instance.hasLotId && std::uint32_t(instance.lotId) == footprint.lotId;
}

// The neighborhood copy's instances are drawn as ground around the lot; imposter objects drop back to the height
// the lot's own ground lies at.
void markAroundLot(Scene& copy, float imposterLift) {
    for (Instance& instance : copy.instances) {
        instance.drawLayer = kAroundLotLayer;
        instance.drawFlags[1] = true;
        if (instance.hasLotId)
            instance.transform.m[11] -= imposterLift;
        else
            instance.onGround = true;
    }
    for (wrn::scene::Material& material : copy.materials)
        material.listedProp = false;
}

Scene nearbyNeighborhood(const Scene& neighborhood, const Rectangle& near, const wrn::scene::LotFootprint& footprint,
                         std::optional<PaintedTerrain>& terrain) {
    Scene copy = neighborhood;
    terrain = std::move(copy.paintedTerrain);
    copy.paintedTerrain.reset();
    copy.lighting.reset();
    std::erase_if(copy.instances, [&](const Instance& instance) { return leftOut(instance, near, footprint); });
    markAroundLot(copy, terrain ? terrain->imposterLift : 0.0f);
    return copy;
}

void keepNearImposters(PaintedTerrain& terrain, const Rectangle& near, const wrn::scene::LotFootprint& footprint) {
    std::erase_if(terrain.imposterParts, [&](const PaintedTerrain::ImposterPart& part) {
        return part.lot == footprint.lotId || part.vertices.size() < 3 ||
               !near.holds(part.vertices[0], part.vertices[1]);
    });
    for (PaintedTerrain::ImposterPart& part : terrain.imposterParts)
        for (std::size_t z = 2; z < part.vertices.size(); z += kVertexFloats)
            part.vertices[z] -= terrain.imposterLift;
    terrain.imposterLift = 0;
}

// The lot and its skirt draw the ground the terrain would: every cell is left out, the sea is the skirt's and the
// roads are the lot's. A terrain without cells (a damaged neighborhood's size of 0) gets no mask.
void dressTerrain(PaintedTerrain& terrain, const Rectangle& near, const wrn::scene::LotFootprint& footprint,
                  bool poolWater) {
    terrain.hasSea = false;
    terrain.secondMode = poolWater;
    keepNearImposters(terrain, near, footprint);
    const std::uint64_t columns = std::max<std::int64_t>(std::int64_t(terrain.width) - 1, 0);
    const std::uint64_t rows = std::max<std::int64_t>(std::int64_t(terrain.height) - 1, 0);
    terrain.hiddenCells.assign(columns * rows, 1);
    terrain.roadQuads.clear();
    terrain.roadTextures = {};
}

} // namespace

Scene lotInNeighborhood(const Scene& neighborhood, Scene lot, Scene skirt, const wrn::scene::LotFootprint& footprint,
                        const wrn::scene::SkirtArea& area, unsigned long* neighborhoodInstances,
                        unsigned long* firstLotInstance, unsigned long* firstLotImage) {
    const Rectangle near = rectangleOf(area, neighborhood.paintedTerrain);
    Scene result;
    result.skybox = std::move(lot.skybox);
    Scene copy = nearbyNeighborhood(neighborhood, near, footprint, result.paintedTerrain);
    if (neighborhoodInstances) *neighborhoodInstances = copy.instances.size();
    const wrn::scene::Transform identity{};
    appendScene(result, std::move(copy), identity, nullptr);
    const bool poolWater =
        std::any_of(skirt.instances.begin(), skirt.instances.end(), [](const Instance& i) { return i.water; });
    appendScene(result, std::move(skirt), identity, nullptr);
    if (firstLotInstance) *firstLotInstance = result.instances.size();
    if (firstLotImage) *firstLotImage = result.images.size();
    appendScene(result, std::move(lot), footprint.placement, nullptr);
    wrn::scene::lotlightmaps::linkSkirtLamps(result, footprint.placement);
    if (poolWater) wrn::scene::poolwater::sharePoolBoxes(result);
    if (result.paintedTerrain) dressTerrain(*result.paintedTerrain, near, footprint, poolWater);
    return result;
}

} // namespace app
