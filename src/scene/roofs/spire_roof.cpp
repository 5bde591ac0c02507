/*
 * Builds the octagonal spire: an eight-sided outline repeated in shrinking rings up to a single
 * top point, with optional strips along the hips and a flat underside. All positions go into one
 * RingMesh, and the drawing steps find them by computed index. The order in addSpire therefore
 * matters: normals first, then the rings from 0 up, then the top, then the centre of the
 * underside. Strip vertices are appended after these and leave the earlier indices unchanged.
 */
#include "scene/roofs/round_roofs.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene::roundroofs {

namespace {

using Point = std::array<float, 2>;

constexpr float kCornerReach = 0.5f; // every octagon corner lies this much past the grown box's
constexpr float kHipWidth = 0.1f;
constexpr float kHipStop = 0.25f;
// Follows the eight side normals, which hold indices 0 to 7; this holds only while addNormals
// fills an empty list.
constexpr std::uint32_t kDownNormal = 8;

// Each side lists both of its end corners, so a corner appears twice in a ring, once for each side
// that meets there. That lets the two sides carry their own texture.
struct Octagon {
    std::array<Point, 8> corners{}; // relative to the centre, counter-clockwise
    std::array<int, 8> points{};    // points along each side
    std::array<int, 8> firstPoint{};
    int ringSize = 0;
};

// The width along x alone sets the size. A width of 6 gives q = 1 and p = 3, a reach of 3.16, and
// after pushing the corners out by 0.5 about q = 1.16 and p = 3.47.
Octagon octagonOf(const Setup& s) {
    const float w = s.maxX - s.minX;
    float q = (w - 2 * std::floor(w / 3)) / 2;
    float p = w / 2;
    const float reach = std::hypot(q, p);
    // With no width all corners coincide at the centre; each side then has one point and no
    // triangles come of it.
    if (reach > 0) {
        q *= (reach + kCornerReach) / reach;
        p *= (reach + kCornerReach) / reach;
    }
    Octagon o;
    o.corners = {Point{q, -p}, {p, -q}, {p, q}, {q, p}, {-q, p}, {-p, q}, {-p, -q}, {-q, -p}};
    for (std::size_t i = 0; i < 8; ++i) {
        const Point& a = o.corners[i];
        const Point& b = o.corners[(i + 1) % 8];
        o.firstPoint[i] = o.ringSize;
        // One point per started unit of length plus the closing corner: a side 2.3 long gets 4.
        o.points[i] = int(std::ceil(std::hypot(b[0] - a[0], b[1] - a[1]))) + 1;
        o.ringSize += o.points[i];
    }
    return o;
}

float sideLength(const Octagon& o, std::size_t i) {
    const Point& a = o.corners[i];
    const Point& b = o.corners[(i + 1) % 8];
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

// One normal a side, of the plane through the side at height 0 and the top; then the underside's.
void addNormals(RingMesh& mesh, const Octagon& o, float h) {
    for (std::size_t i = 0; i < 8; ++i) {
        const Point& a = o.corners[i];
        const Point& b = o.corners[(i + 1) % 8];
        const float dx = b[0] - a[0];
        const float dy = b[1] - a[1];
        // The cross product of the side with the line from its start to the top. It points outward
        // because the corners run counter-clockwise.
        const float nx = h * dy, ny = -h * dx, nz = a[0] * b[1] - a[1] * b[0];
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A side without area still adds a normal, so that normal i keeps belonging to side i.
        if (length > 0)
            mesh.addNormal(nx / length, ny / length, nz / length);
        else
            mesh.addNormal(0, 0, 1);
    }
    mesh.addNormal(0, 0, -1);
}

void addRing(RingMesh& mesh, const Setup& s, const Octagon& o, int ring, int n, float rise) {
    // Rings 0 to 2 have full size, and later ones shrink by 1 / (n - 1) each. Ring n still has
    // that much left, and the top point closes it.
    const float f = ring < 2 ? 1.0f : 1.0f - float(ring - 2) / float(n - 1);
    const float z = s.eave + rise - eaveDrop(ring);
    const float v = ringRow(ring);
    for (std::size_t i = 0; i < 8; ++i) {
        const Point& a = o.corners[i];
        const Point& b = o.corners[(i + 1) % 8];
        const float span = sideLength(o, i) * f;
        const float u1 = std::min(span, 1.0f) * kPieceWidth;
        for (int m = 0; m < o.points[i]; ++m) {
            // Points stay one unit apart, and those that no longer fit gather at the side's end. A
            // side of 2.3 has them at 0, 1, 2 and 2.3; at half size they are at 0, 1, 1.15 and
            // 1.15. The count never changes, so point m matches point m of the next ring.
            const float along = span > 0 ? std::min(float(m), span) / span : 0.0f;
            mesh.addPosition(s.centreX + (a[0] + (b[0] - a[0]) * along) * f,
                             s.centreY + (a[1] + (b[1] - a[1]) * along) * f, z);
            mesh.addCorner(0, v);
            mesh.addCorner(u1, v);
            mesh.addCorner(u1, v - kPieceHeight);
            mesh.addCorner(0, v - kPieceHeight);
        }
    }
}

void drawBands(RoofPrimitives& primitives, const RingMesh& mesh, const Octagon& o, int n, const RoofLook& look) {
    // Rings 0 to n fill the positions before it, so this is the index addSpire's next addPosition
    // gets.
    const std::uint32_t top = std::uint32_t((n + 1) * o.ringSize);
    for (int m = 0; m <= n; ++m) {
        const int material = bandMaterial(look, m);
        if (material < 0) continue;
        Primitive& primitive = roofPrimitive(primitives, material);
        for (std::uint32_t i = 0; i < 8; ++i) {
            auto at = [&](int ring, int point) {
                // Above ring n every point is the top. The second triangle of a quad then repeats
                // an index, and face drops it.
                return ring > n ? top : std::uint32_t(ring * o.ringSize + o.firstPoint[i] + point);
            };
            for (int p = 0; p + 1 < o.points[i]; ++p) {
                const std::uint32_t c = 4 * at(m, p);
                mesh.face(primitive, {at(m, p), at(m, p + 1), at(m + 1, p + 1), 0}, {i, i, i, 0}, {c, c + 1, c + 2, 0},
                          3);
                mesh.face(primitive, {at(m, p), at(m + 1, p + 1), at(m + 1, p), 0}, {i, i, i, 0}, {c, c + 2, c + 3, 0},
                          3);
            }
        }
    }
}

// The fixed atlas corners of a hip strip: the hip point low and high, then the point beside it.
struct HipCorners {
    std::uint32_t hipLow, hipHigh, besideLow, besideHigh;
};

// One strip from a pair of points toward the top along `toward`, with k + 1 pairs; `hipFirst` says which of the
// pair lies on the hip line.
void addStrip(Primitive& primitive, RingMesh& mesh, const Setup& s, std::array<Point, 2> pair, Point toward, float rise,
              float stop, int k, std::uint32_t normal, bool hipFirst, const HipCorners& c) {
    std::uint32_t lower[2]{};
    for (int j = 0; j <= k; ++j) {
        // The share of the way to the centre. Steps beyond stop are held there: k = 4 and stop =
        // 0.9 give 0, 0.25, 0.5, 0.75 and 0.9. Both points move by the same vector, so the strip
        // keeps its width.
        const float f = std::min(stop, float(j) / float(k));
        std::uint32_t upper[2];
        for (int e = 0; e < 2; ++e)
            upper[e] = mesh.addPosition(s.centreX + pair[e][0] + f * toward[0], s.centreY + pair[e][1] + f * toward[1],
                                        s.eave + f * rise);
        // The first pair only starts the strip; each later one closes a quad that shows the whole
        // texture piece again.
        if (j > 0) {
            const std::uint32_t firstLow = hipFirst ? c.hipLow : c.besideLow;
            const std::uint32_t firstHigh = hipFirst ? c.hipHigh : c.besideHigh;
            const std::uint32_t secondLow = hipFirst ? c.besideLow : c.hipLow;
            const std::uint32_t secondHigh = hipFirst ? c.besideHigh : c.hipHigh;
            mesh.face(primitive, {lower[0], lower[1], upper[1], 0}, {normal, normal, normal, 0},
                      {firstLow, secondLow, secondHigh, 0}, 3);
            mesh.face(primitive, {lower[0], upper[1], upper[0], 0}, {normal, normal, normal, 0},
                      {firstLow, secondHigh, firstHigh, 0}, 3);
        }
        lower[0] = upper[0];
        lower[1] = upper[1];
    }
}

void drawHipStrips(Primitive& primitive, RingMesh& mesh, const Setup& s, const Octagon& o, float rise) {
    const int k = int(std::ceil(s.slope * s.height));
    const HipCorners c{mesh.addCorner(0, kPieceWidth), mesh.addCorner(kPieceWidth, 0),
                       mesh.addCorner(51.0f / 511.0f, kPieceWidth), mesh.addCorner(153.0f / 511.0f, 0)};
    for (std::uint32_t i = 0; i < 8; ++i) {
        const Point& a = o.corners[i];
        const Point& b = o.corners[(i + 1) % 8];
        const float length = sideLength(o, i);
        if (!(length > 0)) continue;
        // The step along the side from a hip to the strip's other edge, kHipWidth long.
        const Point e{kHipWidth * (b[0] - a[0]) / length, kHipWidth * (b[1] - a[1]) / length};
        const float reach = std::sqrt(b[0] * b[0] + b[1] * b[1] + rise * rise);
        const float gx = kHipWidth * b[0] / reach - a[0] - e[0];
        const float gy = kHipWidth * b[1] / reach - a[1] - e[1];
        const float lifted = rise - kHipWidth * rise / reach;
        // The distance from the inner start of the first strip to the point on b's hip that lies
        // 0.1 short of its upper end, less kHipStop, as a share of the hip's length. Both strips
        // of the side use it, so they end at the same height.
        const float stop = (std::sqrt(lifted * lifted + gx * gx + gy * gy) - kHipStop) / reach;
        addStrip(primitive, mesh, s, {a, Point{a[0] + e[0], a[1] + e[1]}}, {-a[0], -a[1]}, rise, stop, k, i, true, c);
        addStrip(primitive, mesh, s, {Point{b[0] - e[0], b[1] - e[1]}, b}, {-b[0], -b[1]}, rise, stop, k, i, false, c);
    }
}

} // namespace

void addSpire(RoofPrimitives& primitives, const Setup& s, const RoofLook& look) {
    const Octagon o = octagonOf(s);
    const int n = int(std::ceil(5 * s.height));
    RingMesh mesh;
    addNormals(mesh, o, s.height);
    // These must be the first positions in the mesh, because drawBands takes ring * ringSize as
    // the start of a ring.
    for (int ring = 0; ring <= n; ++ring)
        addRing(mesh, s, o, ring, n, ringRise(ring, s.height));
    mesh.addPosition(s.centreX, s.centreY, s.eave + s.height); // the top, right after the rings
    // Level with ring 0, which makes the underside flat.
    const std::uint32_t underCentre = mesh.addPosition(s.centreX, s.centreY, s.eave - eaveDrop(0));
    drawBands(primitives, mesh, o, n, look);
    if (look.atlas >= 0) {
        // The strips stop a step above the last ring.
        const float rise = std::min(s.height, ringRise(n, s.height) + 0.2f);
        // The rings narrow evenly, so their corners would reach the centre at this rise, and the
        // strips follow the same line. A height of 2.5 gives n = 13, a last ring at 2.2 and a rise
        // of 2.4.
        drawHipStrips(roofPrimitive(primitives, look.atlas), mesh, s, o, rise);
    }
    if (look.under < 0) return;
    Primitive& under = roofPrimitive(primitives, look.under);
    const std::uint32_t corner = mesh.addCorner(kPieceWidth, 0);
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint32_t first = std::uint32_t(o.firstPoint[i]);
        // The points between a side's ends lie on one straight line, so a single triangle per side
        // covers the underside.
        const std::uint32_t last = first + std::uint32_t(o.points[i] - 1);
        mesh.face(under, {underCentre, first, last, 0}, {kDownNormal, kDownNormal, kDownNormal, 0},
                  {corner, corner, corner, 0}, 3);
    }
}

} // namespace wrn::scene::roundroofs
