/*
 * Turns a lot's shared base and one lighting state into finished light: gathering collects
 * settings, lamps and portals, and the heavy run then solves the rooms, builds the sun-shadow
 * grids, fills the light maps and adds bounce light. The run needs a gathered light, because each
 * pass reads what gathering or an earlier pass stored in it. The solve, the light-map fill and the
 * bounce step query the lot through callbacks that refer to the base without owning it, so the
 * light has to keep its base while they are in use. The small helpers answer those queries for one
 * tile, quarter or wall style, with fallbacks where the base has no entry.
 */
#include "app/lot_light/lot_light_passes.h"

#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "scene/bounce/lit_ground.h"
#include "scene/lighting/light_map_texels.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/lighting/lot_light_objects.h"
#include "scene/lot/lot_scene.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <utility>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kWidestStyle = 0xFFFF; // wider ids are no wall style and never block light
constexpr std::int16_t kLightsOnAbove = 99;    // percent
constexpr float kBounceFactor = 1.3f;
constexpr Colour kPlainGrey{0.5f, 0.5f, 0.5f};

// Counts nanoseconds before dividing, so fractions survive: 1,500,000 ns gives 1.5.
double millisecondsSince(Clock::time_point start) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) /
           1e6;
}

void info(const std::string& text) { wrn::diag::write(wrn::diag::Level::info, text); }

// The room of a quarter tile as the lot solve and bounce light number quarters, which run the other way round.
std::int16_t quarterRoom(const LotLightBase& base, int level, int x, int y, int quarter) {
    // Quarters 0, 1, 2, 3 become 3, 2, 1, 0; a number outside that range is read as map quarter 3,
    // the same as quarter 0.
    const int mapQuarter = quarter >= 0 && quarter <= 3 ? 3 - quarter : 3;
    const auto room = static_cast<std::int16_t>(base.roomMap->quarterRoom(level, x, y, mapQuarter));
    // Negative room numbers become 0, so callers can test for outdoors with a plain comparison to
    // 0.
    return room < 0 ? std::int16_t(0) : room;
}

// The last room number plus one, not the number of entries, so that numbering with gaps still
// fits: rooms 0, 1 and 5 give 6.
std::int32_t roomCount(const wrn::sim::RoomMap& map) { return map.rooms.empty() ? 0 : map.rooms.rbegin()->first + 1; }

// What the cache answered when the base was made: the base is read on several threads at once.
std::optional<Colour> coveringColour(const LotLightBase& base, bool floor, const std::string& name) {
    const auto found = base.coveringColours.find({floor, name});
    if (found == base.coveringColours.end()) return std::nullopt;
    return found->second;
}

// The tile shows the drawn ground, with no floor over any quarter of it on the ground storey.
bool openGroundAt(const LotLightBase& base, int x, int y) {
    const int width = base.shadowInputs.width;
    const int height = base.shadowInputs.height;
    // The per-tile list is used only if its size matches the shadow inputs' width times height;
    // otherwise, and for tiles outside that area, the floor grid is asked instead.
    const bool listed = base.openGround.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (listed && x >= 0 && y >= 0 && x < width && y < height)
        return base.openGround[static_cast<std::size_t>(y) * width + x] != 0;
    const auto floors = base.lot.grids.find(kFloorGrid);
    if (floors == base.lot.grids.end()) return true;
    // The lot's full grids need the ground storey's own index, which is not assumed to be 0.
    const int storey = wrn::content::groundGridLevel(base.lot);
    for (std::size_t quarter = 0; quarter < 4; ++quarter)
        if (floors->second.i16(storey, x, y, quarter) != 0) return false;
    return true;
}

std::optional<Colour> terrainColourAt(const LotLightBase& base, int x, int y) {
    const int width = base.terrainColoursWidth;
    // x is held to the width because a larger one would land in the next row: with width 10, tile
    // (10, 0) has index 10, which belongs to (0, 1). A y past the end is caught by the size test
    // below, and such tiles get the average terrain colour.
    if (width > 0 && x >= 0 && y >= 0 && x < width) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
        if (at < base.terrainColours.size()) return base.terrainColours[at];
    }
    return base.terrainColour;
}

// What full outdoor strength adds to flat ground, where a byte of 127.5 is 1.
Colour fullSunAdds(const wrn::scene::lotlighting::Settings& settings) {
    // Both calls use a normal pointing straight up and differ only in strength, 1 against 0, so
    // subtracting them leaves the sun's share without what is added at zero strength. Bytes 191
    // and 64 give 127 * 2 / 255, about 0.996.
    const wrn::scene::walllight::Pixel lit = wrn::scene::lightmaptexels::outdoorAdd(settings.outdoor, {0, 0, 1}, 1);
    const wrn::scene::walllight::Pixel dark = wrn::scene::lightmaptexels::outdoorAdd(settings.outdoor, {0, 0, 1}, 0);
    const auto channel = [](std::uint8_t a, std::uint8_t b) { return (float(a) - float(b)) * 2 / 255; };
    return {channel(lit.r, dark.r), channel(lit.g, dark.g), channel(lit.b, dark.b)};
}

void addBounceLight(LotLight& light, const wrn::scene::Scene& target) {
    const Clock::time_point start = Clock::now();
    light.litGround =
        std::make_shared<wrn::scene::LitGround>(wrn::scene::litground::build(target, lotBounceInputs(light)));
    info(fmt::format("lot light: bounce light in {:.1f} ms", millisecondsSince(start)));
}

// Takes the first outdoor light as the sun; a state without outdoor lights gets one straight
// overhead, so the shadow grids still have a direction to work with.
std::array<float, 3> sunDirection(const wrn::scene::lotlighting::Settings& settings) {
    if (settings.outdoor.lights.empty()) return {0, 0, 1};
    return settings.outdoor.lights.front().direction;
}

} // namespace

wrn::scene::lotlighting::Inputs lotSolveInputs(const LotLight& light, const LotLightOptions& options) {
    const LotLightBase& base = *light.base;
    wrn::scene::lotlighting::Inputs inputs;
    inputs.lot = &base.groundLot;
    inputs.lights = light.lamps;
    // With portal lighting off the list stays empty, so the solve sees no windows or doors while
    // the light itself keeps them.
    if (options.portalLighting) inputs.portals = light.portals;
    inputs.wallFilter = [&base](std::uint32_t style) { return wallBlocksLight(base, style); };
    inputs.quarterRoom = [&base](int level, int x, int y, int quarter) {
        return quarterRoom(base, level, x, y, quarter);
    };
    inputs.roomAt = base.roomAt;
    inputs.patternColor = [&base](bool floor, const std::string& name) { return coveringColour(base, floor, name); };
    inputs.roomCount = roomCount(*base.roomMap);
    return inputs;
}

bool wallBlocksLight(const LotLightBase& base, std::uint32_t style) {
    // A style blocks unless it is listed as passing light, so an unknown style up to 0xFFFF
    // blocks, while 0x10000 doesn't, listed or not.
    return style <= kWidestStyle && !base.lightPassingStyles.contains(style);
}

std::optional<Colour> bounceFloorColour(const LotLightBase& base, int level, int x, int y, int quarter) {
    const auto floors = base.lot.grids.find(kFloorGrid);
    // Levels here count from the ground storey but the full lot's grids don't: if the ground sits
    // at grid level 1, level 0 reads storey 1.
    const int storey = level + wrn::content::groundGridLevel(base.lot);
    // Id 0 means no floor, and so do a missing grid and a quarter outside 0..3. The signed grid
    // value is turned back into an unsigned id, so a stored -1 looks up pattern 65535. The quarter
    // indexes the floor grid as it stands; only the room lookup reverses it.
    const auto id =
        floors == base.lot.grids.end() || quarter < 0 || quarter > 3
            ? std::uint16_t(0)
            : static_cast<std::uint16_t>(floors->second.i16(storey, x, y, static_cast<std::size_t>(quarter)));
    const auto pattern = id == 0 ? base.lot.floorPatterns.end() : base.lot.floorPatterns.find(id);
    // A known pattern tries the colour by name first, then the cache's colour, then plain grey, so
    // a real floor always has some colour. An id without a pattern falls through to the terrain
    // test below.
    if (pattern != base.lot.floorPatterns.end()) {
        const auto known = base.floorColours.find(pattern->second.name);
        if (known != base.floorColours.end()) return known->second;
        return coveringColour(base, true, pattern->second.name).value_or(kPlainGrey);
    }
    // Bare terrain counts only outdoors on the ground storey. A floorless quarter inside a room or
    // on another storey gives nothing, and without an average terrain colour the per-tile colours
    // aren't consulted either.
    if (level != 0 || !base.terrainColour || quarterRoom(base, level, x, y, quarter) != 0) return std::nullopt;
    return terrainColourAt(base, x, y);
}

wrn::scene::litground::Inputs lotBounceInputs(const LotLight& light) {
    const LotLightBase& base = *light.base;
    wrn::scene::litground::Inputs inputs;
    inputs.cornerHeight = [&base](int level, int x, int y) {
        // The arguments change order here, from level first to level last. Without a corner
        // function the ground is taken as flat at height 0.
        return base.shadowInputs.corner ? base.shadowInputs.corner(x, y, level) : 0.0f;
    };
    inputs.coveringColour = [&base](const std::string& material) -> std::optional<Colour> {
        const auto known = base.wallColours.find(material);
        // An unknown wall material gives grey and never an empty result, unlike the floor colour
        // below, which is empty where there is no floor.
        return known == base.wallColours.end() ? kPlainGrey : known->second;
    };
    inputs.isOutdoor = [&base](int level, int x, int y, int quarter) {
        return quarterRoom(base, level, x, y, quarter) == 0;
    };
    inputs.roomAt = [&base](int level, int x, int y, int quarter) {
        return static_cast<int>(quarterRoom(base, level, x, y, quarter));
    };
    inputs.floorColour = [&base](int level, int x, int y, int quarter) {
        return bounceFloorColour(base, level, x, y, quarter);
    };
    inputs.sunLight = fullSunAdds(light.settings);
    inputs.indoorTint = light.settings.roomSamples.roomSaturation;
    inputs.baseLevel = wrn::content::groundGridLevel(base.lot);
    inputs.rendererFactor = kBounceFactor;
    return inputs;
}

std::shared_ptr<LotLight> gatherLotLight(wrn::scene::Assets& assets, std::shared_ptr<LotLightBase> base,
                                         const std::string& stateName, const LampLevel& lampLevel,
                                         const RoomPercent& roomPercent) {
    if (!base) return nullptr;
    auto light = std::make_shared<LotLight>();
    const wrn::content::Lighting& lighting = assets.lighting;
    // Also stores the resolved state name in the light; the settings and the skybox below are
    // looked up by that name and not by the one asked for.
    const wrn::content::Lighting::State* state = wrn::content::findState(lighting, stateName, &light->stateName);
    if (!state) return nullptr;
    std::optional<wrn::scene::lotlighting::Settings> settings =
        wrn::scene::lotlighting::settingsFor(lighting, light->stateName);
    if (!settings) return nullptr;
    light->settings = std::move(*settings);

    wrn::scene::lotlightobjects::Queries queries;
    queries.roomAt = base->roomAt;
    queries.lightLevel = lampLevel ? lampLevel : [](std::uint32_t) { return 0.0f; };
    // Only a room above 99 percent counts as lit: 100 turns its lights on, 99 leaves them off.
    queries.roomLightsOn = [&](short room) {
        const std::int16_t percent = roomPercent ? roomPercent(room) : base->description.roomLightPercent(room);
        return percent > kLightsOnAbove;
    };
    wrn::scene::lotlightobjects::Found found =
        wrn::scene::lotlightobjects::gather(assets, base->groundLot, base->lotPath, *state, queries);
    light->lamps = std::move(found.lamps);
    light->portals = std::move(found.portals);
    light->lampLights = std::move(found.lampLights);

    light->outdoor = wrn::scene::outdoorLighting(*state);
    light->outdoor.tint = state->environment;
    light->environment = state->environment;
    light->environmentFaces = assets.textureFaces(wrn::content::lotSkybox(wrn::content::stateTime(light->stateName)));
    light->sunTransitionZone = lighting.number("hmSunLightTransitionZone", 1);
    light->lightRangeCutoff = lighting.number("lightRangeCutoff", wrn::scene::objectlights::kDefaultThreshold);
    // Moved last on purpose: the room query above captures this parameter by reference and the
    // gathering reads through it, so an earlier move would leave them a null pointer.
    light->base = std::move(base);
    return light;
}

void workOutLotLight(LotLight& light, wrn::scene::Scene& target) {
    const Clock::time_point start = Clock::now();
    const LotLightBase& base = *light.base;
    // Read once, so that the solve and the shadow steps of one run follow the same switches even
    // if they are changed meanwhile.
    const LotLightOptions options = lotLightOptions();
    light.result = wrn::scene::lotlighting::compute(lotSolveInputs(light, options), light.settings);
    // An incomplete result is only reported; the steps below still use it.
    if (!light.result.complete)
        wrn::diag::write(wrn::diag::Level::warning, "lot light: a pass stopped at its safety limit");

    const std::array<float, 3> sun = sunDirection(light.settings);
    // A grid object is made in both cases, so the width test further down can always read through
    // the pointer; with shadows off it is simply empty.
    light.sunGrid =
        options.heightMapShadows
            ? std::make_shared<const wrn::scene::lotshadow::Grid>(wrn::scene::lotshadow::build(base.shadowInputs, sun))
            : std::make_shared<const wrn::scene::lotshadow::Grid>();
    // The ring around the lot is worth building only when the target has a ground map to receive
    // it; otherwise the light's ring grid is left as it was.
    if (options.heightMapShadows && target.lightMaps && target.lightMaps->groundImage >= 0) {
        const std::int32_t margin =
            wrn::scene::lotlighting::aroundMargin(base.shadowInputs.width, base.shadowInputs.height);
        light.aroundGrid = wrn::scene::lotshadow::build(wrn::scene::lotshadow::around(base.shadowInputs, margin), sun);
    }

    // Made after both grids, since it takes the sun grid's address as it is now; made earlier, it
    // would hold a null or replaced grid.
    const wrn::scene::lotlightmaps::Sunlight sunlight = lotSunlight(light);
    wrn::scene::lotlightmaps::fill(target, light.result, light.settings,
                                   light.sunGrid->width > 0 ? &sunlight : nullptr);
    // Bounce light is built from the target scene, so it has to follow the fill that writes the
    // light maps there.
    if (wrn::scene::litground::on()) addBounceLight(light, target);

    // Set once the solve, grids, light maps and bounce light are all in place, so a true value
    // means they can be read.
    light.done = true;
    info(fmt::format("lot light ({}): {} lamps, {} windows and doors, {} rooms in {:.1f} ms", light.stateName,
                     light.lamps.size(), light.portals.size(), light.result.rooms.size(), millisecondsSince(start)));
}

void workOutLotLight(LotLight& light) {
    // Works on a copy, because the base's scene is shared by other relights and must stay
    // unfilled.
    light.scene = light.base->lightMapScene;
    workOutLotLight(light, light.scene);
}

wrn::scene::lotlightmaps::Sunlight lotSunlight(const LotLight& light) {
    const LotLightBase& base = *light.base;
    // The grid pointer is null until the passes have built the sun grid, and goes stale if the
    // light is worked out again. The ring's pointer is always set, even when that grid was never
    // built.
    return {.grid = light.sunGrid.get(),
            .inputs = &base.shadowInputs,
            .fade = light.sunTransitionZone,
            .bareGround = [&base](int x, int y) { return openGroundAt(base, x, y); },
            .normalAt = [&base](float x, float y) { return base.groundNormals.at(x, y); },
            .aroundGrid = &light.aroundGrid};
}

const std::string& lotLightState(const LotLight& light) { return light.stateName; }

const std::array<float, 3>& lotLightEnvironment(const LotLight& light) { return light.environment; }

} // namespace app
