/*
 * Lights a scene in one pass on the calling thread: it makes the lot's base, gathers and works out
 * the light of one named state, and writes the result into the scene. The steps build on each
 * other: the room query has to be installed before shadow kinds are resolved, because that step
 * asks it whether an object stands outdoors. The objects' bounce light comes last and goes into a
 * copy of the lit ground.
 */
#include "app/lot_light/light_lot.h"

#include "app/lot_light/lot_light_passes.h"
#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "scene/bounce/object_bounce.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/lighting/object_lights.h"
#include "scene/lighting/object_sun.h"
#include "scene/shadows/object_shadow_kinds.h"
#include "scene/shadows/object_shadow_picture.h"
#include "scene/shadows/zora_shadows.h"

#include <fmt/format.h>

#include <chrono>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

void installQueries(wrn::scene::Scene& scene, const LotLight& light) {
    const LotLightBase& base = *light.base;
    scene.thingSun = wrn::scene::objectsun::thingSun(light.sunGrid, light.sunTransitionZone);
    scene.thingLights =
        wrn::scene::objectlights::thingLights(light.result.rooms, light.outdoor, light.result.portalLights,
                                              light.lampLights, light.lightRangeCutoff, base.roomAt);
    scene.roomAt = base.roomAt;
}

// The scene is in lot space, so the sun needs no turning; the settings hold the state's projective shadow strength.
void setShadowLight(wrn::scene::Scene& scene, const LotLight& light) {
    scene.sunShadow = wrn::scene::Scene::SunShadow{
        .direction = light.settings.daylight.sunDirection,
        .shade = wrn::scene::zorahadows::shade(light.settings.daylight, light.settings.shadowStrength)};
}

// Needs scene.roomAt, which installQueries sets. Instances with object id 0 keep the shadow kind
// they already have.
void resolveShadowKinds(wrn::scene::Scene& scene, int groundLevel) {
    for (wrn::scene::Instance& instance : scene.instances) {
        if (instance.objectId == 0) continue;
        // Storeys count from the ground here: with groundLevel 1, an instance on level 2 is handed
        // over as storey 1.
        const int storey =
            wrn::scene::objectlights::lightStorey(scene.heightAt, instance.transform, instance.level - groundLevel);
        // Room 0 means outdoors, and the base's query also answers 0 where the map has no valid
        // room. Without a query the object counts as indoors.
        const bool outdoors =
            scene.roomAt && scene.roomAt(storey, instance.transform.m[3], instance.transform.m[7]) == 0;
        const wrn::scene::objectshadow::Facts& facts = instance.shadowFacts;
        instance.shadowKind =
            wrn::scene::objectshadow::resolved(wrn::scene::objectshadow::requested(facts), outdoors, facts);
    }
}

void addObjectsBounce(wrn::scene::Scene& scene) {
    const Clock::time_point start = Clock::now();
    // The ground is copied, changed and swapped in, so whoever still holds the old pointer keeps
    // an unchanged one. The caller has checked that there is a lit ground.
    auto ground = std::make_shared<wrn::scene::LitGround>(*scene.litGround);
    wrn::scene::litground::addObjects(*ground, scene, wrn::scene::Transform{});
    scene.litGround = std::move(ground);
    const double ms =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) / 1e6;
    wrn::diag::write(wrn::diag::Level::info, fmt::format("lot light: objects' bounce light in {:.1f} ms", ms));
}

} // namespace

std::shared_ptr<LotLightBase> lightLot(wrn::scene::Assets& assets, wrn::scene::Scene& scene,
                                       const wrn::content::Lot& lot, const std::filesystem::path& lotPath,
                                       const std::string& stateName, bool skirtLamps) {
    // Has to come before the base is made, since the base takes its own copy of the scene's light
    // maps.
    if (skirtLamps) wrn::scene::lotlightmaps::addSkirtLamps(scene);
    std::shared_ptr<LotLightBase> base = makeLotLightBase(assets, scene, lot, lotPath, nullptr);
    const std::shared_ptr<LotLight> light = gatherLotLight(assets, base, stateName, {}, {});
    // None of the light below has been written yet, so the scene keeps the lighting it came with.
    if (!light) return nullptr;
    workOutLotLight(*light, scene);
    scene.litGround = light->litGround;
    scene.lighting = light->outdoor;
    if (!light->environmentFaces.empty()) scene.skybox = light->environmentFaces;
    wrn::scene::objectsun::shade(scene, *light->sunGrid, light->sunTransitionZone);
    // The object lights and the shadow kinds share this level, so both count storeys from the same
    // ground.
    const int groundLevel = wrn::content::groundGridLevel(lot);
    wrn::scene::objectlights::light(scene, light->result.rooms, light->outdoor, light->result.portalLights,
                                    light->lampLights, light->lightRangeCutoff, base->roomAt, groundLevel);
    installQueries(scene, *light);
    setShadowLight(scene, *light);
    resolveShadowKinds(scene, groundLevel);
    scene.shadowLayout = std::make_shared<const wrn::scene::objectshadow::Layout>(
        wrn::scene::objectshadow::layout(scene, light->settings.daylight.sunDirection, wrn::scene::Transform{}));
    if (scene.litGround) addObjectsBounce(scene);
    return base;
}

} // namespace app
