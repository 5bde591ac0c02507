#include "app/game/game.h"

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

} // namespace

// On a lot the free camera needs the lot's own camera, which comes with the lot's scene; until a lot is played
// there is none, and only the neighborhood switches it.
void Game::toggleFreeCamera() {
    if (freeCamera) {
        if (!orbitBeforeFreeCamera) return;
        freeCamera.reset();
        freeCameraPoint.reset();
        orbit = *orbitBeforeFreeCamera;
        orbitBeforeFreeCamera.reset();
        hoodUi->hideAll(false);
        platform.showCursor();
        return;
    }
    if (!inNeighborhood() || !freeCameraConfig || !orbit.config) return;
    pressPending = false;
    dragging = false;
    orbit.panVelocity = {0, 0};
    orbitBeforeFreeCamera = orbit;
    freeCamera = makePart<FreeCamera>(*freeCameraConfig);
    freeCamera->enter(orbit);
    hoodUi->showTag(0, 0, 0);
    taggedLot = 0;
    hoodUi->hideAll(true);
    platform.hideCursor();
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
