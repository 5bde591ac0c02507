#include "scene/shadows/zora_shadows.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene::zorahadows {

namespace {

constexpr float kShortest = 1e-6f;         // a shorter direction counts as none
constexpr float kFlat = 1e-4f;             // a sun with less horizontal part than this stands overhead
constexpr float kAcross = 1.4285715f;      // 1 / 0.7: the view reaches 0.7 either side
constexpr float kDepthScale = 0.11111111f; // 1 / 9: depth runs over 9 units
constexpr float kDepthStart = 0.8888889f;
constexpr float kAhead = 0.125f; // the indoor shadow lies an eighth of a tile ahead of the Zora
constexpr float kAboveFeet = 0.005f;
constexpr float kQuadLength = 1.6f;
constexpr int kWeightTotal = 255;

float dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float length(const Vector& v) { return std::sqrt(dot(v, v)); }

bool usable(float length) { return std::isfinite(length) && length > kShortest; }

void setRow(Matrix& m, int row, float x, float y, float z, float w) {
    m[row * 4] = x;
    m[row * 4 + 1] = y;
    m[row * 4 + 2] = z;
    m[row * 4 + 3] = w;
}

// The facing's horizontal part as a unit, +y when it has none.
std::array<float, 2> flatFacing(const Vector& facing) {
    const float l = std::sqrt(facing[0] * facing[0] + facing[1] * facing[1]);
    if (!usable(l)) return {0, 1};
    return {facing[0] / l, facing[1] / l};
}

// Clamped to 0..1, a channel that is no number counting as unlit.
float unit(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }

} // namespace

Matrix camera(const Vector& sun, const Vector& at) {
    const float sunLength = length(sun);
    const Vector d =
        usable(sunLength) ? Vector{sun[0] / sunLength, sun[1] / sunLength, sun[2] / sunLength} : Vector{0, 0, 1};
    const float l = std::sqrt(std::max(1 - d[2] * d[2], 0.0f));
    Vector up{0, 1, 0};
    if (l > kFlat) {
        // World up with its part along the sun taken out.
        const Vector v{-d[0] * d[2], -d[1] * d[2], 1 - d[2] * d[2]};
        const float r = length(v);
        if (usable(r)) up = {v[0] / r, v[1] / r, v[2] / r};
    }
    const Vector right{up[1] * d[2] - up[2] * d[1], up[2] * d[0] - up[0] * d[2], up[0] * d[1] - up[1] * d[0]};
    // The up-coordinates of a box 0.7 either way along the sun's horizontal and from 1 below to 2 above the point.
    const float lo = std::min(2 * l - 0.7f * d[2], -l - 0.7f * d[2]);
    const float hi = std::max(0.7f * d[2] - l, 0.7f * d[2] + 2 * l);
    const float span = std::max(hi - lo, 0.001f);
    const float upScale = 2 / span;
    Matrix m{};
    setRow(m, 0, kAcross * right[0], kAcross * right[1], kAcross * right[2], kAcross * -dot(right, at));
    setRow(m, 1, upScale * up[0], upScale * up[1], upScale * up[2], -(hi + lo) / span - upScale * dot(up, at));
    setRow(m, 2, -kDepthScale * d[0], -kDepthScale * d[1], -kDepthScale * d[2], kDepthScale * dot(d, at) + kDepthStart);
    m[15] = 1;
    return m;
}

Matrix indoorCamera(const Vector& at, const Vector& facing) {
    const auto [fx, fy] = flatFacing(facing);
    const Vector c{at[0] + kAhead * fx, at[1] + kAhead * fy, at[2] + kAboveFeet};
    Matrix m{};
    setRow(m, 0, kAcross * fy, kAcross * -fx, 0, kAcross * -(fy * c[0] - fx * c[1]));
    setRow(m, 1, kAcross * fx, kAcross * fy, 0, kAcross * -(fx * c[0] + fy * c[1]));
    setRow(m, 2, 0, 0, -kDepthScale, c[2] * kDepthScale + kDepthStart);
    m[15] = 1;
    return m;
}

Matrix indoorQuad(const Vector& at, const Vector& facing) {
    const auto [fx, fy] = flatFacing(facing);
    const float cx = at[0] + kAhead * fx, cy = at[1] + kAhead * fy;
    Matrix m{};
    setRow(m, 0, fy, -fx, 0, -(fy * cx - fx * cy));
    setRow(m, 1, kQuadLength * fx, kQuadLength * fy, 0, kQuadLength * -(fx * cx + fy * cy));
    m[15] = 1;
    return m;
}

int blurWeight(int dx, int dy, int radius) {
    const int r = std::clamp(radius, 0, kMaxBlurRadius);
    if (dx < -r || dx > r || dy < -r || dy > r) return 0;
    const int side = 2 * r + 1;
    const int taps = side * side;
    const int tap = (dx + r) * side + (dy + r);
    // 255 shared out in tap order, each tap taking an even share of what is left.
    int remaining = kWeightTotal;
    int weight = 0;
    for (int k = 0; k <= tap; ++k) {
        weight = remaining / (taps - k);
        remaining -= weight;
    }
    return weight;
}

Vector shade(const windowlight::Daylight& daylight, float shadowStrength) {
    windowlight::Daylight lit = daylight;
    lit.outdoorStrength = 1;
    windowlight::Daylight shaded = lit;
    if (!shaded.lights.empty())
        shaded.lights[0].strength *= std::isfinite(shadowStrength) ? std::max(0.0f, 1 - shadowStrength) : 0.0f;
    const windowlight::Color a = windowlight::skyLight(shaded, {0, 0, 1});
    const windowlight::Color b = windowlight::skyLight(lit, {0, 0, 1});
    Vector out{};
    for (int c = 0; c < 3; ++c) {
        const float kept = unit(b[c]) > 0 ? unit(a[c]) / unit(b[c]) * 256 : 256;
        out[c] = std::min(std::round(kept), 255.0f) / 255;
    }
    return out;
}

} // namespace wrn::scene::zorahadows
