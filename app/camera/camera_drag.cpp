/*
 * Turns mouse drags into camera moves: the middle button rotates and the right one pans.
 * cameraDrag sends events to the start, move and end steps of the two drags, with `rotating` and
 * `panning` as the state between them. A rotation adds up mouse moves in the orbit's pendingDrag,
 * while a pan sets a velocity that lasts until the next move or the end. The start of a drag puts
 * up its marker window, and its end takes that down again.
 */
#include "app/camera/camera_drag.h"

#include "app/game/game.h"
#include "app/game/ui_point.h"
#include "app/panels/pie_menu.h"
#include "app/widgets/window_recipes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::MouseButton;

void centreOn(wrn::ui::Screen& screen, int window, wrn::ui::Point at) {
    screen.move(window, at.x - screen.width(window) / 2, at.y - screen.height(window) / 2);
}

} // namespace

std::vector<std::pair<std::string, std::string>> rotationMarkerAttributes(bool inLot) {
    // The base instance is even, so setting the lowest bit gives the next one: 0xcf092010 becomes
    // 0xcf092011.
    const std::uint32_t instance = kRotationMarkerInstance | (inLot ? 0u : 1u);
    return {{"iid", "IGZWinBMP"},          {"paint", "yes"},
            {"area", "(0,0,1,1)"},         {"winflag_visible", "yes"},
            {"winflag_pbufftrans", "yes"}, {"image", fmt::format("{{{:08x},{:08x}}}", kRotationMarkerGroup, instance)}};
}

std::array<float, 2> panVelocity(const wrn::render::Camera& camera, float distance, float yaw, int width, int height,
                                 float dx, float dy) {
    // The larger axis decides: (8, 8) is still no pan, while (9, 0) is one.
    if (std::max(std::fabs(dx), std::fabs(dy)) <= kPanDeadZone) return {0, 0};
    const float tall = static_cast<float>(std::max(height, 1));
    const float aspect = static_cast<float>(width) / tall;
    // A horizontal angle is turned into the vertical one: 90 degrees at an aspect of 2 gives 2 *
    // atan(1 / 2), about 53 degrees.
    const float vertical = camera.fovX > 0 ? 2 * std::atan(std::tan(camera.fovX / 2) / aspect) : camera.fovY;
    // The height seen at the focus, shared among the window's pixels: a distance of 10 at 90
    // degrees over 1000 pixels makes 0.02 a pixel.
    const float pixel = distance * 2 * std::tan(vertical / 2) / tall;
    const float s = std::sin(yaw);
    const float c = std::cos(yaw);
    // At yaw 0 this is (dy, dx) scaled: with 0.02 a pixel, a mouse 100 pixels to the right gives
    // (0, 0.5).
    return {0.25f * pixel * (dx * -s + dy * c), 0.25f * pixel * (dx * c + dy * s)};
}

void Game::cameraDrag(const Event& event, float x, float y) {
    switch (event.kind) {
    case EventKind::ButtonDown:
        if (event.button == MouseButton::Middle) startRotation(event, x, y);
        if (event.button == MouseButton::Right) startPan(x, y);
        return;
    case EventKind::MouseMotion:
        // When both buttons are held the rotation takes the moves, and the pan keeps its last
        // velocity.
        if (rotating) return rotateBy(event);
        if (panning) panTo(x, y);
        return;
    case EventKind::ButtonUp:
        if (event.button == MouseButton::Middle && rotating) endRotation();
        if (event.button == MouseButton::Right && panning) endPan(x, y);
        return;
    default:
        return;
    }
}

// Cancels both drags without a button event, so unlike endPan it has no release point to store.
void Game::endCameraDrag() {
    panning = false;
    orbit.panVelocity = {0, 0};
    screen.remove(panMarker);
    panMarker = -1;
    if (rotating) endRotation();
}

// The mouse stays where it was pressed while its moves turn the camera, and the marker stands there instead.
void Game::startRotation(const Event& event, float x, float y) {
    // A second press while rotating must not get through, or it would replace the id of a marker
    // that is still on screen.
    if ((pieMenuUi && pieMenuUi->isOpen()) || rotating) return;
    const wrn::ui::Point at = uiPoint(x, y, uiScale);
    if (screen.over(at.x, at.y)) return;
    rotating = true;
    // Kept in the event's own coordinates, which rotateBy compares and warps in; x and y serve the
    // marker's place.
    rotationPressPoint = {event.x, event.y};
    wrn::ui::Window marker;
    marker.attributes = rotationMarkerAttributes(lotShown);
    rotationMarker = screen.addWindows({marker}, 0, 0, -1);
    // Resizing comes before centring, because centreOn reads the window's size.
    if (const wrn::ui::Size picture = screen.imageSize(rotationMarker); picture.width > 0 && picture.height > 0)
        screen.resize(rotationMarker, picture.width, picture.height);
    centreOn(screen, rotationMarker, at);
    screen.setPassive(rotationMarker);
    platform.hideCursor();
}

void Game::rotateBy(const Event& event) {
    const float dx = event.x - rotationPressPoint[0];
    const float dy = event.y - rotationPressPoint[1];
    // A motion event at the press point, such as one caused by the warp below, must not warp
    // again.
    if (dx == 0 && dy == 0) return;
    orbit.pendingDrag[0] += rotateCameraZora1Mode ? -dx : dx;
    orbit.pendingDrag[1] += dy;
    if (wrn::platform::Window* window = platform.mouseFocus())
        platform.warpMouse(*window, rotationPressPoint[0], rotationPressPoint[1]);
}

void Game::endRotation() {
    platform.showCursor();
    rotating = false;
    screen.remove(rotationMarker);
    rotationMarker = -1;
}

void Game::startPan(float x, float y) {
    if (pieMenuUi && pieMenuUi->isOpen()) return;
    const wrn::ui::Point at = uiPoint(x, y, uiScale);
    if (screen.over(at.x, at.y)) return;
    panning = true;
    panPressPoint = {x, y};
    // A new press while panning restarts the pan at the new point, so the earlier marker is
    // removed first.
    screen.remove(panMarker);
    panMarker = loadScript(screen, kPanMarkerGroup, kPanMarkerInstance, 0, 0, -1);
    screen.setPassive(panMarker);
    centreOn(screen, panMarker, at);
}

// Like a joystick: the farther the mouse from the press point, the faster the camera pans that way.
void Game::panTo(float x, float y) {
    const float dx = x - panPressPoint[0];
    const float dy = y - panPressPoint[1];
    // Worked out from the whole offset and not from the last move, so a mouse held still keeps the
    // camera going.
    orbit.panVelocity = panVelocity(orbit.camera(), orbit.distance, orbit.yaw, windowWidth, windowHeight, dx, dy);
    orbit.subject = {};
    if (std::max(std::fabs(dx), std::fabs(dy)) > kPanDeadZone)
        seams.showDragArrow(-std::atan2(dy, dx));
    else
        seams.showCursor(lotShown ? lotMouseState.cursor : hoodCursor);
}

void Game::endPan(float x, float y) {
    panning = false;
    orbit.panVelocity = {0, 0};
    screen.remove(panMarker);
    panMarker = -1;
    if (lotShown) lotMouseState.uiPoint = uiPoint(x, y, uiScale);
}

} // namespace app
