#pragma once

#include <array>

#include "sim/looks/look_records.h"

// The geometry of a Zora's head look: angles, limits, rotations and the speed profile of a turn.
namespace wrn::sim {

// What the head-look hook hands to LookController::update each drawn frame, in world coordinates.
struct LookPose {
    Quaternion headRotation;          // the head's world rotation
    std::array<float, 3> joint{};     // the head joint's position
    std::array<float, 3> eyeOffset{}; // the eye's offset from the joint, in the head's frame
    Quaternion animatedRotation;      // the head joint's rotation as the animation poses it
    Quaternion neutralRotation;       // the joint's rest rotation
    std::array<float, 3> target{};    // the point looked at
};

struct LookAngles {
    float pitch = 0.0f; // radians, about x; positive looks down
    float yaw = 0.0f;   // about y
    float roll = 0.0f;  // about z
};

// How far the head may turn away from its neutral rotation.
inline constexpr float kLowestPitch = -0.8901179f;  // -51 degrees
inline constexpr float kHighestPitch = 0.62831855f; // 36 degrees
inline constexpr float kWidestYaw = 1.2217305f;     // 70 degrees
inline constexpr float kWidestRoll = 0.6981317f;    // 40 degrees

// The angles toward a direction with z forward and y up; no roll.
LookAngles lookAngles(const std::array<float, 3>& direction);
// Clamps the angles to the head's limits; true when any changed.
bool clampLook(LookAngles& angles);
// Spherical interpolation on the shorter arc, normalised; a zero-length result gives `from`.
Quaternion slerped(const Quaternion& from, Quaternion to, float t);

Quaternion multiplied(const Quaternion& a, const Quaternion& b);
Quaternion conjugate(const Quaternion& q);
std::array<float, 3> rotated(const Quaternion& q, const std::array<float, 3>& v);
// The rotation of those angles: roll after yaw after pitch.
Quaternion rotationOf(const LookAngles& angles);
LookAngles anglesOf(const Quaternion& q);
// The angle between the forward axes of two rotations.
float angleBetween(const Quaternion& a, const Quaternion& b);

// One step of a turn's speed profile: speeding up from 30 percent of the top speed over the ramp angle, cruising,
// and braking back to 30 percent inside the braking zone.
struct RampStep {
    float speed = 0.0f;   // at the end of the step, rad/s
    float average = 0.0f; // over the step, rad/s
};
struct Ramp {
    float topSpeed = 0.0f;    // rad/s
    float rampTime = 0.0f;    // ms
    float rampAngle = 0.0f;   // rad
    float brakingZone = 0.0f; // rad
};
RampStep rampStep(const Ramp& ramp, float dtMs, float angle, float startAngle, float speed);

} // namespace wrn::sim
