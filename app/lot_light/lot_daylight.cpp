/*
 * Runs the relight cycle of a lot in play. Each update takes finished bounce light, moves the fade
 * on, and then either leaves a running relight alone or looks for a reason to start one. A reason
 * leads to gathering here, working out in a task, and put, which writes the scene, informs the
 * renderer and starts a new fade from 0. The tasks hold their inputs through shared pointers and
 * leave their results in a shared answer, so the members change only in calls on the main thread.
 */
#include "app/lot_light/lot_daylight.h"

#include "app/live_lot/lot_life.h"
#include "app/lot_light/put_lot_light.h"
#include "content/settings/lighting.h"
#include "diag/log.h"
#include "scene/bounce/lit_ground.h"
#include "scene/bounce/object_bounce.h"
#include "sim/core/sim_globals.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
using wrn::scene::Image;
using wrn::scene::ObjectLighting;
using wrn::scene::Scene;

double millisecondsSince(Clock::time_point start) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) /
           1e6;
}

void relightFailed(const std::exception& error) {
    wrn::diag::error(fmt::format("lot light: lighting the lot again failed: {}", error.what()));
}

void bounceFailed(const std::exception& error) {
    wrn::diag::error(fmt::format("lot light: filling the objects' bounce light failed: {}", error.what()));
}

// Scales the colours only; the number and order of the lights stay, even at share 0.
std::vector<ObjectLighting::Light> dimmed(const std::vector<ObjectLighting::Light>& lights, float share) {
    std::vector<ObjectLighting::Light> out = lights;
    for (ObjectLighting::Light& light : out)
        for (float& channel : light.colour)
            channel *= share;
    return out;
}

std::vector<ObjectLighting::Light> joined(std::vector<ObjectLighting::Light> first,
                                          const std::vector<ObjectLighting::Light>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Colour mix(const Colour& from, const Colour& to, float t) {
    return {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t, from[2] + (to[2] - from[2]) * t};
}

const wrn::sim::World* runningWorld(const LotLife* life) {
    return life && life->simulation ? &life->simulation->world() : nullptr;
}

// A lamp's level as the running world has it: dark without a live object.
float liveLampLevel(const wrn::sim::World* world, std::uint32_t id) {
    // An id above 0x7FFF would turn negative in the 16-bit cast below (0x8000 becomes -32768) and
    // ask for another object.
    if (!world || id > LotDaylight::kHighestObjectId) return 0;
    const wrn::sim::SimObject* object = world->find(static_cast<std::int16_t>(id));
    return object ? object->lightLevel : 0.0f;
}

// Seasons, overcast and vacation are held off and portals on, so the part of day alone picks the
// state. The caller ignores an empty name and stays with the present state.
std::string partOfDayState(const wrn::content::Lighting& lighting, std::int32_t partOfDay) {
    wrn::content::LightingConditions conditions;
    conditions.seasons = false;
    conditions.overcast = false;
    conditions.vacation = false;
    conditions.portals = true;
    return wrn::content::lotLightingState(lighting, partOfDay, conditions);
}

} // namespace

// A future from std::async with this policy waits in its destructor, so dropping a task that still
// runs blocks until it ends.
TaskStarter ownThreadTasks() {
    return [](std::function<void()> work) { return std::async(std::launch::async, std::move(work)); };
}

// At fade 0.25 a first light's channel of 0.8 shows as 0.6 and a second light's 0.4 as 0.1. The
// lists are joined, not paired, so 3 lights fading to 4 give 7 during the fade.
ObjectLighting blendLighting(const ObjectLighting& from, const ObjectLighting& to, float fade) {
    ObjectLighting shown;
    shown.ambient = mix(from.ambient, to.ambient, fade);
    shown.tint = mix(from.tint, to.tint, fade);
    shown.lights = joined(dimmed(from.lights, 1 - fade), dimmed(to.lights, fade));
    shown.zoraLights = joined(dimmed(from.zoraLights, 1 - fade), dimmed(to.zoraLights, fade));
    return shown;
}

std::optional<Image> blendImage(const Image& from, const Image& to, double fade) {
    if (from.width != to.width || from.height != to.height || from.pixels.size() != to.pixels.size())
        return std::nullopt;
    // The clamp keeps w within 0 to 256, so the unsigned 256 - w can't wrap. At fade 0.5 w is 128,
    // and bytes 10 and 21 give (1280 + 2688 + 128) / 256 = 16.
    const auto w = static_cast<std::uint32_t>(static_cast<float>(std::clamp(fade, 0.0, 1.0)) * 256.0f + 0.5f);
    Image blended = to;
    for (std::size_t i = 0; i < blended.pixels.size(); ++i)
        blended.pixels[i] = static_cast<std::uint8_t>(((256 - w) * from.pixels[i] + w * to.pixels[i] + 128) / 256);
    return blended;
}

// The new switches are stored before the relight is asked for, so the gathering that follows reads
// them. Equal options return early and cost no relight.
void setLotLightOptions(const LotLightOptions& options, LotDaylight* shown) {
    const LotLightOptions now = lotLightOptions();
    if (now.heightMapShadows == options.heightMapShadows && now.portalLighting == options.portalLighting) return;
    setLotLightOptions(options);
    if (shown) shown->relightAsked = true;
}

// Both imposter colours start equal and fade starts at 1, so nothing fades until the first put. As
// no lamp levels are known yet, the first update starts a gathering.
LotDaylight::LotDaylight(std::shared_ptr<LotLightBase> base, std::string stateName, Colour imposterLight,
                         wrn::scene::Transform lotTransform, TaskStarter startTask)
    : base(std::move(base)), stateName(std::move(stateName)), lotTransform(lotTransform),
      imposterLightFrom(imposterLight), imposterLightTo(imposterLight), startTask_(std::move(startTask)) {}

// A running relight is waited for here, whatever kind of future the starter handed out.
LotDaylight::~LotDaylight() {
    if (relight.running()) relight.done.wait();
}

// The answer is shared between the task and the caller and is written before the future becomes
// ready. If the work throws, the answer stays default-made and take() throws instead of returning
// it.
template <class T> BackgroundTask<T> LotDaylight::start(std::function<T()> work) {
    BackgroundTask<T> task;
    task.answer = std::make_shared<T>();
    task.done = startTask_([answer = task.answer, work = std::move(work)] { *answer = work(); });
    return task;
}

void LotDaylight::update(double seconds, std::span<const std::int16_t> globals, wrn::scene::Assets& assets,
                         Scene& scene, wrn::render::IRenderer& renderer, LotLife* life) {
    if (!base) return;
    // Taking the finished bounce first frees its slot, so one that was put off can start in the
    // same frame.
    takeObjectBounce(scene);
    if (bounceAgain) startObjectBounce(scene);
    if (fade < 1) advanceFade(seconds, scene, renderer);
    if (relight.running()) {
        // Changes made during a relight aren't lost: the lamp levels, part of day, room stamp and
        // relightAsked stay as they were and are compared once this relight has been taken.
        if (!relight.ready()) return;
        takeRelight(scene, renderer, life);
    }
    std::optional<std::string> candidate;
    if (!somethingChanged(globals, assets, life, candidate)) return;
    gatherAndStart(assets, candidate ? *candidate : stateName, life);
}

void LotDaylight::advanceFade(double seconds, Scene& scene, wrn::render::IRenderer& renderer) {
    // With a 2.8 second fade, 0.28 seconds move it on by 0.1. A length of 0 ends the fade at once,
    // without dividing by it.
    const double t = fadeSeconds > 0 ? fade + seconds / fadeSeconds : 1;
    ObjectLighting shown;
    if (fadeSeconds > 0 && t < 1) {
        fade = t;
        shown = blendLighting(fromLighting, toLighting, static_cast<float>(t));
    } else {
        fade = 1;
        shown = toLighting;
    }
    scene.lighting = shown;
    renderer.setObjectLighting(shown);
    renderer.setLightMapFade(static_cast<float>(fade));
    renderer.setImposterLight(mix(imposterLightFrom, imposterLightTo, static_cast<float>(fade)));
    // The start pictures are needed only while a fade can still be interrupted, so they are
    // released at its end.
    if (fade >= 1) fadeFrom.clear();
}

// take() waits when the task hasn't finished, which settle relies on. An error from the task or
// from put is logged and goes no further.
void LotDaylight::takeRelight(Scene& scene, wrn::render::IRenderer& renderer, LotLife* life) {
    try {
        const std::shared_ptr<LotLight> light = relight.take();
        if (light) put(*light, scene, renderer, life);
    } catch (const std::exception& error) {
        relightFailed(error);
    }
}

// Has side effects: the part of day and the room-light stamp are recorded as they are read, so
// each change is reported once and the caller has to act on it.
bool LotDaylight::somethingChanged(std::span<const std::int16_t> globals, wrn::scene::Assets& assets,
                                   const LotLife* life, std::optional<std::string>& candidate) {
    const wrn::sim::World* world = runningWorld(life);
    bool lampsChanged = !lampLevelsKnown;
    // Only lamps that the last gathering asked about are compared; a lamp whose object is gone
    // reads 0 and so counts as changed if it was lit.
    for (const auto& [id, level] : lampLevels)
        lampsChanged = lampsChanged || liveLampLevel(world, id) != level;
    constexpr std::size_t kPartOfDay = wrn::sim::global::kTimeOfDay;
    if (globals.size() > kPartOfDay && globals[kPartOfDay] != lastPartOfDay) {
        lastPartOfDay = globals[kPartOfDay];
        std::string state = partOfDayState(assets.lighting, lastPartOfDay);
        if (!state.empty() && state != stateName) candidate = std::move(state);
    }
    const std::uint64_t oldStamp = roomLightStamp;
    roomLightStamp = world ? world->roomLightVersion : 0;
    return candidate || lampsChanged || oldStamp != roomLightStamp || relightAsked;
}

void LotDaylight::gatherAndStart(wrn::scene::Assets& assets, const std::string& candidate, LotLife* life) {
    // Cleared before gathering, so a gathering that fails isn't tried again every frame.
    relightAsked = false;
    lampLevels.clear();
    lampLevelsKnown = true;
    const wrn::sim::World* world = runningWorld(life);
    // Records each level as it is handed out; somethingChanged later compares these very values
    // with the running world.
    const LampLevel lampLevel = [this, world](std::uint32_t id) {
        const float level = liveLampLevel(world, id);
        lampLevels.emplace_back(id, level);
        return level;
    };
    RoomPercent roomPercent{};
    if (world) roomPercent = [world](std::int16_t room) { return world->roomLightPercent(room); };
    std::shared_ptr<LotLight> light;
    try {
        light = gatherLotLight(assets, base, candidate, lampLevel, roomPercent);
    } catch (const std::exception& error) {
        wrn::diag::error(fmt::format("lot light: reading the lot's lights for {} failed: {}", candidate, error.what()));
    }
    if (!light) {
        // The name is taken over even without light, so the next relight asks for this state and
        // not for the earlier one.
        stateName = candidate;
        return;
    }
    stateName = lotLightState(*light);
    // An override from lotChanged serves one relight; the ones after it fade over kFadeSeconds
    // again.
    nextFadeSeconds = fadeOverride.value_or(kFadeSeconds);
    fadeOverride.reset();
    relight = start<std::shared_ptr<LotLight>>([light] {
        workOutLotLight(*light);
        return light;
    });
}

void LotDaylight::put(LotLight& light, Scene& scene, wrn::render::IRenderer& renderer, LotLife* life) {
    std::map<int, Image> replaced;
    const PutChanges changes = putLotLight(scene, light, lotTransform, &replaced);
    renderer.setImages(scene, changes.changedImages, true);
    // Read before fade is reset at the end, because the blending below needs how far the
    // interrupted fade had come.
    const bool fading = fade < 1;
    if (fading) {
        std::map<int, Image> blended;
        // An interrupted fade shows a mix of its start pictures and its goal. The goal is the
        // picture just replaced, or the scene's own where this put left it alone. Mixing the two
        // at the present fade gives what is on screen, and the new fade starts from that. Pictures
        // of different sizes can't be mixed and are left out.
        for (const auto& [index, from] : fadeFrom) {
            const auto kept = replaced.find(index);
            const bool shown = kept != replaced.end() || (index >= 0 && std::size_t(index) < scene.images.size());
            if (!shown) continue;
            const Image& target = kept != replaced.end() ? kept->second : scene.images[std::size_t(index)];
            if (std::optional<Image> image = blendImage(from, target, fade)) blended.emplace(index, std::move(*image));
        }
        renderer.setLightMapFadeFrom(blended);
        // The mixes take the place of the replaced pictures, so yet another interruption starts
        // from what was really shown.
        for (auto& [index, image] : blended)
            replaced[index] = std::move(image);
    }
    fadeFrom = std::move(replaced);
    renderer.setLightMapFade(0);
    if (changes.environmentChanged) renderer.setSkybox(scene.skybox);
    for (const std::uint64_t instance : changes.changedInstances)
        renderer.setLights(scene, static_cast<std::size_t>(instance));
    if (life) life->relightAll(scene);
    startObjectBounce(scene);
    // An interrupted fade goes on from its goal. The scene's lighting then holds both joined light
    // lists, which would grow with each interruption.
    if (!fading)
        fromLighting = scene.lighting.value_or(ObjectLighting{});
    else
        fromLighting = toLighting;
    toLighting = outdoorLotLight(light, lotTransform);
    fadeSeconds = nextFadeSeconds;
    imposterLightFrom = imposterLightTo;
    imposterLightTo = lotLightEnvironment(light);
    fade = 0;
}

// The order matters: putting a relight starts both a bounce task and a fade, so these are finished
// after it.
void LotDaylight::settle(Scene& scene, wrn::render::IRenderer& renderer, LotLife* life) {
    if (relight.running()) takeRelight(scene, renderer, life);
    if (objectBounce.running()) {
        objectBounce.done.wait();
        takeObjectBounce(scene);
    }
    if (fade < 1) {
        fade = 1;
        scene.lighting = toLighting;
        renderer.setObjectLighting(toLighting);
        renderer.setLightMapFade(1);
        renderer.setImposterLight(imposterLightTo);
    }
}

void LotDaylight::lotChanged(wrn::scene::Assets& assets, const Scene& scene, const wrn::content::Lot& lot) {
    if (!base) return;
    // When no new base can be made the old one stays in use, and the relight is asked for all the
    // same.
    if (std::shared_ptr<LotLightBase> changed = lotLightChanged(assets, *base, scene, lot)) base = std::move(changed);
    relightAsked = true;
    const wrn::content::Lighting::State* state = wrn::content::findState(assets.lighting, stateName);
    // Used by the next gathering, not by a relight already running, which has its length in
    // nextFadeSeconds. A state without transition times gets 0 and changes without a fade.
    fadeOverride = state && state->transitionTimes ? static_cast<double>(state->transitionTimes->first) : 0.0;
}

void LotDaylight::startObjectBounce(const Scene& scene) {
    if (!wrn::scene::litground::on() || !scene.litGround) return;
    // One filling at a time: the request is only noted, and a later update gathers again from the
    // scene as it is then.
    if (objectBounce.running()) {
        bounceAgain = true;
        return;
    }
    bounceAgain = false;
    const Clock::time_point gathering = Clock::now();
    // Gathered here because it reads the scene, which the main thread goes on changing. The task
    // gets only these samples and the shared ground.
    auto samples = std::make_shared<const wrn::scene::litground::ObjectSamples>(
        wrn::scene::litground::gatherObjects(scene, lotTransform.rigidInverse()));
    const double gatherMs = millisecondsSince(gathering);
    objectBounce = start<std::shared_ptr<const wrn::scene::LitGround::Grid>>([ground = scene.litGround,
                                                                              samples = std::move(samples), gatherMs] {
        const Clock::time_point filling = Clock::now();
        std::shared_ptr<const wrn::scene::LitGround::Grid> grid = wrn::scene::litground::fillGrid(*ground, *samples);
        wrn::diag::write(wrn::diag::Level::info,
                         fmt::format("lot light: objects' bounce light gathered in {:.1f} ms, filled in {:.1f} "
                                     "ms beside the game",
                                     gatherMs, millisecondsSince(filling)));
        return grid;
    });
}

void LotDaylight::takeObjectBounce(Scene& scene) {
    // running() has to be asked first: waiting on a future without a task is undefined.
    if (!objectBounce.running() || !objectBounce.ready()) return;
    try {
        std::shared_ptr<const wrn::scene::LitGround::Grid> grid = objectBounce.take();
        if (!scene.litGround) return;
        // A changed copy replaces the ground, since a task or another reader may still hold the
        // old one.
        auto ground = std::make_shared<wrn::scene::LitGround>(*scene.litGround);
        ground->objects = std::move(grid);
        scene.litGround = std::move(ground);
    } catch (const std::exception& error) {
        bounceFailed(error);
    }
}

} // namespace app
