#include "sim/routing/segment_clip.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr float kShortestPart = 1e-5f; // of the segment

enum class Inside { Above, Below };

// Narrows [low, high] to the part of from -> to on the inner side of one edge; false when none of it is.
bool clipSide(float from, float to, float edge, Inside inside, float& low, float& high) {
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

} // namespace

bool clip(const RouteRect& rect, float margin, float ax, float ay, float bx, float by, float* length) {
    float low = 0.0f;
    float high = 1.0f;
    if (!clipSide(ax, bx, rect.x0 - margin, Inside::Above, low, high) ||
        !clipSide(ax, bx, rect.x1 + margin, Inside::Below, low, high) ||
        !clipSide(ay, by, rect.y0 - margin, Inside::Above, low, high) ||
        !clipSide(ay, by, rect.y1 + margin, Inside::Below, low, high)) {
        return false;
    }
    const float span = high - low;
    if (!(span >= kShortestPart)) return false;
    if (length) *length = std::hypot(bx - ax, by - ay) * span;
    return true;
}

} // namespace wrn::sim
