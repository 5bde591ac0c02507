/*
 * Checks the Orbit's own state and the camera derived from it: defaults, eye and target, blending
 * between steps, projection to window points, limits on easing parameters and zooming to a
 * distance. camera() reads the focus, yaw, pitch and distance, blends them with the snapshot when
 * there is one, and takes field of view and clips from the configuration if it has zoom levels.
 * screenPoint then projects through that camera. Angles are in radians in the orbit and in degrees
 * in the configuration, so the expectations convert between them.
 */
#include "app/camera/orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

// Pi / 4, which is 45 degrees. The default yaw is its negative, putting the eye at +x and -y of
// the focus.
constexpr float kQuarterTurn = 0.78539816f;

// Two zoom levels, far first, whose fields of view, clips and pitches all differ.
wrn::camera::Config twoLevels() {
    wrn::camera::Config config;
    // Values go by position: distance, field of view, near clip, far clip and the two pitches that
    // the pitch mix blends. Angles are in degrees.
    config.zoomLevels = {{100, 50, 2, 900, 40, 60}, {10, 30, 0.5f, 800, 20, 30}};
    return config;
}

void expectPoint(const std::array<float, 3>& got, const std::array<float, 3>& want, float tolerance) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "coordinate " << i;
}

TEST(OrbitCamera, startsInDirectModeWithTheDefaults) {
    const Orbit orbit;
    EXPECT_EQ(orbit.focus, (Orbit::Point{0, 0, 0}));
    EXPECT_FLOAT_EQ(orbit.distance, 30);
    EXPECT_FLOAT_EQ(orbit.yaw, -kQuarterTurn);
    // The goals for yaw and zoom equal the values they steer, so a new orbit has nothing to ease
    // towards.
    EXPECT_FLOAT_EQ(orbit.yawGoal, -kQuarterTurn);
    EXPECT_FLOAT_EQ(orbit.pitch, 0.7f);
    EXPECT_FLOAT_EQ(orbit.minDistance, 1);
    EXPECT_FLOAT_EQ(orbit.maxDistance, 300);
    EXPECT_FLOAT_EQ(orbit.farFloor, 500);
    EXPECT_FALSE(orbit.config);
    // The missing goal is what makes this direct mode; setting one switches the orbit to eased
    // mode.
    EXPECT_FALSE(orbit.goal);
    EXPECT_EQ(orbit.msRemainder, 0);
    EXPECT_FLOAT_EQ(orbit.zoomGoal, 30);
    for (float seconds : orbit.frameTimes)
        EXPECT_FLOAT_EQ(seconds, 1 / 60.0f);
    EXPECT_EQ(orbit.frameTimeIndex, 0u);
    EXPECT_FLOAT_EQ(orbit.displayScale, 1);
    EXPECT_TRUE(orbit.keysEnabled);
    EXPECT_FALSE(orbit.keysBlocked);
    EXPECT_FALSE(orbit.uiBlocked);
    EXPECT_FLOAT_EQ(orbit.keyboardZoomScale, 0.04f);
    EXPECT_FLOAT_EQ(orbit.keyboardRotationSpeed, 200);
    EXPECT_FLOAT_EQ(orbit.rotationEaseSteps, 1);
    EXPECT_FLOAT_EQ(orbit.rotationMinChange, 0.5f);
    EXPECT_FLOAT_EQ(orbit.defaultMinChange, 0.02f);
    EXPECT_FLOAT_EQ(orbit.translationEaseSteps, 1);
    EXPECT_FLOAT_EQ(orbit.translationMinChange, 0.001f);
    EXPECT_FLOAT_EQ(orbit.keyboardTranslationSpeed, 50);
    // No snapshot and a step fraction of 1 mean that camera() draws the current state unblended.
    EXPECT_FALSE(orbit.hasSnapshot);
    EXPECT_FLOAT_EQ(orbit.stepFraction, 1);
    EXPECT_FLOAT_EQ(orbit.stepTime, 0);
    EXPECT_FALSE(orbit.subject);
    EXPECT_FALSE(orbit.constraint);
    EXPECT_FALSE(orbit.followTightly);
    EXPECT_FALSE(orbit.steppedZoomOnXZ);
    EXPECT_FALSE(orbit.steppedZoomOnKeypad);
    EXPECT_EQ(orbit.keyLatches, (std::array<bool, 8>{}));
}

TEST(OrbitCamera, drawsTheDefaultViewAndKeepsTheFarDistanceBeyondTheEye) {
    Orbit orbit;
    const wrn::render::Camera camera = orbit.camera();
    expectPoint(camera.target, {0, 0, 0}, 1e-6f);
    // Across the ground the eye is 30 * cos(0.7) = 22.945 away, split by 45 degrees into 16.2248
    // on each axis, and its height is 30 * sin(0.7) = 19.3265.
    expectPoint(camera.eye, {16.2248f, -16.2248f, 19.3265f}, 1e-4f);
    EXPECT_FLOAT_EQ(camera.fovY, 0.7f);
    EXPECT_EQ(camera.fovX, 0);
    EXPECT_FLOAT_EQ(camera.far, 500);
    EXPECT_EQ(camera.near, 0);
    EXPECT_FALSE(camera.left < camera.right); // perspective

    // The far clip is three distances but at least farFloor: 3 * 30 = 90 gives way to 500, and 3 *
    // 200 = 600 passes it.
    orbit.distance = 200;
    EXPECT_FLOAT_EQ(orbit.camera().far, 600);
}

TEST(OrbitCamera, takesFieldOfViewAndClipsFromAConfigurationWithZoomLevels) {
    Orbit orbit;
    orbit.config = twoLevels();
    orbit.focus = {5, 6, 1};
    // The height offset is added to the focus height for the target: 1 + 2 = 3.
    orbit.heightOffset = 2;
    const wrn::render::Camera camera = orbit.camera();
    const float fov = wrn::camera::fovAt(*orbit.config, 30);
    // At distance 30 the field of view lies between the levels' 30 and 50. Without this check the
    // comparison below could hold with just the near level's value.
    ASSERT_GT(fov, 30);
    EXPECT_FLOAT_EQ(camera.fovX, fov * 3.1415927f / 180);
    EXPECT_FLOAT_EQ(camera.far, 900); // the first level's, not three distances
    EXPECT_FLOAT_EQ(camera.near, wrn::camera::nearClipAt(*orbit.config, 30));
    EXPECT_GT(camera.near, 0.5f);
    expectPoint(camera.target, {5, 6, 3}, 1e-6f);
}

// An empty level list leaves the camera as if there were no configuration, but zoomTo still takes
// the pitch from it and gets 0 in place of 0.7.
TEST(OrbitCamera, aConfigurationWithoutZoomLevelsKeepsTheDefaultsAndGivesPitchZero) {
    Orbit orbit;
    orbit.config = wrn::camera::Config{};
    const wrn::render::Camera camera = orbit.camera();
    EXPECT_EQ(camera.fovX, 0);
    EXPECT_FLOAT_EQ(camera.fovY, 0.7f);
    EXPECT_FLOAT_EQ(camera.far, 500);
    EXPECT_EQ(camera.near, 0);
    orbit.zoomTo(50);
    EXPECT_EQ(orbit.pitch, 0);
}

TEST(OrbitCamera, blendsFocusPitchAndDistanceByTheStepFraction) {
    Orbit orbit;
    orbit.hasSnapshot = true;
    // The fields are focus, yaw, pitch and distance. The older, snapshot and current yaws are all
    // 1.0, so the yaw blend drops out. A quarter of the way gives a focus of (2, -1, 0.5), a pitch
    // of 0.6 and a distance of 25.
    orbit.snapshot = {{0, 0, 0}, 1.0f, 0.5f, 20};
    orbit.focus = {8, -4, 2};
    orbit.yaw = 1.0f;
    orbit.olderYaw = 1.0f;
    orbit.pitch = 0.9f;
    orbit.distance = 40;
    orbit.stepFraction = 0.25f;
    const wrn::render::Camera camera = orbit.camera();
    expectPoint(camera.target, {2, -1, 0.5f}, 1e-5f);
    const float pitch = 0.5f + 0.25f * 0.4f;
    const float distance = 25;
    const float across = distance * std::cos(pitch);
    expectPoint(camera.eye,
                {2 + std::cos(1.0f) * across, -1 + std::sin(1.0f) * across, 0.5f + distance * std::sin(pitch)}, 1e-4f);

    orbit.stepFraction = 1; // a whole step: the current state
    expectPoint(orbit.camera().target, {8, -4, 2}, 1e-6f);
}

TEST(OrbitCamera, aBlendedYawCrossesTheSeamTheShortWay) {
    Orbit orbit;
    orbit.hasSnapshot = true;
    orbit.snapshot = {{0, 0, 0}, 6.2f, 0, 10};
    orbit.yaw = 0.1f;
    orbit.olderYaw = 6.1f;
    // With pitch 0 the whole distance lies across the ground, so the eye's x and y show the yaw
    // directly.
    orbit.pitch = 0;
    orbit.distance = 10;
    orbit.stepFraction = 0.5f;
    const float twoPi = 6.28318531f;
    // The yaw blend runs from midway between the older and snapshot yaws to midway between the
    // snapshot and current ones. std::remainder keeps each difference within half a turn: r =
    // 0.1832 and t = -0.1. The blend then goes from 6.15 to 6.2916, and half of the way is 6.2208.
    // A plain mean of 6.2 and 0.1 would be 3.15, facing almost the opposite way.
    const float r = std::remainder(0.1f - 6.2f, twoPi);
    const float t = std::remainder(6.1f - 6.2f, twoPi);
    const float want = 6.2f + t / 2 + 0.5f * (r - t) / 2;
    ASSERT_NEAR(want, 6.2208f, 1e-3f); // a little past the snapshot, not half a turn back
    const wrn::render::Camera camera = orbit.camera();
    EXPECT_NEAR(camera.eye[0], 10 * std::cos(want), 1e-4f);
    EXPECT_NEAR(camera.eye[1], 10 * std::sin(want), 1e-4f);

    orbit.yawOffset = 0.5f; // drawn on top of the blend
    EXPECT_NEAR(orbit.camera().eye[1], 10 * std::sin(want + 0.5f), 1e-4f);
}

TEST(OrbitScreenPoint, putsTheTargetInTheMiddleWithEitherFieldOfView) {
    Orbit orbit;
    orbit.focus = {3, 4, 1};
    wrn::render::Camera camera = orbit.camera();
    // A fovX of 0 leaves the vertical fovY in charge. The target is on the view axis, so neither
    // choice can move it from the middle.
    for (float fovX : {0.0f, 1.1f}) {
        camera.fovX = fovX;
        const auto [x, y] = screenPoint(camera, 1280, 800, camera.target);
        EXPECT_NEAR(x, 640, 1e-3f) << fovX;
        EXPECT_NEAR(y, 400, 1e-3f) << fovX;
    }
}

TEST(OrbitScreenPoint, givesMinusOneForAPointBehindTheEye) {
    const wrn::render::Camera camera = Orbit{}.camera();
    // The target mirrored through the eye, so it lies equally far straight behind. The eye itself
    // has depth 0, which can't be divided by, and gets the same answer.
    const std::array<float, 3> behind = {2 * camera.eye[0] - camera.target[0], 2 * camera.eye[1] - camera.target[1],
                                         2 * camera.eye[2] - camera.target[2]};
    EXPECT_EQ(screenPoint(camera, 1280, 800, behind), (std::array<float, 2>{-1, -1}));
    EXPECT_EQ(screenPoint(camera, 1280, 800, camera.eye), (std::array<float, 2>{-1, -1}));
}

TEST(OrbitScreenPoint, placesAPointOneUnitRightOfTheTargetByTheWindowsShape) {
    Orbit orbit;
    orbit.yaw = 0; // the eye on +x, so +y is to the right
    orbit.distance = 10;
    const wrn::render::Camera camera = orbit.camera();
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1280, 800}, {800, 1280}}) {
        // Half of fovY is 0.35, and the window's shape scales its tangent to the horizontal one.
        // At 1280 by 800 that is 0.584, so a point 1 to the side at depth 10 falls 0.171 of a half
        // width from the middle, near x = 749.6. At 800 by 1280 it is 0.228 and x is near 575.3.
        const float tanH = static_cast<float>(width) / static_cast<float>(height) * std::tan(0.35f);
        const auto [x, y] = screenPoint(camera, width, height, {0, 1, 0});
        EXPECT_NEAR(x, (1 / (10 * tanH) + 1) * 0.5f * static_cast<float>(width), 1e-2f) << width;
        EXPECT_NEAR(y, 0.5f * static_cast<float>(height), 1e-2f) << width;
    }
    // A point above the target rises on screen.
    EXPECT_LT(screenPoint(camera, 1280, 800, {0, 0, 1})[1], 400);
}

TEST(OrbitRigEasing, takesEachParameterWithinItsLimit) {
    struct Row {
        std::string parameter;
        float value;
        // A pointer to the member lets one loop check whichever field the parameter feeds.
        float Orbit::*field;
        float want;
    };
    // Minimum changes are held to at least 0 and ease steps to at least 1, while the two speeds
    // are taken as they come, even negative. The zoom scale is limited to 0 to 50 and then divided
    // by 50: 3 becomes 0.06, 100 becomes 50 and then 1, and -3 becomes 0.
    const std::vector<Row> rows = {
        {"defaultminchange", 0.3f, &Orbit::defaultMinChange, 0.3f},
        {"defaultminchange", -1, &Orbit::defaultMinChange, 0},
        {"keyboardtranslationlerpsteps", 4, &Orbit::translationEaseSteps, 4},
        {"keyboardtranslationlerpsteps", 0.5f, &Orbit::translationEaseSteps, 1},
        {"keyboardtranslationlerpminchange", -2, &Orbit::translationMinChange, 0},
        {"keyboardtranslationlerpminchange", 0.25f, &Orbit::translationMinChange, 0.25f},
        {"keyboardtranslationspeed", -70, &Orbit::keyboardTranslationSpeed, -70},
        {"keyboardrotationspeed", 9000, &Orbit::keyboardRotationSpeed, 9000},
        {"keyboardrotationlerpsteps", 0, &Orbit::rotationEaseSteps, 1},
        {"keyboardrotationlerpsteps", 6, &Orbit::rotationEaseSteps, 6},
        {"keyboardrotationlerpminchange", -0.5f, &Orbit::rotationMinChange, 0},
        {"keyboardzoomscale", 100, &Orbit::keyboardZoomScale, 1.0f},
        {"keyboardzoomscale", 3, &Orbit::keyboardZoomScale, 0.06f},
        {"keyboardzoomscale", -3, &Orbit::keyboardZoomScale, 0},
    };
    for (const Row& row : rows) {
        Orbit orbit;
        orbit.config = wrn::camera::Config{};
        orbit.config->params[row.parameter] = row.value;
        orbit.useRigEasing();
        EXPECT_FLOAT_EQ(orbit.*row.field, row.want) << row.parameter << " " << row.value;
    }
}

TEST(OrbitRigEasing, keepsAbsentParametersAndDoesNothingWithoutAConfiguration) {
    Orbit orbit;
    orbit.config = wrn::camera::Config{};
    orbit.config->params["keyboardrotationspeed"] = 90;
    orbit.useRigEasing();
    EXPECT_FLOAT_EQ(orbit.keyboardRotationSpeed, 90);
    // The default passes the limit unchanged: 0.04 per unit is 2 per 1/50 s, well under 50.
    EXPECT_FLOAT_EQ(orbit.keyboardZoomScale, 0.04f);
    EXPECT_FLOAT_EQ(orbit.defaultMinChange, 0.02f);
    EXPECT_FLOAT_EQ(orbit.translationEaseSteps, 1);
    EXPECT_FLOAT_EQ(orbit.rotationMinChange, 0.5f);

    // An absent zoom scale is still limited: 4 per unit is 200 per 1/50 s, held to 50.
    orbit.keyboardZoomScale = 4;
    orbit.useRigEasing();
    EXPECT_FLOAT_EQ(orbit.keyboardZoomScale, 1.0f);

    // With no configuration the zoom scale isn't limited either: 7 stays 7, where the orbit above
    // had 4 cut to 1.
    Orbit bare;
    bare.translationEaseSteps = 0.25f; // out of its limit, and still left alone
    bare.keyboardZoomScale = 7;
    bare.useRigEasing();
    EXPECT_FLOAT_EQ(bare.translationEaseSteps, 0.25f);
    EXPECT_FLOAT_EQ(bare.keyboardZoomScale, 7);
}

TEST(OrbitZoomTo, clampsTheDistanceAndTakesThePitchFromTheConfiguration) {
    Orbit orbit;
    // zoomTo holds the distance between minDistance and maxDistance, 1 and 300 by default.
    orbit.zoomTo(500);
    EXPECT_FLOAT_EQ(orbit.distance, 300);
    EXPECT_FLOAT_EQ(orbit.pitch, 0.7f); // no configuration: the pitch stays
    orbit.zoomTo(0.1f);
    EXPECT_FLOAT_EQ(orbit.distance, 1);

    orbit.config = twoLevels();
    orbit.pitchMix = 0.5f;
    orbit.zoomTo(500);
    EXPECT_FLOAT_EQ(orbit.distance, 300);
    EXPECT_FLOAT_EQ(orbit.pitch, wrn::camera::pitchAt(*orbit.config, 300, 0.5f) * 3.1415927f / 180);
    // The far level's first pitch alone is 40 degrees, or 0.698, so passing 0.8 needs the mix with
    // its second pitch of 60.
    EXPECT_GT(orbit.pitch, 0.8f);
    // zoomTo moves the distance itself; the goal that eased mode follows keeps its default.
    EXPECT_FLOAT_EQ(orbit.zoomGoal, 30);
}

} // namespace
} // namespace app
