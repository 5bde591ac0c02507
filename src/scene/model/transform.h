#pragma once

#include <array>
#include <string>

namespace wrn::scene {

// A rigid placement: a 3x4 matrix stored row by row (three rotation entries, then the translation of the row).
// The fourth row is implicitly (0, 0, 0, 1); z is up. A default one is the identity.
struct Transform {
    std::array<float, 12> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    // Rotates by the quaternion (x, y, z, w), then moves by `position`. The quaternion is taken as given, not
    // normalised, so callers with a slightly long one get its slight scale.
    static Transform of(const std::array<float, 3>& position, const std::array<float, 4>& quaternion);
    // Turns by `angle` radians about z (x toward y), then moves to (x, y, z); built through the half-angle
    // quaternion, whose rounding callers see.
    static Transform at(float x, float y, float z, float angle);

    // The unit quaternion (x, y, z, w) of the rotation part.
    std::array<float, 4> rotation() const;
    // Assumes an orthonormal rotation part and does not check it.
    Transform rigidInverse() const;
    // `other` applies first, so parent * local places a local part in the parent's frame.
    Transform operator*(const Transform& other) const;
    // Transforms the three floats at `v` in place; a direction (`point` false) leaves the translation out.
    void apply(float* v, bool point) const;
};

// The lower-case form names are compared in: only A to Z change, whatever the process locale.
std::string lower(std::string text);

} // namespace wrn::scene
