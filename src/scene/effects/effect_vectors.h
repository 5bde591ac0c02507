#pragma once

#include "scene/effects/effect_player.h"

#include "formats/effects/effects_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

// The small vector arithmetic the emitters and quads share.
namespace wrn::scene::effectvec {

using Vec = std::array<float, 3>;

inline Vec plus(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec times(const Vec& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
inline float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float length(const Vec& a) { return std::sqrt(dot(a, a)); }
inline Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec turned(const std::array<float, 9>& turn, const Vec& v) {
    return {turn[0] * v[0] + turn[1] * v[1] + turn[2] * v[2], turn[3] * v[0] + turn[4] * v[1] + turn[5] * v[2],
            turn[6] * v[0] + turn[7] * v[1] + turn[8] * v[2]};
}
// a × b of two turns (3x3, row by row): b applies first.
inline std::array<float, 9> product(const std::array<float, 9>& a, const std::array<float, 9>& b) {
    std::array<float, 9> m{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t k = 0; k < 3; ++k)
                m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    return m;
}
// Turned, scaled, then moved into the space the place sits in.
inline Vec placed(const EmitterPlace& place, const Vec& v) {
    return plus(times(turned(place.turn, v), place.scale), place.position);
}

// A list over life read at t: entries mixed linearly, the ends held; `empty` when there are none.
inline Vec listAt(const std::vector<effects::Vec3>& list, float t, const Vec& empty) {
    if (list.empty()) return empty;
    const float x = (t > 0 ? std::min(t, 1.0f) : 0.0f) * static_cast<float>(list.size() - 1); // NaN reads 0
    const std::size_t i = static_cast<std::size_t>(x);
    const float f = x - static_cast<float>(i);
    if (f > 0 && i + 1 < list.size()) return plus(list[i], times(minus(list[i + 1], list[i]), f));
    return list[std::min(i, list.size() - 1)];
}

} // namespace wrn::scene::effectvec
