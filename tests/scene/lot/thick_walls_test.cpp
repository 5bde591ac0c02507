/*
 * Checks how thick walls are joined, how high they reach under roofs, and where the holes of their
 * mask pictures lie. The join tests hand joinWalls a list of walls, which it changes in place,
 * then read back the faces, the joined flags and the hubs it returns. The ceiling tests use roof
 * shapes made by hand and need no builder. The hole tests run on WallBench, where a mask must be
 * entered under a name before holes or endHoles can look it up.
 */
#include "scene/lot/thick_walls.h"

#include "scene/lot/thick_wall_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace wrn::test {
namespace {

using scene::HoleRun;
using scene::ThickWall;
using scene::WallPoint;

// Half a wall's thickness: the two faces lie this far either side of the centre line, so a wall is
// 0.15 thick.
constexpr float c = 0.075f;

// Allows a small tolerance because the corners come out of float arithmetic; `what` tells which
// corner failed, as a failure reports the line in here and not the caller's.
void expectPoint(WallPoint actual, WallPoint expected, const char* what) {
    EXPECT_NEAR(actual[0], expected[0], 1e-5f) << what;
    EXPECT_NEAR(actual[1], expected[1], 1e-5f) << what;
}

// Only the place and the point ids change; height, thickness and materials stay the lone wall's.
// Ends that should meet need the same point id, since equal coordinates alone don't join them.
ThickWall wallOf(WallPoint start, WallPoint end, std::uint32_t startPoint, std::uint32_t endPoint) {
    ThickWall wall = loneWall();
    wall.start = start;
    wall.end = end;
    wall.startPoint = startPoint;
    wall.endPoint = endPoint;
    return wall;
}

// A join starts afresh: the flags set beforehand must come back false, since there is nothing to
// meet. Face 0 lies to the right of the wall's direction, so for a wall running +x it is at y
// -0.075.
TEST(JoinWalls, ALoneWallGetsSquareFacesAndNoJoins) {
    std::vector<ThickWall> walls{loneWall()};
    walls[0].joined = {true, true}; // left from an earlier join
    EXPECT_TRUE(scene::joinWalls(walls).empty());
    expectPoint(walls[0].faces[0][0], {0, -c}, "face 0 start");
    expectPoint(walls[0].faces[0][1], {2, -c}, "face 0 end");
    expectPoint(walls[0].faces[1][0], {0, c}, "face 1 start");
    expectPoint(walls[0].faces[1][1], {2, c}, "face 1 end");
    EXPECT_EQ(walls[0].joined, (std::array<bool, 2>{false, false}));
}

// The lone wall ends at point 2, and each of the others fails one condition for being an arm
// there. With no second arm the end must stay square, so a wall wrongly let in would show as a
// moved corner or a joined flag.
TEST(JoinWalls, OnlyThickWallsOfLengthWithTheSamePointIdJoin) {
    ThickWall flat = wallOf({2, 0}, {2, 2}, 2, 3);
    flat.thick = false;
    // Meets the lone wall's end in place but under another id; the zero-length and endless walls share the id yet
    // have no arm.
    std::vector<ThickWall> walls{loneWall(), flat, wallOf({2, 0}, {2, -2}, 7, 8), wallOf({2, 0}, {2, 0}, 2, 2),
                                 wallOf({2, 0}, {INFINITY, 0}, 2, 9)};
    scene::joinWalls(walls);
    EXPECT_EQ(walls[0].joined, (std::array<bool, 2>{false, false}));
    expectPoint(walls[0].faces[0][1], {2, -c}, "lone wall's end stays square");
    EXPECT_EQ(walls[2].joined, (std::array<bool, 2>{false, false}));
    for (std::size_t face = 0; face < 2; ++face) {
        expectPoint(walls[1].faces[face][0], {2, 0}, "unthick start on the centre line");
        expectPoint(walls[1].faces[face][1], {2, 2}, "unthick end on the centre line");
    }
    EXPECT_EQ(walls[1].joined, (std::array<bool, 2>{false, false}));
}

// Two arms meet without a hub, so the returned list is empty. A corner is where two face lines
// cross: the first wall's right face runs along y -0.075 and the second's along x 2.075, which
// gives (2.075, -0.075).
TEST(JoinWalls, AnLCornerMeetsInTheMitre) {
    std::vector<ThickWall> walls{loneWall(), wallOf({2, 0}, {2, 2}, 2, 3)};
    EXPECT_TRUE(scene::joinWalls(walls).empty());
    expectPoint(walls[0].faces[0][1], {2.075f, -0.075f}, "outside corner of the first wall");
    expectPoint(walls[0].faces[1][1], {1.925f, 0.075f}, "inside corner of the first wall");
    // The second wall's right face is the outside one: its start corner is the same mitre point.
    expectPoint(walls[1].faces[0][0], {2.075f, -0.075f}, "outside corner of the second wall");
    expectPoint(walls[1].faces[1][0], {1.925f, 0.075f}, "inside corner of the second wall");
    EXPECT_EQ(walls[0].joined, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(walls[1].joined, (std::array<bool, 2>{true, false}));
}

// A hub takes its top and bottom from the arm that comes last in angle order. That is the west
// wall at pi, though it is listed first, so it alone is given heights of its own.
TEST(JoinWalls, ThreeWallsMakeAHubInAngleOrderWithTheLastArmsHeights) {
    // Listed out of angle order: west (angle pi), east (0), north (pi / 2, running into the joint).
    ThickWall west = wallOf({0, 0}, {-2, 0}, 0, 5);
    west.startTop = 2.5f;
    west.startBottom = 0.5f;
    std::vector<ThickWall> walls{west, wallOf({0, 0}, {2, 0}, 0, 6), wallOf({0, 2}, {0, 0}, 7, 0)};
    const std::vector<scene::WallHub> hubs = scene::joinWalls(walls);
    ASSERT_EQ(hubs.size(), 1u);
    const scene::WallHub& hub = hubs[0];
    EXPECT_EQ(hub.walls, (std::vector<std::size_t>{1, 2, 0}));
    // Two points for each arm, looking out from the joint: its right corner, then its left.
    // Neighbouring arms share a corner, so points repeat: east's left and north's right are both
    // (c, c). West and east run straight on, so the corner they share is square at (0, -c).
    const std::vector<WallPoint> expected{{0, -c}, {c, c}, {c, c}, {-c, c}, {-c, c}, {0, -c}};
    ASSERT_EQ(hub.polygon.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expectPoint(hub.polygon[i], expected[i], "hub polygon point");
    expectPoint(hub.centre, {0, 0}, "centre");
    EXPECT_FLOAT_EQ(hub.top, 2.5f);
    EXPECT_FLOAT_EQ(hub.bottom, 0.5f);
    EXPECT_EQ(walls[2].joined, (std::array<bool, 2>{false, true}));
    // This wall runs into the joint, so its right face is on the west side, which is the arm's
    // left when looking out from the joint.
    expectPoint(walls[2].faces[0][1], {-c, c}, "north wall ends in its left corner on face 0");
}

TEST(JoinWalls, FourWallsMakeEightCornersAndTwinWallsKeepTheirListedOrder) {
    std::vector<ThickWall> walls{wallOf({0, 0}, {2, 0}, 0, 1), wallOf({0, 0}, {0, 2}, 0, 2),
                                 wallOf({0, 0}, {-2, 0}, 0, 3), wallOf({0, 0}, {0, -2}, 0, 4)};
    std::vector<scene::WallHub> hubs = scene::joinWalls(walls);
    ASSERT_EQ(hubs.size(), 1u);
    EXPECT_EQ(hubs[0].polygon.size(), 8u);
    // Angles run from -pi / 2 for the south wall up to pi for the west one, so the wall listed
    // last comes first.
    EXPECT_EQ(hubs[0].walls, (std::vector<std::size_t>{3, 0, 1, 2}));
    // A cross's corners all sit diagonally out from the centre.
    for (const WallPoint& p : hubs[0].polygon) {
        EXPECT_NEAR(std::abs(p[0]), c, 1e-5f);
        EXPECT_NEAR(std::abs(p[1]), c, 1e-5f);
    }
    walls.push_back(walls[1]); // the same wall twice: equal angles keep gathering order
    hubs = scene::joinWalls(walls);
    ASSERT_EQ(hubs.size(), 1u);
    EXPECT_EQ(hubs[0].walls, (std::vector<std::size_t>{3, 0, 1, 4, 2}));
}

// With 5 degrees between the arms the inside face lines cross 0.075 / tan(2.5 degrees), about
// 1.72, from the joint. The limit is 4 * 0.075 = 0.3 along the wall.
TEST(JoinWalls, ASharpAngleMovesCornersAtMostFourHalfThicknesses) {
    const float turn = 5 * std::numbers::pi_v<float> / 180;
    std::vector<ThickWall> walls{wallOf({0, 0}, {2, 0}, 0, 1),
                                 wallOf({0, 0}, {2 * std::cos(turn), 2 * std::sin(turn)}, 0, 2)};
    scene::joinWalls(walls);
    for (const ThickWall& wall : walls) {
        const float length = std::hypot(wall.end[0], wall.end[1]);
        const WallPoint dir{wall.end[0] / length, wall.end[1] / length};
        for (std::size_t face = 0; face < 2; ++face) {
            const WallPoint p = wall.faces[face][0];
            // The joint is at the origin, so the corner itself is the offset to split into a
            // distance along the wall and one from its centre line.
            const float along = p[0] * dir[0] + p[1] * dir[1];
            const float across = p[0] * dir[1] - p[1] * dir[0];
            // Unclamped, the inside mitre would lie 1.7 along; both corners stop at 0.3, on their face lines.
            EXPECT_NEAR(std::abs(along), 0.3f, 1e-5f) << face;
            EXPECT_NEAR(std::abs(across), c, 1e-5f) << face;
        }
    }
    EXPECT_NEAR(walls[0].faces[1][0][0], 0.3f, 1e-5f); // inside corners move out along the arm
    EXPECT_NEAR(walls[1].faces[0][0][0] * std::cos(turn) + walls[1].faces[0][0][1] * std::sin(turn), 0.3f, 1e-5f);
}

// A roof rising 1 a unit from the plane's point along its direction.
scene::RoofShape planeRoof(std::vector<scene::RoofShape::RoofPlane> planes, float base, float thickness = 0.25f) {
    // The underside at a point is the base plus the distance along a plane's direction, less the
    // thickness.
    scene::RoofShape shape;
    shape.planes = std::move(planes);
    shape.baseHeight = base;
    shape.risePerUnit = 1;
    shape.thickness = thickness;
    return shape;
}

// The fallback counts only when there are no roofs; with them the highest underside wins even
// where it is below 3. At x 0.1 the two undersides are 1 + 0.1 - 0.25 = 0.85 and 0.5 + 0.1 - 0.1 =
// 0.5.
TEST(WallCeiling, IsTheHighestUndersideOrTheFallbackWithoutRoofs) {
    EXPECT_FLOAT_EQ(scene::WallCeiling{}.at(1, 1, 3), 3);
    const scene::RoofShape low = planeRoof({{{0, 0}, {1, 0}}}, 1);
    const scene::RoofShape lower = planeRoof({{{0, 0}, {1, 0}}}, 0.5f, 0.1f);
    const scene::WallCeiling ceiling{{&lower, &low}};
    EXPECT_FLOAT_EQ(ceiling.at(1, 0, 3), 1.75f); // 1 + 1 - 0.25 beats 0.5 + 1 - 0.1, below the fallback
    EXPECT_FLOAT_EQ(ceiling.at(0.1f, 0, 3), 0.85f);
}

TEST(WallCeiling, BendsHoldBothEndsAndEveryRoofsBendsSortedWithoutNearTwins) {
    EXPECT_EQ(scene::WallCeiling{}.bends({0, 1}, {4, 1}), (std::vector<float>{0, 1}));
    const scene::RoofShape half = planeRoof({{{0, 0}, {1, 0}}, {{4, 0}, {-1, 0}}}, 3);           // bends at x 2
    const scene::RoofShape nearHalf = planeRoof({{{0, 0}, {1, 0}}, {{4.0004f, 0}, {-1, 0}}}, 3); // x 2.0002
    const scene::RoofShape quarter = planeRoof({{{0, 0}, {1, 0}}, {{2, 0}, {-1, 0}}}, 3);        // x 1
    const std::vector<float> bends = scene::WallCeiling{{&half, &nearHalf, &quarter}}.bends({0, 1}, {4, 1});
    ASSERT_EQ(bends.size(), 4u);
    const std::array<float, 4> expected{0, 0.25f, 0.5f, 1};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(bends[i], expected[i], 1e-6f) << i;
}

// The range from `from` to `to` is a fraction of the picture's height counted down from row 0; the
// runs are the open column ranges expected, as fractions of its width.
struct HolesCase {
    std::string name;
    scene::Image picture;
    bool mirror = false;
    float from = 0;
    float to = 1;
    std::vector<HoleRun> runs;
};

// GoogleTest finds this through the type's namespace and prints the name instead of the raw bytes
// of the case.
void PrintTo(const HolesCase& row, std::ostream* out) { *out << row.name; }

// Each pixel is transparent, but the last byte is gone, leaving 63 of 64. Reading it anyway would
// give a hole over the full width, so an empty answer shows that the picture was turned down.
scene::Image shortPicture() {
    scene::Image picture = maskPicture(4, 4, {0, 4}, {0, 4});
    picture.pixels.pop_back();
    return picture;
}

// WallBench brings the test base and a new builder for each case, so the name "cut" can be entered
// again; the interface adds only the parameter.
class MaskHoles : public WallBench, public testing::WithParamInterface<HolesCase> {};

TEST_P(MaskHoles, ListOpenColumnsOverTheRows) {
    const HolesCase& row = GetParam();
    masked("cut", row.picture, row.mirror);
    const std::vector<HoleRun> runs = scene::holes(*builder, "cut", row.from, row.to);
    ASSERT_EQ(runs.size(), row.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_FLOAT_EQ(runs[i][0], row.runs[i][0]) << i;
        EXPECT_FLOAT_EQ(runs[i][1], row.runs[i][1]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, MaskHoles,
    testing::Values(HolesCase{"opaque", maskPicture(8, 8, {0, 0}, {0, 0}), false, 0, 1, {}},
                    HolesCase{"transparent", maskPicture(8, 8, {0, 8}, {0, 8}), false, 0, 1, {{0, 1}}},
                    HolesCase{"door", maskPicture(64, 8, {16, 32}, {0, 8}), false, 0, 1, {{0.25f, 0.5f}}},
                    HolesCase{"mirrored", maskPicture(64, 8, {16, 32}, {0, 8}), true, 0, 1, {{0.5f, 0.75f}}},
                    // Rows 5 to 9 open: from 0.5 reads from row 5, 0.45 from row 4.
                    HolesCase{"fromFloor", maskPicture(8, 10, {2, 4}, {5, 10}), false, 0.5f, 1, {{0.25f, 0.5f}}},
                    HolesCase{"fromRowAbove", maskPicture(8, 10, {2, 4}, {5, 10}), false, 0.45f, 1, {}},
                    HolesCase{"fromWithinRow", maskPicture(8, 10, {2, 4}, {5, 10}), false, 0.59f, 1, {{0.25f, 0.5f}}},
                    // Rows 0 to 4 open: to 0.5 reads to row 4, 0.51 to row 5.
                    HolesCase{"toRowEnd", maskPicture(8, 10, {2, 4}, {0, 5}), false, 0, 0.5f, {{0.25f, 0.5f}}},
                    HolesCase{"toNextRow", maskPicture(8, 10, {2, 4}, {0, 5}), false, 0, 0.51f, {}},
                    HolesCase{"lastColumn", maskPicture(3, 2, {1, 3}, {0, 2}), false, 0, 1, {{1.0f / 3, 1}}},
                    HolesCase{"mirroredToTheEnd", maskPicture(8, 2, {0, 2}, {0, 2}), true, 0, 1, {{0.75f, 1}}},
                    HolesCase{"shortPixels", shortPicture(), false, 0, 1, {}},
                    HolesCase{"emptyPicture", scene::Image{}, false, 0, 1, {}}),
    [](const testing::TestParamInfo<HolesCase>& info) { return info.param.name; });

TEST_F(WallBench, HolesNeedAMaterialWithACutout) {
    EXPECT_TRUE(scene::holes(*builder, "", 0, 1).empty());
    EXPECT_TRUE(scene::holes(*builder, "front", 0, 1).empty()); // an uncut covering
    EXPECT_TRUE(scene::holes(*builder, "nowhere", 0, 1).empty());
    EXPECT_TRUE(scene::endHoles(*builder, "front", true).empty());
    masked("short", shortPicture());
    EXPECT_TRUE(scene::endHoles(*builder, "short", false).empty());
}

// The last argument picks the edge: true reads the picture's last column, false its first. Runs
// are fractions of the height counted from row 0.
TEST_F(WallBench, EndHolesListOpenRowsOfTheEdgeColumn) {
    scene::Image picture = maskPicture(4, 10, {3, 4}, {2, 5});
    // Opens rows 7 to 9 in the last column and rows 0 and 1 in the first; the final 3 picks the
    // alpha byte. With rows 2 to 4 already open, the last column has two runs, 0.2 to 0.5 and 0.7
    // to 1.
    for (std::uint32_t r : {7u, 8u, 9u, 0u, 1u})
        picture.pixels[(r * 4 + (r < 5 ? 0 : 3)) * 4 + 3] = 0;
    masked("cut", picture);
    masked("mirrored", picture, true);
    const std::vector<HoleRun> last = scene::endHoles(*builder, "cut", true);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0], (HoleRun{0.2f, 0.5f}));
    EXPECT_EQ(last[1], (HoleRun{0.7f, 1.0f}));
    EXPECT_EQ(scene::endHoles(*builder, "cut", false), (std::vector<HoleRun>{{0, 0.2f}}));
    // Mirroring swaps the edges, so the last one reads the picture's first column.
    EXPECT_EQ(scene::endHoles(*builder, "mirrored", true), (std::vector<HoleRun>{{0, 0.2f}}));
}

} // namespace
} // namespace wrn::test
