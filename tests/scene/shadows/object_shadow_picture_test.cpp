/*
 * Follows object shadow pictures through three stages: boxCamera views a box from the sun, picture
 * turns a model's box and gives it a camera and a size, and layout walks a scene's instances,
 * shares pictures by model and turn, places the casters and adds a mask of outdoor tile quarters.
 * Expected values are worked out here by other means, such as solving the camera's equations
 * again. Limits are checked through the captured log. Warned sites are remembered between calls,
 * so a test that expects one warning twice must clear them in between.
 */
#include "scene/shadows/object_shadow_picture.h"

#include "diag/log.h"
#include "scene/lighting/level_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using objectshadow::Matrix;
using objectshadow::Vector;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Vector kMorningSun{-1, 0.5f, 1}; // low in the west

// A model whose every vertex is a corner of the box from lo to hi.
Mesh boxMesh(const Vector& lo, const Vector& hi) {
    // Bits 0, 1 and 2 of the corner number choose lo or hi for x, y and z, so corner 5 is (hi, lo,
    // hi). Only positions are filled in, which is enough to measure the box.
    Primitive primitive;
    for (int corner = 0; corner < 8; ++corner)
        primitive.positions.insert(primitive.positions.end(), {corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1],
                                                               corner & 4 ? hi[2] : lo[2]});
    Mesh mesh;
    mesh.primitives.push_back(primitive);
    return mesh;
}

// shadowTurn counts eighths of a turn, and the transform is turned by the same angle: turn 2 is 90
// degrees. Keep the two in step, since a picture is made for the turn while its place comes from
// the transform. Kind 2 is what layout picks up; tests set it to 1 to leave an object out.
Instance caster(int model, int turn, float x, float y, float z = 0, int level = 0) {
    Instance instance;
    instance.mesh = model;
    instance.shadowMesh = model;
    instance.shadowKind = 2;
    instance.shadowTurn = std::uint8_t(turn);
    instance.level = level;
    instance.transform = Transform::at(x, y, z, float(turn * std::numbers::pi / 4));
    return instance;
}

// Holds one model but no instances, and neither heightAt nor roomAt. Tests add just what they are
// about.
Scene chairScene() {
    Scene scene;
    scene.meshes.push_back(boxMesh({-0.3f, -0.2f, 0}, {0.3f, 0.2f, 0.9f}));
    return scene;
}

Vector applied(const Matrix& m, const Vector& p) {
    Vector out{};
    // Matrices are stored row by row with the translation fourth in each row. There is no division
    // by w, which is right only while the last row is 0, 0, 0, 1.
    for (int r = 0; r < 3; ++r)
        out[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
    return out;
}

std::vector<Vector> corners(const Vector& lo, const Vector& hi) {
    std::vector<Vector> out;
    for (int corner = 0; corner < 8; ++corner)
        out.push_back({corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]});
    return out;
}

float dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// toLocal must still be the identity, so an early return that had already stored the placement's
// inverse would not pass as empty.
bool emptyLayout(const objectshadow::Layout& layout) {
    return layout.pictures.empty() && layout.placements.empty() && layout.mask.empty() && layout.maskWidth == 0 &&
           layout.toLocal.m == Transform{}.m;
}

TEST(ObjectShadowLayout, IsEmptyWithoutAUsableSun) {
    Scene scene = chairScene();
    scene.instances.push_back(caster(0, 0, 2, 2));
    // Shows that the scene does cast with a good sun, so the empty results below are due to the
    // sun alone.
    ASSERT_EQ(objectshadow::layout(scene, kMorningSun, Transform{}).placements.size(), 1u);
    const Transform moved = Transform::at(10, 20, 0, 1);
    // {0, 3, 0.003} stands as low as {1, 0, 0.001}: what counts is the angle, not the size of z.
    // The last vector has a usable angle but is too short to serve as a direction.
    for (const Vector sun : {Vector{0, 0, 1}, Vector{1, 0, 0.001f}, Vector{0, 3, 0.003f}, Vector{1, 0, -1},
                             Vector{0, 0, 0}, Vector{kNaN, 0, 1}, Vector{1e-7f, 0, 1e-7f}})
        EXPECT_TRUE(emptyLayout(objectshadow::layout(scene, sun, moved))) << sun[0] << " " << sun[1] << " " << sun[2];
}

TEST(ObjectShadowPicture, SizeFollowsTheLargestSideOfTheTurnedBox) {
    struct Row {
        Vector lo, hi;
        int turn;
        std::uint32_t size;
    };
    // The largest side decides: 0.49 gives 32, 1.0 and 1.49 give 64, and 1.5 gives 128. The box
    // that starts at z = -5 is measured from 0, so its height counts as 0.2 and not as 5.2, which
    // would have asked for 128.
    const Row rows[] = {
        {{0, 0, 0}, {0.4f, 0.3f, 0.2f}, 0, 32},  {{0, 0, 0}, {1.0f, 0.3f, 0.2f}, 0, 64},
        {{0, 0, 0}, {0.4f, 0.3f, 2.0f}, 0, 128}, {{-0.2f, -0.6f, 0}, {0.2f, 0.6f, 0.3f}, 2, 64},
        {{0, 0, -5}, {0.4f, 0.3f, 0.2f}, 0, 32}, {{0, 0, 0}, {1.49f, 0.1f, 0.1f}, 0, 64},
        {{0, 0, 0}, {1.5f, 0.1f, 0.1f}, 0, 128}, {{0, 0, 0}, {0.49f, 0.1f, 0.1f}, 0, 32},
    };
    for (const Row& row : rows) {
        const auto made = objectshadow::picture(boxMesh(row.lo, row.hi), 3, row.turn, kMorningSun);
        ASSERT_TRUE(made) << row.hi[0];
        EXPECT_EQ(made->size, row.size) << row.hi[0] << " " << row.hi[2];
        EXPECT_EQ(made->model, 3);
        EXPECT_EQ(made->turn, row.turn);
    }
}

TEST(ObjectShadowPicture, TurnsTheBoxAboutZ) {
    // 0.4 by 1.2 about (1, 0): a quarter turn lays it along x around (0, 1); an eighth makes it wider both ways.
    const Mesh mesh = boxMesh({0.8f, -0.6f, -0.5f}, {1.2f, 0.6f, 0.7f});
    const auto quarter = objectshadow::picture(mesh, 0, 2, kMorningSun);
    ASSERT_TRUE(quarter);
    // A quarter turn takes (x, y) to (-y, x): the y range -0.6 to 0.6 becomes the x range, and x
    // from 0.8 to 1.2 becomes y. The z range is kept, including the part below 0.
    const Vector lo{-0.6f, 0.8f, -0.5f}, hi{0.6f, 1.2f, 0.7f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(quarter->boxMin[k], lo[k], 1e-6f) << k;
        EXPECT_NEAR(quarter->boxMax[k], hi[k], 1e-6f) << k;
    }
    // The camera comes from the box after turning, with the sun as given. Turning the sun as well
    // would count the turn twice.
    EXPECT_EQ(quarter->camera, objectshadow::boxCamera(quarter->boxMin, quarter->boxMax, kMorningSun));
    const auto eighth = objectshadow::picture(mesh, 0, 1, kMorningSun);
    ASSERT_TRUE(eighth);
    // Half sides of 0.2 and 0.6 turned by 45 degrees reach (0.2 + 0.6) * 0.7071 = 0.566 along both
    // axes. The centre moves from (1, 0) to (0.7071, 0.7071), so the x bounds add up to the square
    // root of 2.
    const float half = float((0.2 + 0.6) * std::numbers::sqrt2 / 2);
    EXPECT_NEAR(eighth->boxMax[0] - eighth->boxMin[0], 2 * half, 1e-5f);
    EXPECT_NEAR(eighth->boxMax[1] - eighth->boxMin[1], 2 * half, 1e-5f);
    EXPECT_NEAR(eighth->boxMin[0] + eighth->boxMax[0], float(std::numbers::sqrt2), 1e-5f);
}

TEST(ObjectShadowPicture, SkipsVerticesThatAreNotFiniteAndNeedsOne) {
    Mesh mesh = boxMesh({0, 0, 0}, {0.4f, 0.3f, 0.2f});
    // One bad coordinate drops the whole vertex. If its other two were kept, the box would grow to
    // 50.
    mesh.primitives[0].positions.insert(mesh.primitives[0].positions.end(), {kNaN, 50, 50, 50, 50, INFINITY});
    const auto made = objectshadow::picture(mesh, 0, 0, kMorningSun);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->boxMax, (Vector{0.4f, 0.3f, 0.2f}));
    Mesh broken;
    broken.primitives.push_back({.positions = {kNaN, 0, 0}});
    // Two floats are less than one vertex, so neither primitive gives the box a point and no
    // picture is made.
    broken.primitives.push_back({.positions = {1, 2}});
    EXPECT_FALSE(objectshadow::picture(broken, 0, 0, kMorningSun));
    EXPECT_FALSE(objectshadow::picture(Mesh{}, 0, 0, kMorningSun));
}

TEST(ObjectShadowPicture, MeasuresAModelBelowTheGroundFromZero) {
    // Entirely below z = 0: only the raised bottom counts, so the tall sides don't lift it past 0.15.
    EXPECT_FALSE(objectshadow::picture(boxMesh({0, 0, -3}, {0.1f, 0.1f, -0.5f}), 0, 0, kMorningSun));
    EXPECT_FALSE(objectshadow::picture(boxMesh({0, 0, -3}, {0.1f, 0.1f, 0.1f}), 0, 0, kMorningSun));
    // The same depth below ground, but now the side of 1.0 carries the box past the minimum and
    // sets the size.
    const auto wide = objectshadow::picture(boxMesh({0, 0, -3}, {1.0f, 0.1f, -0.5f}), 0, 0, kMorningSun);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size, 64u);
    EXPECT_EQ(wide->boxMin[2], -3); // kept as it was, not raised
}

TEST(ObjectShadowBoxCamera, MapsTheBoxFromTheSunWithHalfAUnitAcross) {
    const Vector lo{-0.5f, -0.25f, -1}, hi{0.7f, 0.4f, 1.3f};
    // The last sun is low, rising 1 for every 30 across, but still high enough for a camera.
    for (const Vector sun : {kMorningSun, Vector{2, 3, 1}, Vector{0, -1, 4}, Vector{0.3f, 0, 0.01f}}) {
        const auto camera = objectshadow::boxCamera(lo, hi, sun);
        ASSERT_TRUE(camera);
        // The bottom is raised to 0, so the corners are those of the box from z = 0.
        const std::vector<Vector> box = corners({lo[0], lo[1], 0}, hi);
        // The corner with the largest product with the sun vector is the one nearest to the sun
        // and must get depth 0; the farthest gets 1. Where corners tie, as with a sun that has no
        // x part, they share one depth, so it does not matter which is found.
        const auto nearest = *std::max_element(
            box.begin(), box.end(), [&](const Vector& a, const Vector& b) { return dot(a, sun) < dot(b, sun); });
        const auto farthest = *std::min_element(
            box.begin(), box.end(), [&](const Vector& a, const Vector& b) { return dot(a, sun) < dot(b, sun); });
        EXPECT_NEAR(applied(*camera, nearest)[2], 0, 1e-6f);
        EXPECT_NEAR(applied(*camera, farthest)[2], 1, 1e-6f);
        for (const Vector& corner : box) {
            EXPECT_GE(applied(*camera, corner)[2], -1e-6f);
            EXPECT_LE(applied(*camera, corner)[2], 1 + 1e-6f);
        }
        // Row 0 runs across the sun: the extreme corners lie half a unit inside -1 and +1.
        const Vector across{(*camera)[0], (*camera)[1], (*camera)[2]};
        // The length of row 0 is how far one scene unit goes in the picture, so half a scene unit
        // is 0.5 * scale there.
        const float scale = std::sqrt(dot(across, across));
        EXPECT_NEAR(dot(across, sun), 0, 1e-5f);
        // The row also has no z part, so the picture's horizontal axis lies level in the scene.
        EXPECT_NEAR(across[2], 0, 1e-7f);
        // Starting outside -1 to 1 makes the first corner replace both values.
        float lowest = 2, highest = -2;
        for (const Vector& corner : box) {
            lowest = std::min(lowest, applied(*camera, corner)[0]);
            highest = std::max(highest, applied(*camera, corner)[0]);
        }
        EXPECT_NEAR(highest + 0.5f * scale, 1, 1e-5f);
        EXPECT_NEAR(lowest - 0.5f * scale, -1, 1e-5f);
        // These entries belong to the last row; they keep w at 1, which the applied helper relies
        // on.
        EXPECT_EQ((*camera)[12], 0);
        EXPECT_EQ((*camera)[15], 1);
    }
}

TEST(ObjectShadowBoxCamera, HasNoCameraForALowOrHighSunOrABoxOutOfRange) {
    struct Row {
        const char* name;
        Vector lo, hi, sun;
    };
    // The suns fail by angle, length or a value that is not finite; the boxes fail by size. The
    // vertical line is 1 high, but with no extent in x or y it still gets no camera.
    const Row rows[] = {
        {"overhead", {0, 0, 0}, {1, 1, 1}, {0, 0, 1}},
        {"almostOverhead", {0, 0, 0}, {1, 1, 1}, {0.0001f, 0, 1}},
        {"onTheHorizon", {0, 0, 0}, {1, 1, 1}, {1, 0, 0.001f}},
        {"belowTheHorizon", {0, 0, 0}, {1, 1, 1}, {1, 0, -0.5f}},
        {"zeroSun", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"infiniteSun", {0, 0, 0}, {1, 1, 1}, {INFINITY, 0, 1}},
        {"tooSmall", {0, 0, 0}, {0.14f, 0.14f, 0.14f}, kMorningSun},
        {"tooLarge", {0, 0, 0}, {10001, 1, 1}, kMorningSun},
        {"notANumber", {kNaN, 0, 0}, {1, 1, 1}, kMorningSun},
        {"aVerticalLine", {0, 0, 0}, {0, 0, 1}, kMorningSun},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(objectshadow::boxCamera(row.lo, row.hi, row.sun)) << row.name;
    // The accepted side of each limit: a single side of 0.15 is enough, 10000 is still allowed,
    // and a sun leaning 1 in 500 from overhead works where a lean of 1 in 10000 does not.
    EXPECT_TRUE(objectshadow::boxCamera({0, 0, 0}, {0.15f, 0.1f, 0.1f}, kMorningSun));
    EXPECT_TRUE(objectshadow::boxCamera({0, 0, 0}, {10000, 1, 1}, kMorningSun));
    EXPECT_TRUE(objectshadow::boxCamera({0, 0, 0}, {1, 1, 1}, {0, 1, 500}));
}

TEST(ObjectShadowLayout, SharesAPictureByModelAndTurn) {
    Scene scene = chairScene();
    scene.instances.push_back(caster(0, 0, 2, 2));
    scene.instances.push_back(caster(0, 2, 4, 2));
    scene.instances.push_back(caster(0, 0, 6, 3));
    Instance other = caster(0, 0, 1, 1);
    other.shadowKind = 1;
    scene.instances.push_back(other);
    // The visible mesh index stays valid; shadowMesh 1 is past the scene's only mesh, so this
    // instance is skipped by its shadow model alone.
    Instance noModel = caster(0, 0, 1, 1);
    noModel.shadowMesh = 1;
    scene.instances.push_back(noModel);
    const objectshadow::Layout layout = objectshadow::layout(scene, kMorningSun, Transform{});
    // Pictures are listed in order of first use and placements in instance order, so the third
    // caster points back to picture 0 instead of adding one.
    ASSERT_EQ(layout.pictures.size(), 2u);
    EXPECT_EQ(layout.pictures[0].turn, 0);
    EXPECT_EQ(layout.pictures[1].turn, 2);
    ASSERT_EQ(layout.placements.size(), 3u);
    EXPECT_EQ(layout.placements[0].picture, 0);
    EXPECT_EQ(layout.placements[1].picture, 1);
    EXPECT_EQ(layout.placements[2].picture, 0);
}

TEST(ObjectShadowLayout, MovesThePictureCameraToTheObject) {
    Scene scene = chairScene();
    scene.instances.push_back(caster(0, 1, 5, 7, 0.25f));
    const objectshadow::Layout layout = objectshadow::layout(scene, kMorningSun, Transform{});
    ASSERT_EQ(layout.placements.size(), 1u);
    const Matrix& moved = layout.placements[0].camera;
    const Matrix& still = layout.pictures[0].camera;
    // A point moved along with the object must look to the placement's camera as the unmoved point
    // looks to the picture's camera. Only the shift is undone, not the turn, because the picture
    // was already made for turn 1.
    for (const Vector q : {Vector{0, 0, 0}, Vector{0.3f, -0.2f, 0.9f}, Vector{-1, 2, 3}}) {
        const Vector there = applied(moved, {q[0] + 5, q[1] + 7, q[2] + 0.25f});
        const Vector here = applied(still, q);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(there[k], here[k], 1e-5f) << k;
    }
    for (int k = 12; k < 16; ++k)
        EXPECT_EQ(moved[k], still[k]);
}

// The x and y ranges on z = 0 of the camera's view box followed along the light, found by solving the camera's
// rows for each corner.
std::array<double, 4> viewGround(const Matrix& m, const Vector& sun) {
    const double length = std::sqrt(double(dot(sun, sun)));
    const double light[3] = {-sun[0] / length, -sun[1] / length, -sun[2] / length};
    // Determinant expanded along the first row, needed for Cramer's rule below.
    const auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double rows[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r][c] = m[r * 4 + c];
    // The bounds start inside out, so the first corner sets all four.
    std::array<double, 4> out{1e30, -1e30, 1e30, -1e30};
    for (int corner = 0; corner < 8; ++corner) {
        // The view box runs from -1 to 1 in x and y and from 0 to 1 in depth. Taking the
        // translation to the right-hand side leaves three equations, rows * p = wanted.
        const double wanted[3] = {(corner & 1 ? 1.0 : -1.0) - m[3], (corner & 2 ? 1.0 : -1.0) - m[7],
                                  (corner & 4 ? 1.0 : 0.0) - m[11]};
        double p[3];
        // Cramer's rule: coordinate k is the determinant with column k replaced by the wanted
        // values, divided by the plain determinant. It needs rows that are independent.
        for (int k = 0; k < 3; ++k) {
            double swapped[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    swapped[r][c] = c == k ? wanted[r] : rows[r][c];
            p[k] = det(swapped) / det(rows);
        }
        // How far to follow the light until z is 0: from z = 2 with light z = -0.5 it is 4. Below
        // the ground the distance is negative and the point moves back toward the sun. A level sun
        // would divide by zero, so callers must pass one above the horizon.
        const double along = -p[2] / light[2];
        const double x = p[0] + light[0] * along, y = p[1] + light[1] * along;
        out = {std::min(out[0], x), std::max(out[1], x), std::min(out[2], y), std::max(out[3], y)};
    }
    return out;
}

TEST(ObjectShadowLayout, RectIsTheViewOnTheGroundReachingBackOverTheFootprintTowardTheSun) {
    struct Row {
        const char* name;
        Vector lo, hi, sun;
        int reachedSide; // the side of the rectangle the footprint sets, -1 none
    };
    // reachedSide indexes the rectangle as 0 for low x, 1 for high x, 2 for low y and 3 for high
    // y. The noon rows use flat, wide models: under a nearly overhead sun the view's ground stops
    // short of their footprint, which then sets the side toward the sun.
    const Row rows[] = {
        {"chairInTheMorning", {-0.3f, -0.2f, 0}, {0.3f, 0.2f, 0.9f}, kMorningSun, -1},
        {"chairInTheEvening", {-0.3f, -0.2f, 0}, {0.3f, 0.2f, 0.9f}, {1, -0.5f, 1}, -1},
        {"rugAtNoonFromTheEast", {-1, -1, 0}, {1, 1, 0.2f}, {0.1f, 0, 10}, 1},
        {"rugAtNoonFromTheWest", {-1, -1, 0}, {1, 1, 0.2f}, {-0.1f, 0, 10}, 0},
        {"benchAtNoonFromTheSouth", {-2, -0.1f, 0}, {2, 0.1f, 0.1f}, {0, -1, 10}, 2},
        {"benchAtNoonFromTheNorth", {-2, -0.1f, 0}, {2, 0.1f, 0.1f}, {0, 1, 10}, 3},
    };
    for (const Row& row : rows) {
        Scene scene;
        scene.meshes.push_back(boxMesh(row.lo, row.hi));
        // The height of 3 does not enter the expected rectangle, because the shadow is worked out
        // on the plane the object stands on.
        scene.instances.push_back(caster(0, 0, 10, 20, 3));
        const objectshadow::Layout layout = objectshadow::layout(scene, row.sun, Transform{});
        ASSERT_EQ(layout.placements.size(), 1u) << row.name;
        const auto& rect = layout.placements[0].rect;
        std::array<double, 4> expected = viewGround(layout.pictures[0].camera, row.sun);
        const std::array<double, 4> seen = expected;
        // A zero component counts as positive, which changes nothing in these rows: across the sun
        // the view already reaches half a unit past the box, so a bench ending at x = 2 is covered
        // to 2.5.
        if (row.sun[0] >= 0)
            expected[1] = std::max(expected[1], double(row.hi[0]));
        else
            expected[0] = std::min(expected[0], double(row.lo[0]));
        if (row.sun[1] >= 0)
            expected[3] = std::max(expected[3], double(row.hi[1]));
        else
            expected[2] = std::min(expected[2], double(row.lo[1]));
        // The first two entries are bounds in x and the last two in y, so the object's place (10,
        // 20) is added pairwise.
        const double offset[4] = {10, 10, 20, 20};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(rect[k], offset[k] + expected[k], 1e-4) << row.name << " " << k;
            // Only the side toward the sun reaches past what the view covers, and only when the row says so.
            EXPECT_EQ(expected[k] != seen[k], k == row.reachedSide) << row.name << " " << k;
        }
    }
}

TEST(ObjectShadowLayout, CarriesTheRectThroughThePlacement) {
    Scene lot = chairScene();
    lot.instances.push_back(caster(0, 0, 3, 4));
    const objectshadow::Layout own = objectshadow::layout(lot, kMorningSun, Transform{});
    ASSERT_EQ(own.placements.size(), 1u);

    // The same lot put into a larger scene a quarter turn round and moved: its instances are in world space.
    const Transform placement = Transform::at(100, 50, 6, float(std::numbers::pi / 2));
    Scene world = lot;
    // The instance's transform takes in the placement, but shadowTurn stays 0, since it counts
    // from the lot's own axes.
    world.instances[0].transform = placement * lot.instances[0].transform;
    const objectshadow::Layout moved = objectshadow::layout(world, kMorningSun, placement);
    ASSERT_EQ(moved.placements.size(), 1u);
    const auto& a = own.placements[0].rect;
    const auto& b = moved.placements[0].rect;
    // A quarter turn takes local x to world y and local y to world -x.
    EXPECT_NEAR(b[0], 100 - a[3], 1e-4f);
    EXPECT_NEAR(b[1], 100 - a[2], 1e-4f);
    EXPECT_NEAR(b[2], 50 + a[0], 1e-4f);
    EXPECT_NEAR(b[3], 50 + a[1], 1e-4f);
    // The cameras work in the lot's own space and so do not change with the placement; toLocal is
    // what brings world points there.
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(moved.placements[0].camera[k], own.placements[0].camera[k], 1e-4f) << k;
    EXPECT_NEAR(moved.toLocal.m[3], placement.rigidInverse().m[3], 1e-4f);
    EXPECT_EQ(moved.toLocal.m, placement.rigidInverse().m);
}

TEST(ObjectShadowLayout, CastsNothingForModelsPast256) {
    Scene scene;
    for (int i = 0; i < 257; ++i) {
        scene.meshes.push_back(boxMesh({0, 0, 0}, {0.5f, 0.5f, 0.5f + 0.001f * i}));
        scene.instances.push_back(caster(i, 0, 1, 1));
    }
    // Index 256 is the 257th model and finds no room, here or in the loop. The two refusals must
    // share one warning.
    scene.instances.push_back(caster(256, 0, 2, 2)); // the key already refused stays refused
    scene.instances.push_back(caster(0, 0, 2, 2));   // a known key still places
    testing::internal::CaptureStderr();
    const objectshadow::Layout layout = objectshadow::layout(scene, kMorningSun, Transform{});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::occurrences(log, "object shadows: models past 256 cast no shadow"), 1u);
    ASSERT_EQ(layout.pictures.size(), 256u);
    EXPECT_EQ(layout.pictures.back().model, 255);
    // The first 256 casters plus the last one, which reuses picture 0. A full picture list
    // therefore does not end the walk.
    ASSERT_EQ(layout.placements.size(), 257u);
    EXPECT_EQ(layout.placements.back().picture, 0);
}

TEST(ObjectShadowLayout, EndsTheWalkAfter1024Placements) {
    Scene scene = chairScene();
    scene.meshes.push_back(boxMesh({0, 0, 0}, {1, 1, 1}));
    // One object more than the limit of 1024, spread over rows of 32.
    for (int i = 0; i < 1025; ++i)
        scene.instances.push_back(caster(0, 0, float(i % 32), float(i / 32)));
    scene.instances.push_back(caster(1, 0, 1, 1)); // never reached
    testing::internal::CaptureStderr();
    const objectshadow::Layout layout = objectshadow::layout(scene, kMorningSun, Transform{});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::occurrences(log, "object shadows: objects past 1024 cast no shadow"), 1u);
    EXPECT_EQ(layout.placements.size(), 1024u);
    // Had the walk gone on, the caster of model 1 would have added a second picture.
    EXPECT_EQ(layout.pictures.size(), 1u);
}

TEST(ObjectShadowLayout, SkipsAnObjectTooFarAway) {
    Scene scene = chairScene();
    // The refused object comes first and the NaN one last, so a refusal must neither end the walk
    // nor disturb the good object between them.
    scene.instances.push_back(caster(0, 0, 2000000, 3));
    scene.instances.push_back(caster(0, 0, 3, 3));
    scene.instances.push_back(caster(0, 0, kNaN, 3));
    testing::internal::CaptureStderr();
    const objectshadow::Layout layout = objectshadow::layout(scene, kMorningSun, Transform{});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::occurrences(log, "object shadows: an object too far away or with a broken model casts none"), 1u);
    ASSERT_EQ(layout.placements.size(), 1u);
    const Matrix& still = layout.pictures[0].camera;
    // Moving a camera by (3, 3) takes 3 times the row's first two entries off its translation. The
    // match shows that the middle object is the one placed.
    EXPECT_NEAR(layout.placements[0].camera[3], still[3] - 3 * still[0] - 3 * still[1], 1e-5f);
}

TEST(ObjectShadowLayout, LaysTheShadowOnTheStoreyTheObjectStandsOn) {
    Scene scene = chairScene();
    scene.groundLevel = 2;
    // Floors 3 units a storey, the heights asked with the storey above as 2 more than the storey.
    scene.heightAt = [](int level, float, float) { return float(level - 1) * 3; };
    // Level 2 is storey 0, whose storey above is asked for as 2 and lies at (2 - 1) * 3 = 3. The
    // second object reaches that height and moves up to level 3. The third is on storey 1, where
    // the next floor is at 6, so 2.9 leaves it on level 3.
    scene.instances.push_back(caster(0, 0, 1, 1, 0, 2));    // on the ground storey
    scene.instances.push_back(caster(0, 0, 1, 1, 3, 2));    // on the floor above, though listed on the ground
    scene.instances.push_back(caster(0, 0, 1, 1, 2.9f, 3)); // below the floor above
    const objectshadow::Layout layout = objectshadow::layout(scene, kMorningSun, Transform{});
    ASSERT_EQ(layout.placements.size(), 3u);
    EXPECT_EQ(layout.placements[0].level, 2);
    EXPECT_EQ(layout.placements[1].level, 3);
    EXPECT_EQ(layout.placements[2].level, 3);
}

TEST(ObjectShadowMask, KeepsEightLevelsFromTheLowest) {
    Scene scene = chairScene();
    scene.lotSize = {2, 1};
    std::vector<int> storeys;
    scene.roomAt = [&](int storey, float, float) {
        storeys.push_back(storey);
        return short(1);
    };
    scene.groundLevel = 1;
    // The high object comes first, so the lowest level has to be found over both placements and
    // not taken from the first.
    scene.instances.push_back(caster(0, 0, 1, 1, 0, 12));
    scene.instances.push_back(caster(0, 0, 1, 1, 0, 1));
    testing::internal::CaptureStderr();
    const objectshadow::Layout layout = objectshadow::layout(scene, kMorningSun, Transform{});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::occurrences(log, "object shadows: levels past 8 above the lowest shadow lay them on every floor"),
              1u);
    // Levels 1 to 8 are kept and level 12 falls outside. At one byte for each tile, 8 levels of 2
    // by 1 tiles make 16 bytes.
    EXPECT_EQ(layout.maskFirstLevel, 1);
    EXPECT_EQ(layout.maskLevels, 8);
    EXPECT_EQ(layout.mask.size(), 16u);
    // roomAt is asked by storey, which is the level minus groundLevel, so levels 1 to 8 become 0
    // to 7. Four questions for each tile make 8 * 2 * 4 = 64.
    EXPECT_EQ(storeys.front(), 0);
    EXPECT_EQ(storeys.back(), 7);
    EXPECT_EQ(storeys.size(), 8u * 2 * 4);
}

TEST(ObjectShadowMask, NeedsARoomFunctionPlacementsAndALotOfAtMost256Tiles) {
    Scene scene = chairScene();
    scene.lotSize = {4, 4};
    scene.instances.push_back(caster(0, 0, 1, 1));
    // Without roomAt there is nothing to tell indoors from outdoors, so no mask is made even
    // though the object is placed.
    EXPECT_EQ(objectshadow::layout(scene, kMorningSun, Transform{}).maskWidth, 0);
    EXPECT_TRUE(objectshadow::layout(scene, kMorningSun, Transform{}).mask.empty());

    scene.roomAt = [](int, float, float) { return short(0); };
    const objectshadow::Layout outdoors = objectshadow::layout(scene, kMorningSun, Transform{});
    EXPECT_EQ(outdoors.maskWidth, 4);
    EXPECT_EQ(outdoors.maskLevels, 1);
    // Room 0 counts as outdoors, and 15 is all four quarter bits set: 1 + 2 + 4 + 8.
    EXPECT_EQ(outdoors.mask, std::vector<std::uint8_t>(16, 15));

    // The second size is only half a tile over: 256.5 counts as 257 tiles, because a started tile
    // is a whole one in the mask.
    for (const std::array<float, 2> size : {std::array<float, 2>{257, 10}, std::array<float, 2>{10, 256.5f}}) {
        scene.lotSize = size;
        testing::internal::CaptureStderr();
        const objectshadow::Layout wide = objectshadow::layout(scene, kMorningSun, Transform{});
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(test::occurrences(log, "object shadows: a lot over 256 tiles across lays them on every floor"), 1u);
        EXPECT_EQ(wide.maskWidth, 0);
        EXPECT_TRUE(wide.mask.empty());
        // The next size has to log the same warning again.
        diag::forgetWarnedSites();
    }
    for (const std::array<float, 2> size : {std::array<float, 2>{0, 10}, std::array<float, 2>{10, kNaN}}) {
        scene.lotSize = size;
        EXPECT_EQ(objectshadow::layout(scene, kMorningSun, Transform{}).maskWidth, 0);
    }
    // The largest width allowed, with half a tile of depth rounded up to one row: 256 * 1 bytes.
    scene.lotSize = {256, 0.5f};
    EXPECT_EQ(objectshadow::layout(scene, kMorningSun, Transform{}).mask.size(), 256u);

    scene.lotSize = {4, 4};
    // With its only caster left out, the scene has no placements and so needs no mask.
    scene.instances[0].shadowKind = 1;
    EXPECT_EQ(objectshadow::layout(scene, kMorningSun, Transform{}).maskWidth, 0);
}

TEST(ObjectShadowMask, SetsTheBitOfEachOutdoorQuarter) {
    // On a 3 by 2 lot, only tile (2, 1) of storey 1 answers outdoors, and only near one sample point.
    const std::array<float, 2> points[4] = {
        {2.16666667f, 1.5f}, {2.5f, 1.16666667f}, {2.8333333f, 1.5f}, {2.5f, 1.8333333f}};
    // Point q lies in quarter q of the tile, a sixth of a tile from its outer side: 2 + 1/6 =
    // 2.1666667 for quarter 0.
    for (int q = 0; q < 4; ++q) {
        Scene scene = chairScene();
        scene.lotSize = {2.5f, 2};
        scene.groundLevel = 1;
        scene.instances.push_back(caster(0, 0, 1, 1, 0, 2));
        scene.instances.push_back(caster(0, 0, 1, 1, 0, 1));
        scene.roomAt = [&, q](int storey, float x, float y) {
            // The comparison is exact, so these constants must match the sample points to the last
            // bit. If layout computes its points differently, no quarter will answer and the mask
            // stays zero.
            const bool hit = storey == 1 && x == points[q][0] && y == points[q][1];
            return short(hit ? 0 : 3);
        };
        const objectshadow::Layout layout = objectshadow::layout(scene, kMorningSun, Transform{});
        ASSERT_EQ(layout.maskWidth, 3);
        ASSERT_EQ(layout.maskHeight, 2);
        EXPECT_EQ(layout.maskFirstLevel, 1);
        ASSERT_EQ(layout.maskLevels, 2);
        std::vector<std::uint8_t> expected(12, 0);
        // Bytes run by level, then row, then column. Storey 1 is level 2, the second level of the
        // mask, so tile (2, 1) is entry (1 * 2 + 1) * 3 + 2 = 11, the last of 12.
        expected[(1 * 2 + 1) * 3 + 2] = std::uint8_t(1 << q);
        EXPECT_EQ(layout.mask, expected) << q;
        // Ties the two numberings together: the bit set in the mask must be the one quarterOf
        // gives for the same point, taken relative to its tile.
        EXPECT_EQ(1 << objectshadow::quarterOf(points[q][0] - 2, points[q][1] - 1), 1 << q);
    }
}

} // namespace
} // namespace wrn::scene
