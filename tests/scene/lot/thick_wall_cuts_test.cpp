/*
 * Checks the triangles a thick wall is drawn into when a roof, a cut height, a masked opening, a
 * neighbour or a missing material changes its shape. Tests take walls from the fixture, adjust
 * them, have them joined and call draw with a cut height, where 0 means uncut. The result maps
 * material numbers to primitives, so a surface is picked out by material and facing direction
 * before its heights, positions or area are compared. The expected numbers rest on a wall from x =
 * 0 to x = 2 on y = 0, mostly 0.15 thick, with its top at 3.
 */
#include "scene/lot/thick_walls.h"

#include "scene/lot/thick_wall_fixture.h"
#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace wrn::test {
namespace {

using scene::Primitive;
using scene::ThickWall;

// Area of the primitive's triangles facing `normal`, seen along it.
float facingArea(const Primitives& primitives, int material, Point3 normal) {
    // A material without a primitive counts as zero area, so callers can compare the number
    // without checking for the entry first.
    const auto found = primitives.find(material);
    if (found == primitives.end()) return 0;
    const Primitive& p = found->second;
    float area = 0;
    for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        std::array<Point3, 3> c{};
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t a = 0; a < 3; ++a)
                c[k][a] = p.positions[p.indices[i + k] * 3 + a];
        const Point3 u{c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
        const Point3 v{c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
        // The cross product is as long as twice the triangle's area. Its dot product with the unit
        // `normal`, halved, is the area seen along that direction: a face turned 45 degrees away
        // counts for 1/sqrt(2) of its real area. Taking the absolute value makes the winding
        // irrelevant here.
        const Point3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // The stored normal decides, not the one worked out from the corners, and it is read at
        // the first corner only. A slanted face that is stored with an axis normal is therefore
        // still found.
        if (std::abs(p.normals[p.indices[i] * 3] - normal[0]) < 1e-5f &&
            std::abs(p.normals[p.indices[i] * 3 + 1] - normal[1]) < 1e-5f &&
            std::abs(p.normals[p.indices[i] * 3 + 2] - normal[2]) < 1e-5f)
            area += std::abs(n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2]) / 2;
    }
    return area;
}

// Rounds to four decimals before inserting, so that heights differing only by float noise become
// one entry and the set can be compared exactly with literals such as 0.2f.
std::set<float> heightsOf(const std::vector<Vertex>& vertices) {
    std::set<float> heights;
    for (const Vertex& v : vertices)
        heights.insert(std::round(v.position[2] * 1e4f) / 1e4f);
    return heights;
}

// Keeps one joined wall standing under a gable, ready to draw. The wall's ceiling points at the
// `roof` member, so the roof must stay in place for as long as the wall is drawn; both being
// members takes care of that.
class GableRoof : public WallBench {
protected:
    void SetUp() override {
        WallBench::SetUp();
        // A gable over (0, -2)-(2, 2), its ridge along y over x = 1, standing on the storey top.
        roof.grid = scene::RoofGrid::of(roofEntry(4, 0, -2, 2, 2), 3, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // roof that has no grid.
        ASSERT_TRUE(roof.grid);
        wall = loneWall();
        wall.plainMaterials = {"front plain", "back plain"};
        wall.notAStorey = true;
        wall.ceiling.roofs = {&roof};
        std::vector<ThickWall> walls{wall};
        // joinWalls changes the walls of a vector in place, so the lone wall goes in as its single
        // element and is copied back afterwards. Without the copy the member would stay unjoined.
        scene::joinWalls(walls);
        wall = walls[0];
    }

    // The expected top at a vertex: the ceiling's height at that point, held at 0, the wall's
    // bottom, where the roof runs lower.
    float drawnTop(const Vertex& v) const { return std::max(0.0f, wall.ceiling.at(v.position[0], v.position[1], 3)); }

    scene::RoofShape roof;
    ThickWall wall;
};

// Expects two layers on the front: the side's own material up to the roof or height 3, whichever
// is lower, and the plain material from 3 up to the roof. An edge is straight between two
// vertices, so without one at each bend the wall would miss the ridge.
TEST_F(GableRoof, SidesSplitAtTheBendsAndTheBandAboveTheStoreyTakesThePlainMaterial) {
    const std::vector<float> bends = wall.ceiling.bends(wall.start, wall.end);
    // Bends are fractions of the wall's length and include both ends, so more than two means that
    // the roof really bends in between. Times the length of 2 they become x positions: 0.5 lands
    // at x = 1.
    ASSERT_GT(bends.size(), 2u);
    const Primitives primitives = draw(wall, 0);
    std::set<float> expectedX;
    for (float bend : bends)
        expectedX.insert(std::round(bend * 2 * 1e4f) / 1e4f);
    std::set<float> sideX;
    for (const Vertex& v : facing(primitives, materials["front"], kSouth)) {
        sideX.insert(std::round(v.position[0] * 1e4f) / 1e4f);
        EXPECT_TRUE(v.position[2] == 0 || std::abs(v.position[2] - std::min(drawnTop(v), 3.0f)) < 1e-5f);
    }
    EXPECT_EQ(sideX, expectedX);
    float peak = 0;
    for (const Vertex& v : facing(primitives, materials["front plain"], kSouth)) {
        EXPECT_TRUE(std::abs(v.position[2] - 3) < 1e-5f || std::abs(v.position[2] - drawnTop(v)) < 1e-5f);
        EXPECT_GE(v.position[2], 3 - 1e-5f);
        peak = std::max(peak, v.position[2]);
    }
    EXPECT_GT(peak, 3.2f); // under the ridge the wall reaches well above the storey
    // The ridge lies over x = 1 and the front face stands at y = -0.075, so that is the point to
    // ask the ceiling about.
    EXPECT_NEAR(peak, drawnTop(Vertex{{1, -0.075f, 0}}), 1e-5f);
    for (const Vertex& v : facing(primitives, materials["top"], kUp))
        EXPECT_NEAR(v.position[2], drawnTop(v), 1e-5f);
}

// `upper` names the material expected for the band above the storey, first on the south side, then
// on the north.
struct UpperCase {
    std::string name;
    bool cutFromFront = false;
    bool cutFromBack = false;
    std::array<const char*, 2> upper{};
};

// GoogleTest calls this to show the parameter in its messages; without it a struct is printed as
// raw bytes.
void PrintTo(const UpperCase& row, std::ostream* out) { *out << row.name; }

class GableUpper : public GableRoof, public testing::WithParamInterface<UpperCase> {};

// With neither or both flags set, each side's band keeps its own plain material. With a single
// flag both bands share one: cutFromFront alone puts "back plain" on the south and the north side,
// cutFromBack alone "front plain".
TEST_P(GableUpper, ComesFromTheCutSideWhenOnlyOneIsCut) {
    const UpperCase& row = GetParam();
    wall.cutFromFront = row.cutFromFront;
    wall.cutFromBack = row.cutFromBack;
    const Primitives primitives = draw(wall, 0);
    const std::array<Point3, 2> normals{kSouth, kNorth};
    for (std::size_t s = 0; s < 2; ++s) {
        float peak = 0;
        for (const Vertex& v : facing(primitives, materials[row.upper[s]], normals[s]))
            peak = std::max(peak, v.position[2]);
        EXPECT_GT(peak, 3.2f) << s;
        // One operand has to be a std::string, because comparing two const char* would compare
        // addresses instead of text. The other plain material must be absent from this side, so a
        // band drawn in both would fail.
        const char* other = row.upper[s] == std::string("front plain") ? "back plain" : "front plain";
        EXPECT_TRUE(facing(primitives, materials[other], normals[s]).empty()) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, GableUpper,
                         testing::Values(UpperCase{"neither", false, false, {"front plain", "back plain"}},
                                         UpperCase{"both", true, true, {"front plain", "back plain"}},
                                         UpperCase{"front", true, false, {"back plain", "back plain"}},
                                         UpperCase{"back", false, true, {"front plain", "front plain"}}),
                         [](const testing::TestParamInfo<UpperCase>& info) { return info.param.name; });

// When the plain material can't be made, the band falls back to the side's own material and still
// reaches up to the roof. Nothing may be filed under -1, which would be a primitive without a
// usable material.
TEST_F(GableRoof, APlainMaterialThatCantBeMadeLeavesTheBandInTheDrawnOne) {
    wall.plainMaterials[0] = "nowhere";
    const Primitives primitives = draw(wall, 0);
    EXPECT_EQ(primitives.count(-1), 0u);
    float peak = 0;
    for (const Vertex& v : facing(primitives, materials["front"], kSouth))
        peak = std::max(peak, v.position[2]);
    EXPECT_GT(peak, 3.2f);
    EXPECT_TRUE(facing(primitives, materials["front plain"], kSouth).empty());
}

TEST_F(GableRoof, ARoofBelowTheStoreyTopLowersTheWallButNotBelowItsBottom) {
    scene::RoofShape flat;
    flat.planes = {{{0, 0}, {0, 0}}};
    // The level roof puts the wall's top 0.25 below its base height: 1.25 gives a top at 1. That
    // is under the storey top, so there is no band for the plain material.
    flat.baseHeight = 1.25f;
    wall.ceiling.roofs = {&flat};
    Primitives primitives = draw(wall, 0);
    EXPECT_EQ(heightsOf(facing(primitives, materials["front"], kSouth)), (std::set<float>{0, 1}));
    EXPECT_EQ(vertexCount(primitives, materials["front plain"]), 0u);
    EXPECT_EQ(heightsOf(facing(primitives, materials["top"], kUp)), std::set<float>{1});
    // The wall still points at `flat`, so the new height reaches the next draw without being
    // assigned again. The top would now fall below the floor and is held at 0, which leaves a cap
    // on the ground and no side at all.
    flat.baseHeight = -1;
    primitives = draw(wall, 0);
    EXPECT_EQ(heightsOf(facing(primitives, materials["top"], kUp)), std::set<float>{0});
    EXPECT_TRUE(facing(primitives, materials["front"], kSouth).empty());
}

// A cut at 0.2 ends the wall far below the roof, so the side is a single quad of six vertices
// again and the cap is level.
TEST_F(GableRoof, TheCutDownWallIsLowWithoutBendsOrUpperBand) {
    const Primitives primitives = draw(wall, 0.2f);
    const std::vector<Vertex> side = facing(primitives, materials["front"], kSouth);
    ASSERT_EQ(side.size(), 6u);
    for (const Vertex& v : side)
        if (v.position[2] > 0) {
            // The cut takes the upper part of the texture away instead of squeezing it: at height
            // 0.2 the coordinate is (3 - 0.2) / 3, the same as at that height on the full wall.
            EXPECT_FLOAT_EQ(v.uv[1], 2.8f / 3);
        }
    EXPECT_EQ(vertexCount(primitives, materials["front plain"]), 0u);
    EXPECT_EQ(vertexCount(primitives, materials["back plain"]), 0u);
    for (const auto& [material, primitive] : primitives)
        for (std::size_t i = 2; i < primitive.positions.size(); i += 3)
            EXPECT_LE(primitive.positions[i], 0.2f + 1e-6f);
    EXPECT_EQ(facing(primitives, materials["top"], kUp).size(), 6u);
}

// A door 16 columns wide of a 64 x 30 mask, open from the floor up to row 10.
scene::Image doorMask(std::uint32_t firstColumn) {
    // Ranges include their first number and exclude their last. On a wall 2 long a column is 1/32
    // wide, so first column 16 opens x from 0.5 to 1 on the first side; rows 10 to 30 open the
    // heights from 2 down to 0.
    return maskPicture(64, 30, {firstColumn, firstColumn + 16}, {10, 30});
}

// `gap` is the stretch of x in which the cut-down wall must have no cap.
struct CapGapCase {
    std::string name;
    std::size_t side = 0;
    bool mirror = false;
    std::array<float, 2> gap{};
};

void PrintTo(const CapGapCase& row, std::ostream* out) { *out << row.name; }

class CutDownCap : public WallBench, public testing::WithParamInterface<CapGapCase> {};

// The door ends at height 2, so the full wall has solid material under its cap at 3 and keeps the
// cap whole. A cut at 0.2 passes through the opening, where a cap would float over the doorway.
TEST_P(CutDownCap, LeavesAGapOverTheDoorOnlyWhenCutDown) {
    const CapGapCase& row = GetParam();
    std::vector<ThickWall> walls{loneWall()};
    scene::joinWalls(walls);
    masked("cut", doorMask(16), row.mirror);
    walls[0].sideMaterials[row.side] = "cut";
    walls[0].masks[row.side] = "door";
    const int top = materials["top"];
    EXPECT_NEAR(facingArea(draw(walls[0], 0), top, kUp), 2 * 0.15f, 1e-5f);
    const Primitives cut = draw(walls[0], 0.2f);
    // Each gap is 0.5 long, so 1.5 * 0.15 = 0.225 of the full 0.3 remains.
    EXPECT_NEAR(facingArea(cut, top, kUp), (2 - (row.gap[1] - row.gap[0])) * 0.15f, 1e-5f);
    const std::vector<Vertex> cap = facing(cut, top, kUp);
    for (const Vertex& v : cap)
        EXPECT_FALSE(v.position[0] > row.gap[0] + 1e-4f && v.position[0] < row.gap[1] - 1e-4f) << v.position[0];
    std::set<float> xs;
    for (const Vertex& v : cap)
        xs.insert(std::round(v.position[0] * 1e4f) / 1e4f);
    // Exactly these four positions mean two pieces, one on either side of the door, with no
    // further splits.
    EXPECT_EQ(xs, (std::set<float>{0, row.gap[0], row.gap[1], 2}));
}

// Columns 16 to 32 open x from 0.5 to 1 on the first side. The second side counts its columns from
// the wall's end, which turns this into 2 - 1 = 1 to 2 - 0.5 = 1.5; mirroring the mask on the
// first side gives the same stretch.
INSTANTIATE_TEST_SUITE_P(Doors, CutDownCap,
                         testing::Values(CapGapCase{"firstSide", 0, false, {0.5f, 1}},
                                         CapGapCase{"secondSideMirrored", 1, false, {1, 1.5f}},
                                         CapGapCase{"mirroredMask", 0, true, {1, 1.5f}}),
                         [](const testing::TestParamInfo<CapGapCase>& info) { return info.param.name; });

// The joined end is mitred, so its face runs diagonally from the inside corner at (1.925, 0.075)
// to the outside one at (2.075, -0.075), yet it is stored as facing east. It starts at 0.2, the
// height a cut-down neighbour still covers.
TEST_F(WallBench, AJoinedEndFaceStartsAboveTheCutDownNeighbourAndIsLeftOutWhenCutDown) {
    const std::vector<ThickWall> walls = lCorner();
    const int top = materials["top"];
    const Primitives full = draw(walls[0], 0);
    const std::vector<Vertex> end = facing(full, top, kEast);
    ASSERT_EQ(end.size(), 6u);
    EXPECT_EQ(heightsOf(end), (std::set<float>{0.2f, 3}));
    for (const Vertex& v : end) {
        const bool outside = v.position[0] > 2;
        EXPECT_NEAR(v.position[0], outside ? 2.075f : 1.925f, 1e-5f);
        EXPECT_NEAR(v.position[1], outside ? -0.075f : 0.075f, 1e-5f);
        // The texture is laid in world units, not stretched over the face: u covers the thickness
        // of 0.15 from the outside corner inwards, and v is the height itself.
        EXPECT_FLOAT_EQ(v.uv[0], outside ? 0 : 0.15f);
        EXPECT_FLOAT_EQ(v.uv[1], v.position[2]);
    }
    EXPECT_TRUE(facing(full, top, kWest).empty()); // the free start is wrapped instead
    const Primitives cut = draw(walls[0], 0.2f);
    // Cut at 0.2, the wall ends where the face would begin, so nothing of the face is left. The
    // wrap round the free start stays, only lower.
    EXPECT_TRUE(facing(cut, top, kEast).empty());
    const std::vector<Vertex> wrap = facing(cut, materials["front"], kWest);
    ASSERT_EQ(wrap.size(), 6u);
    EXPECT_EQ(heightsOf(wrap), (std::set<float>{0, 0.2f}));
    EXPECT_TRUE(facing(cut, materials["back"], kEast).empty()); // no wrap at the joined end
}

struct OpenEndCase {
    std::string name;
    std::size_t side = 0;
    std::uint32_t firstColumn = 0;
    bool open = false;
};

void PrintTo(const OpenEndCase& row, std::ostream* out) { *out << row.name; }

class DoorAtTheEnd : public WallBench, public testing::WithParamInterface<OpenEndCase> {};

// A door that touches the joined end removes the whole end face, including the stretch above
// height 2 where the mask is closed. A door at the far end leaves the face alone.
TEST_P(DoorAtTheEnd, OpensTheEndItReaches) {
    const OpenEndCase& row = GetParam();
    std::vector<ThickWall> walls = lCorner();
    masked("cut", doorMask(row.firstColumn));
    walls[0].sideMaterials[row.side] = "cut";
    walls[0].masks[row.side] = "door";
    EXPECT_EQ(facing(draw(walls[0], 0), materials["top"], kEast).empty(), row.open);
}

// The second side's columns run from the wall's end, so its first ones reach the end.
INSTANTIATE_TEST_SUITE_P(Doors, DoorAtTheEnd,
                         testing::Values(OpenEndCase{"firstSideLastColumns", 0, 48, true},
                                         OpenEndCase{"secondSideFirstColumns", 1, 0, true},
                                         OpenEndCase{"firstSideFirstColumns", 0, 0, false},
                                         OpenEndCase{"secondSideLastColumns", 1, 48, false}),
                         [](const testing::TestParamInfo<OpenEndCase>& info) { return info.param.name; });

// `heights` holds the levels at which the remaining pieces of the end face begin or stop, `height`
// the sum of those pieces.
struct EndPiecesCase {
    std::string name;
    std::array<std::uint32_t, 2> firstRows{};  // open rows of the first side's last column
    std::array<std::uint32_t, 2> secondRows{}; // and of the second side's first column
    std::set<float> heights;
    float height = 0; // drawn in all
};

void PrintTo(const EndPiecesCase& row, std::ostream* out) { *out << row.name; }

class JoinedEndPieces : public WallBench, public testing::WithParamInterface<EndPiecesCase> {};

TEST_P(JoinedEndPieces, LeaveOutTheRowsEitherSideOpensAtTheEdge) {
    const EndPiecesCase& row = GetParam();
    std::vector<ThickWall> walls = lCorner();
    // Just the column touching the joined end is opened on each side: the last one of the first
    // side and the first one of the second. An empty row range such as {0, 0} opens nothing.
    masked("front cut", maskPicture(64, 30, {63, 64}, row.firstRows));
    masked("back cut", maskPicture(64, 30, {0, 1}, row.secondRows));
    walls[0].sideMaterials = {"front cut", "back cut"};
    walls[0].masks = {"window", "window"};
    const Primitives full = draw(walls[0], 0);
    EXPECT_EQ(heightsOf(facing(full, materials["top"], kEast)), row.heights);
    // The diagonal face is 0.15 * sqrt(2) across but is measured along east, which brings it back
    // to 0.15 times the height.
    const float across = std::hypot(0.15f, 0.15f);
    EXPECT_NEAR(facingArea(full, materials["top"], kEast), row.height * across * (1 / std::sqrt(2.0f)), 1e-4f);
}

// Rows of 30 give heights 3 - row / 10; the face keeps 0.2 clear at the bottom.
INSTANTIATE_TEST_SUITE_P(Windows, JoinedEndPieces,
                         testing::Values(EndPiecesCase{"none", {0, 0}, {0, 0}, {0.2f, 3}, 2.8f},
                                         EndPiecesCase{"firstSide", {10, 20}, {0, 0}, {0.2f, 1, 2, 3}, 1.8f},
                                         EndPiecesCase{"overlapping", {10, 20}, {5, 15}, {0.2f, 1, 2.5f, 3}, 1.3f},
                                         EndPiecesCase{"nested", {10, 25}, {12, 15}, {0.2f, 0.5f, 2, 3}, 1.3f}),
                         [](const testing::TestParamInfo<EndPiecesCase>& info) { return info.param.name; });

// Without fromWallGraph the free ends get faces in the top material, and neither side's material
// is wrapped round them. This holds for the full and the cut-down wall alike.
TEST_F(WallBench, AStageSideClosesItsFreeEndsWithEndFaces) {
    std::vector<ThickWall> walls{loneWall()};
    walls[0].fromWallGraph = false;
    walls[0].halfThickness = 0.05f;
    scene::joinWalls(walls);
    for (float cutHeight : {0.0f, 0.2f}) {
        const Primitives primitives = draw(walls[0], cutHeight);
        EXPECT_EQ(facing(primitives, materials["top"], kWest).size(), 6u) << cutHeight;
        EXPECT_EQ(facing(primitives, materials["top"], kEast).size(), 6u) << cutHeight;
        EXPECT_TRUE(facing(primitives, materials["front"], kWest).empty()) << cutHeight;
        EXPECT_TRUE(facing(primitives, materials["back"], kEast).empty()) << cutHeight;
    }
}

// Only the side with the missing material disappears; the other side, the cap and both end faces
// are still drawn. The wall is taken out of the graph so that its ends use the top material and
// don't depend on the missing one.
TEST_F(WallBench, ASideWhoseMaterialCantBeMadeIsLeftOutAlone) {
    std::vector<ThickWall> walls{loneWall()};
    walls[0].fromWallGraph = false;
    walls[0].sideMaterials[0] = "nowhere";
    scene::joinWalls(walls);
    const Primitives primitives = draw(walls[0], 0);
    EXPECT_EQ(primitives.count(-1), 0u);
    EXPECT_EQ(vertexCount(primitives, materials["front"]), 0u);
    EXPECT_EQ(facing(primitives, materials["back"], kNorth).size(), 6u);
    EXPECT_EQ(facing(primitives, materials["top"], kUp).size(), 6u);
    EXPECT_EQ(facing(primitives, materials["top"], kWest).size(), 6u);
    EXPECT_EQ(facing(primitives, materials["top"], kEast).size(), 6u);
}

// An end equal to the start gives length 0 and an infinite one gives no usable length. Both must
// pass through joinWalls and yield no primitives, since directions and texture coordinates can't
// be derived from such a length.
TEST_F(WallBench, AWallWithoutLengthDrawsNothing) {
    for (const std::array<float, 2> end : {std::array<float, 2>{0, 0}, std::array<float, 2>{INFINITY, 0}}) {
        std::vector<ThickWall> walls{loneWall()};
        walls[0].end = end;
        scene::joinWalls(walls);
        EXPECT_TRUE(draw(walls[0], 0).empty()) << end[0];
        EXPECT_TRUE(draw(walls[0], 0.2f).empty()) << end[0];
    }
}

// With `thick` off the two sides lie on the same line and face opposite ways. Twelve vertices in
// both materials together leave no room for wraps round the ends, and there is no cap either.
TEST_F(WallBench, AWallWithoutThicknessIsTwoSidesOnItsCentreLine) {
    std::vector<ThickWall> walls{loneWall()};
    walls[0].thick = false;
    scene::joinWalls(walls);
    const Primitives primitives = draw(walls[0], 0);
    const std::vector<Vertex> front = facing(primitives, materials["front"], kSouth);
    const std::vector<Vertex> back = facing(primitives, materials["back"], kNorth);
    ASSERT_EQ(front.size(), 6u);
    ASSERT_EQ(back.size(), 6u);
    EXPECT_EQ(vertexCount(primitives, materials["front"]) + vertexCount(primitives, materials["back"]), 12u);
    for (const Vertex& v : front)
        EXPECT_FLOAT_EQ(v.position[1], 0);
    for (const Vertex& v : back)
        EXPECT_FLOAT_EQ(v.position[1], 0);
    EXPECT_EQ(vertexCount(primitives, materials["top"]), 0u);
}

} // namespace
} // namespace wrn::test
