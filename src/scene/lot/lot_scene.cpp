/*
 * Runs a whole lot build. `addLot` sets the scene's daylight from the lighting settings, then
 * makes one `LotSceneBuilder` whose `build` calls the stages in a fixed order. The stages take no
 * arguments and return nothing: they hand results on through the builder object's fields and
 * `builder.scene`, so a stage moved ahead of the one that fills its fields finds them empty. The
 * rest are helpers for the stages: flat light-map pictures, log lines, ties between objects and
 * walls, and the conversion of outdoor lights.
 */
#include "scene/lot/lot_scene.h"

#include "content/lot/lot_reader.h"
#include "content/lot/storey_levels.h"
#include "diag/timings.h"
#include "scene/lot/saved_words.h"
#include "scene/lot/walls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <utility>

namespace wrn::scene {

namespace {

constexpr std::array<float, 3> kWallEdgeColour{0.36f, 0.25f, 0.18f};
constexpr float kWallTopBrightness = 1.0f;
constexpr const char* kSkyCube = "skymap-generic-day-highres-envcube";
constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kMostLightMapTiles = 256;
constexpr std::uint32_t kMostLightMapStoreys = 64;
constexpr std::uint64_t kMostLightMapCells = 262144;
constexpr std::uint32_t kTexelsPerTile = 8;
constexpr std::uint8_t kFlatLightMap = 128;
constexpr std::array<std::uint8_t, 4> kFlatIncidence{128, 128, 255, 255};

// Halves away from zero; none for a value no int holds.
std::optional<int> roundedDouble(float value) {
    // Doubling puts half-tile positions on whole numbers, so they can serve as exact map keys: 3.5
    // gives 7, and a slightly off 3.49 gives 6.98, which also rounds to 7.
    const double doubled = std::round(2.0 * double(value));
    // Written as a negated `<=` so that a value that is no number fails too; converting it, or one
    // beyond int's range, would be undefined.
    if (!(std::abs(doubled) <= double(std::numeric_limits<int>::max()))) return std::nullopt;
    return static_cast<int>(doubled);
}

} // namespace

namespace lotscene {

// Each maker forwards to the builder passed in the call and captures none, so one set serves any
// builder. `zora` keeps the default given in the struct.
Makers standardMakers() {
    Makers makers;
    makers.colorMaterial = [](SceneBuilder& builder, const std::string& name, const std::array<float, 3>& rgb,
                              bool bothSides) { return builder.colorMaterial(name, rgb, bothSides); };
    makers.textureMaterial = [](SceneBuilder& builder, const std::string& textureName, float brightness,
                                bool bothSides) { return builder.textureMaterial(textureName, brightness, bothSides); };
    makers.savedPoseModel = [](SceneBuilder& builder, const std::string& name, const SceneBuilder::Overrides& overrides,
                               const Makers::SavedJoints& joints, std::string& keyOut) -> int {
        return builder.savedPoseModel(name, overrides, joints, keyOut);
    };
    return makers;
}

// Keeps references to the builder, its assets and the lot, so these must outlive the object; only
// the file path and the makers are its own.
LotSceneBuilder::LotSceneBuilder(SceneBuilder& builder, const content::Lot& lot, std::filesystem::path lotFile,
                                 bool logObjects, Makers makers)
    : builder(builder), assets(builder.assets), lot(lot), lotFile(std::move(lotFile)), heights(lot),
      logObjects(logObjects), makers(std::move(makers)), rigs(builder.assets) {}

void LotSceneBuilder::makeWallEdgeMaterial() {
    wallEdgeMaterial = makers.colorMaterial(builder, "wall edge", kWallEdgeColour, false);
}

void LotSceneBuilder::makeWallMaterials() {
    // The edge material has to exist first, because the wall tops fall back to it below.
    makeWallEdgeMaterial();
    const int top = makers.textureMaterial(builder, "wall-top", kWallTopBrightness, false);
    // A texture material is made even without its texture; without one the tops take the edges' material.
    std::vector<Material>& materials = builder.scene.materials;
    if (top < 0 || std::size_t(top) >= materials.size() || materials[std::size_t(top)].texture < 0) {
        wallTopMaterial = wallEdgeMaterial;
        return;
    }
    // Set only on the tops' own material; on the fallback path the shared edge material keeps its
    // lighting.
    materials[std::size_t(top)].unlit = true;
    wallTopMaterial = top;
}

void LotSceneBuilder::timed(const char* name, void (LotSceneBuilder::*stage)()) {
    // Lives until the stage returns or throws, so the timing covers the whole stage.
    const diag::Timer timer(name);
    (this->*stage)();
}

// Every stage is timed under its own name; the roof stages time themselves.
LotSceneStats LotSceneBuilder::build() {
    makeWallMaterials();
    timed("lot: collect walls", &LotSceneBuilder::collectWalls);
    timed("lot: place fence posts", &LotSceneBuilder::placeFencePosts);
    timed("lot: place arches", &LotSceneBuilder::placeArches);
    {
        const diag::Timer timer("lot: set heights");
        setLotHeights(builder.scene, lot);
    }
    timed("lot: place objects", &LotSceneBuilder::placeObjects);
    timed("lot: place zora", &LotSceneBuilder::placeZora);
    timed("lot: cut walls", &LotSceneBuilder::cutWalls);
    // Roofs take two steps, shaped before the walls are drawn and placed near the end;
    // `shapedRoofs` carries the shapes across.
    shapeRoofs();
    timed("lot: draw walls", &LotSceneBuilder::drawWalls);
    timed("lot: draw terrain", &LotSceneBuilder::drawTerrain);
    timed("lot: draw floors", &LotSceneBuilder::drawFloors);
    timed("lot: draw upper grids", &LotSceneBuilder::drawUpperGrids);
    timed("lot: draw pool water", &LotSceneBuilder::drawPoolWater);
    timed("lot: draw curved pool corners", &LotSceneBuilder::drawCurvedPoolCorners);
    timed("lot: draw pond water", &LotSceneBuilder::drawPondWater);
    placeRoofs();
    {
        const diag::Timer timer("lot: sky");
        builder.scene.skybox = assets.textureFaces(kSkyCube);
    }
    timed("lot: keep walls", &LotSceneBuilder::keepWalls);
    return stats;
}

LightMaps& LotSceneBuilder::lightMaps() {
    if (!builder.scene.lightMaps) builder.scene.lightMaps.emplace();
    return *builder.scene.lightMaps;
}

int LotSceneBuilder::addIncidence(const Image& image) {
    Image incidence; // sized before it is added, which may move `image`
    // Halving a side of one texel gives 0, so the size is held at 1 or more. An 80 by 40 picture
    // gets a 40 by 20 one, 800 texels of four bytes.
    incidence.width = std::max<std::uint32_t>(1, image.width / 2);
    incidence.height = std::max<std::uint32_t>(1, image.height / 2);
    incidence.pixels.reserve(std::size_t(incidence.width) * incidence.height * kFlatIncidence.size());
    for (std::size_t texel = 0; texel < std::size_t(incidence.width) * incidence.height; ++texel)
        incidence.pixels.insert(incidence.pixels.end(), kFlatIncidence.begin(), kFlatIncidence.end());
    return builder.addImage(std::move(incidence));
}

// Adds to both image lists in step, so the same index in each belongs to the same storey. A filled
// `floorImages` makes a second call do nothing.
void LotSceneBuilder::makeFloorLightMaps() {
    LightMaps& maps = lightMaps();
    // Only the first grid is looked at, and it is used only if its key is the floor grid's.
    if (lot.grids.empty() || lot.grids.begin()->first != kFloorGrid || !maps.floorImages.empty()) return;
    const array3d::Array3D& floors = lot.grids.begin()->second;
    const std::uint32_t nx = floors.sizeX;
    const std::uint32_t ny = floors.sizeY;
    const std::uint32_t nl = floors.levels;
    if (nx > kMostLightMapTiles || ny > kMostLightMapTiles || nl > kMostLightMapStoreys) return;
    // Widened to 64 bits before multiplying. This is a tighter limit than the sides alone: 256 by
    // 256 tiles on 4 storeys is exactly 262144 and passes, while 5 storeys fail. A lot over a
    // limit keeps its light maps without floor pictures.
    if (std::uint64_t(nx) * ny * nl > kMostLightMapCells) return;
    // The level number of the first picture, counted from the ground: with the ground at grid
    // level 2 it is -2, and the picture at index 2 is level 0.
    maps.firstLevel = -content::groundGridLevel(lot);
    for (std::uint32_t level = 0; level < nl; ++level) {
        Image picture{.width = nx * kTexelsPerTile, .height = ny * kTexelsPerTile};
        // Four bytes a texel: a floor of 64 by 64 tiles makes a 512 by 512 picture of 1048576
        // bytes for each storey.
        picture.pixels.assign(std::size_t(picture.width) * picture.height * 4, kFlatLightMap);
        const int index = builder.addImage(std::move(picture));
        maps.floorImages.push_back(index);
        // Read back from the scene by its index, since `picture` has been moved from.
        maps.incidenceImages.push_back(addIncidence(builder.scene.images[std::size_t(index)]));
    }
}

void LotSceneBuilder::log(const content::LotObject& object, const std::string& reason, const std::string& detail) {
    if (!logObjects) return;
    const SavedWords words = SavedWords::of(object.saved);
    std::ostringstream line;
    // The classic locale keeps digit grouping and decimal commas out of the ids and positions, so
    // the lines read the same on every machine.
    line.imbue(std::locale::classic());
    line << object.instance << ' ' << (object.type ? object.type->name : std::string("?")) << " (" << detail << ") at "
         << words.x << ' ' << words.y << " level " << words.storey << " dir " << words.direction << ": " << reason;
    stats.notes.push_back(line.str());
}

// Takes each hiding spot from the object's own space to the lot through `place`, then looks it up
// by doubled position and storey. A spot landing at (4.5, 7.02) becomes the key (9, 14, storey);
// one without a wall there is passed over. `wallSpots` must be filled and the object's instance
// placed before the call.
void LotSceneBuilder::tieToWalls(const Shown& shown) {
    const SavedWords words = SavedWords::of(shown.object->saved);
    const int storey = content::gridLevel(lot, words.storey);
    for (const std::array<float, 2>& spot : hidesWithWalls(short(words.flags), short(words.sides))) {
        std::array<float, 3> point{spot[0], spot[1], 0};
        shown.place.apply(point.data(), true);
        const std::optional<int> x = roundedDouble(point[0]);
        const std::optional<int> y = roundedDouble(point[1]);
        if (!x || !y) continue;
        auto wall = wallSpots.find({*x, *y, storey});
        if (wall == wallSpots.end()) continue;
        // `wallSpots` holds the lot's own wall numbers, so the offset is added to get the scene's.
        // `at` throws if the instance doesn't exist yet.
        builder.scene.instances.at(shown.instance).wallRecords.push_back(firstWallRecord + wall->second);
        ++stats.tiedToWalls;
    }
}

} // namespace lotscene

ObjectLighting outdoorLighting(const content::Lighting::State& state) {
    static constexpr std::array<const char*, 5> kLights{"sun", "fill1", "sky", "zoraFill1", "zoraFill2"};
    // Without a sky light the ambient is zero and the lights below keep their full colour.
    const content::Triple sky = state.skylight.value_or(content::Triple{});
    ObjectLighting lighting;
    lighting.ambient = sky;
    for (const std::string name : kLights) {
        auto found = state.lights.find(name);
        if (found == state.lights.end()) continue;
        const content::Lighting::Light& light = found->second;
        const auto& d = light.direction;
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(length > 0)) continue; // a direction that is no number points nowhere either
        ObjectLighting::Light made;
        made.direction = {d[0] / length, d[1] / length, d[2] / length};
        // The sky's share is taken off because the ambient already holds it: a channel of 0.9
        // under a sky of 0.3 at intensity 0.5 gives 0.3. The result isn't clamped, so a channel
        // darker than the sky comes out negative.
        for (std::size_t c = 0; c < 3; ++c)
            made.colour[c] = (light.color[c] - sky[c]) * light.intensity;
        made.sun = name == "sun";
        (name.starts_with("zora") ? lighting.zoraLights : lighting.lights).push_back(made);
    }
    return lighting;
}

std::optional<ObjectLighting> objectDaylight(const content::Lighting& lighting) {
    auto day = lighting.states.find("day");
    if (day == lighting.states.end()) return std::nullopt;
    return outdoorLighting(day->second);
}

LotSceneStats addLot(SceneBuilder& builder, const content::Lot& lot, const std::filesystem::path& lotFile,
                     bool logObjects, const lotscene::Makers& makers) {
    // Replaces whatever lighting the scene had, with none if the settings have no "day" state.
    builder.scene.lighting = objectDaylight(builder.assets.lighting);
    lotscene::LotSceneBuilder lotScene(builder, lot, lotFile, logObjects, makers);
    return lotScene.build();
}

LotSceneStats addLot(SceneBuilder& builder, const std::filesystem::path& lotFile, bool logObjects,
                     const lotscene::Makers& makers) {
    // The scene builder only refers to this lot, so it has to live until the build returns; the
    // stats hold counts and text and point to nothing in it.
    const content::Lot lot = content::loadLot(lotFile);
    return addLot(builder, lot, lotFile, logObjects, makers);
}

} // namespace wrn::scene
