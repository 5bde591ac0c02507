/*
 * Runs the visual effects of a lot visit: it makes the effect player, turns the simulation's
 * effect commands into running effects and hands their sprites to the renderer each frame.
 * startLotEffects must come first, as it builds the player and the object effects on top of it and
 * sets the world's command callback. Commands name their pictures, and fx.pictures maps each name
 * to an index among the lot scene's images, with -1 for none. Portraits that aren't ready wait in
 * a second table, which updateLotEffects tries again as sprites ask for them. stopLotEffects ends
 * it all and forgets both tables.
 */
#include "app/lot/lot_effects.h"

#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_light/lot_daylight.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood/hood_effects.h"
#include "content/settings/lighting.h"
#include "content/ui/ui_pictures.h"
#include "content/ui/ui_text.h"
#include "render/plan/views.h"
#include "scene/assets/assets.h"
#include "sim/core/effect_command.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/world.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace app {
namespace {

using wrn::scene::ObjectEffects;
using wrn::sim::EffectCommand;

constexpr std::uint32_t kMorningState = 0x2802;
constexpr std::uint32_t kDayState = 0x2801;
constexpr std::uint32_t kEveningState = 0x2803;
constexpr std::uint32_t kNightState = 0x2800;
constexpr std::int16_t kHighestObjectId = 32767;
constexpr std::uint32_t kBalloonSide = 128;
constexpr const char* kScorePrefix = "HeadlineEffectTextTexture_";
constexpr const char* kScoreStyle = "HeadlineEffectTextureText";

wrn::scene::Image imageOf(wrn::tga::Pixels picture) {
    return {.width = picture.width, .height = picture.height, .pixels = std::move(picture.rgba)};
}

} // namespace

std::uint32_t lotEffectState(std::optional<std::string_view> lightingState) {
    // Day is the answer without any lighting state, and also after the switch for a value outside
    // the enum's names.
    if (!lightingState) return kDayState;
    switch (wrn::content::stateTime(*lightingState)) {
    case wrn::content::StateTime::morning:
        return kMorningState;
    case wrn::content::StateTime::day:
        return kDayState;
    case wrn::content::StateTime::evening:
        return kEveningState;
    case wrn::content::StateTime::night:
        return kNightState;
    }
    return kDayState;
}

ObjectEffects::PlaceFunction Game::effectPlaces() {
    // Counts the shown storey from 1 at the lot's lowest: with the lowest at -1, storey 1 becomes
    // 3. The function returned keeps this number, so it has to be made afresh once the view
    // changes storey.
    const int storey = lotView.storey - lotView.lowestStorey + 1;
    return [this, storey](std::int16_t id, const std::string& slot) {
        if (!lotLife) return ObjectEffects::Where{};
        return lotLife->effectPlace(lotScene, lotPose, id, slot, storey);
    };
}

void Game::startLotEffects() {
    if (!lotEffects) lotEffects = makePart<LotEffects>(install);
    LotEffects& fx = *lotEffects;
    const wrn::effects::File* file = fx.files.all();
    // Without effect data or a live lot this leaves before stopLotEffects, so effects already
    // running are left as they are.
    if (!file || !lotLife) return;
    stopLotEffects();
    fx.player = std::make_unique<wrn::scene::EffectPlayer>(*file, playerSeed(lastFrame));
    fx.objects = std::make_unique<ObjectEffects>(*fx.player);
    toolEffects = fx.player.get();
    applyEffectOptions();
    renderer.setSeaReflections(lotUi->graphicsOptions.propOn("EffectsQuality", "enableOceanReflection"));
    wrn::sim::World& world = lotLife->simulation->world();
    // Converts milliseconds to seconds: 12000 and 3000 ahead give 15. Starting the clock at the
    // present keeps the first frame from counting the time before the effects began.
    fx.clock = (world.simulationTime + lotLife->aheadMs) / 1000;
    // The detail and the wanted state are set before the player's first update, which passes no
    // time.
    updateLotEffectConditions();
    fx.player->update(0, 0);
    startLotSky();
    world.effect = [this](const EffectCommand& command) { doEffectCommand(command); };

    const ObjectEffects::PlaceFunction places = effectPlaces();
    const std::int16_t highest = std::min<std::int16_t>(world.highestId, kHighestObjectId);
    // When the highest id is 32767, the next step wraps to -32768, which would still pass `id <=
    // highest`. The test `id > 0` is what ends the loop then.
    for (std::int16_t id = 1; id > 0 && id <= highest; ++id) {
        wrn::sim::SimObject* object = world.findIncludingRemoved(id);
        if (!object || object->savedEffects.empty()) continue;
        for (const wrn::sim::SimObject::SavedEffect& saved : object->savedEffects)
            fx.objects->restore(id,
                                {.name = saved.firstText,
                                 .slot = saved.secondText,
                                 .number = static_cast<std::int32_t>(saved.value),
                                 .kind = static_cast<ObjectEffects::Kind>(saved.secondValue),
                                 .keep = saved.flag != 0},
                                places);
        // The effects now live in fx.objects. Left in the object, they would be restored a second
        // time when the effects are started again.
        object->savedEffects.clear();
    }
}

void Game::updateLotEffectConditions() {
    if (!lotEffects || !lotEffects->player) return;
    wrn::scene::EffectPlayer& player = *lotEffects->player;
    player.setDetail(effectDetail(orbit, freeCamera != nullptr));
    // The state follows the daylight's current name, so this runs each frame as well as at the
    // start.
    player.wantedState =
        lotEffectState(lotDaylight ? std::optional<std::string_view>(lotDaylight->stateName) : std::nullopt);
}

void Game::startLotSky() {
    LotEffects& fx = *lotEffects;
    // Needs the player to have been made. When it has no effect of this name, the sky stays null
    // and the rest goes on without it.
    fx.sky = fx.player->create("lotfx");
    if (!fx.sky) return;
    const std::array<float, 12>& m = lotPlacement.m; // rows of (turn, position)
    fx.sky->placeIn(
        {.turn = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]}, .scale = 1, .position = {m[3], m[7], m[11]}},
        {});
    fx.sky->start(false);
}

namespace {

// A picture made for an effect joins the lot scene for the rest of the visit, up to the visit's limit.
std::int32_t addPicture(LotEffects& fx, wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                        wrn::tga::Pixels picture) {
    // The index -1 stands for no picture. The exchange below returns the flag's old value while
    // setting it, so the warning comes once a visit, however many pictures are turned away.
    if (fx.picturesMade >= LotEffects::kMostPictures) {
        if (!std::exchange(fx.tooManyPicturesSaid, true))
            wrn::diag::warnFrom("lot effects: more than 256 effect pictures this visit, later ones show none", __FILE__,
                                __LINE__);
        return -1;
    }
    ++fx.picturesMade;
    // The picture goes last, so its index is the old image count: with 40 images before, it gets
    // 40. The renderer is told right away, so callers needn't do it.
    scene.images.push_back(imageOf(std::move(picture)));
    renderer.addMaterials(scene);
    return static_cast<std::int32_t>(scene.images.size() - 1);
}

// The want's icon in its balloon; either alone when the other is missing.
std::optional<wrn::tga::Pixels> inBalloon(const std::optional<wrn::tga::Pixels>& balloon,
                                          std::optional<wrn::tga::Pixels> icon) {
    // A balloon of zero width counts as missing, and the icon is then used by itself.
    if (!balloon || balloon->width == 0) return icon;
    if (!icon) return balloon;
    return wrn::content::wantBalloonPicture(*balloon, *icon, kBalloonSide);
}

} // namespace

// Carries out one command from the world or from an animation clip. Name, slot and value together
// form the key by which an effect is started, given its picture and stopped, so a stop must carry
// the same three as its start.
void Game::doEffectCommand(const EffectCommand& command) {
    if (!lotEffects || !lotEffects->objects || !lotLife) return;
    ObjectEffects& objects = *lotEffects->objects;
    const ObjectEffects::Key key{command.name, command.slotName, command.value};
    switch (command.kind) {
    case EffectCommand::kStart: {
        std::string picture;
        // One picture at most is chosen: a score goes before a want, and a want before a named
        // picture. A name with a guid of 0 is used as it stands and is looked up as a texture when
        // the sprite is drawn.
        if (command.textValue != 0)
            picture = makeEffectScore(command.textValue);
        else if (command.want)
            picture = makeEffectWant(*command.want);
        else if (!command.pictureName.empty() && (command.pictureGuid == 0 || makeEffectPicture(command)))
            picture = command.pictureName;
        // A pair means that the effect takes its turn in the object's queue. Its end is counted in
        // ticks: at tick 500 a delay of 30 gives 530. Negative ticks and delays count as 0, since
        // the cast to unsigned would otherwise make them huge.
        if (command.pair) {
            const auto [queueValue, delay] = *command.pair;
            const auto tick = static_cast<std::uint64_t>(std::max<std::int64_t>(lotLife->simulation->tickCounter(), 0));
            objects.startQueued(command.object,
                                {.key = key,
                                 .keep = command.flag,
                                 .warm = command.otherFlag,
                                 .priority = queueValue,
                                 .until = tick + static_cast<std::uint64_t>(std::max<std::int16_t>(delay, 0)),
                                 .picture = picture},
                                effectPlaces());
            return;
        }
        objects.start(command.object, key, 0, command.flag, command.otherFlag, effectPlaces());
        // Set after the start, because the key has to find the effect first. With no picture the
        // effect is left as it started.
        if (!picture.empty()) objects.setPicture(command.object, key, picture, 0);
        return;
    }
    case EffectCommand::kKindOne:
        return objects.startOnce(command.object, command.name, command.slotName, effectPlaces());
    case EffectCommand::kStop:
        return objects.stop(command.object, key, command.flag);
    case EffectCommand::kSetState:
        objects.stopAll(command.object, command.state, command.flag);
        // Otherwise only the effects are stopped, and the object's queue is left as it is.
        if (command.fromAction8) objects.clearQueue(command.object);
        return;
    default:
        return;
    }
}

std::string Game::makeEffectScore(int score) {
    // The name serves as both key and text: a score of 25 ends in +25, and cutting off the prefix
    // gives the words to draw. The score is widened before abs, because the lowest int has no
    // positive counterpart in its own type.
    const std::string name = kScorePrefix + std::string(score < 0 ? "-" : "+") +
                             wrn::content::groupedNumber(std::abs(static_cast<std::int64_t>(score)));
    LotEffects& fx = *lotEffects;
    if (fx.pictures.contains(name)) return name;
    wrn::ui::Fonts& fonts = screen.textFonts();
    const wrn::ui::FontStyle& style = fonts.style(kScoreStyle);
    const wrn::ui::TextImage text = fonts.draw(style, name.substr(std::string_view(kScorePrefix).size()));
    fx.pictures[name] =
        addPicture(fx, lotScene, renderer, wrn::content::headlineTextPicture(text.pixels, fonts.lineHeight(style)));
    return name;
}

std::string Game::makeEffectWant(const wrn::swaf::Want& want) {
    // An empty key means no picture. One that shows a Zora can't be finished here: its background
    // is kept with the Zora, and updateLotEffects puts the portrait in later.
    LotUi::BalloonWant balloon = lotUi->balloonWant(*lotLife, want);
    LotEffects& fx = *lotEffects;
    if (balloon.key.empty() || fx.pictures.contains(balloon.key)) return balloon.key;
    if (balloon.zora != 0) {
        fx.waitingPortraits[balloon.key] = {balloon.zora, std::move(balloon.background)};
        return balloon.key;
    }
    std::optional<wrn::tga::Pixels> picture = inBalloon(balloon.background, std::move(balloon.picture));
    fx.pictures[balloon.key] = picture ? addPicture(fx, lotScene, renderer, std::move(*picture)) : -1;
    return balloon.key;
}

bool Game::makeEffectPicture(const EffectCommand& command) {
    LotEffects& fx = *lotEffects;
    const std::string& name = command.pictureName;
    // A name already tried isn't made again. An entry of -1 still counts as a picture while its
    // portrait is being waited for.
    if (const auto known = fx.pictures.find(name); known != fx.pictures.end())
        return known->second >= 0 || fx.waitingPortraits.contains(name);
    if (command.pictureNeighbor != 0) {
        fx.waitingPortraits[name] = {command.pictureNeighbor, std::nullopt};
        return true;
    }
    // Enters -1 first, so a picture that can't be made is remembered as such and not tried at
    // every command. The reference stays good because addPicture doesn't touch this map.
    std::int32_t& index = fx.pictures[name] = -1;
    std::optional<wrn::tga::Pixels> picture =
        command.pictureOption ? lotUi->balloonMemoryPicture(*lotLife, command.pictureGuid)
                              : lotUi->balloonObjectPicture(*lotLife, command.pictureGuid, command.pictureValue);
    if (picture) index = addPicture(fx, lotScene, renderer, std::move(*picture));
    return index >= 0;
}

void Game::stopLotEffects() {
    // The renderer is given empty lists even when no effects were ever started, so that no
    // particles stay on the screen.
    particleVertices.clear();
    particleBatches.clear();
    renderer.showParticles(particleVertices, particleBatches);
    if (!lotEffects) return;
    LotEffects& fx = *lotEffects;
    fx.waitingPortraits.clear();
    // A plain pointer to the player, so it is dropped before the player goes. The object effects
    // and the sky were made from the player and go before it too.
    if (toolEffects == fx.player.get()) toolEffects = nullptr;
    fx.objects.reset();
    fx.sky.reset();
    fx.player.reset();
    fx.pictures.clear();
    fx.picturesMade = 0;
    fx.tooManyPicturesSaid = false;
}

void Game::updateLotEffects(float seconds) {
    if (!lotEffects || !lotEffects->player || !lotLife) return;
    LotEffects& fx = *lotEffects;
    wrn::scene::EffectPlayer& player = *fx.player;
    // The frame's order is conditions, camera, clip commands, queues, places, then the player's
    // step, so an effect started by a clip in this frame is placed and advanced in it too.
    updateLotEffectConditions();
    const wrn::render::Camera camera = freeCamera ? freeCamera->camera() : orbit.camera();
    const EffectFacing facing = effectFacing(camera);
    player.setCamera(camera.eye, facing.forward, facing.up);
    lotLife->clipEffects(lotScene, [this](const EffectCommand& command) { doEffectCommand(command); });
    if (!fx.objects) return; // a clip's command may not end the effects, but nothing here is sure of it
    const ObjectEffects::PlaceFunction places = effectPlaces();
    // While paused the queues stand still, but the effects still follow their objects below.
    if (!lotLife->paused())
        fx.objects->advanceQueues(
            static_cast<std::uint64_t>(std::max<std::int64_t>(lotLife->simulation->tickCounter(), 0)), places);
    fx.objects->follow(places);
    const double now = (lotLife->simulation->world().simulationTime + lotLife->aheadMs) / 1000;
    // The step in lot time is held between 0 and 1 second: from 12 to 12.5 gives 0.5, a jump of 20
    // gives 1 and a step backwards 0. The clock then moves to the present, so what was cut off
    // isn't made up later.
    player.update(static_cast<float>(std::clamp(now - fx.clock, 0.0, 1.0)), seconds);
    fx.clock = now;

    const wrn::scene::ParticleView view = particleView(camera, facing, windowWidth, windowHeight);
    particleVertices.clear();
    particleBatches.clear();
    // Notes that a texture joined the scene, so the renderer is told once after all the sprites
    // and not for each texture.
    bool added = false;
    // Two captures at most, so that the callback holds it without asking the heap for room every frame.
    const auto textureIndex = [this, &added](const std::string& name) {
        LotEffects& fx = *lotEffects;
        auto [entry, fresh] = fx.pictures.try_emplace(name, -1);
        // Looked at before `fresh`, since a portrait's name may have been entered in an earlier
        // frame and still be waiting.
        if (const auto waiting = fx.waitingPortraits.find(name); waiting != fx.waitingPortraits.end()) {
            std::optional<wrn::tga::Pixels> portrait = lotUi->balloonPortrait(*lotLife, waiting->second.first);
            if (!portrait) return entry->second; // asked again next frame
            std::optional<wrn::tga::Pixels> picture = inBalloon(waiting->second.second, std::move(portrait));
            entry->second = addPicture(fx, lotScene, renderer, std::move(*picture));
            fx.waitingPortraits.erase(waiting);
            return entry->second;
        }
        // A name is looked up as a texture once. If none is found the entry stays -1, and later
        // frames don't search again.
        if (!fresh) return entry->second;
        if (std::optional<wrn::scene::Image> texture = lotLife->assets.texture(name)) {
            lotScene.images.push_back(std::move(*texture));
            entry->second = static_cast<std::int32_t>(lotScene.images.size() - 1);
            added = true;
        }
        return entry->second;
    };
    wrn::scene::appendEffectSprites(player, view, textureIndex, particleVertices, particleBatches);
    // The new images must reach the renderer before it is shown batches that refer to them by
    // index.
    if (added) renderer.addMaterials(lotScene);
    renderer.showParticles(particleVertices, particleBatches);
}

// What the saved lot keeps of an object's running effects.
std::function<std::vector<wrn::xobj::Effect>(std::int16_t)> Game::runningEffectsOf() const {
    // The returned function looks the effects up when it is called, and gives an empty list when
    // none are running. A negative number is kept as its unsigned form, -1 as 4294967295, which
    // startLotEffects casts back.
    return [this](std::int16_t id) {
        std::vector<wrn::xobj::Effect> effects;
        if (!lotEffects || !lotEffects->objects) return effects;
        for (const ObjectEffects::Saved& saved : lotEffects->objects->saved(id))
            effects.push_back({.first = saved.name,
                               .second = saved.slot,
                               .value1 = static_cast<std::uint32_t>(saved.number),
                               .value2 = saved.kind,
                               .flag = static_cast<std::uint8_t>(saved.keep ? 1 : 0)});
        return effects;
    };
}

} // namespace app
