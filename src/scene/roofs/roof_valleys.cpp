/*
 * Lays a thin textured strip along the line where the sloped faces of two roofs meet. Faces are
 * taken pairwise; for a pair that isn't parallel, the line of equal height is found in plan, cut
 * down to the part inside both outlines, and covered by two quads, one to each side. The geometry
 * is worked out in doubles and narrowed to float only for the finished vertices.
 */
#include "scene/builder/scene_builder.h"
#include "scene/roofs/roof_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wrn::scene {

namespace {

using Point3 = std::array<float, 3>;

constexpr double kLeastGradientGap = 1e-4; // faces this close to parallel meet nowhere worth a strip
constexpr double kLineReach = 1000000;     // the meeting line's parameter range before clipping
constexpr double kLeastLength = 0.001;
// The strip reaches this far to each side of the line, so it is 0.162 wide in plan.
constexpr double kHalfWidth = 0.081;

using Face = RoofShape::Face;

double heightOf(const Face& face, double x, double y) { return face.c + face.gx * x + face.gy * y; }

// Narrows [t0, t1] to where p + t d lies inside the convex outline; false when nothing is left.
bool clipLine(const std::vector<RoofPoint>& outline, std::array<double, 2> p, std::array<double, 2> d, double& t0,
              double& t1) {
    const std::size_t n = outline.size();
    // Twice the signed area. Only its sign is used, so an outline may run either way round.
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const RoofPoint& a = outline[i];
        const RoofPoint& b = outline[(i + 1) % n];
        area += double(a[0]) * b[1] - double(b[0]) * a[1];
    }
    const double orient = area < 0 ? -1 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const RoofPoint& a = outline[i];
        const RoofPoint& b = outline[(i + 1) % n];
        const double ex = double(b[0]) - a[0];
        const double ey = double(b[1]) - a[1];
        // Inside: orient * cross(edge, point - a) >= 0, linear in t.
        const double constant = orient * (ex * (p[1] - a[1]) - ey * (p[0] - a[0]));
        const double rate = orient * (ex * d[1] - ey * d[0]);
        // The line runs parallel to this edge, so it is inside or outside for its whole length and
        // cannot narrow the range.
        if (rate == 0) {
            if (constant < 0) return false;
            continue;
        }
        // A positive rate means the line enters through this edge, a negative one that it leaves.
        // For the unit square with p (0.5, 0) and d (0, 1), the edge y = 0 gives t0 = 0 and the
        // edge y = 1 gives t1 = 1.
        const double t = -constant / rate;
        if (rate > 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t1 > t0;
}

void valleyBetween(Primitive& primitive, const Face& face, const Face& other) {
    const double dgx = double(face.gx) - other.gx;
    const double dgy = double(face.gy) - other.gy;
    const double gap = std::hypot(dgx, dgy);
    if (!(gap >= kLeastGradientGap) || face.outline.size() < 3 || other.outline.size() < 3) return;
    // The line where the planes are equal: (c - c') + dg . p = 0.
    const std::array<double, 2> m{dgx / gap, dgy / gap};
    // Heights x and 4 - x give a gap of 2, m (1, 0) and offset 2, so the line passes through (2,
    // 0), where both are 2 high.
    const double offset = -(double(face.c) - other.c) / gap;
    const std::array<double, 2> p{m[0] * offset, m[1] * offset};
    const std::array<double, 2> d{-m[1], m[0]};
    double t0 = -kLineReach;
    double t1 = kLineReach;
    // Both calls narrow the same range, so what is left lies under both faces.
    if (!clipLine(face.outline, p, d, t0, t1) || !clipLine(other.outline, p, d, t0, t1)) return;
    if (!(t1 - t0 >= kLeastLength)) return;
    for (double side : {1.0, -1.0}) {
        auto at = [&](double t, double across) {
            const double x = p[0] + d[0] * t + m[0] * across * side;
            const double y = p[1] + d[1] * t + m[1] * across * side;
            return Point3{float(x), float(y), float(std::max(heightOf(face, x, y), heightOf(other, x, y)))};
        };
        // The higher plane on this half gives the strip its normal.
        const Point3 mid = at((t0 + t1) / 2, kHalfWidth / 2);
        const Face& top = heightOf(face, mid[0], mid[1]) >= heightOf(other, mid[0], mid[1]) ? face : other;
        const float length = std::sqrt(top.gx * top.gx + top.gy * top.gy + 1);
        const Point3 normal{-top.gx / length, -top.gy / length, 1 / length};
        const float u1 = float((t1 - t0) / (2 * kHalfWidth));
        // The texture's middle row lies on the line, and the two quads carry its two halves
        // outward. The 2 * kHalfWidth in u1 makes it repeat once per strip width of length.
        const float v = side > 0 ? 0.0f : 1.0f;
        addQuad(primitive, {at(t0, 0), at(t1, 0), at(t1, kHalfWidth), at(t0, kHalfWidth)}, normal,
                {std::array<float, 2>{0, 0.5f}, {u1, 0.5f}, {u1, v}, {0, v}});
    }
}

} // namespace

void addValleys(RoofPrimitives& primitives, const RoofShape& shape, const RoofShape& otherShape, int material) {
    if (material < 0 || shape.faces.empty() || otherShape.faces.empty()) return;
    for (const Face& face : shape.faces)
        for (const Face& other : otherShape.faces) {
            const double dgx = double(face.gx) - other.gx;
            const double dgy = double(face.gy) - other.gy;
            // Tested before roofPrimitive is called, so a parallel pair never asks for a
            // primitive.
            if (!(std::hypot(dgx, dgy) >= kLeastGradientGap)) continue;
            valleyBetween(roofPrimitive(primitives, material), face, other);
        }
}

} // namespace wrn::scene
