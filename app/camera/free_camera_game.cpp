#include "app/game/game.h"

#include "app/camera/camera_height.h"
#include "app/lot_ui/lot_ui.h"
#include "app/panels/pie_menu.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::Key;

constexpr float kGroundLow = -200;
constexpr float kGroundHigh = 10000;
constexpr float kTileSide = 10;
constexpr float kProbeRadius = 0.5f; // of the ground's corner probes under the free camera on a lot
constexpr float kProbeWeight = 0.5f;

FreeCamera::Convert transformed(const wrn::scene::Transform& by) {
    return [by](const FreeCamera::Point& point) {
        FreeCamera::Point moved = point;
        by.apply(moved.data(), true);
        return moved;
    };
}

} // namespace

void Game::toggleFreeCamera() {
    if (freeCamera) {
        if (orbitBeforeFreeCamera) {
            orbit = *orbitBeforeFreeCamera;
            orbitBeforeFreeCamera.reset();
            hoodUi->hideAll(false);
        } else {
            // The orbit takes on the view the camera reached, in the lot's frame.
            const wrn::scene::Transform toLot = lotPlacement.rigidInverse();
            freeCamera->leave(orbit, transformed(toLot), transformed(lotPlacement));
            lotUi->hideForFreeCamera(false);
        }
        freeCamera.reset();
        freeCameraPoint.reset();
        platform.showCursor();
        return;
    }
    if (!orbit.config) return;
    if (lotShown) {
        if (!freeCameraConfig) return;
        pieMenuUi->close();
        endCameraDrag();
        freeCamera = makePart<FreeCamera>(*freeCameraConfig);
        freeCamera->enter(orbit);
        lotMouseState.hoverObject = 0;
        lotMouseState.hoverPoint = {};
        lotMouseState.pickPoint.reset();
        screen.setSpotTip("");
        hideWorldTip();
        lotUi->hideForFreeCamera(true);
        platform.hideCursor();
        return;
    }
    // The neighborhood's own configuration: the lot's stays after the lot is left.
    if (!inNeighborhood() || !built.freeCameraConfig) return;
    pressPending = false;
    dragging = false;
    orbit.panVelocity = {0, 0};
    orbitBeforeFreeCamera = orbit;
    freeCamera = makePart<FreeCamera>(*built.freeCameraConfig);
    freeCamera->enter(orbit);
    hoodUi->showTag(0, 0, 0);
    taggedLot = 0;
    hoodUi->hideAll(true);
    platform.hideCursor();
}

// On a lot the camera keeps over the shown surfaces and near the lot; the walls are cut for where it looks.
void Game::stepLotFreeCamera(float dt) {
    freeCameraLook();
    const FreeCamera::Ground ground = [this](float x, float y, std::array<float, 4>& probes, unsigned& counter) {
        return cameraHeight->groundBelow(lotScene, shownInstances, lotPlacement, x, y, probes, counter, kProbeRadius,
                                         kProbeWeight);
    };
    stepFreeCamera(*freeCamera, dt, ground, keepNearLot(freeCamera->constraintWidth));
    const FreeCamera::Point view = FreeCamera::viewDirection(freeCamera->orientation);
    const float across = std::hypot(view[0], view[1]);
    if (across > 0)
        lotViewDirection = {view[0] / across, view[1] / across};
    else
        lotViewDirection = {-std::sin(freeCamera->heading), std::cos(freeCamera->heading)};
}

void Game::freeCameraMouse(const Event& event) {
    if (event.kind == EventKind::MouseMotion) freeCameraPoint = std::array<float, 2>{event.x, event.y};
}

// The mouse turns the camera by how far it moved from the window's centre, and goes back there.
void Game::freeCameraLook() {
    wrn::platform::Window* focus = platform.mouseFocus();
    if (!freeCameraPoint || !focus) {
        freeCameraPoint.reset();
        return;
    }
    const float centreX = static_cast<float>(windowWidth / 2);
    const float centreY = static_cast<float>(windowHeight / 2);
    const float dx = (*freeCameraPoint)[0] - centreX;
    const float dy = (*freeCameraPoint)[1] - centreY;
    freeCameraPoint.reset();
    if (dx == 0 && dy == 0) return;
    freeCamera->turn(dx, dy);
    platform.warpMouse(*focus, centreX, centreY);
}

// The ground as the neighborhood's effects see it, never below its base (the water) nor out of range.
FreeCamera::Ground Game::hoodFreeGround() const {
    return [terrain = &hoodTerrain](float x, float y, std::array<float, 4>&, unsigned&) {
        const float base = terrain->seaLevel;
        const float height = terrain->height ? std::max(terrain->height(x, y), base) : base;
        return std::clamp(height, kGroundLow, kGroundHigh);
    };
}

FreeCamera::Bounds Game::hoodFreeBounds() const {
    const float width = static_cast<float>(built.statistics.terrainSize[0]) * kTileSide;
    const float depth = static_cast<float>(built.statistics.terrainSize[1]) * kTileSide;
    return [width, depth](FreeCamera::Point& point) {
        point[0] = std::clamp(point[0], 0.0f, width);
        point[1] = std::clamp(point[1], 0.0f, depth);
    };
}

// Tab switches the camera (Y without Ctrl too on a lot), Escape switches it off; while it is on it takes the
// movement keys and drops repeats.
bool Game::freeCameraKey(const Event& event) {
    if (event.kind == EventKind::KeyDown && !event.repeat && quitBoxWindow < 0) {
        const Key key = event.physicalKey;
        const bool escapeOff = key == Key::Escape && freeCamera;
        const bool onLot = lotShown && (key == Key::Tab || (key == Key::Y && !event.ctrl) || escapeOff);
        const bool inHood = inNeighborhood() && !neighborhoodCovered() && (key == Key::Tab || escapeOff);
        if (onLot || inHood) {
            toggleFreeCamera();
            return true;
        }
    }
    if (!freeCamera || (event.kind != EventKind::KeyDown && event.kind != EventKind::KeyUp)) return false;
    if (event.repeat) return true;
    return freeCamera->key(event.physicalKey, event.kind == EventKind::KeyDown);
}

} // namespace app
