/*
 * Turns an installed game and a neighborhood folder into a dressed scene: settings are read first,
 * then the scene is built, then decoration effects, sky, sea and ponds go on top. The order
 * matters, because the later steps work on the terrain, decoration list and lot footprints that
 * the scene build leaves in the builder and the stats. The day and night states travel together in
 * one NeighborhoodTimes, which is handed to the caller last. The width of ground around an entered
 * lot is worked out separately, from a property file and without a scene.
 */
#include "app/neighborhood/neighborhood_build.h"

#include "content/catalog/nhood_catalog.h"
#include "content/catalog/scripted_textures.h"
#include "content/install/installed_packs.h"
#include "content/settings/lighting.h"
#include "diag/log.h"
#include "formats/leading_number.h"
#include "formats/nhood/nhood_paint_rules.h"
#include "paths/whole_file.h"
#include "scene/nhood/neighborhood_decals.h"
#include "scene/nhood/neighborhood_scene.h"
#include "scene/skirt/ponds.h"
#include "scene/skirt/sea.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr float kDegreesToRadians = 3.1415927f / 180;
constexpr float kCentreTiles = 5; // ten world units a tile: the middle of the terrain is five times its size
constexpr const char* kOffsetKey = "ImposterZOffset=";

// Copies the file byte for byte, with no text decoding, and turns a failed read into an exception,
// so callers have no empty result to check for.
std::string readWhole(const fs::path& file) {
    const std::optional<std::vector<std::uint8_t>> bytes = wrn::paths::wholeFile(file);
    if (!bytes) throw std::runtime_error("can't read " + wrn::diag::utf8(file));
    return {bytes->begin(), bytes->end()};
}

// The light every time starts from: straight down, white, with the lighting's shadow and blob settings.
wrn::scene::NeighborhoodLight baseLight(const wrn::content::Lighting& lighting) {
    wrn::scene::NeighborhoodLight light;
    light.sunDirection = {0, 0, 1};
    light.lightColor = {1, 1, 1};
    light.shadowStrength = lighting.number("hmNHoodShadowStrength", 0.47f);
    light.blobWidth = lighting.number("hmBlobWidthModifier", 0.05f);
    light.blobHeight = lighting.number("hmBlobHeightModifier", 0.09f);
    return light;
}

// Both states start from the same base light, but they aren't equally important: a missing day
// state throws, while a night that comes back empty is passed on as empty.
NeighborhoodTimes readTimes(const std::vector<wrn::content::Product>& products) {
    const wrn::content::Lighting lighting = wrn::content::readLighting(products);
    const wrn::scene::NeighborhoodLight base = baseLight(lighting);
    NeighborhoodTimes times;
    std::optional<NeighborhoodTime> day =
        neighborhood_detail::neighborhoodTime(lighting, products, "neighbourhood", base);
    // A day state whose lookup image has zero width counts as missing too.
    if (!day || day->light.lookup.width == 0)
        throw std::runtime_error("the neighborhood light map image was not found");
    times.day = std::move(*day);
    times.night = neighborhood_detail::neighborhoodTime(lighting, products, "neighborhoodnight", base);
    return times;
}

// Whether the neighborhood's identity asks to be shown by night; by day when it can't be read.
bool asksForNight(const fs::path& folder) {
    try {
        // A version 5 record shows by day whatever value6 holds; a version 6 record with value6 of
        // 1 shows by night. No identity at all also means day.
        const std::optional<wrn::nhoodid::NeighborhoodId> identity = neighborhood_detail::readIdentity(folder);
        // Older records carry no such value; the reader's stand-in for them asks for nothing.
        return identity && identity->version >= 6 && identity->value6 != 0;
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: its identity can't be read, it shows by day: ") + error.what());
        return false;
    }
}

// Gives 0 without the file, and also when the file can't be opened, since the stream then yields
// no lines. A malformed number is not caught here and ends the build.
float imposterLift(const std::vector<wrn::content::Product>& products) {
    const std::optional<fs::path> file = wrn::content::newestDataFile(products, "Sys/Neighborhood.ini");
    if (!file) return 0;
    std::ifstream lines(*file);
    return neighborhood_detail::imposterZOffset(lines);
}

// The same seed gives the same sequence, so a seeded build can be repeated; without a seed the
// generator starts from one value of the system's random device.
std::mt19937 decalRandom(std::optional<std::uint32_t> seed) {
    if (seed) return std::mt19937(*seed);
    std::random_device device("/dev/urandom");
    return std::mt19937(device());
}

// Lays the ground decals of every decoration slot whose effect the effects know, and lists the effects to play.
void addDecorationEffects(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects,
                          wrn::scene::NeighborhoodSceneStats& stats, std::mt19937& random) {
    // Slots are looked up once per model and shared by every decoration that uses it. A model
    // without slots is remembered as well, as an empty list.
    std::map<std::string, std::vector<wrn::scene::EffectSlot>> slotsByModel;
    for (const wrn::scene::EffectDecoration& decoration : stats.effectDecorations) {
        auto slots = slotsByModel.find(decoration.model);
        if (slots == slotsByModel.end())
            slots =
                slotsByModel.emplace(decoration.model, wrn::scene::effectSlots(builder.assets, decoration.model)).first;
        const float turn = decoration.angle * kDegreesToRadians;
        const wrn::scene::Transform place = wrn::scene::Transform::at(decoration.x, decoration.y, decoration.z, turn);
        for (const wrn::scene::EffectSlot& slot : slots->second) {
            const wrn::effects::File* file = effects.with(slot.effect);
            // An unknown effect skips just this slot: it gets no decal, no entry in groundEffects
            // and no reserved models, and the remaining slots go on.
            if (!file) {
                WRN_WARN_ONCE("neighborhood: no effects file has " + slot.effect);
                continue;
            }
            // Works on a copy, because apply changes the point in place and the slot's own
            // position is needed again for the next decoration of the same model.
            std::array<float, 3> at = slot.position;
            place.apply(at.data(), true);
            wrn::scene::addGroundDecals(builder, *file, slot.effect, at, turn, 0, random);
            stats.groundEffects.push_back({slot.effect, at[0], at[1], at[2], turn});
            stats.effectModels.reserve(builder, *file, slot.effect);
        }
    }
}

} // namespace

wrn::scene::NeighborhoodSceneStats buildNeighborhood(wrn::scene::SceneBuilder& builder, const fs::path& installFolder,
                                                     const fs::path& neighborhoodFolder,
                                                     wrn::content::EffectsFiles& effects,
                                                     std::optional<std::uint32_t> seed, NeighborhoodTimes* times,
                                                     const fs::path& imposterCache) {
    // One product list serves all the readers below, so they agree on which packs are installed.
    const std::vector<wrn::content::Product> products = wrn::content::findProducts(installFolder);
    const std::optional<fs::path> rulesFile = wrn::content::newestDataFile(products, "Sys/NeighborhoodTerrain.ini");
    if (!rulesFile) throw std::runtime_error("NeighborhoodTerrain.ini was not found");
    const std::string rulesText = readWhole(*rulesFile);

    // Everything up to the addNeighborhood call only reads settings, so an exception from these
    // steps leaves the builder's scene as it was.
    NeighborhoodTimes read = readTimes(products);
    read.nightFlag = asksForNight(neighborhoodFolder);
    if (read.nightFlag && !read.night)
        WRN_WARN_ONCE("neighborhood: the lighting has no usable neighborhoodnight state, it shows by day");
    const wrn::scene::NeighborhoodLight light = read.shown().light;
    const float lift = imposterLift(products);

    const wrn::nhood::PaintRules rules = wrn::nhood::parsePaintRules(rulesText);
    const std::map<std::string, std::string> roads = wrn::content::neighborhoodRoadTextures(products);
    const wrn::content::NeighborhoodObjectTypes types = wrn::content::neighborhoodObjectTypes(products);
    wrn::scene::NeighborhoodSceneStats stats =
        wrn::scene::addNeighborhood(builder, neighborhoodFolder, rules, light, roads, lift, types, seed, imposterCache);
    // A terrain 128 tiles wide has its centre at 128 * 5 = 640 world units.
    const float centreX = float(stats.terrainSize[0]) * kCentreTiles;
    const float centreY = float(stats.terrainSize[1]) * kCentreTiles;
    // The camera aims at the ground in the middle of the terrain; the water level stands in only
    // when no painted terrain was built, not when the terrain is too small to sample.
    stats.cameraTargetHeight =
        builder.scene.paintedTerrain
            ? neighborhood_detail::terrainHeightAt(*builder.scene.paintedTerrain, centreX, centreY)
            : stats.waterLevel;

    // The decals get a generator of their own, started from the same seed that addNeighborhood
    // received.
    std::mt19937 random = decalRandom(seed);
    addDecorationEffects(builder, effects, stats, random);

    // Must come after addNeighborhood, which supplies the terrain and the footprints used here,
    // and before the times are moved out, because it fills in their sky faces.
    neighborhood_detail::dressScene(builder, effects, stats, read, neighborhoodFolder, !imposterCache.empty());
    // The caller's object is written only at this point, so a build that throws earlier leaves it
    // unchanged.
    if (times) *times = std::move(read);
    return stats;
}

namespace neighborhood_detail {

void dressScene(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects,
                const wrn::scene::NeighborhoodSceneStats& stats, NeighborhoodTimes& times, const fs::path& folder,
                bool withImposterCache) {
    // Both times get their faces, although one is shown now, because the caller may receive both.
    times.day.skyFaces = neighborhoodSky(builder, effects, false);
    if (times.night) times.night->skyFaces = neighborhoodSky(builder, effects, true);
    const NeighborhoodTime& shown = times.shown();
    std::optional<wrn::scene::PaintedTerrain>& terrain = builder.scene.paintedTerrain;
    // Any count other than six leaves the terrain's faces as they are, and the rest of the
    // dressing continues.
    if (terrain && shown.skyFaces.size() == 6) terrain->skyFaces = shown.skyFaces;
    // Set ahead of the early returns below, so a scene without terrain or sea still gets its
    // outdoor lighting.
    builder.scene.lighting = shown.outdoorLighting;
    // The ponds only ever come with a sea.
    if (!terrain || !builder.poolStyleSea) return;
    // When no sea is added, hasSea and seaLight stay untouched and the ponds are skipped as well.
    if (!wrn::scene::addNeighborhoodSea(builder, *terrain, times.nightFlag)) return;
    terrain->hasSea = true;
    terrain->seaLight = seaLight(times);
    if (builder.poolStylePonds)
        wrn::scene::addNeighborhoodPonds(builder, *terrain, stats.lotFootprints, folder, times.nightFlag,
                                         withImposterCache);
}

// Later lines overwrite earlier ones: "ImposterZOffset=1.5" followed by "ImposterZOffset=2" gives
// 2. The key must start the line exactly, so an indented line or one with a space before the
// equals sign is passed over.
float imposterZOffset(std::istream& lines) {
    float offset = 0;
    const std::string_view key = kOffsetKey;
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < key.size() || !line.starts_with(key)) continue;
        const std::string_view number = std::string_view(line).substr(key.size());
        // As std::stof reads it, but under the "C" rules whatever the process locale.
        std::size_t used = 0;
        // The first call tells whether there is a number at all; once there is, an empty result
        // from the second is reported as out of range. A bad line throws at once, even if a good
        // one follows.
        wrn::detail::strtofC(number, &used);
        if (used == 0) throw std::invalid_argument("stof");
        const std::optional<float> value = wrn::detail::stofC(number);
        if (!value) throw std::out_of_range("stof");
        offset = *value;
    }
    return offset;
}

// The default of 9 applies only when the property is absent. A value that is present is raised to
// at least 1, so "12" gives 12 while "0" and "-3" give 1.
int skirtMargin(const wrn::propset::Map& properties) {
    const auto found = properties.find("lotSkirtSizeIncrease");
    if (found == properties.end()) return kDefaultSkirtMargin;
    return std::max(wrn::detail::atoiC(found->second), 1);
}

float terrainHeightAt(const wrn::scene::PaintedTerrain& terrain, float x, float y) {
    const std::uint32_t columns = terrain.width;
    const std::uint32_t rows = terrain.height;
    // Two columns and two rows are the least that form a cell, and count - 2 below would wrap
    // around for fewer. The negated comparison also rejects a NaN cell size, and the size check
    // keeps the lookups inside the heights.
    if (columns < 2 || rows < 2 || !(terrain.cellSize > 0) ||
        terrain.heights.size() < std::size_t(columns) * std::size_t(rows))
        return 0;
    const float fx = x / terrain.cellSize;
    const float fy = y / terrain.cellSize;
    // Picks the cell's lower corner, at most count - 2 so that the corner after it exists. With 5
    // columns, f = 4 gives cell 3, and the fraction below becomes 1, which is the last column.
    // Clamping happens before the conversion because an out-of-range float can't be converted to
    // an integer safely.
    const auto cellOf = [](float f, std::uint32_t count) {
        const float lowest = std::floor(f);
        if (!(lowest > 0)) return std::size_t(0); // NaN too
        return std::size_t(std::min(lowest, float(count - 2)));
    };
    const std::size_t c = cellOf(fx, columns);
    const std::size_t r = cellOf(fy, rows);
    // Clamping the fractions makes a point beyond the terrain take the height at its edge instead
    // of extending the slope.
    const float u = std::clamp(fx - float(c), 0.0f, 1.0f);
    const float v = std::clamp(fy - float(r), 0.0f, 1.0f);
    const auto at = [&](std::size_t column, std::size_t row) { return terrain.heights[row * columns + column]; };
    const float h00 = at(c, r), h10 = at(c + 1, r), h01 = at(c, r + 1), h11 = at(c + 1, r + 1);
    // The cell is split along the diagonal from h00 to h11, and each half is a flat triangle. With
    // h00 = 0, h10 = 10, h11 = 30, u = 0.75 and v = 0.25 the height is 0.75 * 10 + 0.25 * 20 =
    // 12.5. On the diagonal both formulas agree, so there is no step.
    if (u >= v) return h00 + u * (h10 - h00) + v * (h11 - h10);
    return h00 + v * (h01 - h00) + u * (h11 - h01);
}

} // namespace neighborhood_detail

int lotSkirtMargin(const fs::path& installFolder) {
    const std::vector<wrn::content::Product> products = wrn::content::findProducts(installFolder);
    const std::optional<fs::path> file = wrn::content::newestDataFile(products, "Res/Config/globalProps.xml");
    // A missing file gives the default, but one that is found and can't be read throws from
    // readWhole.
    if (!file) return neighborhood_detail::kDefaultSkirtMargin;
    const std::string text = readWhole(*file);
    // The span only views the string's bytes, so text has to stay alive while they are parsed.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return neighborhood_detail::skirtMargin(wrn::propset::parse(std::span(bytes, text.size())));
}

} // namespace app
