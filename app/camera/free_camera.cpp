/*
 * Flies a first-person camera by moving goals and easing the drawn state towards them. enter()
 * takes position, angles and field of view from the orbit, and leave() turns the reached view back
 * into orbit values. In between, turn() and key() change only goals, angles and key axes, while
 * stepFreeCamera() cuts frame time into fixed steps that move the camera and keep it over the
 * ground. camera() then blends the last two states, so drawing does not change the simulation.
 */
#include "app/camera/free_camera.h"

#include "app/camera/camera_easing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace app {
namespace {

using Point = FreeCamera::Point;
using Quaternion = FreeCamera::Quaternion;
using wrn::platform::Key;

constexpr float kDegreesToRadians = 3.1415927f / 180;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kDefaultFov = 1.0471976f; // 60 degrees
// Equals CameraHeight::kNoHeight, because on a lot the ground query uses the two caches as its
// probes.
constexpr float kUnknownGround = -200;

std::optional<float> parameter(const wrn::camera::Config& config, const std::string& name) {
    const auto found = config.params.find(name);
    if (found == config.params.end()) return std::nullopt;
    return found->second;
}

// A pair is taken only when both of its parameters are there.
FreeCamera::Ease easeOf(const wrn::camera::Config& config, const std::string& name, float steps, float minChange) {
    const std::optional<float> givenSteps = parameter(config, name + "steps");
    const std::optional<float> givenChange = parameter(config, name + "minchange");
    if (!givenSteps || !givenChange) return {steps, minChange};
    // The step count divides in step(), so it is made whole and at least 1: 0.4 would otherwise
    // truncate to 0.
    return {std::max(std::trunc(*givenSteps), 1.0f), *givenChange};
}

// Keeps the configuration's order, which key() walks by index, and never returns an empty list, so
// choice 0 is always valid.
std::vector<float> fovChoicesOf(const wrn::camera::Config& config) {
    std::vector<float> choices;
    for (const wrn::camera::ZoomLevel& level : config.zoomLevels)
        if (std::isfinite(level.fov) && level.fov > 0 && level.fov < 180)
            choices.push_back(level.fov * kDegreesToRadians);
    if (choices.empty()) choices.push_back(kDefaultFov);
    return choices;
}

Point plus(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Quaternion normalised(const Quaternion& q) {
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Opposite orientations can blend to zero length; the identity then avoids a division by zero.
    if (length == 0) return {1, 0, 0, 0};
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// The vector form of the cameras' easing, over the four components of an orientation.
Quaternion easeTowards(const Quaternion& current, const Quaternion& goal, float factor, float minChange) {
    Quaternion d{};
    float dd = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        d[k] = goal[k] - current[k];
        dd += d[k] * d[k];
    }
    // Squared lengths are compared, the proportional step against the least change, which saves a
    // root. With a gap of 1, a factor of 0.016 and a least change of 0.5, the least change wins
    // and the step covers half the gap.
    const float ss = factor * factor * dd;
    const float mm = minChange * minChange;
    float along = factor;
    if (ss >= mm) {
        // A factor above 1 would overshoot the goal, so it lands on it.
        if (dd < ss) return goal;
    } else {
        // A gap no longer than the least change is closed at once, which also keeps a zero gap out
        // of the division below.
        if (mm >= dd) return goal;
        along = minChange / std::sqrt(dd);
    }
    return {current[0] + d[0] * along, current[1] + d[1] * along, current[2] + d[2] * along, current[3] + d[3] * along};
}

// The ground's height under a point keeps it between the least and the greatest height over it.
float keptOverGround(float z, float ground, float least, float most) {
    // With ground 20, least 1 and most 100, a height of 15 becomes 21 and one of 130 becomes 120.
    // The least must not exceed the most.
    if (z < ground + least) return ground + least;
    if (z > ground + most) return ground + most;
    return z;
}

} // namespace

FreeCamera::FreeCamera(const wrn::camera::Config& config) : fovChoices(fovChoicesOf(config)) {
    if (config.clip) {
        nearClip = std::max(config.clip->first, 0.001f);
        // The far plane stays at twice the near one or beyond, so the depth range cannot be empty:
        // a clip of 0 and 0 becomes 0.001 and 0.002.
        farClip = std::max(config.clip->second, 2 * nearClip);
    }
    const auto take = [&](const char* name, float& setting, float scale = 1) {
        if (const std::optional<float> value = parameter(config, name)) setting = *value * scale;
    };
    take("mouseheadingsensitivity", headingSensitivity);
    take("mousepitchsensitivity", pitchSensitivity);
    // The configuration gives the limits in degrees, while the defaults in the header are already
    // radians.
    take("upperpitchlimit", upperPitchLimit, kDegreesToRadians);
    take("lowerpitchlimit", lowerPitchLimit, kDegreesToRadians);
    take("mincameraheight", minHeight);
    take("maxcameraheight", maxHeight);
    maxHeight = std::max(maxHeight, minHeight);
    take("maxvelocity", maxVelocity);
    take("velocitysensitivitymin", velocityShareAtMin);
    take("ticklimit", tickLimit);
    // stepFreeCamera() truncates the limit to whole milliseconds, so anything below 1 would make
    // steps of no length.
    tickLimit = std::max(tickLimit, 1.0f);
    take("constraintwidth", constraintWidth);
    const float minChange = parameter(config, "defaultminchange").value_or(0.5f);
    translationEase = easeOf(config, "translation", 100, minChange);
    orientationEase = easeOf(config, "orientation", 10, minChange);
    velocityEase = easeOf(config, "velocity", 5, minChange);
    fovEase = easeOf(config, "fov", 30, minChange);
}

Quaternion FreeCamera::orientationOf(float heading, float pitch) {
    const float ch = std::cos(heading / 2);
    const float sh = std::sin(heading / 2);
    const float cp = std::cos(pitch / 2);
    const float sp = std::sin(pitch / 2);
    // Pitch about x is applied first, then heading about z, so the view never rolls. A heading of
    // a quarter turn with no pitch looks along -x.
    return {ch * cp, ch * sp, sh * sp, sh * cp};
}

// Rotates by v + 2w(u x v) + 2u x (u x v), which holds only for a unit quaternion; eased or
// blended orientations must be normalised first.
Point FreeCamera::viewDirection(const Quaternion& q) {
    const Point axis{q[1], q[2], q[3]};
    const Point v{0, 1, 0};
    const Point t = cross(axis, v);
    const Point twice{2 * t[0], 2 * t[1], 2 * t[2]};
    const Point turned = cross(axis, twice);
    return {v[0] + q[0] * twice[0] + turned[0], v[1] + q[0] * twice[1] + turned[1], v[2] + q[0] * twice[2] + turned[2]};
}

// The upper limit first, then the lower; a limit of 0 leaves its side open.
float FreeCamera::limitedPitch(float wanted) const {
    if (upperPitchLimit != 0 && wanted > upperPitchLimit) wanted = upperPitchLimit;
    if (lowerPitchLimit != 0 && wanted < -lowerPitchLimit) wanted = -lowerPitchLimit;
    return wanted;
}

void FreeCamera::enter(const Orbit& orbit) {
    const wrn::render::Camera drawn = orbit.camera();
    position = drawn.eye;
    positionGoal = drawn.eye;
    const float f = drawn.fovX > 0 ? drawn.fovX : drawn.fovY;
    choice = 0;
    // Picks the last choice not wider than the current view: of 30, 60 and 90 degrees, a view of
    // 70 gives 60. The view itself stays at 70 until a key selects another choice.
    for (std::size_t k = 0; k < fovChoices.size(); ++k)
        if (fovChoices[k] <= f) choice = k;
    fov = f;
    fovGoal = f;
    // Heading 0 looks along +y, so the quarter turn makes the camera look along (-cos yaw, -sin
    // yaw). The orbit's pitch counts downwards, hence the changed sign.
    heading = orbit.yaw + kQuarterTurn;
    pitch = limitedPitch(-orbit.pitch);
    orientation = orientationOf(heading, pitch);
    orientationGoal = orientation;
    axes = {};
    velocity = {};
    velocityTarget = {};
    eyeGroundCache.fill(kUnknownGround);
    goalGroundCache.fill(kUnknownGround);
    // Without this, camera() could blend from a snapshot of an earlier flight.
    hasSnapshot = false;
}

void FreeCamera::leave(Orbit& orbit, const Convert& toLot, const Convert& toWorld) const {
    if (!orbit.config || orbit.config->zoomLevels.empty()) return;
    const wrn::camera::Config& config = *orbit.config;
    const Point p = toLot(position);
    const wrn::camera::ZoomLevel& last = config.zoomLevels.back();
    const float a = std::min(std::max(-pitch / kDegreesToRadians, last.pitch0), last.pitch1);
    const float sine = std::sin(a * kDegreesToRadians);
    // The distance along the view line down to the pivot height: an eye 5 above it, looking 30
    // degrees down, gives 5 / 0.5 = 10. A level or upward angle never gets there and takes the
    // greatest distance.
    float d = sine > 0 ? (p[2] - orbit.heightOffset) / sine : orbit.maxDistance;
    d = std::clamp(d, orbit.minDistance, orbit.maxDistance);
    // Converting a point ahead and subtracting the eye gives the direction in lot space, as the
    // transform's offset cancels out.
    const Point t = toLot(plus(position, viewDirection(orientation)));
    const Point focus = toWorld({p[0] + d * (t[0] - p[0]), p[1] + d * (t[1] - p[1]), 0});
    float yaw = std::fmod(heading - kQuarterTurn, kFullTurn);
    // fmod keeps the sign, so -90 degrees has to be brought round to 270.
    if (yaw < 0) yaw += kFullTurn;
    if (!std::isfinite(yaw)) yaw = 0;
    const float m0 = wrn::camera::pitchAt(config, d, 0);
    const float m1 = wrn::camera::pitchAt(config, d, 1);
    // Finds the mix that gives this pitch at distance d: between 20 and 60 degrees, a pitch of 30
    // gives 0.25. An empty range gives 0 instead of dividing by zero.
    const float mix = m1 > m0 ? (std::clamp(a, m0, m1) - m0) / (m1 - m0) : 0;
    orbit.pitchMix = mix;
    orbit.pitchMixGoal = mix;
    orbit.focus = focus;
    orbit.goal = focus;
    orbit.yaw = yaw;
    orbit.yawGoal = yaw;
    orbit.zoomTo(d);
    orbit.zoomGoal = orbit.distance;
    orbit.panVelocity = {0, 0};
    orbit.hasSnapshot = false;
}

void FreeCamera::turn(float dx, float dy) {
    // The heading is left unwrapped on purpose of the easing: a full turn less would negate the
    // quaternion, and the component-wise easing would swing the long way round.
    heading -= dx * headingSensitivity;
    pitch = limitedPitch(pitch - dy * pitchSensitivity);
    orientationGoal = orientationOf(heading, pitch);
}

bool FreeCamera::key(Key key, bool down) {
    const auto axis = [&](std::size_t which, float pressed) {
        axes[which] = down ? pressed : 0;
        return true;
    };
    switch (key) {
    case Key::A:
        return axis(0, -1);
    case Key::D:
        return axis(0, 1);
    case Key::S:
        return axis(1, -1);
    case Key::W:
        return axis(1, 1);
    case Key::Q:
        return axis(2, -1);
    case Key::E:
        return axis(2, 1);
    case Key::X:
    case Key::KeypadMinus:
    case Key::Minus:
        // Only the goal changes here and step() eases the view to it. At either end of the list
        // the key does nothing but still counts as used.
        if (down && choice + 1 < fovChoices.size()) fovGoal = fovChoices[++choice];
        return true;
    case Key::Z:
    case Key::KeypadPlus:
    case Key::Equals:
        if (down && choice > 0) fovGoal = fovChoices[--choice];
        return true;
    default:
        return false;
    }
}

void FreeCamera::step(unsigned milliseconds, const Ground& ground, const Bounds& bounds) {
    // f is 1 for 50 ms, so a step of 8 ms gives 0.16 and, with 10 easing steps, covers 0.016 of
    // the gap.
    const float f = static_cast<float>(milliseconds) * 0.02f;
    // Uses the height factor of the previous step: with a least share of 0.25, a factor of 0.5
    // gives 0.625 of the greatest velocity.
    const float share = velocityShareAtMin + (1 - velocityShareAtMin) * heightFactor;
    for (std::size_t k = 0; k < 3; ++k)
        velocityTarget[k] = axes[k] * maxVelocity * share;
    if (velocityTarget != Point{}) {
        const Point view = viewDirection(orientation);
        // The goal is set ahead of the current position, not of the old goal, so it cannot run
        // away. Forward follows the view's horizontal part, side is that part turned right, and up
        // is independent of pitch.
        positionGoal = {position[0] + velocity[1] * view[0] + velocity[0] * view[1],
                        position[1] + velocity[1] * view[1] - velocity[0] * view[0], position[2] + velocity[2]};
        if (bounds) bounds(positionGoal);
    }
    position = app::easeTowards(position, positionGoal, f / translationEase.steps, translationEase.minChange);
    orientation =
        normalised(easeTowards(orientation, orientationGoal, f / orientationEase.steps, orientationEase.minChange));
    velocity = app::easeTowards(velocity, velocityTarget, f / velocityEase.steps, velocityEase.minChange);
    fov = app::easeTowards(fov, fovGoal, f / fovEase.steps, fovEase.minChange);

    const float under = ground(position[0], position[1], eyeGroundCache, groundHint);
    // Applied after the easing, so the eased height cannot leave the allowed range over the
    // ground.
    position[2] = keptOverGround(position[2], under, minHeight, maxHeight);
    // Equal limits would divide by zero; the height factor then keeps its value.
    if (minHeight < maxHeight) {
        const float factor = (position[2] - under - minHeight) / (maxHeight - minHeight);
        if (factor >= 0 && factor <= 1) heightFactor = factor;
    }
    const float underGoal = ground(positionGoal[0], positionGoal[1], goalGroundCache, groundHint);
    // The goal is held over its own ground too, so rising terrain ahead lifts the camera before it
    // arrives.
    positionGoal[2] = keptOverGround(positionGoal[2], underGoal, minHeight, maxHeight);
}

wrn::render::Camera FreeCamera::camera() const {
    Point eye = position;
    float drawnFov = fov;
    Quaternion drawnOrientation = orientation;
    // Draws between the last two steps: from 10 to 12 at a fraction of 0.25 gives 10.5. Without a
    // snapshot the current state is drawn as it is.
    if (hasSnapshot && stepFraction < 1) {
        const float t = stepFraction;
        for (std::size_t k = 0; k < 3; ++k)
            eye[k] = snapshot.position[k] + t * (position[k] - snapshot.position[k]);
        drawnFov = snapshot.fov + t * (fov - snapshot.fov);
        for (std::size_t k = 0; k < 4; ++k)
            drawnOrientation[k] = snapshot.orientation[k] + t * (orientation[k] - snapshot.orientation[k]);
        drawnOrientation = normalised(drawnOrientation);
    }
    wrn::render::Camera drawn;
    drawn.eye = eye;
    drawn.target = plus(eye, viewDirection(drawnOrientation));
    drawn.fovX = drawnFov;
    drawn.fovY = 0.7f;
    drawn.far = farClip;
    drawn.near = nearClip;
    drawn.up = {0, 0, 1};
    return drawn;
}

void stepFreeCamera(FreeCamera& camera, float seconds, const FreeCamera::Ground& ground,
                    const FreeCamera::Bounds& bounds) {
    // The cap bounds the steps a slow frame can cause, about 12 at 1/120 s each.
    camera.stepTime += std::min(seconds, 0.1f);
    const auto limit = static_cast<unsigned>(std::trunc(camera.tickLimit));
    while (camera.stepTime >= kCameraStepSeconds) {
        camera.stepTime -= kCameraStepSeconds;
        // Must come before step(), so that the snapshot ends up exactly one step behind the
        // camera.
        camera.snapshot = {camera.position, camera.orientation, camera.fov};
        camera.hasSnapshot = true;
        camera.step(std::min(limit, takeStepMilliseconds(camera.msRemainder)), ground, bounds);
    }
    // The loop leaves less than one step: a 20 ms frame starting from zero runs two steps and
    // leaves a fraction of about 0.4.
    camera.stepFraction = camera.stepTime / kCameraStepSeconds;
}

} // namespace app
