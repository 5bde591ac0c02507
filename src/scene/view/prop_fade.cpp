#include "scene/view/prop_fade.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace wrn::scene::propfade {

namespace {

constexpr float kTallProp = 15;           // taller props fade wherever they stand
constexpr int kLotMargin = 3;             // tiles around the lot where lower props fade
constexpr float kTileSize = 0.1f;         // ground tiles per unit
constexpr float kTileLimit = 1048576;     // keeps tile numbers well inside an int
constexpr double kSliver = double(0.93f); // a rectangle reaching less than 0.07 into a tile doesn't cover it
constexpr float kHighProp = 20;           // from this top up, a prop's height doesn't bring it nearer
constexpr int kSnapUlps = 32;

bool inside(const Box& box, const std::array<float, 3>& eye) {
    for (std::size_t i = 0; i < 3; ++i)
        if (!(eye[i] >= box.min[i] && eye[i] <= box.max[i])) return false;
    return true;
}

// Squared horizontal distance from the eye to the box: per axis to the eye's own coordinate when it lies strictly
// within the box, else to the box's middle.
float horizontal(const Box& box, const std::array<float, 3>& eye) {
    float sum = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const bool within = eye[i] > box.min[i] && eye[i] < box.max[i];
        const float q = within ? eye[i] : (box.min[i] + box.max[i]) * 0.5f;
        sum += (q - eye[i]) * (q - eye[i]);
    }
    return sum;
}

float above(const Box& box, const std::array<float, 3>& eye) {
    const float rise = box.max[2] - eye[2];
    return rise * std::abs(rise);
}

// Counted in representable floats, so the step below 1 is half the step above it.
float snapped(float value) {
    if (!(value > 0)) return value;
    const std::int64_t steps = std::int64_t(std::bit_cast<std::int32_t>(value)) - std::bit_cast<std::int32_t>(1.0f);
    return steps >= -kSnapUlps && steps <= kSnapUlps ? 1.0f : value;
}

// A thing looming above the eye would get a negative distance and climb past 1 again; it counts as touching.
float faded(float d, float reach, float range, int power) {
    d = std::max(d, 0.0f);
    if (d >= reach || d >= range) return 1.0f;
    const float share = d / range;
    float result = 1;
    for (int i = 0; i < power; ++i)
        result *= share;
    return snapped(result);
}

int tileBelow(float v) {
    const float f = std::floor(v);
    return int(f) + (double(v) - double(f) > kSliver ? 1 : 0);
}

int tileAbove(float v) {
    const float c = std::ceil(v);
    return int(c) - (double(c) - double(v) > kSliver ? 1 : 0);
}

} // namespace

std::optional<Box> placedBox(const Mesh& mesh, const Transform& place) {
    Box local{{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
               std::numeric_limits<float>::infinity()},
              {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
               -std::numeric_limits<float>::infinity()}};
    bool seen = false;
    for (const Primitive& primitive : mesh.primitives)
        for (std::size_t i = 0; i < primitive.positions.size(); ++i) {
            const float v = primitive.positions[i];
            if (!std::isfinite(v)) continue;
            const std::size_t axis = i % 3;
            local.min[axis] = std::min(local.min[axis], v);
            local.max[axis] = std::max(local.max[axis], v);
            seen = true;
        }
    if (!seen) return std::nullopt;
    std::array<float, 3> centre{};
    std::array<float, 3> half{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (local.min[i] > local.max[i]) return std::nullopt;
        centre[i] = (local.min[i] + local.max[i]) * 0.5f;
        half[i] = (local.max[i] - local.min[i]) * 0.5f;
    }
    place.apply(centre.data(), true);
    Box box;
    for (std::size_t i = 0; i < 3; ++i) {
        float extent = 0;
        for (std::size_t j = 0; j < 3; ++j)
            extent += std::abs(place.m[i * 4 + j]) * half[j];
        box.min[i] = centre[i] - extent;
        box.max[i] = centre[i] + extent;
    }
    return box;
}

std::array<int, 4> groundTiles(const std::array<float, 4>& rect) {
    std::array<int, 4> tiles{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::isnan(rect[i])) continue;
        const float v = std::clamp(rect[i] * kTileSize, -kTileLimit, kTileLimit);
        tiles[i] = i < 2 ? tileBelow(v) : tileAbove(v);
    }
    return tiles;
}

bool fadesInLotView(const Box& box, const std::array<int, 4>& propTiles, const std::array<int, 4>& lotTiles) {
    if (box.max[2] > kTallProp) return true;
    return propTiles[2] >= lotTiles[0] - kLotMargin && propTiles[0] <= lotTiles[2] + kLotMargin &&
           propTiles[3] >= lotTiles[1] - kLotMargin && propTiles[1] <= lotTiles[3] + kLotMargin;
}

std::optional<float> reach(const std::array<float, 3>& eye, const std::array<float, 2>& lotSize) {
    bool over = true;
    float sum = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        over = over && eye[i] >= 0 && eye[i] <= lotSize[i];
        const bool within = eye[i] > 0 && eye[i] < lotSize[i];
        const float q = within ? eye[i] : lotSize[i] * 0.5f;
        sum += (q - eye[i]) * (q - eye[i]);
    }
    if (over) return std::nullopt;
    return sum;
}

std::optional<float> alpha(const Box& box, const std::array<float, 3>& eye, float reach, float range) {
    if (box.max[2] < 0) return std::nullopt;
    float d = 0;
    if (!inside(box, eye)) {
        d = horizontal(box, eye);
        if (box.max[2] < kHighProp) d -= above(box, eye);
    }
    return faded(d, reach, range, 4);
}

float imposterAlpha(const Box& box, const std::array<float, 3>& eye, float reach, float range) {
    float d = 0;
    if (!inside(box, eye)) d = horizontal(box, eye) + eye[2] * eye[2] - above(box, eye);
    return faded(d, reach, range, 2);
}

} // namespace wrn::scene::propfade
