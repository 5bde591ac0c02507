#include "app/game/game.h"
#include "app/lot/lot_pointer.h"

#include "content/settings/cameras.h"
#include "formats/scene/camera.h"

#include <algorithm>
#include <numbers>

// The lot's cameras: the live camera and the two that buy and build mode toggle, each coming back as it was left.
namespace app {
namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180;

float parameter(const wrn::camera::Config& config, const char* name) {
    const auto found = config.params.find(name);
    return found != config.params.end() ? found->second : 0.0f;
}

} // namespace

// A kind first used takes the game's camera of its name at its farthest zoom; false when there is none.
bool Game::loadLotCamera(LotCamera kind, LotCameraState& state) const {
    std::optional<wrn::camera::Config> config =
        wrn::content::findCamera(install, kind == buildCamera ? "Build" : "Ceiling");
    if (!config || config->zoomLevels.empty()) return false;
    state.maxDistance = config->zoomLevels.front().distance;
    state.minDistance = config->zoomLevels.back().distance;
    state.pivotHeight = parameter(*config, "pivotheightabovefloor");
    state.distance = state.maxDistance;
    state.easedDistance = state.maxDistance;
    state.config = std::move(config);
    state.loaded = true;
    return true;
}

void Game::setLotCamera(LotCamera kind) {
    if (!lotShown || kind == lotCamera || !orbit.config) return;
    lotCameraStates.at(lotCamera) = {.config = orbit.config,
                                     .distance = orbit.distance,
                                     .easedDistance = orbit.zoomGoal,
                                     .pitchMix = orbit.pitchMix,
                                     .minDistance = orbit.minDistance,
                                     .maxDistance = orbit.maxDistance,
                                     .pivotHeight = orbit.heightOffset,
                                     .loaded = true};
    LotCameraState& next = lotCameraStates.at(kind);
    if (!next.loaded && !loadLotCamera(kind, next)) return;
    // The build camera always eases out to its farthest view.
    if (kind == buildCamera) next.easedDistance = next.maxDistance;

    orbit.config = next.config;
    orbit.minDistance = next.minDistance;
    orbit.maxDistance = next.maxDistance;
    orbit.heightOffset = next.pivotHeight;
    orbit.pitchMix = next.pitchMix;
    orbit.pitchMixGoal = next.pitchMix;
    // A camera whose zoom levels run the wrong way keeps its nearest distance rather than an undefined clamp.
    orbit.distance = std::max(next.minDistance, std::min(next.distance, next.maxDistance));
    orbit.pitch = wrn::camera::pitchAt(*next.config, orbit.distance, next.pitchMix) * kDegrees;
    orbit.zoomGoal = next.easedDistance;
    orbit.useRigEasing();
    orbit.constraint = keepNearLot(parameter(*next.config, "constraintwidth"));
    lotCamera = kind;
}

void Game::toggleLotCamera(LotCamera kind) {
    if (!lotShown) return;
    const LotCamera wanted = kind == lotCamera ? liveCamera : kind;
    setLotCamera(wanted);
    if (lotCamera != wanted) return;
    toggledLotCamera = wanted;
    if (lotPointer) lotPointer->camera.wanted = wanted; // buy and build mode keep what the player chose
}

} // namespace app
