#pragma once

#include "formats/effects/effects.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {

// The neighborhood camera's idle drift: once the player leaves the camera alone for a moment it waits a random
// while, then wanders its target over the ground and turns its yaw along a curve, all as the effects file's
// "nhoodcam" sequence describes. Loaded on the neighborhood task, then stepped on the main thread in fixed steps.
// The order of its random draws is part of its behaviour: one seed and the same steps give the same drift.
struct HoodDrift {
    using Point = std::array<float, 3>;

    struct Range {
        float min = 0;
        float max = 0;
    };
    // One wandering pull: how often it changes, how strong it is and how it turns.
    struct Pull {
        Range interval{}; // seconds
        Range speed{};
        float turn = 0; // turns
        float bias = 0; // turns, added in the draw's direction
    };

    // What one step asks of the camera.
    struct Step {
        bool legBegan = false;            // fold the yaw offset into the yaw before anything else
        std::optional<float> yawOffset{}; // radians
        std::optional<Point> target{};
    };

    static constexpr std::uint32_t kYawCurve = 0x40;      // camera flag: the yaw follows the curve
    static constexpr std::uint32_t kTargetMoves = 0x800;  // camera flag: the target wanders
    static constexpr float kIdleSeconds = 0.25416666f;    // the camera left alone this long starts the drift
    static constexpr float kLongestSubStep = 0.06666667f; // seconds of one wander sub-step

    // None when the file has no usable "nhoodcam" drift. A seed below 2 becomes 1.
    static std::optional<HoodDrift> load(const effects::File& file, unsigned seed);

    // Every loaded number is finite and within the bounds the steps can take.
    bool sensible() const;
    // The player touched the camera: back to idle.
    void interrupt();
    // One fixed step of `seconds` with the camera's current target.
    Step step(const Point& target, float seconds);

    // The inner steps of `step`: the drift starts from a target, a leg begins, the target wanders, one draw.
    void start(const Point& target);
    void spawn();
    void wander(float seconds);
    float random(float lo, float hi);

    // The settings, as loaded.
    std::vector<Range> waits{};               // one draw of each, summed, before a leg
    Range runningTime{};                      // how long a start may run
    effects::MetaParticleBlock wanderBlock{}; // read through the accessors below
    std::uint32_t cameraFlags = 0;
    float cameraDuration = 0; // seconds for the progress to run from 0 to 1
    std::array<effects::Curve, 9> cameraCurves{};
    std::string cameraName{};

    // The running state.
    float idleTime = 0;
    bool running = false;
    bool legBegan = false;
    float waitLeft = 0;
    float timeRun = 0;
    float runningLimit = 0;
    float legTime = 0;
    float legDuration = 0;
    float progress = 0; // 0..1
    Point startTarget{};
    Point offset{};
    std::array<float, 2> velocity{};
    float verticalSpeed = 0;
    float primaryCountdown = 0;
    float primarySpeed = 0;
    float primaryHeading = 0; // radians
    float secondaryCountdown = 0;
    float secondarySpeed = 0;
    float secondaryHeading = 0;
    std::uint32_t randomState = 1;

    // What the wander block and the camera curves mean to the drift.
    Range legRange() const;
    float damping() const; // per second
    Pull primary() const;
    Pull secondary() const;
    const std::string& wanderEffect() const; // the effect that holds the camera block
    const effects::Curve& yawCurve() const;  // degrees over the progress
};

} // namespace wrn::scene
