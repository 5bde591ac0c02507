/*
 * Follows the family shadow through its stages: growByJoints builds a box around the posed joints,
 * camera derives a light camera from the box, coverage marks the grid cells that triangles cover,
 * blurred softens the grid, and lay darkens the floor in a picture by it. The stages are tested
 * separately, with hand-made matrices and grids as input in place of an earlier stage's output.
 * Input that can't be used is expected to give an empty result or to leave the target unchanged.
 */
#include "scene/shadows/family_shadow.h"

#include "scene/shadows/object_shadow_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace wrn::scene {
namespace {

using familyshadow::Box;
using familyshadow::Matrix;
using familyshadow::Vector;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kSide = familyshadow::kGridSide;

Transform moved(float x, float y, float z) { return Transform::at(x, y, z, 0); }

// One skinned primitive: each vertex led by the joint given beside it, with the first weight given.
Primitive skinned(const std::vector<std::array<float, 3>>& points, const std::vector<int>& joints,
                  const std::vector<float>& weights) {
    Primitive primitive;
    for (std::size_t v = 0; v < points.size(); ++v) {
        primitive.positions.insert(primitive.positions.end(), points[v].begin(), points[v].end());
        primitive.boneIndices.insert(primitive.boneIndices.end(), {std::uint8_t(joints[v]), 255, 255, 255});
        primitive.boneWeights.insert(primitive.boneWeights.end(), {weights[v], 0, 0, 0});
    }
    return primitive;
}

void expectBox(const Box& box, const Vector& lo, const Vector& hi) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(box.min[k], lo[k], 1e-4f) << k;
        EXPECT_NEAR(box.max[k], hi[k], 1e-4f) << k;
    }
}

TEST(FamilyShadowBox, GrowsByEachJointsPosedBoxThroughThePlacement) {
    // Joint 0's space is the bind pose moved by (-1, 0, 0) and its skin matrix moves a bind-pose vertex by
    // (4, 0, 0), so a vertex at (1, 2, 3) lands at (5, 2, 3). Joint 1's stored matrix can't be undone; joint 2's
    // space is turned and its skin matrix leaves its vertex where it is; joint 7 is no joint.
    Mesh mesh;
    mesh.joints.resize(3);
    mesh.joints[0].inverseBind = moved(-1, 0, 0);
    mesh.joints[1].inverseBind.m = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    mesh.joints[2].inverseBind = Transform::at(0, 0, 0, 0.5f);
    // The second vertex of joint 0 has weight 0.5 yet is moved the whole way, to (6, 2.5, 4),
    // while the one with weight 0 is passed over. So is the one whose position is not a number.
    mesh.primitives.push_back(
        skinned({{1, 2, 3}, {2, 2.5f, 4}, {9, 9, 9}, {7, 7, 7}, {kNaN, 0, 0}, {30, 30, 30}, {40, 40, 40}},
                {0, 0, 0, 1, 0, 2, 7}, {1, 0.5f, 0, 1, 1, 1, 1}));
    mesh.primitives.push_back({.positions = {50, 50, 50}}); // not skinned
    const std::vector<Transform> joints{moved(4, 0, 0), Transform{}, Transform{}};
    Box box;
    // One matrix is given for three joints, so the vertex of joint 2 adds nothing and the box is
    // that of joint 0.
    familyshadow::growByJoints(box, mesh, {joints[0]}, Transform{});
    expectBox(box, {5, 2, 3}, {6, 2.5f, 4});

    // A quarter turn about z and a move take (x, y, z) to (100 - y, x, z); the joint boxes join first, into
    // (5..30, 2..30, 3..30), whose half sizes are then carried by the turn.
    const Transform quarter = Transform::at(100, 0, 0, float(std::numbers::pi / 2));
    Box placed;
    placed.min = {0, 0, 0};
    placed.max = {1, 1, 1};
    // What the box already holds is in scene space, so its 0 to 1 is joined without being turned.
    // The new part runs from 100 - 30 = 70 to 100 - 2 = 98 in x.
    familyshadow::growByJoints(placed, mesh, joints, quarter);
    expectBox(placed, {0, 0, 0}, {98, 30, 30});
    Box plain;
    // Joint 0's box (5..6, 2..2.5, 3..4) turns into x from 100 - 2.5 to 100 - 2 and y from 5 to 6.
    familyshadow::growByJoints(plain, mesh, {joints[0]}, quarter);
    expectBox(plain, {97.5f, 5, 3}, {98, 6, 4});
    Box two;
    familyshadow::growByJoints(two, mesh, joints, quarter);
    expectBox(two, {70, 5, 3}, {98, 30, 30});
}

TEST(FamilyShadowBox, LeavesTheBoxAloneWithoutSkinnedPartsAndHasNoCameraWhenEmpty) {
    Mesh rigid;
    rigid.joints.resize(1);
    rigid.primitives.push_back({.positions = {1, 2, 3, 4, 5, 6}});
    Box box;
    box.min = {-1, -2, -3};
    box.max = {1, 2, 3};
    familyshadow::growByJoints(box, rigid, {Transform{}}, moved(50, 0, 0));
    expectBox(box, {-1, -2, -3}, {1, 2, 3});
    Box empty;
    familyshadow::growByJoints(empty, rigid, {Transform{}}, Transform{});
    EXPECT_FALSE(familyshadow::camera(empty));
    Box flatOnOneAxis = box;
    // min[1] = 3 lies above max[1] = 2, and one such axis is enough to leave the box without a
    // camera.
    flatOnOneAxis.min[1] = 3;
    EXPECT_FALSE(familyshadow::camera(flatOnOneAxis));
    EXPECT_EQ(familyshadow::camera(box), objectshadow::boxCamera(box.min, box.max, familyshadow::kToLight));
    EXPECT_TRUE(familyshadow::camera(box));
}

// A camera whose grid point (column, row) is the scene point (column / 64 - 1, 1 - row / 64).
const Matrix kFlat{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Inverts kFlat's mapping: cell (10, 10) becomes (-0.84375, 0.84375). Dividing by 64 is exact for
// whole-numbered cells, so such corners fall right on cell points.
std::vector<float> atCells(std::initializer_list<std::array<float, 2>> cells) {
    std::vector<float> out;
    for (const auto& [column, row] : cells)
        out.insert(out.end(), {column / 64 - 1, 1 - row / 64, 0.5f});
    return out;
}

std::vector<float> joined(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FamilyShadowCoverage, CoversTheCellPointsInsideOrOnATriangleEitherWayRound) {
    const std::vector<float> once = familyshadow::coverage(atCells({{10, 10}, {20, 10}, {10, 20}}), kFlat);
    const std::vector<float> turned = familyshadow::coverage(atCells({{10, 10}, {10, 20}, {20, 10}}), kFlat);
    ASSERT_EQ(once.size(), familyshadow::kGridCells);
    EXPECT_EQ(turned, once);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            // Cells on the legs and on the slanted edge, where column + row is 30, count as
            // covered: 11 + 10 + ... + 1 = 66 cells.
            const bool inside = column >= 10 && row >= 10 && column + row <= 30;
            EXPECT_EQ(once[std::size_t(row) * kSide + column], inside ? 1 : 0) << column << "," << row;
        }
}

TEST(FamilyShadowCoverage, ClipsToTheGridAndSkipsWhatCantBeCovered) {
    const std::vector<float> none(familyshadow::kGridCells, 0.0f);
    struct Row {
        const char* name;
        std::vector<float> triangles;
    };
    // One corner that is not a number drops its whole triangle, and a list shorter than nine
    // floats holds no triangle.
    const Row rows[] = {
        {"allOutside", atCells({{129, 10}, {200, 10}, {150, 90}})},
        {"aboveTheTop", atCells({{10, -5}, {90, -5}, {50, -1.5f}})},
        {"flat", atCells({{10, 10}, {20, 20}, {30, 30}})},
        {"notANumber", atCells({{10, 10}, {kNaN, 10}, {10, 20}})},
        {"fewerThanNine", {0, 0, 0, 0.5f, 0, 0, 0, 0.5f}},
        {"empty", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(familyshadow::coverage(row.triangles, kFlat), none) << row.name;

    // A triangle far larger than the grid covers all of it; the whole triangle before a stray float still counts.
    const std::vector<float> huge = atCells({{-1000, -1000}, {5000, -1000}, {-1000, 5000}});
    EXPECT_EQ(familyshadow::coverage(huge, kFlat), std::vector<float>(familyshadow::kGridCells, 1.0f));
    // Just columns and rows 126 and 127 of this triangle are on the grid; it is cut there rather
    // than dropped. The four floats after it are too few for another triangle and are ignored.
    const std::vector<float> corner =
        familyshadow::coverage(joined(atCells({{126, 126}, {140, 126}, {126, 140}}), {1, 2, 3, 4}), kFlat);
    EXPECT_EQ(corner[126 * kSide + 126], 1);
    EXPECT_EQ(corner[127 * kSide + 127], 1);
    EXPECT_EQ(corner[125 * kSide + 127], 0);
}

TEST(FamilyShadowBlur, SpreadsOneCellOverTheFiveByFiveAround) {
    std::vector<float> grid(familyshadow::kGridCells, 0.0f);
    grid[60 * kSide + 70] = 1;
    const std::vector<float> soft = familyshadow::blurred(grid);
    ASSERT_EQ(soft.size(), familyshadow::kGridCells);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            const bool near = std::abs(row - 60) <= 2 && std::abs(column - 70) <= 2;
            // The 25 weights are 20 of 10 and 5 of 11, 255 in all, so the total shade is kept. The
            // heavier taps read the cell two columns to the right, which is why column 68 gets 11
            // from column 70.
            const float expected = !near ? 0 : column == 68 ? 11.0f / 255 : 10.0f / 255;
            EXPECT_NEAR(soft[std::size_t(row) * kSide + column], expected, 1e-7f) << column << "," << row;
        }
}

TEST(FamilyShadowBlur, RepeatsTheEdgesAndNeedsAWholeGrid) {
    std::vector<float> grid(familyshadow::kGridCells, 0.0f);
    grid[0] = 1;
    const std::vector<float> soft = familyshadow::blurred(grid);
    // Taps 0-2, 5-7 and 10-12 all read the corner: nine taps of 10.
    EXPECT_NEAR(soft[0], 90.0f / 255, 1e-6f);
    // At column 2 the corner is read by the leftmost tap of the three rows that fall on row 0: 3 *
    // 10. Row 2 is the same with rows and columns exchanged.
    EXPECT_NEAR(soft[2], 30.0f / 255, 1e-6f);
    EXPECT_NEAR(soft[2 * kSide], 30.0f / 255, 1e-6f);
    EXPECT_NEAR(familyshadow::blurred(std::vector<float>(familyshadow::kGridCells, 1.0f))[5000], 1, 1e-6f);
    // A grid of the wrong size gives zeros at full size, not an empty grid.
    for (std::size_t size : {std::size_t(0), familyshadow::kGridCells - 1, familyshadow::kGridCells + 1})
        EXPECT_EQ(familyshadow::blurred(std::vector<float>(size, 1.0f)),
                  std::vector<float>(familyshadow::kGridCells, 0.0f))
            << size;
}

Image pictureOf(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> pixel) {
    Image image{.width = width, .height = height};
    for (std::uint32_t i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
    return image;
}

// A light camera over the floor within 4 of the origin.
const Matrix kWholeFloor{0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const std::vector<float> kFull(familyshadow::kGridCells, 1.0f);

TEST(FamilyShadowLay, DarkensTheBackgroundUnderFullCoverageToHalf) {
    Image image = pictureOf(4, 2, {0, 0, 0, 0});
    const std::uint8_t kept[] = {200, 100, 50, 0, 10, 20, 30, 255, 200, 100, 50, 100};
    std::copy(std::begin(kept), std::end(kept), image.pixels.begin());
    familyshadow::lay(image, {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 0.5f, kWholeFloor, kFull);
    // Full shade takes 128 / 255 = 0.502: 200 becomes 99.6, rounded to 100, and alpha 0 becomes
    // 128. Alpha 100 gains 155 * 0.502 and ends at 178. The opaque pixel is left as it was.
    const std::vector<std::uint8_t> expected{100, 50, 25, 128, 10, 20, 30, 255, 100, 50, 25, 178, 0, 0, 0, 128,
                                             0,   0,  0,  128, 0,  0,  0,  128, 0,   0,  0,  128, 0, 0, 0, 128};
    EXPECT_EQ(image.pixels, expected);
}

TEST(FamilyShadowLay, FollowsTheBlurredShadeBilinearly) {
    // Left half of the grid dark: a narrow view straight down on a point at the boundary sees half of it.
    std::vector<float> half(familyshadow::kGridCells, 0.0f);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide / 2; ++column)
            half[std::size_t(row) * kSide + column] = 1;
    Image image = pictureOf(1, 1, {0, 0, 0, 0});
    // The grid passed here is taken as already blurred. Floor x = 0 falls halfway between columns
    // 63 and 64, so the shade is the mean of 1 and 0.
    familyshadow::lay(image, {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 0.001f, kWholeFloor, half);
    EXPECT_EQ(image.pixels[3], 64); // 0.5 * 0.5019608 * 255
    Image right = pictureOf(1, 1, {0, 0, 0, 0});
    // Floor x = 2 falls near column 96, well inside the clear half.
    familyshadow::lay(right, {2, 0, 10}, {2, 0, 0}, {0, 1, 0}, 0.001f, kWholeFloor, half);
    EXPECT_EQ(right.pixels[3], 0);
}

TEST(FamilyShadowLay, ChangesNothingItCantOrNeedntDraw) {
    struct Row {
        const char* name;
        Vector eye, target, up;
        float fieldOfView;
        std::size_t blurredSize;
    };
    // The grids are all ones, so anything drawn would change the picture. A field of view of 3.1
    // is still below pi and is refused already; the eye below the floor looks away from it.
    const Row rows[] = {
        {"noFieldOfView", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 0, familyshadow::kGridCells},
        {"tooWide", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 3.2f, familyshadow::kGridCells},
        {"justTooWide", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 3.1f, familyshadow::kGridCells},
        {"fieldOfViewNotANumber", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, kNaN, familyshadow::kGridCells},
        {"eyeOnTheTarget", {0, 0, 10}, {0, 0, 10}, {0, 1, 0}, 1, familyshadow::kGridCells},
        {"upAlongTheView", {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, 1, familyshadow::kGridCells},
        {"eyeNotANumber", {kNaN, 0, 10}, {0, 0, 0}, {0, 1, 0}, 1, familyshadow::kGridCells},
        {"floorPastFour", {4.5f, 0, 10}, {4.5f, 0, 0}, {0, 1, 0}, 0.01f, familyshadow::kGridCells},
        {"eyeBelowTheFloor", {0, 0, -10}, {0, 0, -20}, {0, 1, 0}, 1, familyshadow::kGridCells},
        {"partBlurred", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 1, 100},
    };
    for (const Row& row : rows) {
        Image image = pictureOf(3, 2, {40, 50, 60, 0});
        const Image before = image;
        familyshadow::lay(image, row.eye, row.target, row.up, row.fieldOfView, kWholeFloor,
                          std::vector<float>(row.blurredSize, 1.0f));
        EXPECT_EQ(image.pixels, before.pixels) << row.name;
    }
    // The counterpart to floorPastFour: at 3.5 the floor is still within 4, and the shadow is
    // drawn.
    Image inside = pictureOf(3, 2, {40, 50, 60, 0});
    familyshadow::lay(inside, {3.5f, 0, 10}, {3.5f, 0, 0}, {0, 1, 0}, 0.01f, kWholeFloor, kFull);
    EXPECT_EQ(inside.pixels[3], 128);
    Image broken = pictureOf(3, 2, {40, 50, 60, 0});
    // One byte short of 3 * 2 * 4 = 24, so the picture is left alone.
    broken.pixels.pop_back();
    const std::vector<std::uint8_t> short_ = broken.pixels;
    familyshadow::lay(broken, {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 1, kWholeFloor, kFull);
    EXPECT_EQ(broken.pixels, short_);
}

TEST(FamilyShadowLay, LeavesPixelsWhoseRaysGoUp) {
    // Looking level from 2 above the floor: the top half looks at the sky, the bottom row at the floor nearby.
    Image image = pictureOf(8, 8, {40, 50, 60, 0});
    familyshadow::lay(image, {0, 0, 2}, {1, 0, 2}, {0, 0, 1}, 1.5f, kWholeFloor, kFull);
    for (std::size_t i = 0; i < 8 * 4 * 4; i += 4)
        EXPECT_EQ(image.pixels[i + 3], 0) << i / 4;
    // Row 7 looks down by 0.815 for each unit ahead and meets the floor 2.45 ahead, within 4. Row
    // 4 would meet it about 17 ahead, past the floor the light camera covers, so the lower half is
    // not checked as a whole.
    for (std::size_t i = 8 * 7 * 4; i < 8 * 8 * 4; i += 4)
        EXPECT_EQ(image.pixels[i + 3], 128) << i / 4;
}

} // namespace
} // namespace wrn::scene
