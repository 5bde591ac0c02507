/*
 * Plays the neighborhood's placed ground effects and hands their particles and models to the
 * renderer. startHoodEffects makes the player and starts one effect for each placed decoration,
 * and updateHoodEffects then steps it with the orbit camera, gathers the sprites and passes them
 * on. The free functions turn a camera into the directions and the view the player needs. Textures
 * are fetched when a particle first asks for their name, and the scene index found is remembered
 * beside the player, so a restart drops both together.
 */
#include "app/neighborhood/hood_effects.h"

#include "app/camera/free_camera.h"
#include "app/game/game.h"
#include "render/plan/views.h"
#include "scene/assets/assets.h"
#include "scene/effects/effect_models.h"
#include "scene/effects/object_effects.h"
#include "scene/nhood/painted_terrain.h"

#include <cmath>
#include <utility>

namespace app {
namespace {

std::array<float, 3> minus(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

std::array<float, 3> cross(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::array<float, 3> normalised(const std::array<float, 3>& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The negated test also catches a NaN length. A zero vector comes back as it is instead of
    // being divided by zero.
    if (!(length > 0)) return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

} // namespace

EffectFacing effectFacing(const wrn::render::Camera& camera) {
    EffectFacing facing;
    facing.forward = normalised(minus(camera.target, camera.eye));
    // The world's up is +z. A camera looking along +y has forward (0, 1, 0), which gives side (1,
    // 0, 0) and up (0, 0, 1). Looking straight up or down makes this product zero, and side and up
    // are then both zero vectors.
    facing.side = normalised(cross(facing.forward, {0, 0, 1}));
    facing.up = cross(facing.side, facing.forward);
    return facing;
}

wrn::scene::ParticleView particleView(const wrn::render::Camera& camera, const EffectFacing& facing, int width,
                                      int height) {
    const wrn::render::FrameView view =
        wrn::render::FrameView::make(camera, static_cast<unsigned>(width), static_cast<unsigned>(height));
    return {.right = facing.side, .up = facing.up, .forward = facing.forward, .viewProjection = view.viewProj.m};
}

float effectDetail(const Orbit& orbit, bool freeCameraOn) {
    if (freeCameraOn || !orbit.config) return 1;
    return wrn::camera::effectDetailAt(*orbit.config, orbit.distance);
}

// The cast keeps the low 32 bits and the set lowest bit rules out a seed of 0: a stamp of 0 gives
// 1, and 6 gives 7.
std::uint32_t playerSeed(std::uint64_t lastFrameNs) { return static_cast<std::uint32_t>(lastFrameNs) | 1u; }

wrn::scene::EmitterPlace turnedPlace(float radians, const std::array<float, 3>& position) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Read as rows, a quarter turn gives (0, -1, 0), (1, 0, 0), (0, 0, 1), which takes +x to +y.
    return {.turn = {c, -s, 0, s, c, 0, 0, 0, 1}, .scale = 1, .position = position};
}

void Game::startHoodEffects() {
    // The old player may hold a pointer to hoodTerrain, so it goes before that terrain is
    // replaced. The early return below then leaves no player, which the update methods take as
    // nothing to do.
    hoodEffects.reset();
    // The free camera walks on the same ground, with or without effects.
    hoodTerrain = built.scene.paintedTerrain ? wrn::scene::effectTerrain(*built.scene.paintedTerrain)
                                             : wrn::scene::EffectTerrain{};
    const std::vector<wrn::scene::EffectDecoration>& placed = built.statistics.groundEffects;
    const wrn::effects::File* file = built.effects ? built.effects->all() : nullptr;
    if (!file || placed.empty()) return;
    hoodEffects = makePart<HoodEffects>();
    hoodEffects->player = std::make_unique<wrn::scene::EffectPlayer>(*file, playerSeed(lastFrame));
    wrn::scene::EffectPlayer& player = *hoodEffects->player;
    // The player keeps the address of this member, so hoodTerrain must stay in place as long as
    // the player lives.
    if (hoodTerrain.height) player.conditions.terrain = &hoodTerrain;
    applyEffectOptions();
    updateHoodEffectState();
    player.update(0, 0);
    for (const wrn::scene::EffectDecoration& effect : placed) {
        const std::shared_ptr<wrn::scene::PlayingEffect> made = player.create(effect.model);
        // A model that yields no effect is passed over and the remaining ones still start.
        if (!made) continue;
        made->placeIn(turnedPlace(effect.angle, {effect.x, effect.y, effect.z}), {});
        made->start(true);
    }
}

void Game::updateHoodEffectState() {
    if (!hoodEffects) return;
    // With false the detail follows the orbit's distance, matching the orbit camera that
    // updateHoodEffects draws with.
    hoodEffects->player->setDetail(effectDetail(orbit, false));
    hoodEffects->player->wantedState = neighborhoodEffectState(built.times.nightFlag);
}

void Game::updateHoodEffects(float seconds) {
    if (!hoodEffects) return;
    wrn::scene::EffectPlayer& player = *hoodEffects->player;
    const wrn::render::Camera camera = orbit.camera();
    const EffectFacing facing = effectFacing(camera);
    // Camera and state go in before the step and the sprites are gathered after it, so all of them
    // belong to the same frame.
    player.setCamera(camera.eye, facing.forward, facing.up);
    updateHoodEffectState();
    player.update(seconds, seconds);

    const wrn::scene::ParticleView view = particleView(camera, facing, windowWidth, windowHeight);
    // Clearing keeps the capacity, so a steady number of particles needs no new memory each frame.
    particleVertices.clear();
    particleBatches.clear();
    bool added = false;
    const auto textureIndex = [this, &added](const std::string& name) {
        std::map<std::string, std::int32_t>& known = hoodEffects->textures;
        if (const auto found = known.find(name); found != known.end()) return found->second;
        // A rebuild of the neighborhood, or a lot being entered, reads the same assets on its own thread: ask again
        // once it is done.
        if (loading(hoodRefresh) || loading(lotBuild)) return -1;
        // A -1 found here is remembered too, so a name without a texture is looked up once and not
        // every frame. The -1 returned above during loading isn't stored, which is what lets the
        // name be asked again.
        std::int32_t index = -1;
        if (std::optional<wrn::scene::Image> texture = assets.get()->texture(name)) {
            // Appending leaves the indexes given out earlier valid: with 40 images in the scene
            // the new one gets index 40.
            built.scene.images.push_back(std::move(*texture));
            index = static_cast<std::int32_t>(built.scene.images.size() - 1);
            added = true;
        }
        known.emplace(name, index);
        return index;
    };
    wrn::scene::appendEffectSprites(player, view, textureIndex, particleVertices, particleBatches);
    // The batches refer to images by index, so new images have to reach the renderer before the
    // particles are shown.
    if (added) renderer.addMaterials(built.scene);
    renderer.showParticles(particleVertices, particleBatches);
    placeEffectModels();
}

void Game::placeEffectModels() {
    const wrn::scene::EffectModels& models = built.statistics.effectModels;
    if (models.instances.empty()) return;
    std::vector<wrn::scene::EffectModels::Placed> placed;
    models.place(hoodEffects ? hoodEffects->player.get() : nullptr, placed);
    // All instances start as shown and only those an effect model names are changed, so ordinary
    // scenery stays visible.
    std::vector<unsigned char> shown(built.scene.instances.size(), 1);
    for (const wrn::scene::EffectModels::Placed& model : placed) {
        if (model.instance >= shown.size()) continue;
        shown[model.instance] = model.shown ? 1 : 0;
        // A hidden model keeps its former place and colour in the renderer, since none of it is
        // drawn.
        if (!model.shown) continue;
        renderer.setPlace(model.instance, model.place);
        renderer.setShapeColor(model.instance, model.colour);
    }
    renderer.show(std::move(shown));
}

} // namespace app
