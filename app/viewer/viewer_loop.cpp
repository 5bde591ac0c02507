/*
 * Drives the viewer's window: each round drains the waiting events into the view and orbit, then
 * advances and draws one frame. Keys change the shared ViewerView directly, and the next frame
 * reads it to choose the visible instances and the camera. Changes to level, walls or roofs also
 * refresh the window title. The parts are mostly references, so their owner must outlive the loop.
 */
#include "app/viewer/viewer_loop.h"

#include "app/posing/animate_actors.h"
#include "app/viewer/viewer.h"
#include "platform/lifecycle.h"
#include "scene/view/levels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app {

namespace {

using wrn::platform::EventKind;
using wrn::platform::Key;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kLongestStep = 0.1f;      // seconds
constexpr float kLevelHeight = 3;         // the focus moves this much per storey
constexpr std::uint32_t kIdleWaitMs = 16; // after a frame that drew nothing

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -pi/4 becomes
// 7pi/4.
float wrappedAngle(float angle) {
    const float turn = 2 * kPi;
    const float wrapped = std::fmod(angle, turn);
    return wrapped < 0 ? wrapped + turn : wrapped;
}

double seconds(std::uint64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

} // namespace

float turnedYaw(float yaw, int direction) {
    // Diagonals sit at pi/4 plus quarter turns, so the yaw is shifted by pi/4 for rounding and
    // back afterwards. A yaw of 0.9 snaps to 0.785, and direction 1 then gives 2.356.
    const float snapped = std::round((yaw + kPi / 4) / (kPi / 2)) * (kPi / 2) - kPi / 4;
    return snapped + static_cast<float>(direction) * kPi / 2;
}

ViewerLoop::ViewerLoop(ViewerLoopParts parts, double now) : parts(std::move(parts)), start(now), last(now) {
    // The parameter has the member's name and has been moved from, so `this->` is needed to reach
    // the live parts.
    if (this->parts.setTitle) this->parts.setTitle(viewerTitle(this->parts.view));
}

void ViewerLoop::changed() {
    if (parts.setTitle) parts.setTitle(viewerTitle(parts.view));
}

// The level is held between the ground and top levels, and a press at either end changes nothing.
// Focus and goal rise together, 3 per level; if the goal stayed behind, the orbit would ease back
// to the old height.
void ViewerLoop::moveLevel(int by) {
    wrn::scene::View& view = parts.view.view;
    const int level = std::max(parts.view.groundLevel, std::min(parts.view.topLevel, view.level + by));
    if (level == view.level) return;
    const float rise = kLevelHeight * static_cast<float>(level - view.level);
    view.level = level;
    parts.view.orbit.focus[2] += rise;
    if (parts.view.orbit.goal) (*parts.view.orbit.goal)[2] += rise;
    changed();
}

void ViewerLoop::take(const wrn::platform::Event& event) {
    if (event.kind == EventKind::Quit) {
        ending_ = true;
        return;
    }
    if (event.kind != EventKind::KeyDown) {
        orbitEvent(parts.view.orbit, event);
        return;
    }
    wrn::scene::View& view = parts.view.view;
    Orbit& orbit = parts.view.orbit;
    switch (event.key) {
    case Key::Escape:
        ending_ = true;
        return;
    case Key::E:
    case Key::Period:
    case Key::Q:
    case Key::Comma:
        // The goal turns with the yaw, or the orbit's step would ease the turn away again.
        orbit.yaw = turnedYaw(orbit.yaw, event.key == Key::E || event.key == Key::Period ? 1 : -1);
        orbit.yawGoal = wrappedAngle(orbit.yaw);
        return;
    case Key::R:
        view.roofs = !view.roofs;
        break;
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
        // Relies on the three digit keys having consecutive values: Digit1 gives 0 and Digit3
        // gives 2, the same range that Tab cycles through.
        view.walls = static_cast<int>(event.key) - static_cast<int>(Key::Digit1);
        break;
    case Key::Tab:
        view.walls = (view.walls + 1) % 3;
        break;
    case Key::PageUp:
        moveLevel(1);
        return;
    case Key::PageDown:
        moveLevel(-1);
        return;
    default:
        return;
    }
    changed();
}

bool ViewerLoop::frame(double now) {
    // After a stall of half a second the orbit and the live lot advance by only 0.1 s, so neither
    // jumps.
    const auto step = static_cast<float>(std::min<double>(now - last, kLongestStep));
    last = now;
    Orbit& orbit = parts.view.orbit;
    orbitStep(orbit, step, 0, 0, {});
    // The view must face the stepped orbit before visibility is worked out from it.
    faceOrbit(parts.view.view, orbit);
    parts.renderer.show(wrn::scene::visibleInstances(parts.scene, parts.view.view));
    const wrn::render::Camera camera = orbit.camera();
    // Without a live lot, poses follow the real time since the loop began, which isn't capped.
    double posingTime = now - start;
    if (parts.life) {
        parts.life->setCameraEye(camera.eye);
        parts.life->update(static_cast<double>(step) * 1000, parts.scene);
        // What the simulation moved or made shows in the window as it does in a picture.
        sendLotChanges(parts.life->takeChanges(), parts.scene, parts.renderer);
        posingTime = parts.life->sceneMilliseconds() / 1000;
    }
    animateActors(parts.scene, posingTime, parts.renderer, parts.pose);
    parts.renderer.setTime(static_cast<float>(now));
    return parts.renderer.draw(camera);
}

void runViewerLoop(ViewerLoopParts parts) {
    ViewerLoop loop(std::move(parts), seconds(wrn::platform::ticksNs()));
    // Tested only between frames, so the round that takes the quit event still draws its frame.
    while (!loop.ending()) {
        wrn::platform::Event event;
        while (wrn::platform::pollEvent(event))
            loop.take(event);
        if (!loop.frame(seconds(wrn::platform::ticksNs()))) wrn::platform::delayMs(kIdleWaitMs);
    }
}

} // namespace app
