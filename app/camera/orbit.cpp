/*
 * Builds the drawn camera from an Orbit, applies wheel and mouse events to it, and projects world
 * points into the window. Events move the camera state at once in direct mode, while in eased mode
 * the wheel moves only the zoom goal and the fixed steps do the rest. The projection also decides
 * when a followed subject has strayed far enough on screen for the goal to move. Pitch depends on
 * distance once a configuration is present, so distance changes go through zoomTo.
 */
#include "app/camera/orbit.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kDegreesToRadians = 3.1415927f / 180;
constexpr float kDrawnFovY = 0.7f; // the orbit's vertical field of view, whatever the render camera's default

using Point = Orbit::Point;

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Point normalised(const Point& v) {
    const float length = std::sqrt(dot(v, v));
    // A zero vector comes back unchanged instead of being divided by zero.
    if (length <= 0) return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float blend(float from, float to, float h) { return from + h * (to - from); }

} // namespace

wrn::render::Camera Orbit::camera() const {
    Point at = focus;
    float drawnYaw = yaw;
    float drawnPitch = pitch;
    float drawnDistance = distance;
    // Without a snapshot there is nothing to blend from, so the current state is drawn as it is.
    if (hasSnapshot && stepFraction < 1) {
        const float h = stepFraction;
        for (int i = 0; i < 3; ++i)
            at[i] = blend(snapshot.focus[i], focus[i], h);
        drawnPitch = blend(snapshot.pitch, pitch, h);
        drawnDistance = blend(snapshot.distance, distance, h);
        // Half a step behind, and the short way across the 0/2pi seam.
        const float r = std::remainder(yaw - snapshot.yaw, kTwoPi);
        // The yaw runs from the midpoint of the two older yaws to the midpoint of the two newer
        // ones. With 1.0, 1.2 and 1.6 it goes from 1.1 at fraction 0 through 1.25 at one half
        // towards 1.4, so the turning speed doesn't jump as much between steps.
        const float t = std::remainder(olderYaw - snapshot.yaw, kTwoPi);
        drawnYaw = snapshot.yaw + t / 2 + h * (r - t) / 2;
    }
    const float turned = drawnYaw + yawOffset;
    wrn::render::Camera camera;
    camera.fovY = kDrawnFovY;
    camera.fovX = 0;
    camera.near = 0;
    camera.target = {at[0], at[1], at[2] + heightOffset};
    // Pitch is the elevation of the eye above the target: 0 is level with it, pi/2 straight
    // overhead. The horizontal part of the distance shrinks with its cosine.
    const float across = drawnDistance * std::cos(drawnPitch);
    camera.eye = {camera.target[0] + std::cos(turned) * across, camera.target[1] + std::sin(turned) * across,
                  camera.target[2] + drawnDistance * std::sin(drawnPitch)};
    // A distance of 100 gives 300, so the default floor of 500 wins; a distance of 300 gives 900.
    camera.far = std::max(farFloor, 3 * drawnDistance);
    if (config && !config->zoomLevels.empty()) {
        // A positive horizontal field of view takes precedence over fovY wherever this camera is
        // projected.
        camera.fovX = wrn::camera::fovAt(*config, drawnDistance) * kDegreesToRadians;
        camera.far = config->zoomLevels.front().farClip;
        camera.near = wrn::camera::nearClipAt(*config, drawnDistance);
    }
    return camera;
}

// The pitch is looked up with the clamped distance, so it can't belong to a zoom outside the
// limits. Without a configuration the pitch stays as it was. The minimum must not exceed the
// maximum.
void Orbit::zoomTo(float wanted) {
    distance = std::clamp(wanted, minDistance, maxDistance);
    if (config) pitch = wrn::camera::pitchAt(*config, distance, pitchMix) * kDegreesToRadians;
}

void Orbit::useRigEasing() {
    if (!config) return;
    // A parameter that is absent leaves the field at its present value.
    const auto take = [this](const char* name, float& field) {
        const auto found = config->params.find(name);
        if (found != config->params.end()) field = found->second;
    };
    take("defaultminchange", defaultMinChange);
    take("keyboardtranslationlerpsteps", translationEaseSteps);
    take("keyboardtranslationlerpminchange", translationMinChange);
    take("keyboardtranslationspeed", keyboardTranslationSpeed);
    take("keyboardrotationspeed", keyboardRotationSpeed);
    take("keyboardrotationlerpsteps", rotationEaseSteps);
    take("keyboardrotationlerpminchange", rotationMinChange);
    defaultMinChange = std::max(defaultMinChange, 0.0f);
    // The ease steps are divisors in the fixed steps, so they are kept at 1 or more.
    translationEaseSteps = std::max(translationEaseSteps, 1.0f);
    translationMinChange = std::max(translationMinChange, 0.0f);
    rotationEaseSteps = std::max(rotationEaseSteps, 1.0f);
    rotationMinChange = std::max(rotationMinChange, 0.0f);
    // The configuration gives the zoom scale per 1/50 s; the field holds it per unit.
    constexpr float kPerFiftieth = 0.02f;
    // Converted to the configuration's unit first, so an absent parameter survives the round trip:
    // 0.04 becomes 2 and then 0.04 again. The clamp limits the field to 0..1.
    float perFiftieth = keyboardZoomScale / kPerFiftieth;
    take("keyboardzoomscale", perFiftieth);
    keyboardZoomScale = std::clamp(perFiftieth, 0.0f, 50.0f) * kPerFiftieth;
}

bool orbitEvent(Orbit& orbit, const wrn::platform::Event& event) {
    using wrn::platform::EventKind;
    if (event.kind == EventKind::Wheel) {
        if (orbit.goal) {
            // One notch moves the goal by a tenth of itself plus 10: from 30, a wheel of +1 gives
            // 30 - 4 = 26. The added 10 keeps steps useful at short distances.
            orbit.zoomGoal = std::clamp(orbit.zoomGoal + (orbit.zoomGoal + 10) * event.wheel * -5 * 0.02f,
                                        orbit.minDistance, orbit.maxDistance);
            orbit.zoomChanged = true;
        } else {
            // One notch scales the distance by 0.9, so 30 becomes 27, and the opposite notch
            // undoes it unless a limit was hit.
            orbit.zoomTo(orbit.distance * std::pow(0.9f, event.wheel));
        }
        return true;
    }
    if (event.kind != EventKind::MouseMotion) return false;
    if (event.buttons & wrn::platform::kMiddleHeld) {
        // Eased mode takes rotation drags through the pending drag instead.
        if (orbit.goal) return true;
        orbit.yaw += -0.005f * event.dx;
        // The goal moves along, or the easing in the direct step would pull the yaw back.
        orbit.yawGoal = orbit.yaw;
        // The limits stay short of level and of straight down (about 1.571), where the view has no
        // horizontal forward direction to take its right axis from. With a configuration the pitch
        // comes from the distance instead.
        if (!orbit.config) orbit.pitch = std::clamp(orbit.pitch + 0.005f * event.dy, 0.05f, 1.55f);
        return true;
    }
    if ((event.buttons & wrn::platform::kRightHeld) && !orbit.goal) {
        // The ground follows the mouse.
        const float k = orbit.distance * 0.0015f;
        const float c = std::cos(orbit.yaw);
        const float s = std::sin(orbit.yaw);
        // Side and forward are turned by the yaw. At yaw 0 the eye is on the +x side, and dragging
        // right by dx moves the focus by -dx * k along y.
        orbit.focus[0] += -s * -event.dx * k - c * event.dy * k;
        orbit.focus[1] += c * -event.dx * k - s * event.dy * k;
        return true;
    }
    return false;
}

void followSubject(Orbit& orbit, int width, int height) {
    // The subject is called before anything is checked, so callers must make sure it isn't empty;
    // an empty std::function throws.
    const std::optional<Point> place = orbit.subject();
    if (!place || width < 1 || height < 1 || !orbit.goal) return;
    Point& goal = *orbit.goal;
    if (!orbit.followTightly) {
        // The goal is stored less the height offset, so the offset is taken off the subject before
        // the two are compared.
        const Point seen = {(*place)[0], (*place)[1], (*place)[2] - orbit.heightOffset};
        const wrn::render::Camera drawn = orbit.camera();
        const auto a = screenPoint(drawn, width, height, goal);
        const auto b = screenPoint(drawn, width, height, seen);
        // The dead zone is in display points: at a display scale of 2 it is 60 window pixels.
        if (std::hypot(a[0] - b[0], a[1] - b[1]) <= 30 * orbit.displayScale) return;
    }
    // Only x and y follow the subject; the goal's height changes only if the constraint changes
    // it.
    goal[0] = (*place)[0];
    goal[1] = (*place)[1];
    if (orbit.constraint) orbit.constraint(goal);
}

std::array<float, 2> screenPoint(const wrn::render::Camera& camera, int width, int height,
                                 const std::array<float, 3>& point) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Both tangents derive from the horizontal one, whichever field of view the camera gives. The
    // window must have a nonzero width and height.
    const float tanH = camera.fovX > 0 ? std::tan(camera.fovX / 2) : aspect * std::tan(camera.fovY / 2);
    const Point forward = normalised(minus(camera.target, camera.eye));
    const Point right = normalised({forward[1], -forward[0], 0});
    const Point up = cross(right, forward);
    const Point d = minus(point, camera.eye);
    const float depth = dot(forward, d);
    if (depth <= 1e-6f) return {-1, -1};
    const float x = (dot(right, d) / depth / tanH + 1) * 0.5f * static_cast<float>(width);
    // Window y grows downwards, hence the subtraction. A point on the view axis lands at (400,
    // 300) in an 800 x 600 window.
    const float y = (1 - dot(up, d) / depth / (tanH / aspect)) * 0.5f * static_cast<float>(height);
    return {x, y};
}

} // namespace app
