/*
 * Supplies the quaternion and angle arithmetic of the head look, along with the speed profile of a
 * turn. Directions become pitch and yaw, are clamped to the head's limits and turned into
 * rotations, which can be blended, combined and measured against each other. The functions keep no
 * state: the caller carries the speed and the start angle from one step to the next. Rotations are
 * expected at unit length.
 */
#include <algorithm>
#include <cmath>

#include "sim/looks/look_controller.h"

namespace wrn::sim {

namespace {

// Below this size of the dot product the arc is wide enough for the sine weights.
constexpr float kSlerpLinearDot = 0.9995f;
constexpr float kStartShare = 0.3f; // a ramp starts and ends at this share of its top speed
// Together with the start share this makes 1, so a finished ramp lands exactly on the top speed.
constexpr float kRampShare = 0.7f;

} // namespace

// The length of the direction doesn't matter. (0, -1, 1) gives a pitch of 45 degrees, (1, 0, 1) a
// yaw of 45 degrees.
LookAngles lookAngles(const std::array<float, 3>& direction) {
    const auto [x, y, z] = direction;
    return LookAngles{std::atan2(-y, std::sqrt(x * x + z * z)), std::atan2(x, z), 0.0f};
}

bool clampLook(LookAngles& angles) {
    const LookAngles before = angles;
    angles.pitch = std::clamp(angles.pitch, kLowestPitch, kHighestPitch);
    angles.yaw = std::clamp(angles.yaw, -kWidestYaw, kWidestYaw);
    angles.roll = std::clamp(angles.roll, -kWidestRoll, kWidestRoll);
    return angles.pitch != before.pitch || angles.yaw != before.yaw || angles.roll != before.roll;
}

Quaternion slerped(const Quaternion& from, Quaternion to, float t) {
    float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    // A quaternion and its negative are the same rotation; flipping one picks the shorter way
    // round.
    if (dot < 0.0f) {
        to = Quaternion{-to.x, -to.y, -to.z, -to.w};
        dot = -dot;
    }
    float keep = 1.0f - t;
    float take = t;
    // For nearly equal rotations the sine nears zero, so the plain linear weights stay in use;
    // that also keeps a dot rounded above 1 away from acos. At 60 degrees of arc and t = 0.5 both
    // weights are 0.5 / 0.866 = 0.577.
    if (dot < kSlerpLinearDot) {
        const float theta = std::acos(dot);
        const float sine = std::sin(theta);
        keep = std::sin((1.0f - t) * theta) / sine;
        take = std::sin(t * theta) / sine;
    }
    const Quaternion mixed{keep * from.x + take * to.x, keep * from.y + take * to.y, keep * from.z + take * to.z,
                           keep * from.w + take * to.w};
    const float length = std::sqrt(mixed.x * mixed.x + mixed.y * mixed.y + mixed.z * mixed.z + mixed.w * mixed.w);
    // Written as a negation so that a NaN length gives `from` as well.
    if (!(length > 0.0f)) return from;
    return Quaternion{mixed.x / length, mixed.y / length, mixed.z / length, mixed.w / length};
}

// The product turns by b first and then by a, so swapping the arguments changes the result.
Quaternion multiplied(const Quaternion& a, const Quaternion& b) {
    return Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// This undoes a rotation only at unit length.
Quaternion conjugate(const Quaternion& q) { return Quaternion{-q.x, -q.y, -q.z, q.w}; }

std::array<float, 3> rotated(const Quaternion& q, const std::array<float, 3>& v) {
    const Quaternion turned = multiplied(multiplied(q, Quaternion{v[0], v[1], v[2], 0.0f}), conjugate(q));
    return {turned.x, turned.y, turned.z};
}

Quaternion rotationOf(const LookAngles& angles) {
    const float cp = std::cos(angles.pitch * 0.5f);
    const float sp = std::sin(angles.pitch * 0.5f);
    const float cy = std::cos(angles.yaw * 0.5f);
    const float sy = std::sin(angles.yaw * 0.5f);
    const float cr = std::cos(angles.roll * 0.5f);
    const float sr = std::sin(angles.roll * 0.5f);
    return Quaternion{sp * cy * cr - cp * sy * sr, cp * sy * cr + sp * cy * sr, cp * cy * sr - sp * sy * cr,
                      cp * cy * cr + sp * sy * sr};
}

LookAngles anglesOf(const Quaternion& q) {
    const float pitch = std::atan2(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    // Rounding can push the sine just past 1, where asin would give NaN. The yaw comes out within
    // 90 degrees either way.
    const float yaw = std::asin(std::clamp(2.0f * (q.w * q.y - q.x * q.z), -1.0f, 1.0f));
    const float roll = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    return LookAngles{pitch, yaw, roll};
}

// A roll about the forward axis doesn't count: two heads facing the same way are 0 apart however
// they are tilted.
float angleBetween(const Quaternion& a, const Quaternion& b) {
    const std::array<float, 3> forwardA = rotated(a, {0.0f, 0.0f, 1.0f});
    const std::array<float, 3> forwardB = rotated(b, {0.0f, 0.0f, 1.0f});
    const float dot = forwardA[0] * forwardB[0] + forwardA[1] * forwardB[1] + forwardA[2] * forwardB[2];
    return std::abs(dot) >= 1.0f ? 0.0f : std::acos(dot);
}

// `angle` is what is left to the goal and `startAngle` what was left when the phase began. The
// step's time is spent on speeding up, then cruising, then braking, each phase taking what it
// needs from `left`. Speeds are per second and times in ms, hence the factor 0.001.
RampStep rampStep(const Ramp& ramp, float dtMs, float angle, float startAngle, float speed) {
    const float top = ramp.topSpeed;
    // Speed gained per ms: a top speed of 2 rad/s and a ramp of 100 ms give 0.014.
    const float slope = top / ramp.rampTime * kRampShare;
    const float covered = std::abs(startAngle - angle);
    RampStep step{speed, speed};
    float left = dtMs;
    // The speed follows from the angle covered, not from the time passed. With those numbers and
    // half the ramp angle covered, it starts from 2 * 0.65 = 1.3 and reaches 2.0 after the
    // remaining 50 ms.
    if (covered < ramp.rampAngle) {
        const float share = covered / ramp.rampAngle;
        const float t1 = std::min(ramp.rampTime * (1.0f - share), left);
        step.speed = std::min(top, top * (kRampShare * share + kStartShare) + slope * t1);
        step.average = (speed + step.speed) * 0.5f;
        left -= t1;
    }
    if (left > 0.0f && angle > ramp.brakingZone) {
        // Cruising lasts at most until the braking zone begins.
        const float t2 = std::min((angle - ramp.brakingZone) / (top * 0.001f), left);
        step.speed = top;
        step.average = (top + step.average) * 0.5f;
        left -= t2;
    }
    if (left > 0.0f) {
        const float share = std::min(1.0f, angle / ramp.brakingZone);
        // The floor of 30 percent keeps the head moving, so a turn can't stall just short of its
        // goal.
        step.speed = std::max(kStartShare * top, top * (kRampShare * share + kStartShare) - slope * left);
        step.average = (step.average + step.speed) * 0.5f;
    }
    return step;
}

} // namespace wrn::sim
