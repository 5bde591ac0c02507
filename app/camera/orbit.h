#pragma once

#include "formats/scene/camera.h"
#include "platform/events.h"
#include "platform/keys.h"
#include "render/interface/camera.h"
#include "scene/nhood/hood_drift.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace app {

// The camera of the neighborhood, a played lot and the viewer: a focus on the ground seen from a distance, a yaw
// and a pitch. With a goal it is in eased mode (input moves goals, fixed 1/120 s steps ease towards them); without
// one every input moves the camera at once. Angles are radians, lengths world units, screen amounts window pixels.
struct Orbit {
    using Point = std::array<float, 3>;
    using Pair = std::array<float, 2>;

    // The state before the latest fixed step, which the drawn camera blends from.
    struct Snapshot {
        Point focus{};
        float yaw = 0;
        float pitch = 0;
        float distance = 0;
    };

    static constexpr float kStartYaw = -0.785398163f; // -pi/4

    Point focus{}; // the point looked at, less the height offset
    float distance = 30;
    float yaw = kStartYaw;
    float pitch = 0.7f;
    float yawGoal = kStartYaw;
    float minDistance = 1;
    float maxDistance = 300;
    float farFloor = 500;                        // smallest far distance of the drawn camera
    std::optional<wrn::camera::Config> config{}; // pitch, field of view, clips and easing settings
    std::optional<Point> goal{};                 // where the focus eases to; its presence selects eased mode
    double msRemainder = 0;                      // fraction of a millisecond carried between fixed steps
    Pair panVelocity{};                          // per step, moves the goal ahead of the focus
    Point keyPan{};                              // eased keyboard translation: side, forward, always eased to 0
    bool keyPanning = false;                     // the key pan made the pan velocity last step
    Pair keyPanAxes{};                           // side and forward wanted by the keys: -1, 0 or +1
    std::array<bool, 8> keyLatches{};            // last seen state of D, Right, A, Left, S, Down, W, Up
    float displayScale = 1;                      // window pixels per display point; the caller sets it each frame
    bool keysEnabled = true;
    bool keysBlocked = false; // the caller sets it each frame while the cheat console takes keys
    bool uiBlocked = false;   // the caller sets it each frame while a panel or dialog is up
    float pitchMix = 0;       // 0..1 between the zoom levels' two pitch values
    float pitchMixGoal = 0;
    float heightOffset = 0; // added to the focus height for the drawn target
    Pair pendingDrag{};     // rotation-drag pixels not yet taken
    Pair dragBacklog{};     // whole display points of drag waiting to be drained
    Pair drainPerStep{};
    Pair drained{};           // backlog taken since the last conversion
    bool drainToggle = false; // skips every other conversion
    float olderYaw = 0;       // yaw of the snapshot before the last
    std::array<float, 8> frameTimes{1 / 60.0f, 1 / 60.0f, 1 / 60.0f, 1 / 60.0f,
                                    1 / 60.0f, 1 / 60.0f, 1 / 60.0f, 1 / 60.0f}; // seconds, a ring
    std::uint64_t frameTimeIndex = 0;                                            // next slot, 0..7
    float yawOffset = 0;                                                         // added when drawing
    float zoomGoal = 30;
    bool zoomChanged = false;         // the wheel or the zoom buttons moved the zoom goal since a zoom-level key looked
    bool steppedZoomOnXZ = false;     // X and Z step between zoom levels, and keyboard rotation is on
    bool steppedZoomOnKeypad = false; // keypad + and - step between zoom levels
    std::int32_t rotationKeyDirection = 0; // -1, 0 or +1
    float rotationVelocity = 0;
    std::int32_t zoomButtonDirection = 0; // -1 in, +1 out, from the held camera buttons
    float keyboardZoomScale = 0.04f;      // zoom-goal change per step and button direction, relative
    std::int32_t rotateButtonDirection = 0;
    float keyboardRotationSpeed = 200;
    float rotationEaseSteps = 1;
    float rotationMinChange = 0.5f;
    float defaultMinChange = 0.02f; // of the yaw, pitch-mix, distance and focus easing
    float translationEaseSteps = 1;
    float translationMinChange = 0.001f;
    float keyboardTranslationSpeed = 50;
    std::function<void(Point&)> constraint{}; // moves a goal into the allowed region; may be empty
    Snapshot snapshot{};
    bool hasSnapshot = false;
    float stepFraction = 1;                          // how far (0..1) time has run into the next fixed step
    float stepTime = 0;                              // seconds towards the next fixed step
    std::function<std::optional<Point>()> subject{}; // the followed point (a Zora); may be empty
    bool followTightly = false;                      // no dead zone and no minimum focus step

    // The camera to draw: between fixed steps, blended from the snapshot by the step fraction.
    wrn::render::Camera camera() const;
    // Clamps the distance; with a configuration the pitch follows. The zoom goal stays.
    void zoomTo(float distance);
    // Takes the easing settings of the configuration's parameters; nothing without a configuration.
    void useRigEasing();
};

// Which keys are down; the keyboard's own answer is wrn::platform::keyHeld.
using KeyHeld = std::function<bool(wrn::platform::Key)>;

// A wheel or mouse-motion event; true when it was used.
bool orbitEvent(Orbit& orbit, const wrn::platform::Event& event);
// One frame of `seconds` (callers cap it at 0.1 s) in a window of width x height pixels. In eased mode `perStep`
// runs at the start of every fixed step. The first reads the keyboard; the second the keys it is given.
void orbitStep(Orbit& orbit, float seconds, int width, int height, const std::function<void()>& perStep);
void orbitStep(Orbit& orbit, float seconds, int width, int height, const std::function<void()>& perStep,
               const KeyHeld& keyHeld);
// One fixed step of eased mode lasting `milliseconds`.
void orbitGameStep(Orbit& orbit, unsigned milliseconds, int width, int height);
void orbitGameStep(Orbit& orbit, unsigned milliseconds, int width, int height, const KeyHeld& keyHeld);
// Moves the goal to the followed subject once it is more than 30 display points away on screen.
void followSubject(Orbit& orbit, int width, int height);
// One step of the neighborhood's idle drift: a leg's start folds the drawn yaw offset into the yaw, a yaw offset
// replaces the drawn one, and a target goes through the constraint into the goal (none without a goal).
void applyDrift(Orbit& orbit, const wrn::scene::HoodDrift::Step& step);
// The window pixel position of a world point; (-1, -1) for a point at or behind the eye.
std::array<float, 2> screenPoint(const wrn::render::Camera& camera, int width, int height,
                                 const std::array<float, 3>& point);

} // namespace app
