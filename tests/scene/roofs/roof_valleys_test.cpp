#include "scene/roofs/roof_meshes.h"

#include "scene/roofs/roof_fixtures.h"
#include "scene/roofs/roof_mesh_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::RoofPoint;
using scene::RoofShape;

constexpr int kValley = 5;

float heightOf(const RoofShape::Face& face, float x, float y) { return face.c + face.gx * x + face.gy * y; }

// Inside or on a counter-clockwise outline, within `slack`.
bool within(const std::vector<RoofPoint>& outline, RoofPoint p, float slack) {
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const RoofPoint& a = outline[i];
        const RoofPoint& b = outline[(i + 1) % outline.size()];
        const float ex = b[0] - a[0], ey = b[1] - a[1];
        if ((ex * (p[1] - a[1]) - ey * (p[0] - a[0])) / std::hypot(ex, ey) < -slack) return false;
    }
    return true;
}

class Valleys : public RoofBench {
protected:
    scene::RoofPrimitives scratch;
    // Two gables at right angles: ridge along x at y = 1, ridge along y at x = 2.
    RoofShape across = scene::addRoof(scratch, roofEntry(4, 0, 0, 4, 2), kFullLook, 0, 1);
    RoofShape along = scene::addRoof(scratch, roofEntry(4, 1, -1, 3, 3), kFullLook, 0, 1);
};

TEST_F(Valleys, stripsLieOnEitherSideOfEachMeetingLineAtTheHigherPlane) {
    ASSERT_EQ(across.faces.size(), 2u);
    ASSERT_EQ(along.faces.size(), 2u);
    scene::RoofPrimitives primitives;
    scene::addValleys(primitives, across, along, kValley);
    const std::vector<WorldTriangle> triangles = placed(primitives);
    // Each of the four face pairs meets along a line inside both outlines: two halves of two triangles each.
    EXPECT_EQ(triangles.size(), 16u);
    for (const WorldTriangle& t : triangles) {
        EXPECT_EQ(t.material, kValley);
        EXPECT_GT(std::abs(facing(t)), 1e-6f);
        // All three corners belong to one pair's strip: off its line by 0 or 0.081, on the higher plane, and
        // beside a part of the line that lies within both outlines.
        bool pairFound = false;
        for (const RoofShape::Face& f : across.faces)
            for (const RoofShape::Face& g : along.faces) {
                const float dgx = f.gx - g.gx, dgy = f.gy - g.gy, gap = std::hypot(dgx, dgy);
                bool fits = true;
                for (const auto& p : t.corners) {
                    const float off = (f.c - g.c + dgx * p[0] + dgy * p[1]) / gap;
                    const RoofPoint foot{p[0] - off * dgx / gap, p[1] - off * dgy / gap};
                    const float higher = std::max(heightOf(f, p[0], p[1]), heightOf(g, p[0], p[1]));
                    fits = fits && (std::abs(off) < 1e-4f || std::abs(std::abs(off) - 0.081f) < 1e-4f) &&
                           std::abs(p[2] - higher) < 1e-4f && within(f.outline, foot, 1e-4f) &&
                           within(g.outline, foot, 1e-4f);
                }
                pairFound = pairFound || fits;
            }
        EXPECT_TRUE(pairFound);
    }
}

TEST_F(Valleys, noStripWithoutAMaterialOrFaces) {
    scene::RoofPrimitives primitives;
    scene::addValleys(primitives, across, along, -1);
    scene::addValleys(primitives, across, RoofShape{}, kValley);
    scene::addValleys(primitives, RoofShape{}, along, kValley);
    EXPECT_TRUE(primitives.empty());
}

// One face of the first gable against a copy tilted by `tilt` in x, the two meeting along x = 1.
std::size_t stripTriangles(const RoofShape& gable, float tilt) {
    RoofShape one;
    one.faces = {gable.faces[0]};
    RoofShape tilted = one;
    tilted.faces[0].gx += tilt;
    tilted.faces[0].c -= tilt;
    scene::RoofPrimitives primitives;
    scene::addValleys(primitives, one, tilted, kValley);
    return primitives.count(kValley) ? primitives.at(kValley).indices.size() / 3 : 0;
}

TEST_F(Valleys, facesAlmostParallelGetNone) {
    EXPECT_EQ(stripTriangles(across, 0.5e-4f), 0u);
    EXPECT_EQ(stripTriangles(across, 2e-4f), 4u);
}

TEST_F(Valleys, aPlainLookGetsNoValleyStrip) {
    const scene::RoofLook plain{0, 0, 0, -1, -1, -1, -1};
    scene::RoofPrimitives primitives;
    const RoofShape first = scene::addRoof(primitives, roofEntry(4, 0, 0, 4, 2), plain, 0, 1);
    const RoofShape second = scene::addRoof(primitives, roofEntry(4, 1, -1, 3, 3), plain, 0, 1);
    scene::addValleys(primitives, first, second, plain.valley);
    EXPECT_EQ(primitives.size(), 1u);
    EXPECT_TRUE(primitives.count(0));
}

} // namespace
} // namespace wrn::test
