/*
 * Checks that screenRay, screenPixel and screenPoint agree with each other. screenRay turns a
 * window position into a unit direction from the eye; the other two project a world point back,
 * screenPixel to whole numbers or to nothing, screenPoint to floats. The tests send rays out and
 * project points on them again, for cameras with a horizontal or only a vertical field of view.
 */
#include "app/camera/screen_ray.h"

#include "app/camera/orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace app {
namespace {

constexpr int kRayWidth = 1280;
constexpr int kRayHeight = 800;

// Eye and target differ on all three axes, so a swapped or negated axis shows up in the results.
// Callers leave one field of view at 0, so the other one sets the view.
wrn::render::Camera slantedCamera(float fovX, float fovY) {
    wrn::render::Camera camera;
    camera.eye = {3, -12, 9};
    camera.target = {-1, 4, 0.5f};
    camera.fovX = fovX;
    camera.fovY = fovY;
    return camera;
}

struct RayCamera {
    std::string name;
    wrn::render::Camera camera;
};

std::vector<RayCamera> rayCameras() {
    return {{"horizontal field of view", slantedCamera(1.1f, 0)}, {"vertical only", slantedCamera(0, 0.7f)}};
}

TEST(ScreenRay, PointsAlongTheForwardDirectionThroughTheWindowsCentre) {
    for (const RayCamera& row : rayCameras()) {
        const wrn::render::Camera& camera = row.camera;
        const std::array<float, 3> ray = screenRay(camera, kRayWidth, kRayHeight, kRayWidth / 2.0f, kRayHeight / 2.0f);
        std::array<float, 3> forward{};
        float length = 0;
        for (int i = 0; i < 3; ++i) {
            forward[i] = camera.target[i] - camera.eye[i];
            length += forward[i] * forward[i];
        }
        // length still holds the square, 344.25, so the root is taken in the comparison. The
        // expected unit vector is about (-0.216, 0.862, -0.458).
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(ray[i], forward[i] / std::sqrt(length), 1e-6) << row.name << " axis " << i;
    }
}

TEST(ScreenRay, ComesBackAsTheSamePixelAndAgreesWithTheScreenPoint) {
    // The corner pixels, the centre and an odd spot, plus {1280, 800}, one past the last pixel
    // both ways: screenPixel must not cut off right at the window's edge.
    const std::vector<std::array<float, 2>> pixels{{0, 0},     {1279, 0}, {0, 799},   {1279, 799},
                                                   {640, 400}, {17, 503}, {1280, 800}};
    for (const RayCamera& row : rayCameras()) {
        for (const auto& [px, py] : pixels) {
            const std::array<float, 3> ray = screenRay(row.camera, kRayWidth, kRayHeight, px, py);
            std::array<float, 3> point{};
            for (int i = 0; i < 3; ++i)
                point[i] = row.camera.eye[i] + 7 * ray[i];
            const auto pixel = screenPixel(row.camera, kRayWidth, kRayHeight, point);
            ASSERT_TRUE(pixel) << row.name << " at " << px << ", " << py;
            EXPECT_EQ((*pixel)[0], static_cast<int>(std::lround(px))) << row.name;
            EXPECT_EQ((*pixel)[1], static_cast<int>(std::lround(py))) << row.name;
            const std::array<float, 2> drawn = screenPoint(row.camera, kRayWidth, kRayHeight, point);
            EXPECT_NEAR(drawn[0], static_cast<float>((*pixel)[0]), 0.5f) << row.name;
            EXPECT_NEAR(drawn[1], static_cast<float>((*pixel)[1]), 0.5f) << row.name;
        }
    }
}

TEST(ScreenPixel, HasNoneBehindTheEyeAtItsDepthOrFarOffTheWindow) {
    const wrn::render::Camera camera = slantedCamera(1.1f, 0);
    const std::array<float, 3> ahead = screenRay(camera, kRayWidth, kRayHeight, 100, 100);
    const std::array<float, 3> right = screenRay(camera, kRayWidth, kRayHeight, 1280, 400);
    const std::array<float, 3> centre = screenRay(camera, kRayWidth, kRayHeight, 640, 400);
    std::array<float, 3> behind{};
    std::array<float, 3> atEye = camera.eye;
    std::array<float, 3> sideways{};
    for (int i = 0; i < 3; ++i) {
        // This point lies on the same line through the eye as a visible one, so dividing by its
        // negative depth would still give a pixel; the sign has to be checked.
        behind[i] = camera.eye[i] - 5 * ahead[i];
        // Almost at the eye's depth, far to the right: a pixel well beyond a million.
        sideways[i] = camera.eye[i] + 1e-4f * centre[i] + 500 * (right[i] - centre[i]);
    }
    EXPECT_FALSE(screenPixel(camera, kRayWidth, kRayHeight, behind));
    EXPECT_FALSE(screenPixel(camera, kRayWidth, kRayHeight, atEye));
    EXPECT_FALSE(screenPixel(camera, kRayWidth, kRayHeight, sideways));
}

TEST(ScreenPixel, LooksStraightDownWithoutANan) {
    // Eye and target differ in height alone, so the view runs along the vertical axis. Dividing by
    // the length of the right axis, which is 0 here, would give NaN.
    wrn::render::Camera camera;
    camera.eye = {2, 3, 10};
    camera.target = {2, 3, 0};
    camera.fovX = 1.0f;
    // The right axis has no length and stays so: every point ahead lands on the centre.
    const auto pixel = screenPixel(camera, kRayWidth, kRayHeight, {5, -1, 0});
    ASSERT_TRUE(pixel);
    EXPECT_EQ(*pixel, (std::array<int, 2>{640, 400}));
}

} // namespace
} // namespace app
