/*
 * Turns a roof record into flat, drawn faces and a shape that answers height queries. addRoof lays
 * out the grown rectangle, gives each side a plane rising inward from its edge, and cuts the
 * rectangle down to where one sloped side's plane is lowest. That outline feeds the tiles, the
 * underside and the ridge caps, so the layers share their corners. Trims come last because they
 * ask the shape for heights and bends, which needs its planes filled in. Outlines stay convex and
 * counter-clockwise from the first rectangle on, and the fans and edge normals depend on that.
 */
#include "scene/roofs/roof_meshes.h"

#include "scene/builder/scene_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wrn::scene {

namespace {

using Point3 = std::array<float, 3>;

// Left off the high side and off greenhouse roofs; see layoutOf.
constexpr float kOverhang = 0.5f;
constexpr float kTileSpan = 0.45f;      // a face's tile repeats this often
// Measured in plan rather than along the slope, so the strip is wider on a steep face.
constexpr float kCapWidth = 0.162f;     // ridge caps reach this far down either face
constexpr float kCapLift = 0.01f;       // along the face normal, so caps never fight the face
constexpr float kEarlierMargin = 1e-5f; // a meeting line belongs to the face of the earlier side
constexpr float kLeastCapEdge = 0.001f; // shorter face edges get no cap
constexpr float kOnRectangle = 1e-4f;   // an edge this close to the grown rectangle is an eave or gable edge
constexpr float kSamePoint = 1e-6f;     // clipping can repeat a corner; drop the copy

// A side of the grown rectangle: 0 low x, 1 high x, 2 low y, 3 high y.
struct Side {
    RoofPoint start{};
    RoofPoint along{};
    RoofPoint inward{};
    float length = 0;
};

// Height as a linear function of plan position. The difference of two planes is linear too, which
// is what lets clip cut one face against another.
struct Plane {
    float c = 0;
    float gx = 0;
    float gy = 0;
    float at(RoofPoint p) const { return c + gx * p[0] + gy * p[1]; }
};

// highSide stays -1 unless the shape is 1 or 2; no side index equals -1, so the comparisons
// against it then treat the four sides alike.
struct Layout {
    float minX = 0, minY = 0, maxX = 0, maxY = 0; // the footprint
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;         // grown by the overhang
    int highSide = -1;
    std::array<bool, 4> sloped{};
    std::array<Side, 4> sides{};
};

float dot(RoofPoint a, RoofPoint b) { return a[0] * b[0] + a[1] * b[1]; }
RoofPoint minus(RoofPoint a, RoofPoint b) { return {a[0] - b[0], a[1] - b[1]}; }

// The side a shed or half hip rises toward, as its height grid finds it.
int highSideOf(const roofs::Roof& roof) {
    // The rise runs across the shorter extent, from corner 1 toward corner 2; equal extents count
    // as y. Corners (2, 3) and (4, 9) span 2 by 6, so the high side is 1.
    const bool acrossX = std::abs(roof.x2 - roof.x1) < std::abs(roof.y2 - roof.y1);
    if (acrossX) return roof.x2 >= roof.x1 ? 1 : 0;
    return roof.y2 >= roof.y1 ? 3 : 2;
}

// Kinds 1 and 2 index with highSide, so it must be 0 to 3 for them; the other kinds ignore it.
std::array<bool, 4> slopedSides(std::uint32_t kind, float xExtent, float yExtent, int highSide) {
    switch (kind) {
    case 1: {
        std::array<bool, 4> sloped{};
        // Facing sides differ in the lowest bit, so 3 gives 2 and 0 gives 1.
        sloped[std::size_t(highSide ^ 1)] = true; // the side opposite the high one
        return sloped;
    }
    case 2: {
        std::array<bool, 4> sloped{true, true, true, true};
        sloped[std::size_t(highSide)] = false;
        return sloped;
    }
    case 3:
    case 4: {
        // Kind 3 runs its ridge along the shorter extent and kind 4 along the longer. For 4 by 6,
        // kind 3 slopes sides 2 and 3, and kind 4 slopes sides 0 and 1. A square gives kind 3 a
        // ridge along y and kind 4 one along x.
        const bool ridgeAlongX = kind == 3 ? xExtent < yExtent : xExtent >= yExtent;
        return ridgeAlongX ? std::array<bool, 4>{false, false, true, true}
                           : std::array<bool, 4>{true, true, false, false};
    }
    case kGreenhouseKind:
        return xExtent > yExtent ? std::array<bool, 4>{false, false, true, true}
                                 : std::array<bool, 4>{true, true, false, false};
    default:
        return {true, true, true, true};
    }
}

Layout layoutOf(const roofs::Roof& roof) {
    Layout l;
    l.minX = std::min(roof.x1, roof.x2);
    l.maxX = std::max(roof.x1, roof.x2);
    l.minY = std::min(roof.y1, roof.y2);
    l.maxY = std::max(roof.y1, roof.y2);
    if (roof.shape == 1 || roof.shape == 2) l.highSide = highSideOf(roof);
    // Uses the footprint's extents and needs highSide settled first, as does the overhang below.
    l.sloped = slopedSides(roof.shape, l.maxX - l.minX, l.maxY - l.minY, l.highSide);
    const float grow = roof.shape == kGreenhouseKind ? 0.0f : kOverhang;
    auto overhang = [&](int side) { return side == l.highSide ? 0.0f : grow; };
    l.x0 = l.minX - overhang(0);
    l.x1 = l.maxX + overhang(1);
    l.y0 = l.minY - overhang(2);
    l.y1 = l.maxY + overhang(3);
    // Both sides of a facing pair start at their low end and run the same way, so the four do not
    // form a loop; inward is stored because it can't be had by turning along.
    l.sides[0] = {{l.x0, l.y0}, {0, 1}, {1, 0}, l.y1 - l.y0};
    l.sides[1] = {{l.x1, l.y0}, {0, 1}, {-1, 0}, l.y1 - l.y0};
    l.sides[2] = {{l.x0, l.y0}, {1, 0}, {0, 1}, l.x1 - l.x0};
    l.sides[3] = {{l.x0, l.y1}, {1, 0}, {0, -1}, l.x1 - l.x0};
    return l;
}

// Expands baseHeight + rise * distance inward from the side. For side 1 at x = 10 with base 3 and
// rise 1, c is 13 and gx is -1, which gives 3 at x = 10 and 5 at x = 8. The base height is thus
// met at the overhang's edge, and the plane is already higher above the wall.
Plane planeOf(const Side& side, float baseHeight, float risePerUnit) {
    return {baseHeight - risePerUnit * dot(side.start, side.inward), risePerUnit * side.inward[0],
            risePerUnit * side.inward[1]};
}

// Gable ends lie on the footprint, not on the grown rectangle, and carry a normal pointing away
// from the building.
RoofShape::GableEnd gableEndOf(const Layout& l, int side) {
    switch (side) {
    case 0:
        return {{l.minX, l.minY}, {l.minX, l.maxY}, {-1, 0}};
    case 1:
        return {{l.maxX, l.minY}, {l.maxX, l.maxY}, {1, 0}};
    case 2:
        return {{l.minX, l.minY}, {l.maxX, l.minY}, {0, -1}};
    default:
        return {{l.minX, l.maxY}, {l.maxX, l.maxY}, {0, 1}};
    }
}

void dropRepeats(std::vector<RoofPoint>& outline) {
    std::vector<RoofPoint> kept;
    for (const RoofPoint& p : outline) {
        // The first corner is compared with the outline's last one, so a copy across the closing
        // edge goes too. If the corners all coincide nothing is kept, which callers must catch by
        // size.
        const RoofPoint& last = kept.empty() ? outline.back() : kept.back();
        if (std::abs(p[0] - last[0]) > kSamePoint || std::abs(p[1] - last[1]) > kSamePoint) kept.push_back(p);
    }
    outline = std::move(kept);
}

// The part of the grown rectangle where side i's plane lies under every other sloped side's.
std::vector<RoofPoint> faceOutline(const Layout& l, const std::array<Plane, 4>& planes, int i) {
    // With rise 1 on a 5 by 7 rectangle at the origin and four slopes, side 0 keeps x <= 2.5, x <=
    // y and x <= 7 - y: the corners (0, 0), (2.5, 2.5), (2.5, 4.5) and (0, 7).
    std::vector<RoofPoint> outline{{l.x0, l.y0}, {l.x1, l.y0}, {l.x1, l.y1}, {l.x0, l.y1}};
    for (int j = 0; j < 4 && outline.size() >= 3; ++j) {
        if (j == i || !l.sloped[std::size_t(j)]) continue;
        const Plane& a = planes[std::size_t(i)];
        const Plane& b = planes[std::size_t(j)];
        // Keeps the points where plane i minus plane j is at most zero. The margin makes a tie
        // fail for the later side: with no rise the planes are equal, the first sloped side keeps
        // the whole rectangle and the later ones end up empty, so nothing is drawn twice.
        outline = clip(outline, a.gx - b.gx, a.gy - b.gy, a.c - b.c + (j < i ? kEarlierMargin : 0.0f));
    }
    if (outline.size() >= 3) dropRepeats(outline);
    return outline;
}

Point3 faceNormal(const Plane& plane) {
    // The 1 under the root keeps the length from reaching zero, even for a level plane.
    const float length = std::sqrt(plane.gx * plane.gx + plane.gy * plane.gy + 1);
    return {-plane.gx / length, -plane.gy / length, 1 / length};
}

// A convex outline as a fan, facing up or, for the underside, down.
template <typename Place, typename Uv>
void drawFan(Primitive& primitive, const std::vector<RoofPoint>& outline, Point3 normal, bool up, Place place, Uv uv) {
    // Needs a convex outline; fewer than three corners draw nothing. Swapping the last two corners
    // reverses the winding so that it agrees with a downward normal.
    for (std::size_t k = 1; k + 1 < outline.size(); ++k) {
        const std::array<std::size_t, 3> corners =
            up ? std::array<std::size_t, 3>{0, k, k + 1} : std::array<std::size_t, 3>{0, k + 1, k};
        for (std::size_t corner : corners)
            addVertex(primitive, place(outline[corner]), normal, uv(outline[corner]));
    }
}

bool onRectangle(const Layout& l, RoofPoint a, RoofPoint b) {
    // Both ends must be near the same border line; an edge that runs from one border to another is
    // a real meeting line and keeps its cap.
    auto near = [](float u, float v) { return std::abs(u - v) <= kOnRectangle; };
    return (near(a[0], l.x0) && near(b[0], l.x0)) || (near(a[0], l.x1) && near(b[0], l.x1)) ||
           (near(a[1], l.y0) && near(b[1], l.y0)) || (near(a[1], l.y1) && near(b[1], l.y1));
}

// An edge of a face outline with its unit direction and the unit normal pointing into the face.
struct Edge {
    RoofPoint from{};
    RoofPoint direction{};
    RoofPoint inward{};
    float into(RoofPoint p) const { return dot(minus(p, from), inward); }
    float along(RoofPoint p) const { return dot(minus(p, from), direction); }
};

std::vector<Edge> capEdges(const Layout& l, const std::vector<RoofPoint>& outline) {
    // Outlines run counter-clockwise, so the face lies to the left of each edge.
    std::vector<Edge> edges;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const RoofPoint a = outline[k];
        const RoofPoint b = outline[(k + 1) % outline.size()];
        const RoofPoint d = minus(b, a);
        const float length = std::hypot(d[0], d[1]);
        // Written as a negated test so a NaN length is skipped too, and the division below never
        // sees a length near zero.
        if (!(length >= kLeastCapEdge) || onRectangle(l, a, b)) continue;
        const RoofPoint unit{d[0] / length, d[1] / length};
        // A quarter turn to the left of the edge's direction points into the face.
        edges.push_back({a, unit, {-unit[1], unit[0]}});
    }
    return edges;
}

// Draws this face's half of the caps; the neighbouring face draws the other half from its own
// outline.
void drawCaps(Primitive& primitive, const Layout& l, const std::vector<RoofPoint>& outline, const Plane& plane) {
    const std::vector<Edge> edges = capEdges(l, outline);
    const Point3 n = faceNormal(plane);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const Edge& edge = edges[e];
        // Keeps the part of the face within kCapWidth of the edge, so a cap can't reach beyond its
        // face.
        std::vector<RoofPoint> cap =
            clip(outline, edge.inward[0], edge.inward[1], -dot(edge.from, edge.inward) - kCapWidth);
        // Cut back along the bisector where this cap meets the cap of another edge.
        for (std::size_t o = 0; o < edges.size() && cap.size() >= 3; ++o) {
            if (o == e) continue;
            const Edge& other = edges[o];
            // Keeps the points at least as near to this edge as to the other one. Eave and gable
            // edges are not in the list, so a cap runs right out to them.
            cap = clip(cap, edge.inward[0] - other.inward[0], edge.inward[1] - other.inward[1],
                       dot(other.from, other.inward) - dot(edge.from, edge.inward));
        }
        if (cap.size() < 3) continue;
        drawFan(
            primitive, cap, n, true,
            [&](RoofPoint p) {
                return Point3{p[0] + kCapLift * n[0], p[1] + kCapLift * n[1], plane.at(p) + kCapLift * n[2]};
            },
            [&](RoofPoint p) {
                // The second coordinate goes from 0 on the ridge line to 1 at the cap's lower
                // border.
                return std::array<float, 2>{-edge.along(p) / kTileSpan, edge.into(p) / kCapWidth};
            });
    }
}

// A negative material index in the look leaves that layer out. Tile coordinates are plan distances
// from the side's start, along it and inward from it, so a steep face stretches its tiles up the
// slope.
void drawFace(RoofPrimitives& primitives, const RoofLook& look, const Layout& l, const Side& side,
              const RoofShape::Face& face, const Plane& plane) {
    const Point3 n = faceNormal(plane);
    auto uv = [&](RoofPoint p) {
        const RoofPoint d = minus(p, side.start);
        return std::array<float, 2>{dot(d, side.along) / kTileSpan, dot(d, side.inward) / kTileSpan};
    };
    if (look.tile >= 0)
        drawFan(
            roofPrimitive(primitives, look.tile), face.outline, n, true,
            [&](RoofPoint p) {
                return Point3{p[0], p[1], plane.at(p)};
            },
            uv);
    if (look.under >= 0)
        drawFan(
            roofPrimitive(primitives, look.under), face.outline, {-n[0], -n[1], -n[2]}, false,
            [&](RoofPoint p) {
                // Lowered straight down rather than along the normal, so the underside's border
                // lies directly below the tiles' and the vertical trims close the gap.
                return Point3{p[0], p[1], plane.at(p) - kFacetedThickness};
            },
            uv);
    if (look.ridgeStrip >= 0) drawCaps(roofPrimitive(primitives, look.ridgeStrip), l, face.outline, plane);
}

// Lists the corners bottom a, bottom b, top b, top a. The texture's second coordinate is 0 at the
// roof surface and 1 at the bottom.
void trimQuad(Primitive& primitive, RoofPoint a, RoofPoint b, std::array<float, 2> tops, Point3 outward,
              std::array<float, 2> us) {
    addQuad(primitive,
            {Point3{a[0], a[1], tops[0] - kFacetedThickness}, Point3{b[0], b[1], tops[1] - kFacetedThickness},
             Point3{b[0], b[1], tops[1]}, Point3{a[0], a[1], tops[0]}},
            outward, {std::array<float, 2>{us[0], 1}, {us[1], 1}, {us[1], 0}, {us[0], 0}});
}

// Under an eave a straight band; along a gable end a band that follows the roof above it, split where it bends.
void drawTrim(Primitive& primitive, const RoofShape& shape, const Side& side, bool sloped) {
    const RoofPoint from = side.start;
    const RoofPoint to{from[0] + side.along[0] * side.length, from[1] + side.along[1] * side.length};
    const Point3 outward{-side.inward[0], -side.inward[1], 0};
    // The side's own plane is at the base height along its whole edge, so one quad is enough.
    if (sloped) {
        trimQuad(primitive, from, to, {shape.baseHeight, shape.baseHeight}, outward, {0, side.length});
        return;
    }
    // Reads the planes stored in the shape, which must be complete by now. Between neighbouring
    // fractions the roof's edge is straight, so a quad fits it exactly.
    const std::vector<float> bends = shape.bends(from, to);
    for (std::size_t k = 0; k + 1 < bends.size(); ++k) {
        auto at = [&](float f) { return RoofPoint{from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f}; };
        const RoofPoint a = at(bends[k]);
        const RoofPoint b = at(bends[k + 1]);
        trimQuad(primitive, a, b, {shape.height(a[0], a[1]), shape.height(b[0], b[1])}, outward,
                 {bends[k] * side.length, bends[k + 1] * side.length});
    }
}

} // namespace

RoofShape addRoof(RoofPrimitives& primitives, const roofs::Roof& roof, const RoofLook& look, float baseHeight,
                  float risePerUnit) {
    const Layout l = layoutOf(roof);
    RoofShape shape;
    shape.baseHeight = baseHeight;
    shape.risePerUnit = risePerUnit;
    shape.thickness = kFacetedThickness;
    std::array<Plane, 4> planes{};
    // Planes are made for the four sides, but the shape receives those of sloped sides alone. A
    // side that neither slopes nor is the high one becomes a gable end.
    for (std::size_t i = 0; i < 4; ++i) {
        planes[i] = planeOf(l.sides[i], baseHeight, risePerUnit);
        if (l.sloped[i])
            shape.planes.push_back({l.sides[i].start, l.sides[i].inward});
        else if (int(i) != l.highSide)
            shape.gableEnds.push_back(gableEndOf(l, int(i)));
    }
    for (int i = 0; i < 4; ++i) {
        if (!l.sloped[std::size_t(i)]) continue;
        std::vector<RoofPoint> outline = faceOutline(l, planes, i);
        // A sloped side can be cut away entirely; it then has no entry in faces, so faces and
        // planes need not match by index.
        if (outline.size() < 3) continue;
        const Plane& plane = planes[std::size_t(i)];
        // The outline is moved into the shape, so the drawing below must read it from there.
        shape.faces.push_back({std::move(outline), plane.c, plane.gx, plane.gy});
        drawFace(primitives, look, l, l.sides[std::size_t(i)], shape.faces.back(), plane);
    }
    if (look.trim >= 0)
        for (std::size_t i = 0; i < 4; ++i)
            if (int(i) != l.highSide) drawTrim(roofPrimitive(primitives, look.trim), shape, l.sides[i], l.sloped[i]);
    return shape;
}

// Walks the edges and keeps the winding order. An empty polygon gives an empty result.
std::vector<RoofPoint> clip(const std::vector<RoofPoint>& polygon, float a, float b, float c) {
    std::vector<RoofPoint> out;
    const std::size_t n = polygon.size();
    auto side = [&](RoofPoint p) { return double(a) * p[0] + double(b) * p[1] + double(c); };
    for (std::size_t i = 0; i < n; ++i) {
        const RoofPoint prev = polygon[(i + n - 1) % n];
        const RoofPoint cur = polygon[i];
        const double dp = side(prev);
        const double dc = side(cur);
        // Points on the line count as inside, so an edge leaving from such a point adds it a
        // second time; faceOutline removes these copies.
        const bool prevIn = dp <= 0;
        const bool curIn = dc <= 0;
        if (prevIn != curIn) {
            // One end is at most zero and the other above it, so the divisor can't be zero. Values
            // of -1 and 3 give t = 0.25.
            const double t = dp / (dp - dc);
            out.push_back(
                {float(prev[0] + (double(cur[0]) - prev[0]) * t), float(prev[1] + (double(cur[1]) - prev[1]) * t)});
        }
        if (curIn) out.push_back(cur);
    }
    return out;
}

} // namespace wrn::scene
