#pragma once

#include "sim/routing/route_grid.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {

namespace clip_detail {

inline constexpr float kShortestPart = 1e-5f; // of the segment

enum class Inside { Above, Below };

// Narrows [low, high] to the part of from -> to on the inner side of one edge; false when none of it is.
inline bool clipSide(float from, float to, float edge, Inside inside, float& low, float& high) {
    const bool fromOut = inside == Inside::Above ? from <= edge : from >= edge;
    const bool toOut = inside == Inside::Above ? to <= edge : to >= edge;
    if (fromOut && toOut) return false;
    if (fromOut || toOut) {
        const float crossing = (edge - from) / (to - from);
        if (fromOut) {
            low = std::max(low, crossing);
        } else {
            high = std::min(high, crossing);
        }
    }
    return low <= high;
}

} // namespace clip_detail

// Whether the segment A-B runs through the rectangle grown by `margin` on every side, for at least 1e-5 of its
// length; a segment that only touches the grown edge or runs along it does not. `span` receives the share of the
// segment inside. Inline: the line walks ask it of every cell they pass.
inline bool clipSpan(const RouteRect& rect, float margin, float ax, float ay, float bx, float by, float& span) {
    using clip_detail::Inside;
    float low = 0.0f;
    float high = 1.0f;
    if (!clip_detail::clipSide(ax, bx, rect.x0 - margin, Inside::Above, low, high) ||
        !clip_detail::clipSide(ax, bx, rect.x1 + margin, Inside::Below, low, high) ||
        !clip_detail::clipSide(ay, by, rect.y0 - margin, Inside::Above, low, high) ||
        !clip_detail::clipSide(ay, by, rect.y1 + margin, Inside::Below, low, high)) {
        return false;
    }
    span = high - low;
    return span >= clip_detail::kShortestPart;
}

// The same; `length`, when given, receives the length of the part inside.
inline bool clip(const RouteRect& rect, float margin, float ax, float ay, float bx, float by, float* length) {
    float span = 0.0f;
    if (!clipSpan(rect, margin, ax, ay, bx, by, span)) return false;
    if (length) *length = std::hypot(bx - ax, by - ay) * span;
    return true;
}

} // namespace wrn::sim
