/*
 * Checks the step that plans the pictures of an imposter: from its parts come the slice heights,
 * and from parts and heights together the list of shots, each with a camera, a page and the area
 * of that page it fills. Terrain and roofs get one fixed view down on the lot, while walls and
 * slices are grouped into planes worked out from their triangles. The tests describe such
 * triangles by a PageMap, which ties page coordinates to points in space, so the expected cameras
 * can be computed by hand. Heights are passed to imposterShots as an argument, and tests of walls
 * and roofs leave them empty.
 */
#include "scene/imposter/imposter_baking.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::scene::shots_tests {
namespace {

using Point = std::array<float, 3>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A vertex: position and first texture coordinates (the second pair repeats the first).
struct Corner {
    Point p;
    float u, v;
};

// Corners aren't shared: each gets its own vertex and the next index, so three corners in a row
// make a triangle. The index is taken before it is pushed, which makes the first one 0.
LotImposter::Part partOf(std::uint8_t kind, std::string page, const std::vector<Corner>& corners) {
    LotImposter::Part part{.kind = kind, .page = std::move(page)};
    for (const Corner& c : corners) {
        part.vertices.insert(part.vertices.end(), {c.p[0], c.p[1], c.p[2], c.u, c.v, c.u, c.v});
        part.indices.push_back(std::uint32_t(part.indices.size()));
    }
    return part;
}

// A page map: the point at (u, v) is origin + u * uAxis + v * vAxis.
struct PageMap {
    Point origin, uAxis, vAxis;

    Corner at(float u, float v) const {
        Point p;
        for (int k = 0; k < 3; ++k)
            p[k] = origin[k] + u * uAxis[k] + v * vAxis[k];
        return {p, u, v};
    }
    // The rectangle from (u0, v0) to (u1, v1) as two triangles.
    std::vector<Corner> quad(float u0, float v0, float u1, float v1) const {
        return {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v0), at(u1, v1), at(u0, v1)};
    }
};

// A wall at y = 2 facing -y: u runs 4 units along x, v 3 units down.
constexpr PageMap kWall{{1, 2, 4}, {4, 0, 0}, {0, 0, -3}};

void expectPoint(const std::array<float, 3>& got, const Point& want, const std::string& what) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-5f) << what << " [" << k << "]";
}

// The area is ordered as least u, least v, greatest u, greatest v.
void expectArea(const ImposterShot& shot, const std::array<float, 4>& want) {
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(shot.area[k], want[k], 1e-6f) << "area [" << k << "]";
}

TEST(ImposterSliceHeights, distinctSliceHeightsAscendWithTheFirstOfCloseOnesKept) {
    struct Row {
        const char* name;
        std::vector<float> zs; // slice heights in index order
        std::vector<float> heights;
    };
    // Of two heights that nearly agree, the one met first in index order stays, not the lower one:
    // 3.0005 before 3 keeps 3.0005. Sorting comes on top of that, and values that aren't finite
    // are left out.
    const Row rows[] = {
        {"close heights after", {0.0f, 3.0f, 3.0005f}, {0.0f, 3.0f}},
        {"close heights before", {3.0005f, 0.0f, 3.0f}, {0.0f, 3.0005f}},
        {"descending", {6, 3, 0}, {0, 3, 6}},
        {"heights that aren't numbers", {kNaN, 2, std::numeric_limits<float>::infinity(), kNaN}, {2}},
    };
    for (const Row& row : rows) {
        std::vector<Corner> corners;
        for (float z : row.zs)
            corners.push_back({{0, 0, z}, 0, 0});
        LotImposter imposter;
        // The wall at 9 and the roof at 12 surround the slices to show that other kinds of part
        // add no heights.
        imposter.parts.push_back(partOf(LotImposter::walls, "walls_0", {{{0, 0, 9}, 0, 0}}));
        imposter.parts.push_back(partOf(LotImposter::slices, "slices_0", corners));
        imposter.parts.push_back(partOf(LotImposter::roofs, "roofs", {{{0, 0, 12}, 0, 0}}));
        EXPECT_EQ(imposterSliceHeights(imposter), row.heights) << row.name;
    }
}

TEST(ImposterSliceHeights, heightsComeFromTheIndexedVerticesOnly) {
    LotImposter::Part part = partOf(LotImposter::slices, "slices_0", {{{0, 0, 1}, 0, 0}, {{0, 0, 5}, 0, 0}});
    // Of the two vertices only number 1 is used, so 5 is the sole height and the 1 of vertex 0
    // must not appear. The repeated index gives no second entry, and index 7 must be skipped
    // rather than read.
    part.indices = {1, 1, 7}; // vertex 0 unused, 7 past the vertices
    EXPECT_EQ(imposterSliceHeights({.parts = {part}}), std::vector<float>{5});
}

// The part's geometry has no say in this view: an upright wall quad stands in the roof part, and
// the camera is still above (32, 32). Half sides of 32 cover 0 to 64 in x and y, and from an eye
// at 100 the range 50 to 150 reaches heights from 50 down to -50.
TEST(ImposterShots, roofPartsAloneGiveTheRoofShotLookingDownOnTheLot) {
    const LotImposter imposter{.parts = {partOf(LotImposter::roofs, "roofs", kWall.quad(0, 0, 1, 1))}};
    const std::vector<ImposterShot> shots = imposterShots(imposter, {});
    ASSERT_EQ(shots.size(), 1u);
    const ImposterShot& shot = shots[0];
    EXPECT_EQ(shot.layer, ImposterShot::roofs);
    EXPECT_EQ(shot.page, "roofs");
    EXPECT_EQ(shot.area, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(shot.eye, (std::array<float, 3>{32, 32, 100}));
    EXPECT_EQ(shot.target, (std::array<float, 3>{32, 32, 0}));
    EXPECT_EQ(shot.up, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ((std::array<float, 4>{shot.left, shot.right, shot.bottom, shot.top}),
              (std::array<float, 4>{-32, 32, -32, 32}));
    EXPECT_EQ(shot.near, 50);
    EXPECT_EQ(shot.far, 150);
}

TEST(ImposterShots, theTerrainShotComesFirstThenTheRoofsThenThePlanes) {
    // The parts are listed as wall, roof, terrain, against the order expected of the shots, so
    // merely following the part list would fail.
    const LotImposter imposter{.parts = {partOf(LotImposter::walls, "walls_0", kWall.quad(0, 0, 0.5f, 0.5f)),
                                         partOf(LotImposter::roofs, "roofs", kWall.quad(0, 0, 1, 1)),
                                         partOf(LotImposter::terrain, "terrain", kWall.quad(0, 0, 1, 1))}};
    const std::vector<ImposterShot> shots = imposterShots(imposter, {});
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].layer, ImposterShot::terrain);
    EXPECT_EQ(shots[0].page, "terrain");
    EXPECT_EQ(shots[0].eye, (std::array<float, 3>{32, 32, 100}));
    EXPECT_EQ(shots[0].near, 50);
    EXPECT_EQ(shots[1].layer, ImposterShot::roofs);
    EXPECT_EQ(shots[2].layer, ImposterShot::walls);
    EXPECT_EQ(shots[2].page, "walls_0");
}

TEST(ImposterShots, aWallShotLooksAtItsAreaFromFiveUnitsInFront) {
    // Two quads of one page touching at u = 0.5 make one plane over both areas.
    std::vector<Corner> corners = kWall.quad(0.25f, 0.1f, 0.5f, 0.3f);
    const std::vector<Corner> next = kWall.quad(0.5f, 0.1f, 0.75f, 0.3f);
    corners.insert(corners.end(), next.begin(), next.end());
    const std::vector<ImposterShot> shots =
        imposterShots({.parts = {partOf(LotImposter::walls, "walls_3", corners)}}, {});
    ASSERT_EQ(shots.size(), 1u);
    const ImposterShot& shot = shots[0];
    EXPECT_EQ(shot.layer, ImposterShot::walls);
    EXPECT_EQ(shot.page, "walls_3");
    expectArea(shot, {0.25f, 0.1f, 0.75f, 0.3f});
    // C = O + 0.5 U + 0.2 V; up = -V / |V| = +z; n = (U / |U|) x up = -y.
    expectPoint(shot.target, {3, 2, 3.4f}, "target");
    // The wall lies at y = 2 and faces -y, so five units in front of it is y = -3.
    expectPoint(shot.eye, {3, -3, 3.4f}, "eye");
    expectPoint(shot.up, {0, 0, 1}, "up");
    // Half sides: 0.5 of the page's u times |U| = 4, 0.2 of its v times |V| = 3, halved.
    EXPECT_NEAR(shot.left, -1, 1e-5f);
    EXPECT_NEAR(shot.right, 1, 1e-5f);
    EXPECT_NEAR(shot.bottom, -0.3f, 1e-5f);
    EXPECT_NEAR(shot.top, 0.3f, 1e-5f);
    // The wall is 5 units from the eye, and the range takes half a unit on either side of it: y
    // from 1.5 to 2.5.
    EXPECT_EQ(shot.near, 4.5f);
    EXPECT_EQ(shot.far, 5.5f);
}

// Each row puts its second quad in a part of its own, so a count of 1 also shows that planes are
// joined across parts.
TEST(ImposterShots, trianglesJoinOnePlaneOnlyOnOnePageWithOneMapAndTouchingAreas) {
    const std::vector<Corner> first = kWall.quad(0.25f, 0.1f, 0.5f, 0.3f);
    const PageMap shifted{{1, 2.5f, 4}, kWall.uAxis, kWall.vAxis};
    const PageMap nearlySame{{1.004f, 2, 4}, kWall.uAxis, kWall.vAxis};
    struct Row {
        const char* name;
        std::string secondPage;
        std::vector<Corner> second;
        std::size_t shots;
    };
    // Each row changes one condition against the first one. A gap of 0.00009 in u still counts as
    // touching, a gap of 0.01 doesn't; a map moved by 0.004 units is still the same map, one moved
    // by 0.5 isn't.
    const Row rows[] = {
        {"touching areas", "walls_0", kWall.quad(0.5f, 0.1f, 0.75f, 0.3f), 1},
        {"areas within 0.0001", "walls_0", kWall.quad(0.50009f, 0.1f, 0.75f, 0.3f), 1},
        {"areas apart", "walls_0", kWall.quad(0.51f, 0.1f, 0.75f, 0.3f), 2},
        {"another page", "walls_1", kWall.quad(0.5f, 0.1f, 0.75f, 0.3f), 2},
        {"a map moved half a unit", "walls_0", shifted.quad(0.5f, 0.1f, 0.75f, 0.3f), 2},
        {"a map within 0.01", "walls_0", nearlySame.quad(0.5f, 0.1f, 0.75f, 0.3f), 1},
    };
    for (const Row& row : rows) {
        const LotImposter imposter{.parts = {partOf(LotImposter::walls, "walls_0", first),
                                             partOf(LotImposter::walls, row.secondPage, row.second)}};
        const std::vector<ImposterShot> shots = imposterShots(imposter, {});
        ASSERT_EQ(shots.size(), row.shots) << row.name;
        // When the quads stay apart, the first shot must keep the area of the first quad alone,
        // without growing toward the second.
        expectArea(shots[0], row.shots == 1 ? std::array<float, 4>{0.25f, 0.1f, 0.75f, 0.3f}
                                            : std::array<float, 4>{0.25f, 0.1f, 0.5f, 0.3f});
    }
}

// U and V are worked out from a triangle's positions and texture coordinates together, and
// coordinates in a line or without area don't determine them. Such a triangle has to be left out
// before its values reach a camera.
TEST(ImposterShots, degenerateOrNonFiniteTrianglesMakeNoPlane) {
    const Corner a = kWall.at(0, 0), b = kWall.at(1, 0), c = kWall.at(0, 1);
    struct Row {
        const char* name;
        std::vector<Corner> corners;
    };
    // In the second row the texture sides are 1e-5 each, so their product is 1e-10 and under the
    // limit. The check after the loop uses sides of 1e-4, whose product of 1e-8 is above it.
    const Row rows[] = {
        {"texture coordinates in a line", {a, b, {c.p, 0.5f, 0}}},
        {"a texture area below 1e-9", {a, {b.p, 1e-5f, 0}, {c.p, 0, 1e-5f}}},
        {"a texture coordinate that isn't a number", {a, b, {c.p, kNaN, 1}}},
        {"a position that isn't a number", {a, {{kNaN, 2, 4}, 1, 0}, c}},
        {"an infinite position", {a, b, {{1, 2, std::numeric_limits<float>::infinity()}, 0, 1}}},
    };
    for (const Row& row : rows)
        EXPECT_TRUE(imposterShots({.parts = {partOf(LotImposter::walls, "walls_0", row.corners)}}, {}).empty())
            << row.name;
    // A texture area just above the limit still makes a plane.
    EXPECT_EQ(
        imposterShots({.parts = {partOf(LotImposter::walls, "walls_0", {a, {b.p, 1e-4f, 0}, {c.p, 0, 1e-4f}})}}, {})
            .size(),
        1u);
}

TEST(ImposterShots, trianglesIndexingPastTheVerticesMakeNoPlane) {
    LotImposter::Part part = partOf(LotImposter::walls, "walls_0", kWall.quad(0, 0, 1, 1));
    // The quad has six vertices, 0 to 5, so index 6 is the first one past them. The two leftover
    // indices are valid ones but don't fill a triangle.
    part.indices = {0, 1, 6, 0, 1}; // one triangle past the vertices and two indices left over
    EXPECT_TRUE(imposterShots({.parts = {part}}, {}).empty());
}

// A floor slice at height z over the page area (0.25, 0.25) to (0.5, 0.5): v runs toward -y, so it faces up.
LotImposter sliceAt(float z, float vSign = -1) {
    const PageMap slice{{0, 64, z}, {64, 0, 0}, {0, 64 * vSign, 0}};
    return {.parts = {partOf(LotImposter::slices, "slices_0", slice.quad(0.25f, 0.25f, 0.5f, 0.5f))}};
}

TEST(ImposterShots, aSliceShotLooksStraightDownOnItsHeight) {
    const std::vector<ImposterShot> shots = imposterShots(sliceAt(3), std::vector<float>{0, 3, 6});
    ASSERT_EQ(shots.size(), 1u);
    const ImposterShot& shot = shots[0];
    EXPECT_EQ(shot.layer, ImposterShot::slices);
    EXPECT_EQ(shot.page, "slices_0");
    expectArea(shot, {0.25f, 0.25f, 0.5f, 0.5f});
    // The area's centre (0.375, 0.375) lies at (24, 40).
    expectPoint(shot.eye, {24, 40, 100}, "eye");
    expectPoint(shot.target, {24, 40, 0}, "target");
    expectPoint(shot.up, {0, 1, 0}, "up");
    // The area is 0.25 of a page of 64 units on each side, so 16 units wide, and half of that is
    // 8.
    EXPECT_NEAR(shot.right, 8, 1e-4f);
    EXPECT_NEAR(shot.top, 8, 1e-4f);
}

// near and far are distances down from the eye at 100: near belongs to the upper limit of what is
// seen, far to the lower one. This keeps the floors above and below out of the picture.
TEST(ImposterShots, aSliceSeesHalfwayToItsNeighboursAndAtMostHalfAUnit) {
    struct Row {
        const char* name;
        float z;
        std::vector<float> heights;
        float near, far;
    };
    // For the close neighbours, 1.2 is 0.2 above, so the view goes up 0.1 to 1.1 and near is 98.9;
    // 0.4 is 0.6 below, so it goes down 0.3 to 0.7 and far is 99.3. In the last row 3 counts as
    // the slice's own height and not as a neighbour, yet the range is centred on 3.2: 3.7 down to
    // 2.7. A side without a neighbour gets the full half unit.
    const Row rows[] = {
        {"middle of (0, 3, 6)", 3, {0, 3, 6}, 96.5f, 97.5f},
        {"first of (0, 3, 6)", 0, {0, 3, 6}, 99.5f, 100.5f},
        {"last of (0, 3, 6)", 6, {0, 3, 6}, 93.5f, 94.5f},
        {"no heights", 2, {}, 97.5f, 98.5f},
        {"close neighbours", 1, {0.4f, 1, 1.2f}, 98.9f, 99.3f},
        {"nearest height off the plane", 3.2f, {0, 3, 6}, 96.3f, 97.3f},
    };
    for (const Row& row : rows) {
        const std::vector<ImposterShot> shots = imposterShots(sliceAt(row.z), row.heights);
        ASSERT_EQ(shots.size(), 1u) << row.name;
        EXPECT_NEAR(shots[0].near, row.near, 1e-4f) << row.name;
        EXPECT_NEAR(shots[0].far, row.far, 1e-4f) << row.name;
    }
}

// The heights do include 3, so it is the direction alone that rules the slice out: the camera
// looks down and would see its back.
TEST(ImposterShots, aSliceFacingDownGivesNoShot) {
    EXPECT_TRUE(imposterShots(sliceAt(3, 1), std::vector<float>{0, 3, 6}).empty());
}

} // namespace
} // namespace wrn::scene::shots_tests
