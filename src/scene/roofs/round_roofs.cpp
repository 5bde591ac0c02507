/*
 * Draws cone and dome roofs as stacked rings of vertices and passes spires on to addSpire. setupOf
 * turns the roof entry into a centre, radius, height and eave; the size estimate built on it
 * serves both roundRoofCost and addRoundRoof, so the two refuse the same roofs. For cones and
 * domes, addRingRoof fills a RingMesh ring by ring, and drawRings then joins neighbouring rings
 * into triangles by index. That indexing relies on vertices being added in strict ring and segment
 * order.
 */
#include "scene/roofs/round_roofs.h"

#include "diag/log.h"
#include "scene/builder/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kCone = 7;
constexpr std::uint32_t kDome = 8;
constexpr std::uint32_t kSpire = 9;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr float kEaveDrop = 0.42f;
constexpr float kUMargin = 1e-6f; // a ring's u this close to a piece's end wraps as if it reached it

// Leaves segments at 0; addRoundRoof sets it once the size has been checked.
roundroofs::Setup setupOf(const roofs::Roof& roof, float baseHeight, float lotSizeX, float lotSizeY) {
    roundroofs::Setup s;
    s.minX = std::min(roof.x1, roof.x2);
    s.maxX = std::max(roof.x1, roof.x2);
    s.minY = std::min(roof.y1, roof.y2);
    s.maxY = std::max(roof.y1, roof.y2);
    // A spire spanning x 3 to 6 becomes 2 to 7, unless the lot's edge stops it sooner.
    if (roof.shape == kSpire) {
        s.minX = std::max(s.minX - 1, 0.0f);
        s.minY = std::max(s.minY - 1, 0.0f);
        s.maxX = std::min(s.maxX + 1, lotSizeX);
        s.maxY = std::min(s.maxY + 1, lotSizeY);
    }
    s.centreX = (s.minX + s.maxX) / 2;
    s.centreY = (s.minY + s.maxY) / 2;
    // Half the diagonal of the box with 1 added to both sides: x 0 to 2 and y 0 to 3 give hypot(3,
    // 4) / 2 = 2.5. With a slope of 0.5 the height is then 1.25.
    s.radius = std::hypot(s.maxX - s.minX + 1, s.maxY - s.minY + 1) / 2;
    s.slope = roof.slope > 0 ? roof.slope : kDefaultSlope;
    s.height = s.radius * s.slope;
    s.eave = baseHeight - kEaveDrop;
    return s;
}

constexpr double kLimit = double(kMaxRoundRoofVertices);

// Above the minimum of 48 there is about one segment per unit of circumference, so a radius of 10
// gives 63.
double segmentsOf(const roundroofs::Setup& s) { return std::max(48.0, std::ceil(2 * std::numbers::pi * s.radius)); }

// Ring vertices and, for a spire, its hip strips' vertices; broken numbers count as more than the limit.
double ringVertices(const roundroofs::Setup& s, std::uint32_t kind) {
    // The negated test also catches a NaN, which fails every comparison.
    const double rise = double(s.slope) * s.height;
    if (!(rise <= kLimit) || !std::isfinite(s.radius)) return 2 * kLimit;
    // A cone's ring count follows its height and a dome's its radius; taking the larger lets one
    // formula serve both. Radius 10 and height 5 give 63 * 53 = 3339.
    double count = segmentsOf(s) * (5 * std::max<double>(s.radius, s.height) + 3);
    if (kind == kSpire) count += 32 * (std::ceil(rise) + 1); // 16 strips of k + 1 pairs
    return count;
}

bool tooLarge(const roundroofs::Setup& s, std::uint32_t kind) { return !(ringVertices(s, kind) <= kLimit); }

bool roundKind(std::uint32_t kind) { return kind == kCone || kind == kDome || kind == kSpire; }

// One level circle of the roof. Its vertices share z, radius and the tilt of the normal; only the
// angle differs.
struct Ring {
    float z = 0;
    float radius = 0;
    float outward = 0; // the normal's share away from the axis
    float up = 0;      // and its upward share
};

// The last ring is pinned to the full height, which makes its radius exactly 0. Height 1.25 gives
// 10 rings: ring 8 rises 1.2 and ring 9 the full 1.25. The normal is the same all the way up
// because the side is straight.
Ring coneRing(const roundroofs::Setup& s, int ring, bool last) {
    const float rise = last ? s.height : roundroofs::ringRise(ring, s.height);
    const float length = std::hypot(s.height, s.radius);
    return {s.eave + rise - roundroofs::eaveDrop(ring), s.radius * (s.height - rise) / s.height, s.height / length,
            s.radius / length};
}

// phi is the angle from the vertical axis: a quarter turn for rings 0 to 2, then down in n equal
// steps to about 0 at the top. The dome rises by its radius, so the slope has no effect on its
// shape.
Ring domeRing(const roundroofs::Setup& s, int ring, int n) {
    const float phi = ring < 2 ? kHalfPi : kHalfPi - float(ring - 2) * kHalfPi / float(n);
    return {s.eave + s.radius * std::cos(phi) - roundroofs::eaveDrop(ring), s.radius * std::sin(phi), std::sin(phi),
            std::cos(phi)};
}

// Vertex v of ring r is r * segments + k, with its own normal and texture corners 4v to 4v + 3.
void addRingVertices(RingMesh& mesh, const roundroofs::Setup& s, const Ring& ring, int index,
                     const std::vector<float>& angles) {
    // The arc is one segment's length at this ring, as a share of a texture piece that covers one
    // unit.
    const float arc = ring.radius * kTwoPi / float(s.segments);
    const float v = roundroofs::ringRow(index);
    float start = 0;
    for (float theta : angles) {
        const float c = std::cos(theta);
        const float sn = std::sin(theta);
        mesh.addPosition(s.centreX + ring.radius * c, s.centreY + ring.radius * sn, ring.z);
        mesh.addNormal(ring.outward * c, ring.outward * sn, ring.up);
        // Segments take successive slices of the piece. One that would run past the end is moved
        // back to finish at 1, and the next starts at 0: an arc of 0.4 gives 0 to 0.4, 0.4 to 0.8,
        // then 0.6 to 1. The margin keeps rounding from leaving a sliver when a slice ends almost
        // exactly at 1.
        bool wraps = std::abs(start - (1 - arc)) <= kUMargin;
        if (wraps || start + arc > 1) {
            start = 1 - arc;
            wraps = true;
        }
        const float u0 = start * roundroofs::kPieceWidth;
        const float u1 = (start + arc) * roundroofs::kPieceWidth;
        mesh.addCorner(u0, v);
        mesh.addCorner(u1, v);
        mesh.addCorner(u1, v - roundroofs::kPieceHeight);
        mesh.addCorner(u0, v - roundroofs::kPieceHeight);
        start = wraps ? 0 : start + arc;
    }
}

void drawRings(RoofPrimitives& primitives, const RingMesh& mesh, int rings, int segments, const RoofLook& look) {
    const auto at = [segments](int ring, int k) { return std::uint32_t(ring * segments + k); };
    for (int m = 0; m + 1 < rings; ++m) {
        const int material = roundroofs::bandMaterial(look, m);
        if (material < 0) continue;
        Primitive& primitive = roofPrimitive(primitives, material);
        for (int k = 0; k < segments; ++k) {
            // The last segment joins back to vertex 0, since a ring has no duplicate vertex at its
            // seam.
            const int next = (k + 1) % segments;
            // A vertex adds one position, one normal and four corners, so one index serves the
            // first two and four times it finds the corners. The lower ring's vertex supplies the
            // texture for the whole quad.
            const std::uint32_t c = 4 * at(m, k);
            const std::array<std::uint32_t, 4> first{at(m, k), at(m, next), at(m + 1, next), 0};
            mesh.face(primitive, first, first, {c, c + 1, c + 2, 0}, 3);
            const std::array<std::uint32_t, 4> second{at(m, k), at(m + 1, next), at(m + 1, k), 0};
            mesh.face(primitive, second, second, {c, c + 2, c + 3, 0}, 3);
        }
    }
    if (look.under < 0) return;
    Primitive& under = roofPrimitive(primitives, look.under);
    const std::uint32_t apex = at(rings - 1, 0);
    for (int k = 0; k < segments; ++k) {
        // A fan from the top vertex down to ring 0, wound opposite to the bands so that it faces
        // the other way.
        const std::array<std::uint32_t, 4> corners{apex, at(0, (k + 1) % segments), at(0, k), 0};
        mesh.face(under, corners, {apex, apex, apex, 0}, {4 * apex, 4 * apex, 4 * apex, 0}, 3);
    }
}

void addRingRoof(RoofPrimitives& primitives, const roundroofs::Setup& s, const RoofLook& look, std::uint32_t kind) {
    const int n = int(std::ceil(5 * (kind == kCone ? s.height : s.radius)));
    // Rings 0 and 1 form the eave and ring 2 starts the slope, with n steps above it.
    const int rings = n + 3;
    std::vector<float> angles(std::size_t(s.segments));
    // The same angles serve all rings, so vertex k of one ring stands in line with vertex k of the
    // next.
    float theta = 0;
    for (float& angle : angles) {
        angle = theta;
        theta += kTwoPi / float(s.segments);
    }
    RingMesh mesh;
    for (int ring = 0; ring < rings; ++ring)
        addRingVertices(mesh, s, kind == kCone ? coneRing(s, ring, ring + 1 == rings) : domeRing(s, ring, n), ring,
                        angles);
    drawRings(primitives, mesh, rings, s.segments, look);
}

} // namespace

std::uint32_t RingMesh::addPosition(float x, float y, float z) {
    positions.insert(positions.end(), {x, y, z});
    return std::uint32_t(positions.size() / 3 - 1);
}

std::uint32_t RingMesh::addNormal(float x, float y, float z) {
    normals.insert(normals.end(), {x, y, z});
    return std::uint32_t(normals.size() / 3 - 1);
}

std::uint32_t RingMesh::addCorner(float u, float v) {
    corners.insert(corners.end(), {u, v});
    return std::uint32_t(corners.size() / 2 - 1);
}

void RingMesh::face(Primitive& primitive, const std::array<std::uint32_t, 4>& positionIndices,
                    const std::array<std::uint32_t, 4>& normalIndices,
                    const std::array<std::uint32_t, 4>& cornerIndices, int count) const {
    auto corner = [&](std::size_t i) {
        // Widened before multiplying, so that a large index can't wrap in 32 bits.
        const std::size_t p = positionIndices[i] * std::size_t(3);
        const std::size_t n = normalIndices[i] * std::size_t(3);
        const std::size_t c = cornerIndices[i] * std::size_t(2);
        addVertex(primitive, {positions[p], positions[p + 1], positions[p + 2]},
                  {normals[n], normals[n + 1], normals[n + 2]}, {corners[c], corners[c + 1]});
    };
    const std::size_t last = std::size_t(std::clamp(count, 0, 4));
    for (std::size_t k = 1; k + 1 < last; ++k) {
        const std::uint32_t a = positionIndices[0], b = positionIndices[k], c = positionIndices[k + 1];
        // Indices are compared, not positions, so separate vertices lying at one point still make
        // a triangle.
        if (a == b || b == c || a == c) continue;
        corner(0);
        corner(k);
        corner(k + 1);
    }
}

namespace roundroofs {

// These drops add to the 0.42 already taken off the base: ring 0 hangs 0.67 below it. Rings 0 to 2
// have equal radius, so the eave band is vertical.
float eaveDrop(int ring) { return ring == 0 ? 0.25f : ring == 1 ? 0.0875f : 0.0f; }

float ringRise(int ring, float height) { return ring <= 2 ? 0.0f : std::min(height, 0.2f * float(ring - 2)); }

float ringRow(int ring) {
    // Rings 0 and 1 both use row 510. From ring 2 on, the rows cycle through 442, 510 and 476, so
    // the slope repeats three pieces stacked in the atlas.
    if (ring < 2) return 510.0f / 511.0f;
    return float(510 - 34 * (ring % 3)) / 511.0f;
}

int bandMaterial(const RoofLook& look, int band) {
    if (band == 0) return look.trim;
    if (band == 1) return look.edges;
    return look.tile;
}

} // namespace roundroofs

std::uint64_t roundRoofCost(const roofs::Roof& roof, float baseHeight, float lotSizeX, float lotSizeY) {
    if (!roundKind(roof.shape)) return 0;
    const roundroofs::Setup s = setupOf(roof, baseHeight, lotSizeX, lotSizeY);
    // addRoundRoof draws nothing for such a roof, so it is charged nothing.
    if (tooLarge(s, roof.shape)) return 0;
    // Each ring vertex starts two triangles of unshared corners; the underside is one triangle a segment or side.
    return std::uint64_t(6 * ringVertices(s, roof.shape) + 3 * segmentsOf(s)) + 24;
}

bool addRoundRoof(RoofPrimitives& primitives, const roofs::Roof& roof, float baseHeight, const RoofLook& look,
                  float lotSizeX, float lotSizeY) {
    if (!roundKind(roof.shape)) return false;
    roundroofs::Setup s = setupOf(roof, baseHeight, lotSizeX, lotSizeY);
    if (tooLarge(s, roof.shape)) {
        WRN_WARN_ONCE("round roofs: a round roof needing more than 1048576 vertices is left out");
        return true;
    }
    // Converted to int only after the size check, which rules out a NaN or a radius too large for
    // the type.
    s.segments = int(std::max(48.0f, std::ceil(kTwoPi * s.radius)));
    if (roof.shape == kSpire)
        roundroofs::addSpire(primitives, s, look);
    else
        addRingRoof(primitives, s, look, roof.shape);
    return true;
}

} // namespace wrn::scene
