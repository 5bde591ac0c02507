/*
 * Builds cones, domes and spires with addRoundRoof and checks the meshes it leaves in a
 * RoofPrimitives, keyed by material. The tests work out radius, height and rings again from the
 * drag and slope, then read the mesh back by vertex number through small helpers. Further tests
 * cover what is left out, such as materials of -1, other roof kinds and roofs past the vertex
 * limit, and compare roundRoofCost with the vertices drawn. RingMesh::face, which emits triangles
 * from index lists, is tested by itself.
 */
#include "scene/roofs/round_roofs.h"

#include "diag/log.h"
#include "scene/roofs/roof_fixtures.h"
#include "scene/roofs/roof_mesh_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using Vec3 = std::array<float, 3>;

constexpr float kRoundClose = 1e-4f;
constexpr float kBase = 3;
constexpr float kEave = kBase - 0.42f; // where every round roof's mesh starts
constexpr float kU = 102.0f / 511.0f;
constexpr float kLot = 64;

Vec3 positionOf(const scene::Primitive& p, std::size_t v) {
    return {p.positions[3 * v], p.positions[3 * v + 1], p.positions[3 * v + 2]};
}
Vec3 normalOf(const scene::Primitive& p, std::size_t v) {
    return {p.normals[3 * v], p.normals[3 * v + 1], p.normals[3 * v + 2]};
}
std::array<float, 2> uvOf(const scene::Primitive& p, std::size_t v) { return {p.uvs[2 * v], p.uvs[2 * v + 1]}; }
std::size_t vertexCount(const scene::Primitive& p) { return p.positions.size() / 3; }

// Every height a vertex of the sloped bands stands at, to 1e-5.
std::set<long> ringHeights(const scene::RoofPrimitives& primitives) {
    std::set<long> heights;
    for (int material : {0, 2, 3})
        for (std::size_t v = 0; v < vertexCount(primitives.at(material)); ++v)
            heights.insert(std::lround(positionOf(primitives.at(material), v)[2] * 1e5f));
    return heights;
}

std::set<long> roundedHeights(std::initializer_list<float> heights) {
    std::set<long> rounded;
    for (float h : heights)
        rounded.insert(std::lround(h * 1e5f));
    return rounded;
}

class RoundRoofs : public RoofBench {};

TEST_F(RoundRoofs, coneRingsNormalsAndBands) {
    scene::RoofPrimitives primitives;
    ASSERT_TRUE(scene::addRoundRoof(primitives, roofEntry(7, 0, 0, 1, 1, 0), kBase, kFullLook, kLot, kLot));
    // The drag from 0 to 1 covers two tiles each way, so r is half the diagonal, 1.414. A slope of
    // 0 is drawn as 0.5, which gives h = 0.707 and a slanted length of 1.581.
    const float r = std::hypot(2.0f, 2.0f) / 2, h = r * 0.5f, length = std::hypot(r, h);
    // 48 segments, two triangles each a band: band 0 the trim, band 1 the edges, bands 2 to 5 the tile.
    EXPECT_EQ(primitives.at(2).indices.size(), 48u * 6);
    EXPECT_EQ(primitives.at(3).indices.size(), 48u * 6);
    EXPECT_EQ(primitives.at(0).indices.size(), 4 * 48u * 6);
    EXPECT_EQ(primitives.at(1).indices.size(), 48u * 3);
    EXPECT_FALSE(primitives.count(4) || primitives.count(5) || primitives.count(6));
    // Seven rings bound the six bands. Above the eave they rise by 0.2 in ceil(5 * 0.707) = 4
    // steps, and the last is held at h = 0.707 instead of 0.8.
    EXPECT_EQ(ringHeights(primitives), roundedHeights({kEave - 0.25f, kEave - 0.0875f, kEave, kEave + 0.2f,
                                                       kEave + 0.4f, kEave + 0.6f, kEave + h}));
    for (int material : {0, 2, 3}) {
        const scene::Primitive& p = primitives.at(material);
        for (std::size_t v = 0; v < vertexCount(p); ++v) {
            const Vec3 at = positionOf(p, v);
            // The two rings below the eave hang straight down at the full radius, so their rise
            // counts as 0.
            const float rise = std::max(at[2] - kEave, 0.0f);
            const float radius = std::hypot(at[0] - 0.5f, at[1] - 0.5f);
            EXPECT_NEAR(radius, r * (h - rise) / h, kRoundClose);
            const Vec3 n = normalOf(p, v);
            EXPECT_NEAR(n[2], r / length, kRoundClose);
            // At the tip the angle round the axis is undefined, so the sideways part of the normal
            // is not checked there.
            if (radius < 1e-3f) continue;
            const float theta = std::atan2(at[1] - 0.5f, at[0] - 0.5f);
            EXPECT_NEAR(n[0], h / length * std::cos(theta), kRoundClose);
            EXPECT_NEAR(n[1], h / length * std::sin(theta), kRoundClose);
        }
    }
    // Six bands of 96 triangles and the 48 of the underside make 624. The band ending in the tip
    // still counts two triangles a segment.
    EXPECT_EQ(placed(std::move(primitives)).size(), (48u * 2) * 6 + 48);
}

TEST_F(RoundRoofs, coneTextureRestartsOncePastTheEndOfThePiece) {
    scene::RoofPrimitives primitives;
    scene::addRoundRoof(primitives, roofEntry(7, 0, 0, 1, 1), kBase, kFullLook, kLot, kLot);
    const scene::Primitive& eave = primitives.at(2);
    const float arc = std::hypot(2.0f, 2.0f) / 2 * 2 * std::numbers::pi_v<float> / 48; // 0.185 of the piece a segment
    // The first corner of segment k's first triangle: segments 0 to 4 follow on, 5 is moved back to end at the
    // piece's end, 6 starts again.
    auto startOf = [&](std::size_t k) { return uvOf(eave, 6 * k); };
    // Vertices are not shared: a segment has six of its own in this band, so segment k starts at
    // vertex 6k.
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(startOf(k)[0], float(k) * arc * kU, kRoundClose) << k;
    // Segment 5 would run from 0.926 to 1.111 of the piece, past its end, so it is shifted to run
    // from 0.815 to 1. Segment 6 then restarts at 0.
    EXPECT_NEAR(startOf(5)[0], (1 - arc) * kU, kRoundClose);
    EXPECT_NEAR(uvOf(eave, 6 * 5 + 1)[0], kU, kRoundClose);
    EXPECT_NEAR(startOf(6)[0], 0, kRoundClose);
    for (std::size_t v = 0; v < vertexCount(eave); ++v) {
        const std::array<float, 2> uv = uvOf(eave, v);
        EXPECT_LE(uv[0], kU + kRoundClose);
        EXPECT_GE(uv[0], -kRoundClose);
        EXPECT_TRUE(std::abs(uv[1] - 510.0f / 511) < kRoundClose || std::abs(uv[1] - 476.0f / 511) < kRoundClose);
    }
}

TEST_F(RoundRoofs, undersideOnlyWithItsMaterial) {
    scene::RoofLook look = kFullLook;
    // A material of -1 leaves its part out: under would fill primitive 1 and edges primitive 3.
    // The trim in primitive 2 keeps its full count.
    look.under = -1;
    look.edges = -1;
    scene::RoofPrimitives primitives;
    ASSERT_TRUE(scene::addRoundRoof(primitives, roofEntry(7, 0, 0, 1, 1), kBase, look, kLot, kLot));
    EXPECT_EQ(primitives.count(1), 0u);
    EXPECT_EQ(primitives.count(3), 0u);
    EXPECT_EQ(primitives.at(2).indices.size(), 48u * 6);
}

TEST_F(RoundRoofs, onlyConesDomesAndSpiresAreRound) {
    for (std::uint32_t kind : {7u, 8u, 9u}) {
        scene::RoofPrimitives primitives;
        EXPECT_TRUE(scene::addRoundRoof(primitives, roofEntry(kind, 2, 2, 3, 3), kBase, kFullLook, kLot, kLot));
        EXPECT_FALSE(primitives.empty()) << kind;
    }
    for (std::uint32_t kind : {0u, 3u, 15u}) {
        scene::RoofPrimitives primitives;
        EXPECT_FALSE(scene::addRoundRoof(primitives, roofEntry(kind, 2, 2, 3, 3), kBase, kFullLook, kLot, kLot));
        EXPECT_TRUE(primitives.empty()) << kind;
    }
}

TEST_F(RoundRoofs, domeRisesToItsRadiusWhateverTheSlope) {
    const float r = std::hypot(2.0f, 2.0f) / 2;
    scene::RoofPrimitives steep;
    scene::RoofPrimitives gentle;
    // The slopes 2 and 0.3 differ widely, yet the positions must match exactly: a dome's height is
    // its radius, and the slope plays no part.
    scene::addRoundRoof(steep, roofEntry(8, 0, 0, 1, 1, 2), kBase, kFullLook, kLot, kLot);
    scene::addRoundRoof(gentle, roofEntry(8, 0, 0, 1, 1, 0.3f), kBase, kFullLook, kLot, kLot);
    EXPECT_EQ(steep.at(0).positions, gentle.at(0).positions);
    const std::set<long> heights = ringHeights(steep);
    EXPECT_EQ(heights.size(), 11u); // rings 0 to ceil(5r) + 2
    EXPECT_EQ(*heights.rbegin(), std::lround((kEave + r) * 1e5f));
    const scene::Primitive& p = steep.at(0);
    for (std::size_t v = 0; v < vertexCount(p); ++v) {
        const Vec3 at = positionOf(p, v);
        const Vec3 n = normalOf(p, v);
        if (at[2] < kEave - kRoundClose) continue; // the eave band hangs below the sphere
        // On a sphere centred at eave height the unit normal is the offset from the centre divided
        // by r.
        EXPECT_NEAR(n[0], (at[0] - 0.5f) / r, kRoundClose);
        EXPECT_NEAR(n[1], (at[1] - 0.5f) / r, kRoundClose);
        EXPECT_NEAR(n[2], (at[2] - kEave) / r, kRoundClose);
    }
}

// The octagon of a spire over a grown box 3 wide: corners 0.5 past hypot(0.5, 1.5), counter-clockwise.
std::vector<std::array<float, 2>> spireCorners() {
    // Here reach is 1.581 and s is 1.316, which gives q = 0.658 and p = 1.974. The sides are not
    // all equal: those along the axes are 2q = 1.316 long, the slanted ones 1.861. The order
    // matters, as the side check pairs each corner with the next.
    const float reach = std::hypot(0.5f, 1.5f);
    const float s = (reach + 0.5f) / reach, q = 0.5f * s, p = 1.5f * s;
    return {{q, -p}, {p, -q}, {p, q}, {q, p}, {-q, p}, {-p, q}, {-p, -q}, {-q, -p}};
}

TEST_F(RoundRoofs, spireOctagonAndSideNormals) {
    scene::RoofPrimitives primitives;
    // Grown by a tile to (1, 1)-(4, 4), centre (2.5, 2.5).
    ASSERT_TRUE(scene::addRoundRoof(primitives, roofEntry(9, 2, 2, 3, 3), kBase, kFullLook, kLot, kLot));
    const std::vector<std::array<float, 2>> corners = spireCorners();
    // The grown drag covers tiles 1 to 4, four each way, although its corners are 3 apart; hence 4
    // here and 3 in the octagon. h is 1.414.
    const float h = std::hypot(4.0f, 4.0f) / 2 * 0.5f;
    std::set<std::array<long, 3>> normals;
    std::set<std::array<long, 2>> eaveCorners;
    for (int material : {0, 2, 3}) {
        const scene::Primitive& p = primitives.at(material);
        for (std::size_t v = 0; v < vertexCount(p); ++v) {
            const Vec3 n = normalOf(p, v);
            normals.insert({std::lround(n[0] * 1e4f), std::lround(n[1] * 1e4f), std::lround(n[2] * 1e4f)});
            const Vec3 at = positionOf(p, v);
            if (std::abs(at[2] - (kEave - 0.25f)) > kRoundClose) continue;
            const std::array<float, 2> off{at[0] - 2.5f, at[1] - 2.5f};
            EXPECT_LE(std::hypot(off[0], off[1]), std::hypot(0.5f, 1.5f) + 0.5f + kRoundClose);
            for (const auto& c : corners)
                if (std::hypot(off[0] - c[0], off[1] - c[1]) < kRoundClose)
                    eaveCorners.insert({std::lround(c[0] * 1e4f), std::lround(c[1] * 1e4f)});
        }
    }
    EXPECT_EQ(eaveCorners.size(), 8u);
    ASSERT_EQ(normals.size(), 8u); // one a side
    for (const auto& rounded : normals) {
        const Vec3 n{rounded[0] / 1e4f, rounded[1] / 1e4f, rounded[2] / 1e4f};
        bool side = false;
        for (std::size_t i = 0; i < 8; ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % 8];
            // The normal must be at right angles to the side and to the line from its corner a to
            // the top; together these fix the side's plane, and n[2] > 0 picks its upper face. For
            // the side at x = 1.974 the normal is (0.582, 0, 0.813), and -0.582 * 1.974 + 0.813 *
            // 1.414 is about 0. The tolerance of 1e-3 allows for the normals having been rounded
            // to four decimals.
            const float alongSide = n[0] * (b[0] - a[0]) + n[1] * (b[1] - a[1]);
            const float towardTop = -n[0] * a[0] - n[1] * a[1] + n[2] * h;
            side = side || (std::abs(alongSide) < 1e-3f && std::abs(towardTop) < 1e-3f && n[2] > 0);
        }
        EXPECT_TRUE(side) << n[0] << ", " << n[1] << ", " << n[2];
    }
    const scene::Primitive& under = primitives.at(1);
    EXPECT_EQ(under.indices.size(), 8u * 3);
    for (std::size_t v = 0; v < vertexCount(under); ++v)
        EXPECT_EQ(normalOf(under, v), (Vec3{0, 0, -1}));
    // The underside is a fan whose first vertex is the centre; the lot edge test below reads the
    // centre from the same place.
    EXPECT_EQ(positionOf(under, 0), (Vec3{2.5f, 2.5f, kEave - 0.25f}));
}

TEST_F(RoundRoofs, spireRingsShrinkTowardTheTop) {
    scene::RoofPrimitives primitives;
    scene::addRoundRoof(primitives, roofEntry(9, 2, 2, 3, 3), kBase, kFullLook, kLot, kLot);
    const float h = std::hypot(4.0f, 4.0f) / 2 * 0.5f; // n = ceil(5h) = 8: rings 0 to 8, then the top
    std::initializer_list<float> heights{kEave - 0.25f, kEave - 0.0875f, kEave,        kEave + 0.2f, kEave + 0.4f,
                                         kEave + 0.6f,  kEave + 0.8f,    kEave + 1.0f, kEave + 1.2f, kEave + h};
    EXPECT_EQ(ringHeights(primitives), roundedHeights(heights));
    // Ring j is the octagon scaled by 1 - (j - 2) / (n - 1): ring 8 by 1 / 7.
    const float reach = std::hypot(0.5f, 1.5f) + 0.5f;
    // Starting from 0 makes the check fail if no vertex stands at the height of ring 8. The
    // expected value is 2.081 / 7 = 0.297.
    float lastRing = 0;
    for (std::size_t v = 0; v < vertexCount(primitives.at(0)); ++v) {
        const Vec3 at = positionOf(primitives.at(0), v);
        if (std::abs(at[2] - (kEave + 1.2f)) < kRoundClose)
            lastRing = std::max(lastRing, std::hypot(at[0] - 2.5f, at[1] - 2.5f));
    }
    EXPECT_NEAR(lastRing, reach / 7, kRoundClose);
    // The eave band in the trim, the next in the edges, the rest in the tile; the top closes the last band.
    for (int material : {2, 3, 0})
        EXPECT_FALSE(primitives.at(material).indices.empty()) << material;
    for (std::size_t v = 0; v < vertexCount(primitives.at(2)); ++v)
        EXPECT_LE(positionOf(primitives.at(2), v)[2], kEave - 0.0875f + kRoundClose);
}

TEST_F(RoundRoofs, spireAtTheLotsEdgeKeepsItsGrownBoxInside) {
    // Growing the drag by a tile gives -1 to 2, which is cut to the lot. On the large lot 0 to 2
    // remains, centre 1; on a lot of 1.5 it is 0 to 1.5, centre 0.75.
    const std::vector<std::pair<float, float>> rows{{kLot, 1.0f}, {1.5f, 0.75f}}; // lot size, expected centre
    for (const auto& [lot, centre] : rows) {
        scene::RoofPrimitives primitives;
        scene::addRoundRoof(primitives, roofEntry(9, 0, 0, 1, 1), kBase, kFullLook, lot, lot);
        EXPECT_EQ(positionOf(primitives.at(1), 0), (Vec3{centre, centre, kEave - 0.25f})) << lot;
    }
}

TEST_F(RoundRoofs, spireHipStripsOnlyWithTheAtlas) {
    scene::RoofPrimitives primitives;
    scene::addRoundRoof(primitives, roofEntry(9, 2, 2, 3, 3), kBase, kFullLook, kLot, kLot);
    const scene::Primitive& strips = primitives.at(6);
    EXPECT_EQ(strips.indices.size(), 16u * 1 * 6); // 16 strips of ceil(slope h) = 1 step
    const std::set<std::array<float, 2>> fixed{{0, kU}, {kU, 0}, {51.0f / 511, kU}, {153.0f / 511, 0}};
    for (std::size_t v = 0; v < vertexCount(strips); ++v) {
        const std::array<float, 2> uv = uvOf(strips, v);
        EXPECT_TRUE(fixed.count(uv)) << uv[0] << ", " << uv[1];
        // Strips start on the eave and climb toward the top.
        const float z = positionOf(strips, v)[2];
        // With a single step a strip has just two heights, so v is kU on the eave and 0 at the far
        // end.
        EXPECT_EQ(uv[1] == kU, std::abs(z - kEave) < kRoundClose) << z;
    }
    scene::RoofLook look = kFullLook;
    look.atlas = -1;
    scene::RoofPrimitives plain;
    scene::addRoundRoof(plain, roofEntry(9, 2, 2, 3, 3), kBase, look, kLot, kLot);
    EXPECT_EQ(plain.count(6), 0u);
    EXPECT_EQ(plain.at(0).positions, primitives.at(0).positions);
}

TEST(RingMeshes, faceSkipsTrianglesWithARepeatedPositionAndShortLists) {
    scene::RingMesh mesh;
    // Position, normal and corner i all carry the value i, so the output shows which index list
    // each number came from.
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f}) {
        mesh.addPosition(x, 0, 0);
        mesh.addNormal(0, 0, x);
        mesh.addCorner(x, 0);
    }
    scene::Primitive primitive;
    // Four corners make a fan of (0, 1, 2) and (0, 2, 3). Their positions are (0, 1, 1) and (0, 1,
    // 2), so the second survives, with normals and corners 0, 2 and 3. Its positions lie on one
    // line, yet it is kept: repeats are tested, not area.
    mesh.face(primitive, {0, 1, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3}, 4); // (0, 1, 1) skipped, (0, 1, 2) kept
    EXPECT_EQ(primitive.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 2, 0, 0}));
    EXPECT_EQ(primitive.normals, (std::vector<float>{0, 0, 0, 0, 0, 2, 0, 0, 3}));
    EXPECT_EQ(primitive.uvs, (std::vector<float>{0, 0, 2, 0, 3, 0}));
    EXPECT_EQ(primitive.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // Two corners make no triangle, and the next call's one triangle uses position 3 twice, so the
    // primitive stays as it was.
    mesh.face(primitive, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, 2);
    mesh.face(primitive, {3, 2, 3, 0}, {0, 1, 2, 3}, {0, 1, 2, 3}, 3);
    EXPECT_EQ(primitive.indices.size(), 3u);
}

struct CapRow {
    const char* name;
    std::uint32_t kind;
    std::array<float, 4> drag;
    float slope;
};

class RoundRoofCap : public RoofBench, public testing::WithParamInterface<CapRow> {};

TEST_P(RoundRoofCap, tooLargeIsLeftOutYetCountsAsDrawn) {
    const CapRow& row = GetParam();
    const roofs::Roof roof = roofEntry(row.kind, row.drag[0], row.drag[1], row.drag[2], row.drag[3], row.slope);
    testing::internal::CaptureStderr();
    // The roof is drawn twice within one capture to show that the message appears once. The cost
    // call below falls inside the capture as well and must not add another.
    for (int i = 0; i < 2; ++i) {
        scene::RoofPrimitives primitives;
        EXPECT_TRUE(scene::addRoundRoof(primitives, roof, kBase, kFullLook, kLot, kLot));
        EXPECT_TRUE(primitives.empty());
    }
    EXPECT_EQ(scene::roundRoofCost(roof, kBase, kLot, kLot), 0u) << "nothing drawn, nothing counted";
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string sentence = "round roofs: a round roof needing more than 1048576 vertices is left out";
    ASSERT_NE(log.find(sentence), std::string::npos) << log;
    EXPECT_EQ(log.find(sentence, log.find(sentence) + 1), std::string::npos) << log;
}

// The steep cone has r = 1.414 and h = 1414, so ceil(5h) + 2 = 7074 bands of 48 segments at six
// vertices each would be about 2.04 million, over the limit.
INSTANTIATE_TEST_SUITE_P(Limits, RoundRoofCap,
                         testing::Values(CapRow{"steepCone", 7, {0, 0, 1, 1}, 1000},
                                         CapRow{"wideDome", 8, {-200, -200, 200, 200}, 0.5f},
                                         // Rings alone would pass; its 16 hip strips need about 4.4 million vertices.
                                         CapRow{"spireWithLongHipStrips", 9, {0, 0, 1, 1}, 256}),
                         [](const testing::TestParamInfo<CapRow>& info) { return std::string(info.param.name); });

TEST_F(RoundRoofs, brokenNumbersDrawNothing) {
    scene::RoofPrimitives primitives;
    // True with nothing drawn, as for a roof past the limit: the kind is a round one, so the roof
    // counts as handled.
    EXPECT_TRUE(scene::addRoundRoof(primitives, roofEntry(8, NAN, 0, 1, 1), kBase, kFullLook, kLot, kLot));
    EXPECT_TRUE(primitives.empty());
}

TEST_F(RoundRoofs, aSensibleSteepSpireIsStillDrawn) {
    scene::RoofPrimitives primitives;
    EXPECT_TRUE(scene::addRoundRoof(primitives, roofEntry(9, 0, 0, 1, 1), kBase, kFullLook, kLot, kLot));
    EXPECT_FALSE(primitives.empty());
    scene::RoofPrimitives steep;
    EXPECT_TRUE(scene::addRoundRoof(steep, roofEntry(9, 0, 0, 1, 1, 16), kBase, kFullLook, kLot, kLot));
    EXPECT_FALSE(steep.empty());
}

std::size_t drawnVertices(const scene::RoofPrimitives& primitives) {
    std::size_t vertices = 0;
    for (const auto& [material, primitive] : primitives)
        vertices += vertexCount(primitive);
    return vertices;
}

// The cost is held to be an upper bound for the vertices drawn. For cones and domes it must also
// stay within twice that number plus 1000, so a bound that is far too high fails too.
TEST_F(RoundRoofs, theCostHoldsWhatDrawingMakes) {
    struct Row {
        const char* name;
        roofs::Roof roof;
        bool near; // a spire's octagon and hip strips draw fewer than the rings counted for them
    };
    const std::vector<Row> rows{
        {"small cone", roofEntry(7, 2, 2, 5, 5), true},       {"steep cone", roofEntry(7, 0, 0, 4, 4, 8), true},
        {"whole-lot cone", roofEntry(7, 0, 0, 64, 64), true}, {"whole-lot dome", roofEntry(8, 0, 0, 64, 64), true},
        {"steep spire", roofEntry(9, 0, 0, 1, 1, 16), false}, {"whole-lot spire", roofEntry(9, 0, 0, 64, 64), false}};
    for (const Row& row : rows) {
        scene::RoofPrimitives primitives;
        ASSERT_TRUE(scene::addRoundRoof(primitives, row.roof, kBase, kFullLook, kLot, kLot)) << row.name;
        const std::size_t drawn = drawnVertices(primitives);
        const std::uint64_t cost = scene::roundRoofCost(row.roof, kBase, kLot, kLot);
        // A roof left out would have 0 drawn and a cost of 0, and would pass the next check
        // without showing anything.
        EXPECT_GT(drawn, 0u) << row.name;
        EXPECT_LE(drawn, cost) << row.name;
        if (row.near) {
            EXPECT_LE(cost, 2 * drawn + 1000) << row.name << ": the cost stays near what is drawn";
        }
    }
    EXPECT_EQ(scene::roundRoofCost(roofEntry(3, 0, 0, 64, 64), kBase, kLot, kLot), 0u) << "not a round roof";
}

} // namespace
} // namespace wrn::test
