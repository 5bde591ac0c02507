#pragma once

#include "app/lot_light/lot_light_base.h"
#include "scene/assets/assets.h"
#include "scene/bounce/lit_ground.h"
#include "scene/lighting/floor_light.h"
#include "scene/lighting/lit_ground.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/lighting/lot_lighting.h"
#include "scene/lighting/lot_lighting_settings.h"
#include "scene/lighting/object_lighting.h"
#include "scene/lighting/object_lights.h"
#include "scene/lighting/portal_records.h"
#include "scene/model/image.h"
#include "scene/model/scene.h"
#include "scene/shadows/lot_shadow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One lighting state's light of a lot: gathered quickly on the asking thread, then worked out once by the heavy
// passes, then only read.
struct LotLight {
    std::shared_ptr<LotLightBase> base{};
    std::string stateName{}; // as the lighting configuration resolved it
    wrn::scene::lotlighting::Settings settings{};
    std::vector<wrn::scene::LightSource> lamps{};
    std::vector<wrn::scene::portalrecords::Built> portals{}; // windows and doors
    std::vector<wrn::scene::objectlights::LampLight> lampLights{};
    wrn::scene::ObjectLighting outdoor{}; // its tint is the state's environment colour
    std::vector<wrn::scene::Image> environmentFaces{};
    std::array<float, 3> environment{1, 1, 1};
    float sunTransitionZone = 1;
    float lightRangeCutoff = wrn::scene::objectlights::kDefaultThreshold;
    wrn::scene::lotlighting::Result result{};
    std::shared_ptr<const wrn::scene::lotshadow::Grid> sunGrid{}; // an empty grid with height-map shadows off
    wrn::scene::lotshadow::Grid aroundGrid{};                     // the ring of ground around the lot
    wrn::scene::Scene scene{};                                    // the job's own light-map scene
    std::shared_ptr<wrn::scene::LitGround> litGround{};           // empty with bounce light off
    bool done = false;                                            // the passes have run
};

using LampLevel = std::function<float(std::uint32_t objectId)>;
using RoomPercent = std::function<std::int16_t(std::int16_t room)>;

// Empty for an empty base, a state the lighting doesn't know or one without lot-lighting settings. Without a lamp
// level every lamp is dark; without room percents the lot's description gives them.
std::shared_ptr<LotLight> gatherLotLight(wrn::scene::Assets& assets, std::shared_ptr<LotLightBase> base,
                                         const std::string& stateName, const LampLevel& lampLevel,
                                         const RoomPercent& roomPercent);

// The heavy passes into `target`'s light maps: the solve, the sun-shadow grids, the light maps and bounce light.
void workOutLotLight(LotLight& light, wrn::scene::Scene& target);
// The same into the light's own copy of its base's light-map scene; for a background task.
void workOutLotLight(LotLight& light);

// The inputs the passes hand the solve, the light maps' sunlight (pointing into the light and its base, which must
// outlive it) and bounce light, as `workOutLotLight` makes them.
wrn::scene::lotlighting::Inputs lotSolveInputs(const LotLight& light, const LotLightOptions& options);
wrn::scene::lotlightmaps::Sunlight lotSunlight(const LotLight& light);
wrn::scene::litground::Inputs lotBounceInputs(const LotLight& light);

// What the passes ask of the base for one wall style and one quarter tile: whether the style stops light, and the
// colour bounce light takes from the floor there (the terrain's outdoors on the ground storey; none without floor).
bool wallBlocksLight(const LotLightBase& base, std::uint32_t style);
std::optional<Colour> bounceFloorColour(const LotLightBase& base, int level, int x, int y, int quarter);

const std::string& lotLightState(const LotLight& light);
const std::array<float, 3>& lotLightEnvironment(const LotLight& light);

} // namespace app
