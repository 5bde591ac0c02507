#pragma once

#include <array>
#include <cmath>

// Three-float vector sums for the view maths.
namespace wrn::render::vec3 {

using V = std::array<float, 3>;

inline V sub(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V scaled(const V& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
inline float dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V cross(const V& a, const V& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Unit length, or unchanged when the length is not above 0.
inline V normalised(const V& a) {
    const float length = std::sqrt(dot(a, a));
    return length > 0 ? scaled(a, 1 / length) : a;
}

} // namespace wrn::render::vec3
