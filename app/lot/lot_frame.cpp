#include "app/lot/lot_frame.h"

#include "app/camera/camera_height.h"
#include "app/camera/screen_ray.h"
#include "app/dialogs/cheat_console.h"
#include "app/dialogs/game_dialogs.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot/cursor_point.h"
#include "app/lot_light/lot_daylight.h"
#include "app/lot_ui/lot_ui.h"
#include "app/posing/animate_actors.h"
#include "app/tools/buy_hand.h"
#include "app/tools/wall_drawing.h"
#include "scene/assets/assets.h"
#include "scene/view/levels.h"

#include <algorithm>
#include <utility>

namespace app {
namespace {

constexpr float kZoraMarkHeight = 0.8f;

} // namespace

double frameMilliseconds(std::uint64_t now, std::uint64_t previous) {
    return std::min(static_cast<double>(now - previous) / 1e6, 100.0);
}

void zoraOnScreen(const wrn::scene::Scene& scene, const wrn::render::Camera& camera, int width, int height,
                  std::vector<std::int16_t>& ids) {
    ids.clear();
    if (width < 1 || height < 1) return;
    for (const wrn::scene::Actor& actor : scene.actors) {
        const std::array<float, 12>& m = actor.world.m;
        const auto pixel = screenPixel(camera, width, height, {m[3], m[7], m[11] + kZoraMarkHeight});
        if (pixel && (*pixel)[0] >= 0 && (*pixel)[0] <= width && (*pixel)[1] >= 0 && (*pixel)[1] <= height)
            ids.push_back(static_cast<std::int16_t>(actor.id));
    }
}

LotConstraint keepNearLot(std::array<float, 2> size, const wrn::scene::Transform& placement, float margin) {
    if (!(size[0] > 0 && size[1] > 0)) return {};
    return [size, placement, toLot = placement.rigidInverse(), margin](std::array<float, 3>& point) {
        toLot.apply(point.data(), true);
        for (std::size_t axis = 0; axis < 2; ++axis)
            point[axis] = std::min(std::max(point[axis], margin), size[axis] - margin);
        placement.apply(point.data(), true);
    };
}

// One frame of the shown lot.
void Game::updateLot(std::uint64_t now) {
    const double seconds = static_cast<double>(now - lastFrame) / 1e9;
    const float dt = static_cast<float>(std::min(seconds, 0.1));
    stepLotCamera(dt);
    const wrn::render::Camera camera = freeCamera ? freeCamera->camera() : orbit.camera();
    std::array<float, 3> eye = camera.eye;
    lotPlacement.rigidInverse().apply(eye.data(), true);
    lotView.eyeHeight = eye[2];
    fadeProps(eye);
    showLotView();
    // Object errors are held for their box only while testing cheats are on.
    if (lotLife) lotLife->simulation->world().testingCheats = testingCheatsOn(cheatConsole.get()) ? 1 : 0;
    // Zora looking at the mouse turn to the scene point under it: picked again in live mode once the mouse moved
    // and kept while it stays; none in the other modes or under the free camera. The hover's pick, next, uses the
    // pick point up.
    if (lotLife && (lotUi->mode != LotUi::live || freeCamera)) {
        lotLife->cursorPoint.reset();
    } else if (lotLife && lotMouseState.pickPoint) {
        lotLife->cursorPoint =
            scenePointUnder(lotMouseServices.pick, orbit.camera(), windowWidth, windowHeight, *lotMouseState.pickPoint);
    }
    pointerSteps(now);
    checkColumns();

    if (!lotLife && (!lotJustShown || !options.picturePath.empty())) startLotLife();
    if (lotLife) liveLotFrame(now, camera);
    // Doors and windows cut their walls again after a frame that changed objects, and while the hand holds one.
    if (lotLife) {
        WallDrawing& walls = wallDrawingState();
        const bool holding = buyHand && buyHand->held != 0;
        if (!walls.doorwaysMade || holding || walls.handHeld || !lotLife->changedInstances.empty()) recutWalls();
        walls.handHeld = holding;
    }
    updateTvStations();
    updateLotEffects(dt);

    const double poseSeconds = lotLife ? (lotLife->simulation->world().simulationTime + lotLife->aheadMs) / 1000
                                       : static_cast<double>(now - lotShownAt) / 1e9;
    animateActors(lotScene, poseSeconds, renderer, lotPose);
    if (!(lotLife && lotLife->paused())) lotRunningTime += dt;
    renderer.setTime(static_cast<float>(lotRunningTime));
    if (lotLife) sendLotChanges();
}

// The orbit's goal rides over the lot's shown surfaces at every fixed step.
void Game::stepLotCamera(float dt) {
    if (freeCamera) {
        stepLotFreeCamera(dt);
    } else {
        stepOrbit(lotUi->heldCameraButton(), dt,
                  [this] { cameraHeight->apply(orbit, lotScene, shownInstances, lotPlacement, lotView.storey); });
        lotViewDirection = {-std::cos(orbit.yaw), -std::sin(orbit.yaw)};
    }
    lotUi->showTracked(orbit.subject ? trackedZora : std::int16_t{0});
}

// What the storey, the wall mode and the ground around the lot show, handed to the renderer and the lot screen.
void Game::showLotView() {
    shownInstances = lotShownFlags();
    renderer.show(shownInstances);
    lotUi->showWallMode(lotView.wallViewIndex());
    lotUi->showStoreyLimits(lotView.storey<lotView.highestStorey, lotView.storey> lotView.lowestStorey);
    lotUi->showCeilings(lotCeilings);
}

// The live lot's part of the frame: the household's portraits once the lot is drawn, the Zora in view, the
// simulation's ticks, the daylight, the lot screen and the behaviour code's questions.
void Game::liveLotFrame(std::uint64_t now, const wrn::render::Camera& camera) {
    // The portraits are drawn once the lot is drawn, the household again whenever it changes; "--seed" fixes
    // their poses.
    if ((renderer.uploaded() && !lotJustShown) || !options.picturePath.empty()) {
        const std::uint64_t seed = options.seed.value_or(0);
        // Compared with the simulation's own list: the services' answer is a copy.
        if (!householdDrawn || household != lotLife->simulation->household()) drawHousehold(seed);
        redrawPortrait(seed);
        drawNeighborPortrait(seed);
    }
    zoraOnScreen(lotScene, camera, windowWidth, windowHeight, zoraInView);
    lotLife->simulation->markOnScreen(zoraInView);
    lotLife->cameraEye = camera.eye;
    lotLife->update(frameMilliseconds(now, lastFrame), lotScene);
    if (!lotLife->paused()) lotUnsaved = true;
    if (lotDaylight)
        lotDaylight->update(static_cast<double>(now - lastFrame) / 1e9, lotLife->globals(), *assets.get(), lotScene,
                            renderer, lotLife.get());
    toolSteps();
    moneyText.update(screen, static_cast<double>(now - lastFrame) / 1e9);
    lotUi->showLife(*lotLife);
    drawLotUiPicture();
    lotUi->showNotifications(*lotLife, static_cast<double>(now - lastFrame) / 1e9);
    gameDialogs->update();
    followZoraStorey();
}

} // namespace app
