#include "scene/zora/smoothing.h"

#include "smooth_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace wrn::scene {
namespace {

using namespace smoothtest;

void expectShapeNear(const D3& actual, const D3& expected, double tolerance = 1e-6) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "component " << c;
}

// Loop's vertex rule with half its move along the normal, for a corner whose neighbours are all given.
D3 expectedCorner(const D3& p, const D3& n, const std::vector<D3>& around) {
    const double count = double(around.size());
    const double beta = around.size() == 3 ? 3.0 / 16.0 : 3.0 / (8.0 * count);
    D3 q = p * (1 - count * beta);
    for (const D3& o : around)
        q = q + o * beta;
    return p + n * (0.5 * dot3(q - p, n));
}

// The edge vertex: midpoint, pushed by half the edge rule and half the cubic midpoint along the edge normal.
D3 expectedEdge(const D3& a, const D3& b, const D3& na, const D3& nb, const D3& c, const D3& d) {
    const D3 m = (a + b) * 0.5;
    const D3 n = unit(na + nb);
    const D3 loop = (a + b) * 0.375 + (c + d) * 0.125;
    const D3 ca = (a * 2 + b - na * dot3(b - a, na)) * (1.0 / 3);
    const D3 cb = (a + b * 2 - nb * dot3(a - b, nb)) * (1.0 / 3);
    const D3 cubic = (a + ca * 3 + cb * 3 + b) * (1.0 / 8);
    return m + n * (0.5 * dot3(loop - m, n) + 0.5 * dot3(cubic - m, n));
}

// The vertex made between two old vertices, found through the first triangle with that side: sub-triangles
// (i0, m01, m20), (m01, i1, m12), ... hold side s's new vertex at these places.
std::uint32_t madeBetween(const Primitive& before, const Primitive& after, std::uint32_t a, std::uint32_t b) {
    const std::size_t place[3] = {1, 5, 2};
    for (std::size_t t = 0; t < before.indices.size() / 3; ++t)
        for (int s = 0; s < 3; ++s) {
            const std::uint32_t x = before.indices[t * 3 + s], y = before.indices[t * 3 + (s + 1) % 3];
            if ((x == a && y == b) || (x == b && y == a)) return after.indices[t * 12 + place[s]];
        }
    ADD_FAILURE() << "no side " << a << "-" << b;
    return 0;
}

TEST(SmoothPlacing, ValenceThreeCornersUseThreeSixteenths) {
    const Primitive before = tetrahedron();
    Primitive p = before;
    smoothSubdivide(p);
    for (std::uint32_t v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        std::vector<D3> around;
        for (std::uint32_t o = 0; o < 4; ++o)
            if (o != v) around.push_back(at(before.positions, o));
        expectShapeNear(at(p.positions, v),
                        expectedCorner(at(before.positions, v), unit(at(before.normals, v)), around));
    }
}

TEST(SmoothPlacing, CornersAndEdgesOfAClosedMeshFollowTheRules) {
    const Primitive before = bipyramid();
    Primitive p = before;
    smoothSubdivide(p);
    const auto pos = [&](std::uint32_t v) { return at(before.positions, v); };
    const auto nrm = [&](std::uint32_t v) { return unit(at(before.normals, v)); };
    std::vector<D3> ring;
    for (std::uint32_t k = 0; k < 5; ++k)
        ring.push_back(pos(2 + k));
    {
        SCOPED_TRACE("apex of valence 5, beta 3/40");
        expectShapeNear(at(p.positions, 0), expectedCorner(pos(0), nrm(0), ring));
    }
    {
        SCOPED_TRACE("ring corner of valence 4");
        expectShapeNear(at(p.positions, 3), expectedCorner(pos(3), nrm(3), {pos(0), pos(1), pos(2), pos(4)}));
    }
    {
        SCOPED_TRACE("edge from the apex, across ring corners 2 and 4");
        expectShapeNear(at(p.positions, madeBetween(before, p, 0, 3)),
                        expectedEdge(pos(0), pos(3), nrm(0), nrm(3), pos(2), pos(4)));
    }
    {
        SCOPED_TRACE("ring edge, across both apexes");
        expectShapeNear(at(p.positions, madeBetween(before, p, 3, 4)),
                        expectedEdge(pos(3), pos(4), nrm(3), nrm(4), pos(0), pos(1)));
    }
}

TEST(SmoothPlacing, BorderCornersStayExactlyAndAFlatGridStaysFlat) {
    // A 3 x 3 grid of two triangles a cell: the eight outer corners are on the border, the middle one inside.
    std::vector<D3> positions;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            positions.push_back({x * 0.7 + 0.1 * y, y * 1.3, 0});
    std::vector<std::uint32_t> indices;
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 2; ++x) {
            const std::uint32_t v = y * 3 + x;
            indices.insert(indices.end(), {v, v + 1, v + 4, v, v + 4, v + 3});
        }
    const Primitive before = shape(positions, std::vector<D3>(9, D3{0, 0, 1}), indices);
    Primitive p = before;
    smoothSubdivide(p);
    for (std::uint32_t v = 0; v < 9; ++v)
        if (v != 4) {
            EXPECT_EQ(at(p.positions, v), at(before.positions, v)) << v;
        }
    for (std::size_t v = 0; v < p.positions.size() / 3; ++v) {
        EXPECT_EQ(p.positions[v * 3 + 2], 0.0f) << v;
        EXPECT_EQ(at(p.normals, v), (D3{0, 0, 1})) << v;
    }
}

// Bit patterns of a vertex's position, to group the vertices that share one.
std::array<std::uint32_t, 3> bitsAt(const Primitive& p, std::size_t v) {
    std::array<std::uint32_t, 3> bits;
    std::memcpy(bits.data(), &p.positions[v * 3], sizeof bits);
    return bits;
}

TEST(SmoothPlacing, AClosedMeshWithASeamStaysClosed) {
    // The welded mesh and the one with every face on its own vertices smooth to the same shape.
    const Primitive welded = bipyramid();
    const Primitive split = facesApart(welded, false);
    Primitive w = welded, s = split;
    smoothSubdivide(w);
    smoothSubdivide(s);
    ASSERT_EQ(w.indices.size(), s.indices.size());
    for (std::size_t i = 0; i < w.indices.size(); ++i)
        EXPECT_EQ(bitsAt(w, w.indices[i]), bitsAt(s, s.indices[i])) << i;

    // Every side of the split result meets exactly one other by position.
    std::map<std::array<std::uint32_t, 3>, int> ids;
    for (std::size_t v = 0; v < s.positions.size() / 3; ++v)
        ids.emplace(bitsAt(s, v), int(ids.size()));
    std::map<std::pair<int, int>, int> uses;
    for (std::size_t t = 0; t < s.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = ids[bitsAt(s, s.indices[t + k])], b = ids[bitsAt(s, s.indices[t + (k + 1) % 3])];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    EXPECT_EQ(ids.size(), 7u + 15u);
    for (const auto& [edge, count] : uses)
        EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
}

TEST(SmoothSeams, TextureSeamVerticesGetEqualPositions) {
    Primitive p = facesApart(bipyramid(), false);
    const Primitive before = p;
    for (std::size_t v = 0; v < p.positions.size() / 3; ++v)
        p.uvs.insert(p.uvs.end(), {float(v) * 0.01f, float(v % 3)});
    smoothSubdivide(p);
    std::map<std::array<std::uint32_t, 3>, std::set<std::uint32_t>> sharing;
    for (std::uint32_t v = 0; v < 30; ++v)
        sharing[bitsAt(before, v)].insert(v);
    ASSERT_EQ(sharing.size(), 7u);
    for (const auto& [bits, vertices] : sharing)
        for (std::uint32_t v : vertices)
            EXPECT_EQ(bitsAt(p, v), bitsAt(p, *vertices.begin())) << v;
    // The apex moved down: the seam is smoothed, not pinned.
    EXPECT_LT(p.positions[2], 1.3f);
}

TEST(SmoothSeams, ASplitEdgeWithFarApartNormalsIsACreaseOnItsMidpoint) {
    const Primitive before = facesApart(bipyramid(), true);
    Primitive p = before;
    smoothSubdivide(p);
    // Every position is sharp and every edge split: the corners have four or five crease neighbours and stay.
    for (std::uint32_t v = 0; v < 30; ++v)
        EXPECT_EQ(at(p.positions, v), at(before.positions, v)) << v;
    for (std::size_t t = 0; t < 10; ++t) {
        const std::uint32_t* corner = &before.indices[t * 3];
        const std::uint32_t m[3] = {p.indices[t * 12 + 1], p.indices[t * 12 + 5], p.indices[t * 12 + 2]};
        for (int k = 0; k < 3; ++k)
            expectShapeNear(at(p.positions, m[k]),
                            (at(before.positions, corner[k]) + at(before.positions, corner[(k + 1) % 3])) * 0.5);
    }

    // The same split with the corners' own normals is no crease: its edge vertices leave the midpoint.
    Primitive smooth = facesApart(bipyramid(), false);
    smoothSubdivide(smooth);
    const D3 off = at(smooth.positions, smooth.indices[1]) - (at(before.positions, 0) + at(before.positions, 1)) * 0.5;
    EXPECT_GT(dot3(off, off), 1e-4);
}

TEST(SmoothNormals, OldNormalsAreNormalizedAndFarApartOnesGiveWayToTheFaces) {
    // A tilted lone triangle: it stays in its plane, so its faces all face one way.
    const D3 a{0, 0, 0}, b{2, 0, 1}, c{0, 2, 1};
    const D3 wide = unit(D3{0.766, 0, -0.643}); // 130 degrees from (0, 0, 1), 50 from (0, 0, -1)
    Primitive p = shape({a, b, c}, {{0, 0, 2}, {0, 0, -1}, wide}, {0, 1, 2});
    smoothSubdivide(p);
    const D3 face = unit(D3{-2, -2, 4});
    expectShapeNear(at(p.normals, 0), {0, 0, 1});
    expectShapeNear(at(p.normals, 1), {0, 0, -1});
    expectShapeNear(at(p.normals, 3), face); // between opposite normals
    expectShapeNear(at(p.normals, 4), unit(D3{0, 0, -1} + wide));
    expectShapeNear(at(p.normals, 5), face); // between normals more than 120 degrees apart
}

TEST(SmoothNormals, NewVerticesTakeTheNormalizedMeanOfCloseNormals) {
    Primitive p = shape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 2});
    smoothSubdivide(p);
    expectShapeNear(at(p.normals, 3), unit(D3{0, 0, 1} + unit(D3{1, 0, 1})));
}

} // namespace
} // namespace wrn::scene
