/*
 * Builds small roofs whose geometry can be worked out by hand and checks both results of addRoof:
 * the returned shape and the triangles added to the primitives. The shape's outlines, planes and
 * gable ends are tested directly, and its height function then serves as the yardstick for the
 * drawn triangles, so the first test ties that function to the face planes. With the full look,
 * material 0 is the top, 1 the underside, 2 the eave and gable bands and 4 the caps. Clipping of
 * outlines is tested apart, on a plain square.
 */
#include "scene/roofs/roof_meshes.h"

#include "scene/roofs/roof_fixtures.h"
#include "scene/roofs/roof_mesh_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::test {
namespace {

using scene::RoofPoint;
using scene::RoofShape;

constexpr float kClose = 1e-4f;

// Treats the face as an unbounded plane, so it also gives a height outside that face's outline;
// the hip and ridge check depends on this when it asks another face for its height at a shared
// point.
float faceHeight(const RoofShape::Face& face, float x, float y) { return face.c + face.gx * x + face.gy * y; }

// The smallest box around every face outline.
std::array<float, 4> outlineBox(const RoofShape& shape) {
    // Starts inside out, so the first point sets all four sides; a shape with no outline points
    // keeps these values and cannot equal an expected box.
    std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const RoofShape::Face& face : shape.faces)
        for (const RoofPoint& p : face.outline)
            box = {std::min(box[0], p[0]), std::min(box[1], p[1]), std::max(box[2], p[0]), std::max(box[3], p[1])};
    return box;
}

// Shoelace sum over the closed outline, positive when the points run counter-clockwise. For (0,
// 0), (2, 0), (2, 1), (0, 1) the cross terms are 0, 2, 2 and 0, which halve to 2. A clockwise face
// would subtract, so a sum over faces also checks that their outlines turn the same way.
float outlineArea(const std::vector<RoofPoint>& outline) {
    float area = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const RoofPoint& a = outline[i];
        const RoofPoint& b = outline[(i + 1) % outline.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return area / 2;
}

bool onBox(RoofPoint p, const std::array<float, 4>& box) {
    return std::abs(p[0] - box[0]) < kClose || std::abs(p[0] - box[2]) < kClose || std::abs(p[1] - box[1]) < kClose ||
           std::abs(p[1] - box[3]) < kClose;
}

// The Halton sequence's coordinate in the base.
float radicalInverse(int i, int base) {
    float value = 0;
    float scale = 1.0f / float(base);
    // Mirrors the digits of i about the point: 6 is 110 in base 2 and gives 0/2 + 1/4 + 1/8 =
    // 0.375. Index 0 would give 0 in both bases, and the sampling starts at 1.
    for (; i > 0; i /= base, scale /= float(base))
        value += float(i % base) * scale;
    return value;
}

class FacetedRoofs : public RoofBench {};

// A hip of four faces over (0, 0)-(4, 2): hips from the grown corners to (1, 1) and (3, 1), the ridge between.
const std::vector<std::array<RoofPoint, 2>> kHipLines{{RoofPoint{1, 1}, RoofPoint{3, 1}},
                                                      {RoofPoint{-0.5f, -0.5f}, RoofPoint{1, 1}},
                                                      {RoofPoint{-0.5f, 2.5f}, RoofPoint{1, 1}},
                                                      {RoofPoint{4.5f, -0.5f}, RoofPoint{3, 1}},
                                                      {RoofPoint{4.5f, 2.5f}, RoofPoint{3, 1}}};

// The 4 by 2 footprint grows by 0.5 on each side to 5 by 3, hence the area of 15. The faces rise 1
// a unit from height 0 at the grown edge, so the ridge at y = 1, which is 1.5 in from y = -0.5,
// stands 1.5 high.
TEST_F(FacetedRoofs, unknownKindHasFourFacesMeetingAlongHipsAndRidge) {
    scene::RoofPrimitives primitives;
    const RoofShape shape = scene::addRoof(primitives, roofEntry(0, 0, 0, 4, 2), kFullLook, 0, 1);
    ASSERT_EQ(shape.faces.size(), 4u);
    EXPECT_EQ(shape.planes.size(), 4u);
    EXPECT_TRUE(shape.gableEnds.empty());
    EXPECT_FLOAT_EQ(shape.thickness, 0.28f);
    EXPECT_FLOAT_EQ(shape.baseHeight, 0);
    EXPECT_FALSE(shape.grid || shape.diagonal);
    const std::array<float, 4> box = outlineBox(shape);
    EXPECT_EQ(box, (std::array<float, 4>{-0.5f, -0.5f, 4.5f, 2.5f}));
    float area = 0;
    for (const RoofShape::Face& face : shape.faces)
        area += outlineArea(face.outline);
    EXPECT_NEAR(area, 15, 1e-3); // the faces tile the grown rectangle
    for (const RoofShape::Face& face : shape.faces)
        for (const RoofPoint& p : face.outline) {
            EXPECT_NEAR(faceHeight(face, p[0], p[1]), shape.height(p[0], p[1]), kClose);
            if (onBox(p, box)) continue;
            // A hip or ridge point: another face reaches it at the same height.
            int sharing = 0;
            // At (1, 1) both long faces and the face from x = -0.5 stand at 1.5, so sharing is 2
            // there; the plane rising from x = 4.5 would give 3.5 and does not count.
            for (const RoofShape::Face& other : shape.faces)
                if (&other != &face && std::abs(faceHeight(other, p[0], p[1]) - faceHeight(face, p[0], p[1])) < kClose)
                    ++sharing;
            EXPECT_GE(sharing, 1) << p[0] << ", " << p[1];
        }
    for (float x : {1.0f, 2.0f, 3.0f})
        EXPECT_NEAR(shape.height(x, 1), 1.5f, kClose);
}

TEST_F(FacetedRoofs, facesUndersideCapsAndTrimsLieWhereTheRoofIs) {
    scene::RoofPrimitives primitives;
    const RoofShape shape = scene::addRoof(primitives, roofEntry(0, 0, 0, 4, 2), kFullLook, 0, 1);
    const std::vector<WorldTriangle> triangles = placed(primitives);
    const std::vector<WorldTriangle> top = inMaterial(triangles, 0);
    const std::vector<WorldTriangle> under = inMaterial(triangles, 1);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(under.size(), top.size());
    for (const WorldTriangle& t : top) {
        EXPECT_GT(facing(t), 0);
        for (const auto& p : t.corners)
            EXPECT_NEAR(p[2], shape.height(p[0], p[1]), kClose);
    }
    // The thickness is measured straight down, not along the slope's normal: under the ridge the
    // top is at 1.5 and the underside at 1.22.
    for (const WorldTriangle& t : under) {
        EXPECT_LT(facing(t), 0);
        for (const auto& p : t.corners)
            EXPECT_NEAR(p[2], shape.height(p[0], p[1]) - 0.28f, kClose);
    }

    const std::vector<WorldTriangle> caps = inMaterial(triangles, 4);
    ASSERT_FALSE(caps.empty());
    // The upright part of the unit normal, about 0.7071. At this 45-degree slope the sideways part
    // has the same size, which the distance limit below makes use of.
    const float nz = 1 / std::sqrt(2.0f); // every face rises 1 a unit
    std::vector<bool> lineCapped(kHipLines.size(), false);
    for (const WorldTriangle& t : caps)
        for (const auto& p : t.corners) {
            float nearest = 1e9f;
            for (std::size_t l = 0; l < kHipLines.size(); ++l) {
                const float d = segmentDistance({p[0], p[1]}, kHipLines[l][0], kHipLines[l][1]);
                nearest = std::min(nearest, d);
                if (d < 0.02f) lineCapped[l] = true;
            }
            // A cap reaches 0.162 to either side of its line in plan, and the lift carries its
            // edge outward by another 0.01 x 0.7071, so the limit is about 0.1692.
            EXPECT_LE(nearest, 0.162f + 0.01f * nz + kClose);
            // A vertical gap times nz is the distance square to the plane: a corner lifted by 0.01
            // stands about 0.01414 above the roof at its own x and y, and 0.01414 x 0.7071 = 0.01.
            EXPECT_NEAR((p[2] - shape.height(p[0], p[1])) * nz, 0.01f, kClose); // lifted along the face normal
        }
    EXPECT_EQ(lineCapped, std::vector<bool>(kHipLines.size(), true));
    // Caps cut back where they meet cover the band along the hips and ridge once: their areas add up to the
    // band's, sampled at low-discrepancy points (a square grid would alias with the 45-degree hips).
    float capArea = 0;
    // Areas are taken in plan, like the samples below. Overlapping caps would be counted twice
    // here but once by the sampling, which is how the comparison finds them.
    for (const WorldTriangle& t : caps)
        capArea += std::abs(facing(t)) / 2;
    constexpr int kSamples = 100000;
    int inBand = 0;
    for (int i = 1; i <= kSamples; ++i) {
        // Spreads the points over the 5 by 3 grown rectangle, with bases 2 and 3 so that x and y
        // do not move in step. The share that lands in the band, times 15, estimates the band's
        // area.
        const RoofPoint p{-0.5f + 5 * radicalInverse(i, 2), -0.5f + 3 * radicalInverse(i, 3)};
        float nearest = 1e9f;
        for (const auto& line : kHipLines)
            nearest = std::min(nearest, segmentDistance(p, line[0], line[1]));
        inBand += nearest <= 0.162f;
    }
    EXPECT_NEAR(capArea, 15.0f * float(inBand) / kSamples, 0.005f * capArea);

    // Four eave bands 0.28 deep, standing on the grown rectangle's sides and covering each whole.
    const std::vector<WorldTriangle> trims = inMaterial(triangles, 2);
    EXPECT_EQ(trims.size(), 8u);
    std::set<std::tuple<float, float, float>> corners;
    for (const WorldTriangle& t : trims)
        for (const auto& p : t.corners) {
            EXPECT_TRUE(onBox({p[0], p[1]}, {-0.5f, -0.5f, 4.5f, 2.5f}));
            EXPECT_TRUE(p[2] == 0 || std::abs(p[2] + 0.28f) < kClose) << p[2];
            corners.insert({p[0], p[1], p[2]});
        }
    for (float x : {-0.5f, 4.5f})
        for (float y : {-0.5f, 2.5f})
            for (float z : {0.0f, -0.28f})
                EXPECT_TRUE(corners.count({x, y, z})) << x << ", " << y << ", " << z;
}

TEST_F(FacetedRoofs, anyOtherUnknownKindDrawsTheSame) {
    scene::RoofPrimitives plain;
    scene::RoofPrimitives other;
    scene::addRoof(plain, roofEntry(0, 0, 0, 4, 2), kFullLook, 0, 1);
    const RoofShape shape = scene::addRoof(other, roofEntry(22, 0, 0, 4, 2), kFullLook, 0, 1);
    EXPECT_EQ(shape.faces.size(), 4u);
    ASSERT_EQ(plain.size(), other.size());
    // With equal sizes, finding each of plain's materials in other rules out an extra one on
    // either side. There is no tolerance, so even a rounding difference between the two kinds
    // fails.
    for (const auto& [material, primitive] : plain) {
        ASSERT_TRUE(other.count(material));
        EXPECT_EQ(primitive.positions, other.at(material).positions);
        EXPECT_EQ(primitive.uvs, other.at(material).uvs);
    }
}

struct SidedRow {
    const char* name;
    std::uint32_t kind;
    std::array<float, 4> drag;                   // x1, y1, x2, y2
    std::array<float, 4> grown;                  // the faces' box: the footprint and its overhang
    std::set<std::pair<float, float>> gradients; // of the faces, at a rise of 1
    std::set<std::pair<float, float>> gableOutward;
};

class SidedRoofs : public RoofBench, public testing::WithParamInterface<SidedRow> {};

// Sets leave the order of faces and gable ends free, but they also merge equal entries; the size
// checks beside them catch two faces with the same gradient or two ends facing the same way.
TEST_P(SidedRoofs, haveTheirFacesOverhangAndGableEnds) {
    const SidedRow& row = GetParam();
    scene::RoofPrimitives primitives;
    const RoofShape shape = scene::addRoof(
        primitives, roofEntry(row.kind, row.drag[0], row.drag[1], row.drag[2], row.drag[3]), kFullLook, 0, 1);
    EXPECT_EQ(outlineBox(shape), row.grown);
    std::set<std::pair<float, float>> gradients;
    for (const RoofShape::Face& face : shape.faces)
        gradients.insert({face.gx, face.gy});
    EXPECT_EQ(gradients, row.gradients);
    EXPECT_EQ(shape.faces.size(), row.gradients.size());
    EXPECT_EQ(shape.planes.size(), row.gradients.size());
    std::set<std::pair<float, float>> outward;
    for (const RoofShape::GableEnd& end : shape.gableEnds)
        outward.insert({end.outward[0], end.outward[1]});
    EXPECT_EQ(outward, row.gableOutward);
    EXPECT_EQ(shape.gableEnds.size(), row.gableOutward.size());
}

// Gradients point uphill. The shed dragged from (0, 4) to (4, 2) is 2 deep along y, so it slopes
// along y, and as the drag lowers y its high side is y = 2. That side stays at 2 while the other
// three grow by 0.5, leaving the single gradient {0, -1}. The square greenhouse settles the tie:
// equal sides put the ridge along y.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SidedRoofs,
    testing::Values(
        // Dragged toward +x across the narrow way: the high side is x = 2, with no overhang.
        SidedRow{"shedHasOnlyTheFaceOppositeItsHighSide",
                 1,
                 {0, 0, 2, 4},
                 {-0.5f, -0.5f, 2, 4.5f},
                 {{1, 0}},
                 {{0, -1}, {0, 1}}},
        SidedRow{"halfHipHasThreeFacesAndNoGableEnd",
                 2,
                 {0, 0, 2, 4},
                 {-0.5f, -0.5f, 2, 4.5f},
                 {{1, 0}, {0, 1}, {0, -1}},
                 {}},
        SidedRow{
            "shedDraggedTowardLowYRisesThere", 1, {0, 4, 4, 2}, {-0.5f, 2, 4.5f, 4.5f}, {{0, -1}}, {{-1, 0}, {1, 0}}},
        SidedRow{"gableAlongTheLongSideHasFacesOnTheLongSides",
                 4,
                 {0, 0, 4, 2},
                 {-0.5f, -0.5f, 4.5f, 2.5f},
                 {{0, 1}, {0, -1}},
                 {{-1, 0}, {1, 0}}},
        SidedRow{"gableAcrossHasFacesOnTheShortSides",
                 3,
                 {0, 0, 4, 2},
                 {-0.5f, -0.5f, 4.5f, 2.5f},
                 {{1, 0}, {-1, 0}},
                 {{0, -1}, {0, 1}}},
        SidedRow{"greenhouseHasNoOverhangAndFacesOnItsLongerSides",
                 15,
                 {0, 0, 4, 2},
                 {0, 0, 4, 2},
                 {{0, 1}, {0, -1}},
                 {{-1, 0}, {1, 0}}},
        SidedRow{
            "squareGreenhouseHasItsFacesAlongY", 15, {0, 0, 3, 3}, {0, 0, 3, 3}, {{1, 0}, {-1, 0}}, {{0, -1}, {0, 1}}}),
    [](const testing::TestParamInfo<SidedRow>& info) { return std::string(info.param.name); });

// A band drawn as one quad from y = -0.5 to y = 2.5 would have its top at height 0 at both ends
// and miss the ridge at 1.5. Two quads make four triangles, which is where the 12 corners come
// from.
TEST_F(FacetedRoofs, gableTrimFollowsTheRoofAndSplitsWhereItBends) {
    scene::RoofPrimitives primitives;
    const RoofShape shape = scene::addRoof(primitives, roofEntry(4, 0, 0, 4, 2), kFullLook, 0, 1);
    ASSERT_EQ(shape.gableEnds.size(), 2u);
    std::set<float> endYs;
    int onEnd = 0;
    for (const WorldTriangle& t : inMaterial(placed(primitives), 2)) {
        // The band along the gable end at x = -0.5, not the eave bands that end there.
        if (!std::all_of(t.corners.begin(), t.corners.end(),
                         [](const auto& p) { return std::abs(p[0] + 0.5f) < kClose; }))
            continue;
        for (const auto& p : t.corners) {
            ++onEnd;
            endYs.insert(p[1]);
            const float top = shape.height(p[0], p[1]);
            EXPECT_TRUE(std::abs(p[2] - top) < kClose || std::abs(p[2] - top + 0.28f) < kClose) << p[1];
        }
    }
    EXPECT_EQ(onEnd, 12); // two quads: split at the ridge
    EXPECT_EQ(endYs, (std::set<float>{-0.5f, 1, 2.5f}));
    EXPECT_NEAR(shape.height(-0.5f, 1), 1.5f, kClose);
}

TEST_F(FacetedRoofs, aMeetingLineBelongsToTheEarlierSidesFace) {
    scene::RoofPrimitives primitives;
    const RoofShape shape = scene::addRoof(primitives, roofEntry(4, 0, 0, 2, 2), kFullLook, 0, 1);
    ASSERT_EQ(shape.faces.size(), 2u);
    // Side 2 (low y) comes first and keeps the ridge at y = 1; side 3's face stops 1e-5 lower on its plane.
    float lowFaceTop = -1e9f;
    float highFaceBottom = 1e9f;
    for (const RoofPoint& p : shape.faces[0].outline)
        lowFaceTop = std::max(lowFaceTop, p[1]);
    for (const RoofPoint& p : shape.faces[1].outline)
        highFaceBottom = std::min(highFaceBottom, p[1]);
    EXPECT_GT(shape.faces[0].gy, 0);
    EXPECT_FLOAT_EQ(lowFaceTop, 1);
    EXPECT_GT(highFaceBottom, 1);
    // Face 0 stands at y + 0.5 and face 1 at 2.5 - y, so beyond the ridge they part by 2 for each
    // unit of y; a step of 1e-5 in height is therefore 0.5e-5 in y.
    EXPECT_NEAR(highFaceBottom, 1 + 0.5e-5f, 1e-6f);
}

TEST_F(FacetedRoofs, aPlainLookGetsNoRidgeCaps) {
    scene::RoofPrimitives primitives;
    // The parts set to -1 are not drawn and the zeros share material 0, so a single primitive
    // remains. With -1 throughout nothing is drawn, yet the shape still has its four faces.
    const scene::RoofLook plain{0, 0, 0, -1, -1, -1, -1};
    scene::addRoof(primitives, roofEntry(0, 0, 0, 4, 2), plain, 0, 1);
    EXPECT_EQ(primitives.size(), 1u);
    EXPECT_TRUE(primitives.count(0));
    const scene::RoofLook none{-1, -1, -1, -1, -1, -1, -1};
    scene::RoofPrimitives nothing;
    EXPECT_EQ(scene::addRoof(nothing, roofEntry(0, 0, 0, 4, 2), none, 0, 1).faces.size(), 4u);
    EXPECT_TRUE(nothing.empty());
}

struct ClipRow {
    const char* name;
    std::array<float, 3> plane; // a, b, c of a x + b y + c <= 0
    std::vector<RoofPoint> expected;
};

class Clipping : public testing::TestWithParam<ClipRow> {};

TEST_P(Clipping, keepsThePartOnTheLowSideWithCrossingsPutIn) {
    const std::vector<RoofPoint> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const ClipRow& row = GetParam();
    EXPECT_EQ(scene::clip(square, row.plane[0], row.plane[1], row.plane[2]), row.expected);
}

// The corner cut keeps x + y >= 3. (0, 0) and (2, 0) give 3 and 1 and are dropped, the next edge
// crosses at (2, 1), (2, 2) gives -1 and stays, and the edge to (0, 2) crosses at (1, 2). Points
// must come out in that order. When a and b are 0, the sign of c alone decides, so -1 keeps the
// whole square.
INSTANTIATE_TEST_SUITE_P(Planes, Clipping,
                         testing::Values(ClipRow{"leftHalf", {1, 0, -1}, {{0, 0}, {1, 0}, {1, 2}, {0, 2}}},
                                         ClipRow{"cornerCut", {-1, -1, 3}, {{2, 1}, {2, 2}, {1, 2}}},
                                         ClipRow{"everything", {0, 0, -1}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
                                         ClipRow{"nothing", {1, 0, 5}, {}}),
                         [](const testing::TestParamInfo<ClipRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace wrn::test
