#pragma once

#include "app/camera/orbit.h"
#include "formats/scene/camera.h"
#include "platform/keys.h"
#include "render/interface/camera.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace app {

// The first-person camera the player flies through the neighborhood or a lot: keys move it, the mouse turns it, it
// keeps between a least and a greatest height over the ground, goes faster the higher it is and steps through the
// configuration's fields of view. Like the orbit's eased mode it moves goals and eases towards them in fixed steps
// of 1/120 s, drawn between the last two. Angles are radians, lengths world units.
struct FreeCamera {
    using Point = std::array<float, 3>;
    using Quaternion = std::array<float, 4>; // w, x, y, z

    // How an eased value follows its goal: the easing divisor in steps and the least change.
    struct Ease {
        float steps = 1;
        float minChange = 0.5f;
        friend bool operator==(const Ease&, const Ease&) = default;
    };

    // The state before the latest fixed step, which the drawn camera blends from.
    struct Snapshot {
        Point position{};
        Quaternion orientation{1, 0, 0, 0};
        float fov = 1;
    };

    // The ground's height at (x, y), with a cache and a search hint that the query may keep between calls.
    using Ground = std::function<float(float x, float y, std::array<float, 4>& cache, unsigned& hint)>;
    // Moves a goal into the allowed region.
    using Bounds = std::function<void(Point&)>;
    // Converts a point between world and lot space.
    using Convert = std::function<Point(const Point&)>;

    // The settings of the configuration, each parameter's default where it has none.
    explicit FreeCamera(const wrn::camera::Config& config);

    // Starts from the orbit's drawn view.
    void enter(const Orbit& orbit);
    // Gives the orbit the view this camera reached; nothing without a configuration with zoom levels.
    void leave(Orbit& orbit, const Convert& toLot, const Convert& toWorld) const;
    // Turns by a mouse movement of (dx, dy) window pixels, within the pitch limits.
    void turn(float dx, float dy);
    // A movement or field-of-view key pressed or released; whether the camera used it.
    bool key(wrn::platform::Key key, bool down);
    // One fixed step of `milliseconds`; `ground` must not be empty.
    void step(unsigned milliseconds, const Ground& ground, const Bounds& bounds);
    // The camera to draw, blended from the snapshot by the step fraction.
    wrn::render::Camera camera() const;

    // The orientation of a heading (0 looks along +y) and a pitch (positive looks up).
    static Quaternion orientationOf(float heading, float pitch);
    // Where the orientation looks: (0, 1, 0) turned by it.
    static Point viewDirection(const Quaternion& orientation);

    Point axes{}; // side, forward, up: -1, 0 or +1 from the keys
    std::vector<float> fovChoices;
    std::uint64_t choice = 0;
    float nearClip = 0.15f;
    float farClip = 2000;
    float headingSensitivity = 0.0045f; // radians per pixel
    float pitchSensitivity = 0.001f;
    float upperPitchLimit = 0.52359879f; // 0: none
    float lowerPitchLimit = 0.52359879f;
    float minHeight = 1;
    float maxHeight = 100;
    float maxVelocity = 10;
    float velocityShareAtMin = 0.25f; // of the greatest velocity, at the least height
    float tickLimit = 50;             // milliseconds one step may take at most
    float constraintWidth = 0;
    Ease translationEase{100, 0.5f};
    Ease orientationEase{10, 0.5f};
    Ease velocityEase{5, 0.5f};
    Ease fovEase{30, 0.5f};
    Point position{};
    Point positionGoal{};
    Point velocity{};
    Point velocityTarget{};
    Quaternion orientation{1, 0, 0, 0};
    Quaternion orientationGoal{1, 0, 0, 0};
    float heading = 0;
    float pitch = 0;
    float fov = 1;
    float fovGoal = 1;
    float heightFactor = 1; // 0 at the least height over the ground, 1 at the greatest
    std::array<float, 4> eyeGroundCache{};
    std::array<float, 4> goalGroundCache{};
    unsigned groundHint = 0;
    Snapshot snapshot{};
    bool hasSnapshot = false;
    float stepTime = 0;     // seconds towards the next fixed step
    float stepFraction = 1; // how far (0..1) time has run into the next fixed step
    double msRemainder = 0;

private:
    float limitedPitch(float wanted) const;
};

// One frame of `seconds` (at most 0.1 s of it counts) in fixed steps, each after a snapshot.
void stepFreeCamera(FreeCamera& camera, float seconds, const FreeCamera::Ground& ground,
                    const FreeCamera::Bounds& bounds);

} // namespace app
