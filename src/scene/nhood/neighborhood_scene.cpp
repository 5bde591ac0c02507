/*
 * Builds a neighborhood's scene from the records of its package. addNeighborhood reads and checks
 * the records, fills one PaintedTerrain step by step (paint, light, water, roads, lot imposters),
 * moves it into the scene and then places the objects through the builder. The order matters,
 * because later steps read what earlier ones stored in the terrain. A missing or oversized terrain
 * ends the work with an exception, while trouble with a single lot is noted in the messages and
 * the next lot follows.
 */
#include "scene/nhood/neighborhood_scene.h"

#include "content/nhood/neighborhood_folders.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhood_objects.h"
#include "formats/nhood/nhood_terrain.h"
#include "formats/package/dbpf_package.h"
#include "scene/builder/scene_builder.h"
#include "scene/imposter/imposter_cache.h"
#include "scene/imposter/imposters.h"
#include "scene/nhood/lot_footprints.h"
#include "scene/nhood/neighborhood_objects.h"
#include "scene/nhood/neighborhood_paint.h"
#include "scene/nhood/neighborhood_roads.h"
#include "scene/nhood/nhood_light_map.h"
#include "scene/nhood/terrain_paint.h"

#include <cmath>
#include <exception>
#include <limits>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace wrn::scene {

namespace {

namespace fs = std::filesystem;

constexpr float kCellSize = 10;
// 1024 cells a side. At this size the paint's blend size rounds up to 2048.
constexpr std::uint32_t kMaxTerrainSide = 1025; // vertices

// What the neighborhood package holds for the scene.
struct PackageRecords {
    std::optional<nhood::Terrain> terrain{};
    nhood::Objects objects{};
    std::vector<nhood::LotDescription> lots{};
    std::optional<nhood::SavedView> camera{};
};

// Sorts the package's entries by type in one pass. When a type occurs more than once, the first
// terrain is kept, the last objects record replaces those before it, and lot descriptions add up.
PackageRecords readPackage(const fs::path& folder, std::vector<std::string>& messages) {
    dbpf::Package package(content::neighborhoodPackage(folder));
    PackageRecords records;
    bool cameraFound = false;
    for (const dbpf::IndexEntry& entry : package.entries) {
        switch (entry.key.type) {
        case nhood::kTerrainType:
            if (!records.terrain) records.terrain = nhood::parseTerrain(package.read(entry));
            break;
        case nhood::kObjectsType:
            records.objects = nhood::parseObjects(package.read(entry));
            break;
        case nhood::kLotDescriptionType:
            // Caught for each lot, so one unreadable description costs only that lot. Exceptions
            // from the other records leave the function.
            try {
                records.lots.push_back(nhood::parseLotDescription(package.read(entry)));
            } catch (const std::exception& error) {
                messages.push_back(std::string("lot description: ") + error.what());
            }
            break;
        case nhood::kSavedCameraType:
            if (cameraFound) break;
            records.camera = nhood::parseSavedCamera(package.read(entry));
            // A camera record that yields nothing doesn't count as found, so a later one is still
            // tried.
            cameraFound = records.camera.has_value();
            break;
        default:
            break;
        }
    }
    return records;
}

// Must run before anything dereferences the terrain or subtracts 1 from its sides: with at least 2
// vertices each way there is at least one cell.
void checkTerrain(const std::optional<nhood::Terrain>& terrain) {
    if (!terrain || terrain->width < 2 || terrain->height < 2)
        throw std::runtime_error("the neighborhood has no terrain");
    if (terrain->width > kMaxTerrainSide || terrain->height > kMaxTerrainSide)
        throw std::runtime_error("the neighborhood's terrain is too large");
}

std::uint32_t variantSeed(std::optional<std::uint32_t> seed) {
    // Tests whether a seed was given, not its value, so 0 is a valid seed. A given seed repeats
    // the same variant choice; without one the rolls come from a random number.
    if (seed) return *seed;
    std::random_device device("/dev/urandom");
    return static_cast<std::uint32_t>(device());
}

PaintedTerrain startTerrain(const nhood::Terrain& source, const TerrainPaints& paints) {
    PaintedTerrain terrain;
    terrain.width = source.width;
    terrain.height = source.height;
    terrain.cellSize = kCellSize;
    terrain.heights = source.heights;
    // The normals come from the paint pass, not from the source terrain, and the light map later
    // reads them from here.
    terrain.normals = paints.normals;
    terrain.waterLevel = source.seaLevel;
    return terrain;
}

// Marks a cell with 1 when at least one of its four corner vertices lies under water. The test is
// strict: at water level 10, corners 9, 12, 12, 12 make a wet cell, and corners 10, 12, 12, 12 a
// dry one.
std::vector<std::uint8_t> wetCells(const PaintedTerrain& terrain) {
    const std::uint32_t columns = terrain.width - 1;
    const std::uint32_t rows = terrain.height - 1;
    std::vector<std::uint8_t> cells(std::size_t(columns) * rows, 0);
    const auto below = [&](std::uint32_t x, std::uint32_t y) {
        return terrain.heights[std::size_t(y) * terrain.width + x] < terrain.waterLevel;
    };
    for (std::uint32_t y = 0; y < rows; ++y)
        for (std::uint32_t x = 0; x < columns; ++x)
            cells[std::size_t(y) * columns + x] =
                below(x, y) || below(x + 1, y) || below(x, y + 1) || below(x + 1, y + 1);
    return cells;
}

void addWaterAndSky(PaintedTerrain& terrain, Assets& assets) {
    // Reads the heights and the water level, so startTerrain must have filled both.
    terrain.waterCells = wetCells(terrain);
    // A texture that can't be had leaves an empty image; the scene is built without it.
    terrain.waterTexture = assets.texture("neighborhood-water-1").value_or(Image{});
    terrain.underwaterGradient = assets.texture("neighborhood-underwater-gradient").value_or(Image{});
    terrain.skyFaces = assets.textureFaces("neighborhood-sky2-envcube");
}

// What one lot's imposter step needs besides the lot.
struct ImposterStep {
    // The step only borrows: what it refers to belongs to addNeighborhood or its caller and must
    // outlive it.
    PaintedTerrain& terrain;
    std::vector<std::string>& messages;
    std::vector<LotObject>& objects;
    const fs::path& cacheFolder;
    float lift = 0;
};

// Nothing comes back when caching is off (an empty folder), when the package gives no key, or when
// the cache has no answer for that key. None of these is an error; the imposter is then added
// without cached pages.
std::optional<std::map<std::string, Image>> cachedPages(const fs::path& cacheFolder, const fs::path& package) {
    if (cacheFolder.empty()) return std::nullopt;
    const std::optional<ImposterCacheKey> key = imposterCacheKey(package);
    if (!key) return std::nullopt;
    return readImposterCache(imposterCacheFile(cacheFolder, package), *key);
}

// Adds the lot's imposter; false when it has none or a step threw (noted in the messages).
bool addLotImposter(ImposterStep& step, const nhood::LotDescription& lot, const fs::path& package,
                    LotFootprint& footprint, NeighborhoodSceneStats& stats) {
    try {
        // Minus infinity stands for "no height reported"; the isfinite test below then leaves the
        // footprint's own heights alone.
        float height = -std::numeric_limits<float>::infinity();
        const std::optional<std::map<std::string, Image>> cached = cachedPages(step.cacheFolder, package);
        // Collected apart from step.objects, so a lot whose imposter fails in addImposter hands on
        // no objects.
        std::vector<ImposterObject> objects;
        if (!addImposter(step.terrain, package, lot, step.lift, step.messages, &height, cached ? &*cached : nullptr,
                         &objects))
            return false;
        ++stats.imposterLotCount;
        // Records whether cached pages were passed along, so a caller can tell such lots from the
        // rest.
        stats.imposterLots.push_back({lot, package.string(), cached.has_value()});
        footprint.hasImposter = true;
        for (ImposterObject& object : objects)
            step.objects.push_back({std::move(object), lot.lotNumber});
        if (std::isfinite(height)) {
            // With a reported height of 12 the top is 12 and the effect point stands kEffectLift
            // above it.
            footprint.topHeight = height;
            footprint.effectPoint[2] = height + kEffectLift;
        }
        return true;
    } catch (const std::exception& error) {
        step.messages.push_back(package.filename().string() + ": " + error.what());
        return false;
    }
}

bool isRegularFile(const fs::path& path) {
    // The overload with an error code returns false for a missing or unreachable path, where the
    // other would throw on some errors.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

void addLots(ImposterStep& step, const fs::path& folder, const std::vector<nhood::LotDescription>& lots,
             NeighborhoodSceneStats& stats) {
    stats.lotCount = lots.size();
    for (const nhood::LotDescription& lot : lots) {
        // Added before the checks, so each lot has a footprint, in the order of the lots, even
        // without an imposter. The reference is good only until the next emplace_back, which comes
        // in the next round.
        LotFootprint& footprint = stats.lotFootprints.emplace_back(lotFootprint(lot));
        const fs::path package = lotPackagePath(folder, lot.lotNumber);
        // A lot flagged as having no imposter, or without a package file, is passed over without a
        // message.
        if ((lotFlags(lot) & kNoImposterFlag) || !isRegularFile(package)) continue;
        addLotImposter(step, lot, package, footprint, stats);
    }
}

// Dereferences records.terrain unchecked, so checkTerrain has to come first.
NeighborhoodSceneStats startStats(const PackageRecords& records, float imposterLift) {
    NeighborhoodSceneStats stats;
    stats.terrainSize = {records.terrain->wordA, records.terrain->wordB};
    stats.waterLevel = records.terrain->seaLevel;
    stats.terrainType = records.terrain->typeName;
    stats.savedCamera = records.camera;
    stats.imposterLift = imposterLift;
    return stats;
}

void placeEverything(SceneBuilder& builder, const PackageRecords& records, const std::vector<LotObject>& lotObjects,
                     const content::NeighborhoodObjectTypes& types, NeighborhoodSceneStats& stats) {
    // Listed and placed counts are kept side by side; their difference is the number of objects
    // left out.
    stats.imposterObjectsListed = lotObjects.size();
    stats.imposterObjectsPlaced = placeImposterObjects(builder, lotObjects);
    // Plants, decorations and bridges keep their models' wall-shadow groups; imposter objects don't.
    builder.keepWallShadowGroups = true;
    const nhood::Objects& objects = records.objects;
    stats.plantsListed = objects.plants.size();
    // Plants pass false, so they never add to effectDecorations although they receive the list;
    // only the decorations below do.
    stats.plantsPlaced = placeNeighborhoodObjects(builder, objects.plants, false, types, stats.effectDecorations);
    stats.decorationsListed = objects.decorations.size();
    stats.decorationsPlaced =
        placeNeighborhoodObjects(builder, objects.decorations, true, types, stats.effectDecorations);
    stats.bridgePiecesPlaced = placeBridges(builder, objects.bridges);
}

} // namespace

NeighborhoodSceneStats addNeighborhood(SceneBuilder& builder, const fs::path& folder,
                                       const nhood::PaintRules& paintRules, const NeighborhoodLight& light,
                                       const std::map<std::string, std::string>& roadTextureNames, float imposterLift,
                                       const content::NeighborhoodObjectTypes& objectTypes,
                                       std::optional<std::uint32_t> seed, const fs::path& imposterCacheFolder) {
    // A reference to the assets' own problem list, so what the steps here note ends up there
    // without copying.
    std::vector<std::string>& messages = builder.assets.problems;
    const PackageRecords records = readPackage(folder, messages);
    checkTerrain(records.terrain);
    const nhood::Terrain& source = *records.terrain;
    NeighborhoodSceneStats stats = startStats(records, imposterLift);

    // The road mask has to exist before the paint, which takes it as input.
    const std::vector<std::uint8_t> roads = roadCells(records.objects.roads, source.width, source.height);
    const TerrainPaints paints = paintTerrain(source, paintRules, kCellSize, roads, {});
    PaintedTerrain terrain = startTerrain(source, paints);
    const TextureSource textures = [&](const std::string& name) { return builder.assets.texture(name); };
    // Needs the terrain's width and height, which startTerrain has set.
    paintLayers(terrain, paints, paintRules, textures, variantSeed(seed), messages);
    // Has to follow startTerrain too, as it works from the heights and normals stored there.
    terrain.lightMap =
        neighborhoodLightMap(terrain.width, terrain.height, terrain.heights, terrain.normals, kCellSize, light, {});
    addWaterAndSky(terrain, builder.assets);
    addRoads(terrain, records.objects.roads, source.typeName, roadTextureNames, textures, messages);

    terrain.imposterLift = imposterLift;
    std::vector<LotObject> lotObjects;
    // Holds a reference to the terrain, so the lots must be finished before the terrain is moved
    // into the scene.
    ImposterStep step{terrain, messages, lotObjects, imposterCacheFolder, imposterLift};
    addLots(step, folder, records.lots, stats);

    // The local terrain is spent from here on; the placing below uses only the records and the
    // objects gathered from the lots.
    builder.scene.paintedTerrain = std::move(terrain);
    placeEverything(builder, records, lotObjects, objectTypes, stats);
    return stats;
}

} // namespace wrn::scene
