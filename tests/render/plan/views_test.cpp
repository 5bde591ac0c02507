/*
 * Checks the camera maths: how a camera and a target size become a frame view, the matrix
 * operations underneath, and the tests that place a box against the view. Most cases look from the
 * origin along +y, so a point's distance is simply its y. Beyond hand-picked values, a thousand
 * pseudo-random cameras are compared with a separate calculation in doubles. Depth runs from 1 at
 * the near plane to 0 at the far plane, and the box tests rely on that too.
 */
#include "render/plan/views.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace wrn::render {
namespace {

Camera lookingAlongY() {
    Camera camera;
    camera.eye = {0, 0, 0};
    camera.target = {0, 1, 0};
    camera.up = {0, 0, 1};
    camera.fovY = 1;
    camera.near = 0.1f;
    camera.far = 100;
    return camera;
}

// Works on a copy. Setting left below right is what switches the projection over.
Camera orthographic(Camera camera) {
    camera.left = -10;
    camera.right = 10;
    camera.bottom = -5;
    camera.top = 5;
    return camera;
}

// The point lies on the axis of view, and dividing by w turns the clip value into the stored
// depth.
float depthAt(const FrameView& view, float distance) {
    const auto p = view.viewProj.apply({0, distance, 0, 1});
    return p[2] / p[3];
}

TEST(FrameView, nearDefaultsToATenThousandthOfFar) {
    Camera camera = lookingAlongY();
    // A near of 0 asks for the default of far / 10000: 5000 gives 0.5 and 500 gives 0.05. A
    // positive near is taken as it is.
    camera.near = 0;
    camera.far = 5000;
    EXPECT_FLOAT_EQ(FrameView::make(camera, 100, 100).near, 0.5f);
    camera.far = 500;
    EXPECT_FLOAT_EQ(FrameView::make(camera, 100, 100).near, 0.05f);
    camera.near = 2;
    EXPECT_FLOAT_EQ(FrameView::make(camera, 100, 100).near, 2.0f);
}

TEST(FrameView, horizontalFieldOfViewWinsWhenPositive) {
    Camera camera = lookingAlongY();
    camera.fovX = 3.14159265f / 2;
    // The horizontal angle is turned into a vertical one through the aspect: tan(pi / 4) / 2 =
    // 0.5, so fovY is 2 * atan(0.5), about 0.93.
    EXPECT_NEAR(FrameView::make(camera, 200, 100).fovY, 2 * std::atan(0.5f), 1e-6f);
    camera.fovX = 0;
    EXPECT_EQ(FrameView::make(camera, 200, 100).fovY, 1.0f);
}

TEST(FrameView, heightZeroGivesAspectOne) {
    const Camera camera = lookingAlongY();
    // Without the special case, 300 / 0 would spoil the whole matrix.
    const FrameView view = FrameView::make(camera, 300, 0);
    EXPECT_EQ(view.aspect, 1.0f);
    EXPECT_EQ(FrameView::make(camera, 300, 150).aspect, 2.0f);
    // The view keeps a pointer to the camera, so the camera has to outlive it.
    EXPECT_EQ(view.camera, &camera);
}

TEST(FrameView, orthographicExactlyWhenLeftIsBelowRight) {
    Camera camera = orthographic(lookingAlongY());
    // An orthographic projection keeps w at 1 whatever the distance.
    EXPECT_FLOAT_EQ(FrameView::make(camera, 100, 100).viewProj.apply({0, 50, 0, 1})[3], 1.0f);
    // Left equal to right is no usable width, so the perspective projection takes over and w is
    // the distance again.
    camera.right = camera.left;
    EXPECT_FLOAT_EQ(FrameView::make(camera, 100, 100).viewProj.apply({0, 50, 0, 1})[3], 50.0f);
}

TEST(FrameView, nearPlaneEndsAtDepthOneAndFarAtZero) {
    for (const Camera& camera : {lookingAlongY(), orthographic(lookingAlongY())}) {
        const FrameView view = FrameView::make(camera, 100, 100);
        EXPECT_NEAR(depthAt(view, camera.near), 1.0f, 1e-5f);
        EXPECT_NEAR(depthAt(view, camera.far), 0.0f, 1e-5f);
        EXPECT_GT(depthAt(view, 1), depthAt(view, 10)); // nearer is deeper
    }
}

TEST(FrameView, lightDirectionIsFixed) {
    const Camera camera = lookingAlongY();
    // Compared exactly and with no dependence on the camera; its length is 1, as the squares
    // 0.1645, 0.2571 and 0.5784 add up to 1.
    EXPECT_EQ(FrameView::make(camera, 1, 1).lightDirection,
              (std::array<float, 3>{0.4056161f, -0.5070201f, 0.7605302f}));
}

// The projection and view of a camera worked out in doubles, as the conventions above state them.
std::array<double, 16> referenceViewProj(const Camera& c, unsigned width, unsigned height) {
    using D3 = std::array<double, 3>;
    const auto sub = [](D3 a, D3 b) { return D3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    const auto dot = [](D3 a, D3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const auto cross = [](D3 a, D3 b) {
        return D3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const auto unit = [&](D3 a) {
        // A zero vector would divide by zero here, so eye and target must differ and up must not
        // run along the view.
        const double l = std::sqrt(dot(a, a));
        return D3{a[0] / l, a[1] / l, a[2] / l};
    };
    const D3 eye{c.eye[0], c.eye[1], c.eye[2]};
    const D3 f = unit(sub({c.target[0], c.target[1], c.target[2]}, eye));
    const D3 s = unit(cross(f, {c.up[0], c.up[1], c.up[2]}));
    const D3 u = cross(s, f);
    // Stored row by row: right, up and backward, each with the eye's shift in the fourth column.
    // The third row is -f, so what lies ahead has negative z.
    const double view[16] = {s[0],  s[1],  s[2],  -dot(s, eye), u[0], u[1], u[2], -dot(u, eye),
                             -f[0], -f[1], -f[2], dot(f, eye),  0,    0,    0,    1};
    // Unlike the tested code this does not handle height 0; the cameras below use sides of at
    // least 1.
    const double aspect = static_cast<double>(width) / height;
    const double fovY = c.fovX > 0 ? 2 * std::atan(std::tan(double{c.fovX} / 2) / aspect) : double{c.fovY};
    const double n = c.near > 0 ? double{c.near} : double{c.far} / 10000, fa = c.far;
    double proj[16] = {};
    if (c.left < c.right) {
        const double l = c.left, r = c.right, b = c.bottom, t = c.top;
        // At distance n the view z is -n, so the depth is (fa - n) / (fa - n) = 1, and at fa it is
        // 0.
        const double p[16] = {2 / (r - l),
                              0,
                              0,
                              -(r + l) / (r - l),
                              0,
                              2 / (t - b),
                              0,
                              -(t + b) / (t - b),
                              0,
                              0,
                              1 / (fa - n),
                              fa / (fa - n),
                              0,
                              0,
                              0,
                              1};
        std::copy(p, p + 16, proj);
    } else {
        const double k = 1 / std::tan(fovY / 2);
        // The last row makes w the distance. At n the depth row gives n * (fa - n) / (fa - n) = n,
        // divided by w = n that is 1; at fa the two terms cancel to 0.
        const double p[16] = {k / aspect, 0, 0, 0, 0, k, 0, 0, 0, 0, n / (fa - n), n * fa / (fa - n), 0, 0, -1, 0};
        std::copy(p, p + 16, proj);
    }
    std::array<double, 16> out{};
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            for (int k = 0; k < 4; ++k)
                out[r * 4 + col] += proj[r * 4 + k] * view[k * 4 + col];
        }
    }
    return out;
}

TEST(FrameView, viewProjMatchesADoublePrecisionReference) {
    // The fixed seed makes the generator's sequence the same in each run, so a failing camera
    // number can be found again.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> place(-50, 50), unit(-1, 1), fov(0.3f, 1.5f), far(100, 5000);
    std::uniform_int_distribution<unsigned> side(1, 2000);
    for (int i = 0; i < 1000; ++i) {
        Camera camera;
        camera.eye = {place(random), place(random), place(random)};
        std::array<float, 3> direction{unit(random), unit(random), unit(random) * 0.5f};
        // Up keeps its default, so a nearly vertical or zero direction is pushed sideways to keep
        // the cross product usable. The halved z above serves the same end.
        if (std::abs(direction[0]) + std::abs(direction[1]) < 0.1f) direction[0] = 1;
        const float reach = 1 + std::abs(place(random));
        for (int k = 0; k < 3; ++k)
            camera.target[k] = camera.eye[k] + direction[k] * reach;
        camera.fovY = fov(random);
        // The cycles of 3, 2 and 5 have no common factor, so within 30 cameras each mix of
        // horizontal angle, default near and orthographic box turns up.
        camera.fovX = i % 3 == 0 ? fov(random) : 0;
        camera.far = far(random);
        camera.near = i % 2 == 0 ? 0 : 0.1f + std::abs(unit(random));
        if (i % 5 == 0) {
            camera.left = -std::abs(place(random)) - 1;
            camera.right = std::abs(place(random)) + 1;
            camera.bottom = -std::abs(place(random)) - 1;
            camera.top = std::abs(place(random)) + 1;
        }
        const unsigned width = side(random), height = side(random);
        const Mat4 got = FrameView::make(camera, width, height).viewProj;
        const std::array<double, 16> want = referenceViewProj(camera, width, height);
        // The elements differ widely in size, so the tolerance follows the largest one; a fixed
        // one would be too strict for big shifts and too loose for small matrices.
        double largest = 0;
        for (double v : want)
            largest = std::max(largest, std::abs(v));
        for (int e = 0; e < 16; ++e) {
            ASSERT_NEAR(got.m[e], want[e], 1e-4 * largest) << "camera " << i << " element " << e;
        }
    }
}

// Matrices are stored row by row, so the shift sits in elements 3, 7 and 11.
Mat4 translation(float x, float y, float z) { return Mat4{{1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}}; }

TEST(Mat4, productAppliesTheRightHandSideFirst) {
    const Mat4 move = translation(1, 0, 0);
    const Mat4 stretch{{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    // Stretching first gives 1 * 2 + 1 = 3; moving first gives (1 + 1) * 2 = 4.
    EXPECT_EQ((move * stretch).apply({1, 0, 0, 1})[0], 3.0f);
    EXPECT_EQ((stretch * move).apply({1, 0, 0, 1})[0], 4.0f);
    EXPECT_EQ(Mat4{}.m, (Mat4{} * Mat4{}).m);
}

TEST(Mat4, inverseOfALookAtMapsTheOriginToTheEye) {
    const std::array<float, 3> eye{3, -4, 5};
    const Mat4 view = Mat4::lookAt(eye, {0, 1, 0.5f}, {0, 0, 1});
    // The view takes the eye to the origin, so its inverse has to take the origin back to the eye.
    const auto back = view.inverse().apply({0, 0, 0, 1});
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back[k], eye[k], 1e-5f);
    // And the view puts the target straight ahead, down -z.
    const auto ahead = view.apply({0, 1, 0.5f, 1});
    EXPECT_NEAR(ahead[0], 0, 1e-5f);
    EXPECT_NEAR(ahead[1], 0, 1e-5f);
    EXPECT_LT(ahead[2], 0);
}

TEST(Mat4, inverseUndoesAGeneralMatrixAndASingularOneGivesTheIdentity) {
    const Mat4 general{{2, 1, 0, 3, 0, 1, 4, -1, 1, 0, 3, 2, 0.5f, -2, 0, 1}};
    const Mat4 product = general * general.inverse();
    const Mat4 identity;
    for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(product.m[e], identity.m[e], 1e-5f) << e;
    // The second row is twice the first, so there is no inverse. The identity comes back instead,
    // and a caller cannot tell this from a real result.
    const Mat4 singular{{1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 1, 0}};
    EXPECT_EQ(singular.inverse().m, identity.m);
}

TEST(Mat4, modelMatrixTakesThePlacementsRows) {
    const scene::Transform place = scene::Transform::at(1, 2, 3, 0.5f);
    const Mat4 model = modelMatrix(place);
    // A placement has three rows of four; the matrix adds 0, 0, 0, 1, which keeps w unchanged.
    for (int e = 0; e < 12; ++e)
        EXPECT_EQ(model.m[e], place.m[e]);
    EXPECT_EQ((std::array<float, 4>{model.m[12], model.m[13], model.m[14], model.m[15]}),
              (std::array<float, 4>{0, 0, 0, 1}));
}

TEST(BoxTests, boxInViewSortsBoxesBehindAroundAndAhead) {
    const Camera camera = lookingAlongY();
    const Mat4 clip = FrameView::make(camera, 100, 100).viewProj;
    // The answer is 0 for a box outside, 1 for one wholly inside and 2 for one that crosses the
    // edge, such as the box around the eye.
    EXPECT_EQ(boxInView(clip, {-1, -5, -1}, {1, -3, 1}), 0);
    EXPECT_EQ(boxInView(clip, {-1, -1, -1}, {1, 1, 1}), 2);
    EXPECT_EQ(boxInView(clip, {-0.5f, 9.5f, -0.5f}, {0.5f, 10.5f, 0.5f}), 1);
    EXPECT_EQ(boxInView(clip, {-0.5f, 150, -0.5f}, {0.5f, 160, 0.5f}), 0); // beyond far
}

TEST(BoxTests, boxOutsideWhenAllCornersShareAnOutsideBit) {
    const Mat4 clip; // the identity: inside is -1..1 across and 0..1 deep
    const struct {
        const char* what;
        std::array<float, 3> lo, hi;
        bool outside;
    } cases[] = {
        {"left", {-3, 0, 0.5f}, {-2, 0.1f, 0.6f}, true},
        {"right", {2, 0, 0.5f}, {3, 0.1f, 0.6f}, true},
        {"below", {0, -3, 0.5f}, {0.1f, -2, 0.6f}, true},
        {"above", {0, 2, 0.5f}, {0.1f, 3, 0.6f}, true},
        {"beyond far", {0, 0, -3}, {0.1f, 0.1f, -2}, true},
        {"nearer than near", {0, 0, 2}, {0.1f, 0.1f, 3}, true},
        {"left and above, corners on each", {-3, 0.5f, 0.5f}, {-2, 3, 0.6f}, true},
        {"across the left edge", {-3, 0, 0.5f}, {0, 0.1f, 0.6f}, false},
        {"inside", {-0.5f, -0.5f, 0.2f}, {0.5f, 0.5f, 0.8f}, false},
    };
    // One side that all eight corners miss is enough: in the mixed case every x is below -1, while
    // y reaches from 0.5 to 3. boxInView has to give 0 for exactly the same rows, or the two tests
    // would disagree on what to draw.
    for (const auto& row : cases) {
        EXPECT_EQ(boxOutside(clip, row.lo, row.hi), row.outside) << row.what;
        EXPECT_EQ(boxInView(clip, row.lo, row.hi) == 0, row.outside) << row.what;
    }
}

TEST(BoxTests, nearestDepthFallsBackForCornersAtOrBehindTheEye) {
    const Camera camera = lookingAlongY();
    const FrameView view = FrameView::make(camera, 100, 100);
    // Some corners are behind the eye, where w is not a usable distance, so the fallback passed in
    // comes back. With the whole box ahead, the result is the smallest w, here the front face at y
    // = 9.5.
    EXPECT_EQ(nearestDepth(view.viewProj, {-1, -1, -1}, {1, 1, 1}, view.near), view.near);
    EXPECT_NEAR(nearestDepth(view.viewProj, {-0.5f, 9.5f, -0.5f}, {0.5f, 10.5f, 0.5f}, view.near), 9.5f, 1e-4f);
}

} // namespace
} // namespace wrn::render
