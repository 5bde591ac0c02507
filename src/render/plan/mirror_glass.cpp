/*
 * Finds the parts of the screen that mirrors and pools can cover. A draw's bounding box is
 * projected corner by corner into shared bounds, which are then widened by a margin and clamped to
 * the screen, and the resulting area can be turned into a pixel scissor. A glass also gets its
 * plane placed in the world and is dropped when it faces away. A box that reaches nearer than the
 * near plane can't be bounded, so the whole screen is used instead.
 */
#include "render/interface/scene_fields.h"
#include "render/plan/mirror_views.h"
#include "render/plan/vec3.h"

#include <algorithm>
#include <cmath>

namespace wrn::render {

namespace {

constexpr std::array<float, 4> kWholeScreen{-1, 1, -1, 1};
// Rotations and normals this small are taken as no placement at all.
constexpr double kTinyDeterminant = 0.000000000001;
constexpr float kTinyNormal = 0.000000000001f;
// How far a pool's waves may push its reflection beyond its box: per unit of alpha and per unit of depth.
constexpr float kWaveByAlpha = 0.032f;
constexpr float kWaveByDepth = 0.2f;
constexpr float kPoolBoxSlack = 0.02f;

using Box = std::array<std::array<float, 3>, 2>;

// The three low bits of i choose low or high for x, y and z: i = 5, binary 101, gives high x, low
// y and high z.
std::array<float, 3> corner(const Box& box, int i) {
    return {box[i & 1][0], box[(i >> 1) & 1][1], box[(i >> 2) & 1][2]};
}

// Projected bounds of boxes, (x0, x1, y0, y1), with the smallest clip w seen.
struct Bounds {
    std::array<float, 4> area{INFINITY, -INFINITY, INFINITY, -INFINITY};
    float nearestW = INFINITY;
};

// False when a corner lies nearer than the near plane.
bool addCorners(const Mat4& clip, const Box& box, float near, Bounds& bounds) {
    for (int i = 0; i < 8; ++i) {
        const auto p = corner(box, i);
        const auto c = clip.apply({p[0], p[1], p[2], 1});
        // Behind the eye w is negative and the division would put the point on the opposite side
        // of the screen. The bounds may already be partly grown at this point, so callers must
        // discard them on false.
        if (c[3] < near) return false;
        const float x = c[0] / c[3], y = c[1] / c[3];
        bounds.area = {std::min(bounds.area[0], x), std::max(bounds.area[1], x), std::min(bounds.area[2], y),
                       std::max(bounds.area[3], y)};
        bounds.nearestW = std::min(bounds.nearestW, c[3]);
    }
    return true;
}

std::array<float, 4> widened(const std::array<float, 4>& area, float margin) {
    return {std::max(area[0] - margin, -1.0f), std::min(area[1] + margin, 1.0f), std::max(area[2] - margin, -1.0f),
            std::min(area[3] + margin, 1.0f)};
}

float smallerSide(unsigned width, unsigned height) { return static_cast<float>(std::min(width, height)); }

// The plane (n, d) of the mesh's frame placed by the rotation and translation rows, front side kept.
std::optional<std::array<float, 4>> placedPlane(const scene::Transform& place, const std::array<float, 4>& plane) {
    const auto& t = fields::rows(place);
    auto m = [&](int r, int c) { return static_cast<double>(t[static_cast<std::size_t>(r * 4 + c)]); };
    const double det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                       m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                       m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    // Written as a negated comparison so that a NaN determinant is turned down as well.
    if (!(std::fabs(det) > kTinyDeterminant)) return std::nullopt;
    // The cofactor matrix carries normals as the inverse transpose does, times the determinant.
    vec3::V normal{};
    for (int r = 0; r < 3; ++r) {
        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
        double sum = 0;
        for (int c = 0; c < 3; ++c) {
            const int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            sum += (m(r1, c1) * m(r2, c2) - m(r1, c2) * m(r2, c1)) * plane[static_cast<std::size_t>(c)];
        }
        // The cofactors carry the determinant's sign, so a mirroring placement would turn the
        // front side round. With x scaled by -1, normal (1, 0, 0) sums to 1 and becomes -1 here,
        // as the inverse transpose gives.
        normal[static_cast<std::size_t>(r)] = static_cast<float>(det < 0 ? -sum : sum);
    }
    if (!(vec3::dot(normal, normal) > kTinyNormal)) return std::nullopt;
    normal = vec3::normalised(normal);
    // The point of the plane nearest the mesh's origin: plane (0, 0, 1, -2) gives (0, 0, 2).
    // Placing this one point and measuring it along the new normal gives the new d, even under
    // scaling.
    float point[3] = {-plane[3] * plane[0], -plane[3] * plane[1], -plane[3] * plane[2]};
    place.apply(point, true);
    const float height = vec3::dot(normal, {point[0], point[1], point[2]});
    return std::array<float, 4>{normal[0], normal[1], normal[2], -height};
}

bool facesViewer(const Camera& camera, const std::array<float, 4>& plane) {
    const vec3::V n{plane[0], plane[1], plane[2]};
    // An orthographic view has parallel sight lines, so their direction decides and not where the
    // eye stands. In perspective the eye itself must be on the front side.
    if (camera.left < camera.right) return vec3::dot(n, vec3::sub(camera.target, camera.eye)) < 0;
    return vec3::dot(n, camera.eye) + plane[3] > 0;
}

bool offScreen(const std::array<float, 4>& area) { return area[0] > 1 || area[1] < -1 || area[2] > 1 || area[3] < -1; }

} // namespace

std::optional<MirrorGlass> mirrorGlass(const FrameView& view, const Draw& draw, unsigned width, unsigned height) {
    const GpuPrimitive& p = *draw.primitive;
    if (width == 0 || height == 0 || !p.hasPlane || !p.boxValid) return std::nullopt;
    if (!draw.material || !fields::mirrorGlass(*draw.material)) return std::nullopt;
    const scene::Transform& place = fields::place(*draw.instance);
    const auto plane = placedPlane(place, p.plane);
    if (!plane || !facesViewer(*view.camera, *plane)) return std::nullopt;
    Bounds bounds;
    if (!addCorners(view.viewProj * modelMatrix(place), {p.boxLow, p.boxHigh}, view.near, bounds))
        return MirrorGlass{*plane, kWholeScreen};
    if (offScreen(bounds.area)) return std::nullopt;
    // Device coordinates span 2, so 4 / side is two pixels on the shorter side: 4 / 1000 = 0.004
    // for a side of 1000. The off-screen test comes first, on the bounds before they are widened.
    return MirrorGlass{*plane, widened(bounds.area, 4 / smallerSide(width, height))};
}

std::array<float, 4> poolMirrorArea(const FrameView& view, std::span<const Draw> blended, unsigned width,
                                    unsigned height) {
    if (blended.empty() || width == 0 || height == 0) return kWholeScreen;
    // All pools grow the same bounds, so the result is one rectangle round them all, and a single
    // pool that can't be measured makes the answer the whole screen.
    Bounds bounds;
    float alpha = 0;
    bool anyPool = false;
    for (const Draw& draw : blended) {
        if (!draw.material || !fields::poolWater(*draw.material)) continue;
        const GpuPrimitive& p = *draw.primitive;
        if (!p.boxValid) return kWholeScreen;
        // Only z is padded, in the mesh's frame, which gives a perfectly flat pool surface some
        // thickness before it is projected.
        const Box box{{{p.boxLow[0], p.boxLow[1], p.boxLow[2] - kPoolBoxSlack},
                       {p.boxHigh[0], p.boxHigh[1], p.boxHigh[2] + kPoolBoxSlack}}};
        if (!addCorners(view.viewProj * modelMatrix(fields::place(*draw.instance)), box, view.near, bounds))
            return kWholeScreen;
        alpha = std::max(alpha, std::clamp(draw.material->color[3], 0.0f, 1.0f));
        anyPool = true;
    }
    if (!anyPool) return kWholeScreen;
    // Uses the highest alpha and the nearest corner of all pools, so the margin covers the worst
    // of them. With a shorter side of 1000, alpha 0.5 and nearest w 10 it is 0.004 + 0.016 + 0.02
    // = 0.04.
    const float margin = 4 / smallerSide(width, height) + kWaveByAlpha * alpha + kWaveByDepth / bounds.nearestW;
    return widened(bounds.area, margin);
}

// On a 100 x 100 target the area (-0.5, 0.5, -0.5, 0.5) gives left 25, right 75 + 1 = 76, top 100
// - 1 - 75 = 24 and bottom 100 - 25 = 75, so a square of 51 pixels.
Scissor mirrorScissor(const std::array<float, 4>& area, unsigned width, unsigned height) {
    // A NaN would pass through the clamps, and converting it to int is undefined.
    const bool finite = std::all_of(area.begin(), area.end(), [](float a) { return std::isfinite(a); });
    const std::array<double, 4> a =
        finite ? std::array<double, 4>{area[0], area[1], area[2], area[3]} : std::array<double, 4>{-1, 1, -1, 1};
    const double w = width, h = height;
    auto at = [](double edge, double size) { return std::trunc((edge + 1) / 2 * size); };
    const double left = std::clamp(at(a[0], w), 0.0, w);
    const double rightEdge = at(a[1], w);
    // The extra 1 takes in the pixel the edge falls in, and right stays at least 1 even when the
    // edge is left of the screen.
    const double right = rightEdge < 0 ? 1 : std::min(rightEdge, w) + 1;
    // Device y points up and scissor y down, so the area's high y gives the top. At y = 1 the sum
    // is -1, hence the lower limit of 0.
    const double top = std::max(0.0, h - 1 - std::clamp(at(a[3], h), 0.0, h));
    const double bottom = h - std::clamp(at(a[2], h), 0.0, h);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::min(right, w) - left),
            static_cast<int>(std::min(bottom, h) - top)};
}

} // namespace wrn::render
