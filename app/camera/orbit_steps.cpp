/*
 * Advances an Orbit over time, either directly by the frame's seconds or in fixed steps towards
 * goals. In eased mode a frame first banks its mouse drag, then runs as many fixed steps as the
 * averaged frame time allows, and leaves a fraction for the drawn camera to blend with. Within a
 * step, keys, buttons and drag set goals and velocities first, and the view and focus ease towards
 * them afterwards. The idle drift adjusts the same yaw, offset and goal fields.
 */
#include "app/camera/camera_easing.h"
#include "app/camera/orbit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace app {
namespace {

using wrn::platform::Key;

constexpr float kFullTurn = 6.28318531f;
constexpr float kRadiansPerDragPoint = 0.003f;
constexpr float kPitchMixPerDragPoint = 0.005f;

// Into [0, 2pi); 0 for what isn't finite.
float wrapTurn(float angle) {
    if (!std::isfinite(angle)) return 0;
    float wrapped = std::fmod(angle, kFullTurn);
    if (wrapped < 0) wrapped += kFullTurn;
    // Adding a full turn to a tiny negative angle can round to the full turn itself, which lies
    // outside the range.
    return wrapped >= kFullTurn ? 0 : wrapped;
}

// The cap of 3 radians is just under half a turn. A goal set this far from the current yaw is
// still reached in the wanted direction, as easeView takes the shorter way. 2000 points would be 6
// radians and become 3.
float dragTurn(float points) { return std::clamp(points * kRadiansPerDragPoint, -3.0f, 3.0f); }

float clampZoom(const Orbit& orbit, float zoom) { return std::clamp(zoom, orbit.minDistance, orbit.maxDistance); }

void directStep(Orbit& orbit, float seconds, const KeyHeld& keyHeld) {
    if (!orbit.keysBlocked) {
        // Two keys for one direction count once, and opposite directions cancel.
        const auto down = [&](Key a, Key b) { return keyHeld(a) || keyHeld(b) ? 1 : 0; };
        const int side = down(Key::D, Key::Right) - down(Key::A, Key::Left);
        const int forward = down(Key::W, Key::Up) - down(Key::S, Key::Down);
        // Panning covers 0.8 of the viewing distance per second, so it looks equally fast at each
        // zoom.
        const float k = orbit.distance * 0.8f * seconds;
        const float c = std::cos(orbit.yaw);
        const float s = std::sin(orbit.yaw);
        orbit.focus[0] += -s * k * static_cast<float>(side) - c * k * static_cast<float>(forward);
        orbit.focus[1] += c * k * static_cast<float>(side) - s * k * static_cast<float>(forward);
        const int out = keyHeld(Key::X) || keyHeld(Key::Minus) || keyHeld(Key::KeypadMinus) ? 1 : 0;
        const int in = keyHeld(Key::Z) || keyHeld(Key::Equals) || keyHeld(Key::KeypadPlus) ? 1 : 0;
        // The exponential makes the zoom independent of the frame rate: two half frames multiply
        // to the same factor as a whole one. A full second outwards scales by about 4.5.
        if (out != in) orbit.zoomTo(orbit.distance * std::exp(static_cast<float>(out - in) * 1.5f * seconds));
    }
    // Runs even while keys are blocked. In 0.1 s it covers 1 - e^-1.2, about 70% of the way.
    orbit.yaw += (1 - std::exp(-12 * seconds)) * (orbit.yawGoal - orbit.yaw);
}

// Whole display points of the pending drag go to the backlog, which the fixed steps drain.
void takeDrag(Orbit& orbit, float averageSeconds) {
    Orbit::Pair whole{};
    for (int axis = 0; axis < 2; ++axis) {
        // The rounding remainder waits for the next frame and can be negative: 5 pixels at scale 2
        // round to 3 points and leave -1 pixel. The display scale must not be 0.
        whole[axis] = std::round(orbit.pendingDrag[axis] / orbit.displayScale);
        orbit.pendingDrag[axis] -= whole[axis] * orbit.displayScale;
    }
    // A drag that stopped hands what is left of its backlog over at once.
    if (whole[0] == 0) {
        orbit.drained[0] = 0;
        // Added to the goal rather than the yaw, so a turn that is still being eased isn't lost.
        orbit.yawGoal = wrapTurn(orbit.yawGoal + dragTurn(orbit.dragBacklog[0]));
        orbit.dragBacklog[0] = 0;
    }
    if (whole[1] == 0) {
        orbit.drained[1] = 0;
        orbit.pitchMixGoal = std::clamp(orbit.pitchMixGoal - kPitchMixPerDragPoint * orbit.dragBacklog[1], 0.0f, 1.0f);
        orbit.dragBacklog[1] = 0;
    }
    // The share of a frame that one fixed step covers. At an average of 1/60 s and steps of 1/120
    // s it is 0.5, so 10 new points drain at 5 per step. Taking the larger divisor also avoids
    // dividing by 0.
    const float share = std::min(kCameraStepSeconds / std::max(averageSeconds, kCameraStepSeconds), 1.0f);
    for (int axis = 0; axis < 2; ++axis) {
        orbit.dragBacklog[axis] += whole[axis];
        orbit.drainPerStep[axis] = std::abs(whole[axis]) * share;
    }
}

void easedStep(Orbit& orbit, float seconds, int width, int height, const std::function<void()>& perStep,
               const KeyHeld& keyHeld) {
    orbit.frameTimes[orbit.frameTimeIndex] = seconds;
    // The ring has eight slots, which the factor 0.125 below relies on.
    orbit.frameTimeIndex = (orbit.frameTimeIndex + 1) % orbit.frameTimes.size();
    float sum = 0;
    for (float frame : orbit.frameTimes)
        sum += frame;
    // The average keeps one slow frame from running a burst of steps.
    const float average = sum * 0.125f;
    // Has to come before the steps, which drain at the rate set here.
    takeDrag(orbit, average);
    orbit.stepTime += average;
    // With 0.003 s left over and an average of 1/60 s, two steps of 1/120 s run and 0.003 s
    // remains, a fraction of 0.36.
    while (orbit.stepTime >= kCameraStepSeconds) {
        orbit.stepTime -= kCameraStepSeconds;
        if (perStep) perStep();
        // Read before the snapshot is overwritten. On the first step there is no older yaw, so the
        // current one stands in and the blend starts at rest.
        orbit.olderYaw = orbit.hasSnapshot ? orbit.snapshot.yaw : orbit.yaw;
        orbit.snapshot = {orbit.focus, orbit.yaw, orbit.pitch, orbit.distance};
        orbit.hasSnapshot = true;
        // The step isn't a whole number of milliseconds, so the remainder carries over to later
        // steps.
        orbitGameStep(orbit, takeStepMilliseconds(orbit.msRemainder), width, height, keyHeld);
    }
    orbit.stepFraction = orbit.stepTime / kCameraStepSeconds;
}

// The keys in latch order, each with its axis (0 side, 1 forward) and value.
struct LatchKey {
    Key key;
    int axis;
    float value;
};
// The positions index keyLatches, so the order must stay fixed. Backward is +1 because keyPan's
// forward axis points from the focus towards the eye.
constexpr std::array<LatchKey, 8> kLatchKeys = {{{Key::D, 0, 1},
                                                 {Key::Right, 0, 1},
                                                 {Key::A, 0, -1},
                                                 {Key::Left, 0, -1},
                                                 {Key::S, 1, 1},
                                                 {Key::Down, 1, 1},
                                                 {Key::W, 1, -1},
                                                 {Key::Up, 1, -1}}};

// The latest press or release on an axis wins.
void latchKeys(Orbit& orbit, bool keysActive, const KeyHeld& keyHeld) {
    for (std::size_t i = 0; i < kLatchKeys.size(); ++i) {
        // Inactive keys read as released, so blocking the keyboard also ends a pan that was under
        // way.
        const bool down = keysActive && keyHeld(kLatchKeys[i].key);
        if (down == orbit.keyLatches[i]) continue;
        orbit.keyLatches[i] = down;
        // Holding D gives 1, pressing A as well gives -1, and releasing A gives 0 even though D is
        // still down.
        orbit.keyPanAxes[kLatchKeys[i].axis] = down ? kLatchKeys[i].value : 0;
    }
}

void keyPan(Orbit& orbit, float f, int width, int height) {
    const Orbit::Point target = {orbit.keyPanAxes[0] * orbit.keyboardTranslationSpeed,
                                 orbit.keyPanAxes[1] * orbit.keyboardTranslationSpeed, 0};
    orbit.keyPan = easeTowards(orbit.keyPan, target, f / orbit.translationEaseSteps, orbit.translationMinChange);
    if (orbit.keyPan[0] != 0 || orbit.keyPan[1] != 0) {
        const wrn::render::Camera drawn = orbit.camera();
        const float rows = static_cast<float>(std::max(height, 1));
        // Recovers the vertical angle from the horizontal one by dividing its tangent by the
        // aspect ratio.
        const float fovY =
            drawn.fovX > 0 ? 2 * std::atan(std::tan(drawn.fovX / 2) / (static_cast<float>(width) / rows)) : drawn.fovY;
        // World units per window pixel at the focus distance. At distance 30 with an angle of 0.7
        // and 600 rows, about 21.9 units are visible from top to bottom, or 0.0365 per pixel.
        const float perPixel = orbit.distance * 2 * std::tan(fovY / 2) / rows;
        const float side = orbit.keyPan[0] * orbit.displayScale * perPixel;
        const float forward = orbit.keyPan[1] * orbit.displayScale * perPixel;
        const float c = std::cos(orbit.yaw);
        const float s = std::sin(orbit.yaw);
        orbit.panVelocity = {-s * side + c * forward, c * side + s * forward};
        orbit.subject = {}; // keyboard panning stops following
        orbit.keyPanning = true;
    } else if (orbit.keyPanning) {
        orbit.panVelocity = {0, 0};
        orbit.keyPanning = false;
    }
}

void zoomKeysAndButtons(Orbit& orbit, unsigned ms, bool keysActive, const KeyHeld& keyHeld) {
    if (keysActive) {
        // Keys that step between zoom levels are left out here, or one press would both step and
        // zoom continuously. Equals has no stepped use and stays continuous.
        const bool xz = !orbit.steppedZoomOnXZ;
        const bool keypad = !orbit.steppedZoomOnKeypad;
        const int out =
            (xz && keyHeld(Key::X)) || (keypad && (keyHeld(Key::Minus) || keyHeld(Key::KeypadMinus))) ? 1 : 0;
        const int in = keyHeld(Key::Equals) || (xz && keyHeld(Key::Z)) || (keypad && keyHeld(Key::KeypadPlus)) ? 1 : 0;
        if (out != in)
            orbit.zoomGoal = clampZoom(
                orbit, orbit.zoomGoal * std::exp(static_cast<float>(out - in) * 1.5f * static_cast<float>(ms) / 1000));
    }
    if (orbit.zoomButtonDirection != 0) {
        // Buttons work even while the keys are inactive. At the default scale of 0.04, one step
        // outwards from 30 gives 30 + 40 * 0.04 = 31.6.
        orbit.zoomGoal = clampZoom(orbit, orbit.zoomGoal + (orbit.zoomGoal + 10) * orbit.keyboardZoomScale *
                                                               static_cast<float>(orbit.zoomButtonDirection));
        orbit.zoomChanged = true;
    }
}

void keyRotation(Orbit& orbit, float f, bool keysActive) {
    if (!orbit.steppedZoomOnXZ) return;
    // A key and a button in the same direction don't add up, and opposite ones cancel. Inactive
    // keys leave the button working.
    const int wanted = std::clamp((keysActive ? orbit.rotationKeyDirection : 0) + orbit.rotateButtonDirection, -1, 1);
    orbit.rotationVelocity =
        easeTowards(orbit.rotationVelocity, static_cast<float>(wanted) * orbit.keyboardRotationSpeed,
                    f / orbit.rotationEaseSteps, orbit.rotationMinChange);
    const float whole = std::trunc(orbit.rotationVelocity);
    // The goal is set ahead of the current yaw on each step, so the turn goes on while the
    // velocity lasts. A velocity of 200 puts it 0.6 radians ahead. Below 1 the goal is left alone
    // and the yaw eases to rest.
    if (whole != 0) orbit.yawGoal = wrapTurn(orbit.yaw + dragTurn(whole));
}

// Drains the backlog, and on every other step turns what was drained into goals along its dominant axis.
void drainDrag(Orbit& orbit) {
    for (int axis = 0; axis < 2; ++axis) {
        const float backlog = orbit.dragBacklog[axis];
        // Takes no more than what is left and keeps its sign: a backlog of -7 at 5 per step gives
        // -5, then -2.
        const float take = std::copysign(std::min(std::abs(backlog), orbit.drainPerStep[axis]), backlog);
        orbit.dragBacklog[axis] -= take;
        orbit.drained[axis] += take;
    }
    // On a skipped step the drained points stay in place and count towards the next conversion.
    if (orbit.drainToggle) {
        orbit.drainToggle = false;
        return;
    }
    const float u = orbit.drained[0];
    const float v = orbit.drained[1];
    if (u == 0 && v == 0) return;
    orbit.drained = {0, 0};
    orbit.drainToggle = true;
    // Only the larger axis turns the view; the smaller is dropped, so a nearly straight drag stays
    // straight. Points of 6 and 2 give a ratio of 3 and a yaw goal 0.018 radians ahead. At exactly
    // 1 both axes apply.
    const float ratio = v == 0 ? std::numeric_limits<float>::infinity() : std::abs(u / v);
    if (ratio >= 1) orbit.yawGoal = wrapTurn(orbit.yaw + dragTurn(u));
    if (ratio <= 1) orbit.pitchMixGoal = std::clamp(orbit.pitchMix - kPitchMixPerDragPoint * v, 0.0f, 1.0f);
}

void easeView(Orbit& orbit, unsigned ms) {
    const float yaw = wrapTurn(orbit.yaw);
    // From a yaw of 6.2 to a goal of 0.1 the remainder is about 0.18, so the eased goal is 6.38
    // and not nearly a full turn back. The next step wraps the result.
    const float yawGoal = yaw + std::remainder(wrapTurn(orbit.yawGoal) - yaw, kFullTurn); // the shorter way
    orbit.yaw = easeTowards(yaw, yawGoal, easingFactor(ms, 8), orbit.defaultMinChange);
    orbit.pitchMix = easeTowards(orbit.pitchMix, orbit.pitchMixGoal, easingFactor(ms, 7), orbit.defaultMinChange);
    // Comes last because zoomTo computes the pitch from the pitch mix eased just above.
    orbit.zoomTo(easeTowards(orbit.distance, orbit.zoomGoal, easingFactor(ms, 5), orbit.defaultMinChange));
}

void easeFocus(Orbit& orbit, unsigned ms, int width, int height) {
    if (!orbit.goal) return;
    // The goal is put five steps of velocity ahead of the focus, not of the old goal, so it can't
    // run away during a long pan. Once the pan stops, the focus glides to the last goal.
    if (std::hypot(orbit.panVelocity[0], orbit.panVelocity[1]) > 0.001f) {
        (*orbit.goal)[0] = orbit.focus[0] + 5 * orbit.panVelocity[0];
        (*orbit.goal)[1] = orbit.focus[1] + 5 * orbit.panVelocity[1];
        if (orbit.constraint) orbit.constraint(*orbit.goal);
    }
    const bool following = static_cast<bool>(orbit.subject);
    // Runs after the pan, so a subject outside its dead zone overrides the panned goal. A keyboard
    // pan has already cleared the subject by now.
    if (following) followSubject(orbit, width, height);
    const float minChange = following && orbit.followTightly ? 0 : orbit.defaultMinChange;
    orbit.focus = easeTowards(orbit.focus, *orbit.goal, easingFactor(ms, 7), minChange);
}

} // namespace

void orbitStep(Orbit& orbit, float seconds, int width, int height, const std::function<void()>& perStep) {
    orbitStep(orbit, seconds, width, height, perStep, wrn::platform::keyHeld);
}

void orbitStep(Orbit& orbit, float seconds, int width, int height, const std::function<void()>& perStep,
               const KeyHeld& keyHeld) {
    if (orbit.goal)
        easedStep(orbit, seconds, width, height, perStep, keyHeld);
    else
        directStep(orbit, seconds, keyHeld);
}

void applyDrift(Orbit& orbit, const wrn::scene::HoodDrift::Step& step) {
    if (step.legBegan) {
        // The offset moves into the yaw and both older yaws together, so the drawn direction
        // doesn't jump; shifting the goal too keeps easing from undoing it.
        const float offset = std::exchange(orbit.yawOffset, 0.0f);
        orbit.yaw = wrapTurn(orbit.yaw + offset);
        orbit.olderYaw = wrapTurn(orbit.olderYaw + offset);
        if (orbit.hasSnapshot) orbit.snapshot.yaw = wrapTurn(orbit.snapshot.yaw + offset);
        orbit.yawGoal = wrapTurn(orbit.yawGoal + offset);
    }
    // Set after the fold, so an offset arriving with a new leg isn't folded in as well.
    if (step.yawOffset) orbit.yawOffset = *step.yawOffset;
    if (step.target && orbit.goal) {
        Orbit::Point point = *step.target;
        if (orbit.constraint) orbit.constraint(point);
        orbit.goal = point;
    }
}

void orbitGameStep(Orbit& orbit, unsigned milliseconds, int width, int height) {
    orbitGameStep(orbit, milliseconds, width, height, wrn::platform::keyHeld);
}

void orbitGameStep(Orbit& orbit, unsigned milliseconds, int width, int height, const KeyHeld& keyHeld) {
    // The order below matters: latched axes feed the pan, the pan velocity feeds the focus, and a
    // drag drained after the key rotation replaces that rotation's yaw goal.
    const float f = easingFactor(milliseconds, 1);
    const bool keysActive = orbit.keysEnabled && !orbit.keysBlocked && !orbit.uiBlocked;
    latchKeys(orbit, keysActive, keyHeld);
    keyPan(orbit, f, width, height);
    zoomKeysAndButtons(orbit, milliseconds, keysActive, keyHeld);
    keyRotation(orbit, f, keysActive);
    drainDrag(orbit);
    easeView(orbit, milliseconds);
    easeFocus(orbit, milliseconds, width, height);
}

} // namespace app
