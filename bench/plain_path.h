/*
 * Finds the curve segment and the parameter for a distance from the path's table of lengths, then
 * blends four control points there.
 */
#pragma once

#include "sim/walking/walk_path.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// A walk path's point at a distance evaluated plainly, with std::upper_bound and the textbook B-spline weights, for
// the benchmarks to set beside WalkPath.
namespace wrn::bench {

using wrn::sim::WalkPath;
using wrn::sim::WalkPoint;

// Reads controls i to i + 3 without a bounds check. The weights sum to 1; at t = 0 they are 1/6,
// 2/3, 1/6 and 0.
inline WalkPoint plainCurve(const std::vector<WalkPoint>& c, std::size_t i, float t) {
    const float u = 1.0f - t;
    const float w0 = u * u * u / 6.0f;
    const float w1 = (3.0f * t * t * t - 6.0f * t * t + 4.0f) / 6.0f;
    const float w2 = (-3.0f * t * t * t + 3.0f * t * t + 3.0f * t + 1.0f) / 6.0f;
    const float w3 = t * t * t / 6.0f;
    return {c[i].first * w0 + c[i + 1].first * w1 + c[i + 2].first * w2 + c[i + 3].first * w3,
            c[i].second * w0 + c[i + 1].second * w1 + c[i + 2].second * w2 + c[i + 3].second * w3};
}

inline WalkPoint plainPointAt(const WalkPath& path, float s) {
    const std::vector<float>& lengths = path.lengths;
    const std::size_t k = std::min<std::size_t>(std::upper_bound(lengths.begin(), lengths.end(), s) - lengths.begin(),
                                                lengths.size() - 1);
    const std::size_t b = k == 0 ? 0 : k - 1;
    // The span is zero when the last lengths are equal, and the division is then skipped.
    const float span = lengths[b + 1] - lengths[b];
    const float position = static_cast<float>(b) + (span == 0.0f ? 0.0f : (s - lengths[b]) / span);
    // A segment has 32 steps: position 40.5 is segment 1 at t = 8.5 / 32. Fewer than 32 lengths
    // would wrap the subtraction.
    const std::size_t segment = std::min(b / 32, lengths.size() / 32 - 1);
    return plainCurve(path.controls, segment, std::clamp((position - 32.0f * segment) / 32.0f, 0.0f, 1.0f));
}

} // namespace wrn::bench
