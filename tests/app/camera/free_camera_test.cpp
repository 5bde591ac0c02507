/*
 * Exercises FreeCamera alone, over cameras configured in memory and ground that is one flat
 * height. Settings become fields on construction, enter takes over an Orbit's drawn view, and
 * leave writes the reached view back into an Orbit. In between, key and turn set the axes and
 * goals, step moves the eye and its goal over the ground, and stepFreeCamera cuts a frame's
 * seconds into fixed steps. camera() then blends the last snapshot with the current state. The
 * tests set public fields directly, so each stage is checked without running the ones before it.
 */
#include "app/camera/free_camera.h"

#include "app/camera/camera_easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::platform::Key;

// Angles in the configuration are degrees while the camera keeps radians, so a limit of 30 is held
// as 0.5235988.
constexpr float kRadiansPerDegree = 3.1415927f / 180;

// The field of view and both pitches are in degrees. The pitches are the two ends that an orbit's
// pitch mix runs between, and they matter here only when a view is handed back to an orbit.
wrn::camera::ZoomLevel level(float fov, float pitch0 = 30, float pitch1 = 60) {
    return {.distance = 0, .fov = fov, .nearClip = 0.5f, .farClip = 1000, .pitch0 = pitch0, .pitch1 = pitch1};
}

// Leaves the clip pair unset, so the near and far planes are the camera's defaults unless a test
// fills the pair in itself.
wrn::camera::Config configOf(std::map<std::string, float> params, std::vector<wrn::camera::ZoomLevel> levels = {}) {
    wrn::camera::Config config;
    config.name = "CameraManNH";
    config.params = std::move(params);
    config.zoomLevels = std::move(levels);
    return config;
}

// Flat ground at a height; the queries are counted.
struct FlatGround {
    float height = 0;
    // A step asks twice, once under the eye and once under its goal, so this count is twice the
    // number of steps taken.
    int calls = 0;
    // The returned function points at this object, which must outlive it. A height changed later
    // is seen by the next query. The cache and the last argument are left untouched.
    FreeCamera::Ground function() {
        return [this](float, float, std::array<float, 4>&, unsigned&) {
            ++calls;
            return height;
        };
    }
};

// An empty configuration pins every default first, and the later cameras each change a few
// parameters to show how odd values are corrected.
TEST(FreeCameraSettings, comeFromTheConfigurationOrTheirDefaults) {
    const FreeCamera plain(configOf({}));
    EXPECT_FLOAT_EQ(plain.nearClip, 0.15f);
    EXPECT_FLOAT_EQ(plain.farClip, 2000);
    EXPECT_FLOAT_EQ(plain.headingSensitivity, 0.0045f);
    EXPECT_FLOAT_EQ(plain.pitchSensitivity, 0.001f);
    // A default of 30 degrees each way, and the lower limit is held as a positive size although it
    // bounds a negative pitch.
    EXPECT_FLOAT_EQ(plain.upperPitchLimit, 30 * kRadiansPerDegree);
    EXPECT_FLOAT_EQ(plain.lowerPitchLimit, 30 * kRadiansPerDegree);
    EXPECT_FLOAT_EQ(plain.minHeight, 1);
    EXPECT_FLOAT_EQ(plain.maxHeight, 100);
    EXPECT_FLOAT_EQ(plain.maxVelocity, 10);
    EXPECT_FLOAT_EQ(plain.velocityShareAtMin, 0.25f);
    EXPECT_FLOAT_EQ(plain.tickLimit, 50);
    EXPECT_EQ(plain.translationEase, (FreeCamera::Ease{100, 0.5f}));
    EXPECT_EQ(plain.orientationEase, (FreeCamera::Ease{10, 0.5f}));
    EXPECT_EQ(plain.velocityEase, (FreeCamera::Ease{5, 0.5f}));
    EXPECT_EQ(plain.fovEase, (FreeCamera::Ease{30, 0.5f}));
    EXPECT_EQ(plain.fovChoices, std::vector<float>{1.0471976f}) << "no zoom levels: 60 degrees";

    // Steps and least change count only as a pair: 7.9 with 0.2 gives 7 and 0.2, while 7.9 alone
    // is ignored and leaves 100 and 0.5. Steps are cut to a whole number and raised to at least 1,
    // so 0.4 becomes 1. The default least change replaces the 0.5 of a pair that is not given.
    const struct {
        const char* what;
        std::map<std::string, float> params;
        FreeCamera::Ease translation;
    } eases[] = {
        {"both of the pair", {{"translationsteps", 7.9f}, {"translationminchange", 0.2f}}, {7, 0.2f}},
        {"steps alone", {{"translationsteps", 7.9f}}, {100, 0.5f}},
        {"steps below 1", {{"translationsteps", 0.4f}, {"translationminchange", 0.2f}}, {1, 0.2f}},
        {"the default least change", {{"defaultminchange", 0.1f}}, {100, 0.1f}},
    };
    for (const auto& row : eases)
        EXPECT_EQ(FreeCamera(configOf(row.params)).translationEase, row.translation) << row.what;

    // Values that contradict each other are corrected, not refused: a greatest height of 2 under a
    // least height of 5 becomes 5, and a tick limit of 0.5 is raised to 1.
    const FreeCamera given(configOf({{"mincameraheight", 5},
                                     {"maxcameraheight", 2},
                                     {"ticklimit", 0.5f},
                                     {"upperpitchlimit", 45},
                                     {"mouseheadingsensitivity", 0.01f}}));
    EXPECT_FLOAT_EQ(given.maxHeight, 5) << "never below the least height";
    EXPECT_FLOAT_EQ(given.tickLimit, 1);
    EXPECT_FLOAT_EQ(given.upperPitchLimit, 45 * kRadiansPerDegree);
    EXPECT_FLOAT_EQ(given.headingSensitivity, 0.01f);

    // The clip pair replaces the default planes but has a floor: near goes from 0.0001 up to
    // 0.001, and far, which would then equal it, is pushed on to 0.002 so that the view keeps some
    // depth.
    wrn::camera::Config clipped = configOf({});
    clipped.clip = std::pair{0.0001f, 0.001f};
    const FreeCamera tight(clipped);
    EXPECT_FLOAT_EQ(tight.nearClip, 0.001f);
    EXPECT_FLOAT_EQ(tight.farClip, 0.002f);

    // Only angles strictly between 0 and 180 become choices. NaN is dropped as well, and when
    // nothing is left the list falls back to the single default, so it is never empty.
    const FreeCamera outside(configOf({}, {level(0), level(180), level(NAN), level(-5)}));
    EXPECT_EQ(outside.fovChoices, std::vector<float>{1.0471976f});
    // The 200 is skipped and the others keep their order, so a choice's index can differ from its
    // zoom level's index.
    const FreeCamera inside(configOf({}, {level(40), level(200), level(60)}));
    EXPECT_EQ(inside.fovChoices, (std::vector<float>{40 * kRadiansPerDegree, 60 * kRadiansPerDegree}));
}

TEST(FreeCameraOrientation, headingTurnsAboutUpAndPitchLooksUp) {
    // Compares part by part with a small tolerance, since the sines and cosines of a quarter turn
    // do not come out as exact zeros.
    const auto near = [](const FreeCamera::Point& a, const FreeCamera::Point& b) {
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(a[k] - b[k]) > 1e-5f) return false;
        return true;
    };
    // Heading 0 looks along +y and a positive heading turns anticlockwise seen from above, so a
    // quarter turn looks along -x.
    EXPECT_TRUE(near(FreeCamera::viewDirection(FreeCamera::orientationOf(0, 0)), {0, 1, 0}));
    EXPECT_TRUE(near(FreeCamera::viewDirection(FreeCamera::orientationOf(1.5707964f, 0)), {-1, 0, 0}));
    const FreeCamera::Point up = FreeCamera::viewDirection(FreeCamera::orientationOf(0, 0.3f));
    EXPECT_NEAR(up[2], std::sin(0.3f), 1e-6f);
    EXPECT_NEAR(up[1], std::cos(0.3f), 1e-6f);
    // The parts are in the order w, x, y, z. Pitch about x is applied first and heading about z
    // after it, each by its half angle: 0.8 gives 0.4 and -0.4 gives -0.2. Swapping the order
    // would change the sign of the y part.
    const FreeCamera::Quaternion q = FreeCamera::orientationOf(0.8f, -0.4f);
    EXPECT_FLOAT_EQ(q[0], std::cos(0.4f) * std::cos(-0.2f));
    EXPECT_FLOAT_EQ(q[1], std::cos(0.4f) * std::sin(-0.2f));
    EXPECT_FLOAT_EQ(q[2], std::sin(0.4f) * std::sin(-0.2f));
    EXPECT_FLOAT_EQ(q[3], std::sin(0.4f) * std::cos(-0.2f));
}

// An orbit drawn with a horizontal field of view of 50 degrees.
Orbit orbitAt50Degrees(float pitch) {
    // The orbit's pitch has the opposite sign to the free camera's: positive looks down here, so
    // -0.6 looks up by 0.6.
    Orbit orbit;
    orbit.config = configOf({}, {level(50)});
    orbit.focus = {10, 20, 0};
    orbit.yaw = 0.4f;
    orbit.pitch = pitch;
    orbit.distance = 30;
    return orbit;
}

TEST(FreeCameraEnter, startsFromTheOrbitsDrawnView) {
    FreeCamera camera(configOf({}, {level(40), level(60), level(45)}));
    // Leftovers of an earlier flight. Entering has to clear them, or the camera would drift off
    // without a key being held.
    camera.axes = {1, 1, 0};
    camera.velocity = {3, 3, 3};
    camera.hasSnapshot = true;
    const Orbit orbit = orbitAt50Degrees(-0.6f);
    camera.enter(orbit);
    const wrn::render::Camera drawn = orbit.camera();
    EXPECT_EQ(camera.position, drawn.eye);
    EXPECT_EQ(camera.positionGoal, drawn.eye);
    // The choices are not sorted: 40, 60 and 45 give index 2 for the 45, although 40 also fits.
    // The drawn 50 degrees stay in use, and the index only tells the zoom keys where to step from.
    EXPECT_EQ(camera.choice, 2u) << "the last choice of at most 50 degrees";
    EXPECT_FLOAT_EQ(camera.fov, drawn.fovX);
    EXPECT_FLOAT_EQ(camera.fovGoal, drawn.fovX);
    // An orbit with yaw 0 looks along -x, which is heading pi/2, hence the quarter turn between
    // the two angles.
    EXPECT_FLOAT_EQ(camera.heading, 0.4f + 1.5707964f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.5235988f) << "0.6 up, lowered to the upper limit";
    EXPECT_EQ(camera.orientation, FreeCamera::orientationOf(camera.heading, camera.pitch));
    // Goal and current value start equal, so nothing eases until there is input.
    EXPECT_EQ(camera.orientationGoal, camera.orientation);
    EXPECT_EQ(camera.axes, FreeCamera::Point{});
    EXPECT_EQ(camera.velocity, FreeCamera::Point{});
    EXPECT_EQ(camera.eyeGroundCache, (std::array<float, 4>{-200, -200, -200, -200}));
    EXPECT_EQ(camera.goalGroundCache, camera.eyeGroundCache);
    // With no snapshot left, the first picture cannot be blended from a pose of the previous
    // flight.
    EXPECT_FALSE(camera.hasSnapshot);

    // A limit of 0 switches that limit off, so 0.9 down stays -0.9, while the default 30 degrees
    // stops it at -0.5235988.
    const struct {
        const char* what;
        float orbitPitch;
        std::map<std::string, float> limits;
        float pitch;
    } rows[] = {
        {"looking down, within the limits", 0.4f, {}, -0.4f},
        {"down past the lower limit", 0.9f, {}, -0.5235988f},
        {"no lower limit", 0.9f, {{"lowerpitchlimit", 0}}, -0.9f},
        {"no upper limit", -0.6f, {{"upperpitchlimit", 0}}, 0.6f},
    };
    for (const auto& row : rows) {
        FreeCamera limited(configOf(row.limits));
        limited.enter(orbitAt50Degrees(row.orbitPitch));
        EXPECT_FLOAT_EQ(limited.pitch, row.pitch) << row.what;
    }
    // With 60 and 70 there is nothing at or below 50, and the index falls back to the first
    // choice.
    FreeCamera wide(configOf({}, {level(60), level(70)}));
    wide.enter(orbit);
    EXPECT_EQ(wide.choice, 0u) << "no choice at most 50 degrees";
}

// A conversion that only moves points. Leaving takes two of them, world to lot and lot to world,
// so the offsets passed must be opposite. The offset is copied into the function.
FreeCamera::Convert shifted(FreeCamera::Point by) {
    return [by](const FreeCamera::Point& p) { return FreeCamera::Point{p[0] + by[0], p[1] + by[1], p[2] + by[2]}; };
}

// The eye at 110, 20, 25 in the world is 10, 20, 20 in the lot, so the distance is 20 / sin 30 =
// 40 and the focus lies about 34.64 further along -x, back in world coordinates.
TEST(FreeCameraLeave, handsTheOrbitTheViewItReached) {
    FreeCamera camera(configOf({}));
    camera.position = {110, 20, 25};
    camera.heading = 1.5707964f;            // along -x
    camera.pitch = -30 * kRadiansPerDegree; // 30 degrees down
    camera.orientation = FreeCamera::orientationOf(camera.heading, camera.pitch);

    Orbit orbit;
    orbit.config = configOf({}, {level(50, 20, 60)});
    orbit.maxDistance = 300;
    // Movement and a snapshot from before the flight, which would otherwise pull the orbit away
    // from the view it is given.
    orbit.panVelocity = {1, 1};
    orbit.hasSnapshot = true;
    // The lot stands 100 east and 5 up of the world's origin.
    camera.leave(orbit, shifted({-100, 0, -5}), shifted({100, 0, 5}));
    // 20 over the lot's ground, 30 degrees down: 40 along the ray, which reaches the ground 40 cos 30 west.
    EXPECT_NEAR(orbit.distance, 40, 1e-3f);
    EXPECT_NEAR(orbit.zoomGoal, 40, 1e-3f);
    // The goal is set as well as the focus, and to the same point, so the orbit does not glide on
    // after the switch.
    ASSERT_TRUE(orbit.goal);
    EXPECT_NEAR(orbit.focus[0], 110 - 40 * std::cos(30 * kRadiansPerDegree), 1e-3f);
    EXPECT_NEAR(orbit.focus[1], 20, 1e-3f);
    EXPECT_NEAR(orbit.focus[2], 5, 1e-3f);
    EXPECT_EQ(*orbit.goal, orbit.focus);
    EXPECT_NEAR(orbit.yaw, 0, 1e-6f);
    EXPECT_EQ(orbit.yawGoal, orbit.yaw);
    // The mix is the pitch's place between the level's ends: (30 - 20) / (60 - 20) = 0.25.
    EXPECT_NEAR(orbit.pitchMix, 0.25f, 1e-5f) << "30 between 20 and 60";
    EXPECT_EQ(orbit.pitchMixGoal, orbit.pitchMix);
    EXPECT_NEAR(orbit.pitch, 30 * kRadiansPerDegree, 1e-5f);
    EXPECT_EQ(orbit.panVelocity, (Orbit::Pair{0, 0}));
    EXPECT_FALSE(orbit.hasSnapshot);

    // Heading 0 less a quarter turn is negative, and a full turn is added to bring it to 3 pi / 2.
    camera.heading = 0; // yaw -pi/2, wrapped
    Orbit wrapped = orbit;
    camera.leave(wrapped, shifted({0, 0, 0}), shifted({0, 0, 0}));
    EXPECT_NEAR(wrapped.yaw, 3 * 1.5707964f, 1e-5f);

    // The 30 degrees down are clamped to 0, where the ray runs level and never meets the ground,
    // so dividing by the sine is no use and the orbit's own limit is taken.
    Orbit level0 = orbit;
    level0.config = configOf({}, {level(50, -10, 0)}); // the clamped angle's sine is never above 0
    camera.leave(level0, shifted({0, 0, 0}), shifted({0, 0, 0}));
    EXPECT_FLOAT_EQ(level0.distance, 300) << "the greatest distance";

    // Without zoom levels there are no pitch ends to fit the view to, and the orbit is left as it
    // was, with its goal still empty.
    Orbit noLevels;
    noLevels.config = configOf({});
    noLevels.distance = 12;
    camera.leave(noLevels, shifted({0, 0, 0}), shifted({0, 0, 0}));
    EXPECT_FLOAT_EQ(noLevels.distance, 12) << "nothing changes";
    EXPECT_FALSE(noLevels.goal);
}

TEST(FreeCameraKeys, moveAlongTheAxesAndStepThroughTheFieldsOfView) {
    FreeCamera camera(configOf({}, {level(40), level(60), level(80)}));
    const float fov40 = camera.fovChoices[0];
    const float fov60 = camera.fovChoices[1];
    const float fov80 = camera.fovChoices[2];
    // The rows run in order on one camera, so each expects what the rows before it left. The axes
    // are right, forward and up, and the last press or release on an axis decides it.
    const struct {
        Key key;
        bool down;
        bool used;
        FreeCamera::Point axes;
        std::uint64_t choice;
        // Starts at 1 because the camera was never entered, and stays there until a key really
        // changes the choice.
        float fovGoal;
    } presses[] = {
        {Key::A, true, true, {-1, 0, 0}, 0, 1},
        {Key::D, true, true, {1, 0, 0}, 0, 1},
        {Key::A, false, true, {0, 0, 0}, 0, 1}, // the latest wins: releasing A stops D too
        {Key::W, true, true, {0, 1, 0}, 0, 1},
        {Key::S, true, true, {0, -1, 0}, 0, 1},
        {Key::E, true, true, {0, -1, 1}, 0, 1},
        {Key::Q, true, true, {0, -1, -1}, 0, 1},
        {Key::Q, false, true, {0, -1, 0}, 0, 1},
        {Key::Z, true, true, {0, -1, 0}, 0, 1}, // at choice 0: nothing, but used
        {Key::X, true, true, {0, -1, 0}, 1, fov60},
        {Key::X, false, true, {0, -1, 0}, 1, fov60},
        {Key::KeypadMinus, true, true, {0, -1, 0}, 2, fov80},
        {Key::Minus, true, true, {0, -1, 0}, 2, fov80}, // at the last choice
        {Key::KeypadPlus, true, true, {0, -1, 0}, 1, fov60},
        {Key::Equals, true, true, {0, -1, 0}, 0, fov40},
        {Key::Tab, true, false, {0, -1, 0}, 0, fov40},
        {Key::L, true, false, {0, -1, 0}, 0, fov40},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(static_cast<int>(press.key));
        // The result says whether the camera took the key. Releasing X is taken but does not step
        // again, and Tab and L are left for the caller.
        EXPECT_EQ(camera.key(press.key, press.down), press.used);
        EXPECT_EQ(camera.axes, press.axes);
        EXPECT_EQ(camera.choice, press.choice);
        EXPECT_FLOAT_EQ(camera.fovGoal, press.fovGoal);
    }
}

TEST(FreeCameraTurn, turnsByTheMouseWithinThePitchLimits) {
    FreeCamera camera(configOf({}));
    camera.turn(10, 4);
    // Moving 10 to the right turns clockwise by 10 * 0.0045, and 4 downwards lowers the pitch by 4
    // * 0.001.
    EXPECT_FLOAT_EQ(camera.heading, -0.045f);
    EXPECT_FLOAT_EQ(camera.pitch, -0.004f);
    EXPECT_EQ(camera.orientationGoal, FreeCamera::orientationOf(camera.heading, camera.pitch));
    EXPECT_EQ(camera.orientation, (FreeCamera::Quaternion{1, 0, 0, 0})) << "the orientation eases there in steps";
    // Asks for 2 radians upwards, far past the limit, so the pitch stops there instead of turning
    // over.
    camera.turn(0, -2000);
    EXPECT_FLOAT_EQ(camera.pitch, 0.5235988f) << "up to the upper limit";
}

// A camera looking along +y from the origin, over flat ground at 0.
FreeCamera flyingCamera() {
    // Skips enter, so the orientation and its goal are set alike by hand and no turn eases in
    // during the steps.
    FreeCamera camera(configOf({}));
    camera.orientation = FreeCamera::orientationOf(0, 0);
    camera.orientationGoal = camera.orientation;
    return camera;
}

TEST(FreeCameraStep, goesFasterTheHigherItIsAndKeepsBetweenItsHeights) {
    FlatGround ground;
    // The speed grows from a quarter of the greatest at the least height to all of it at the
    // greatest height: 10 * 0.25 = 2.5 at 1, and 10 at 100.
    for (const auto& [height, speed] : {std::pair{1.0f, 2.5f}, std::pair{100.0f, 10.0f}}) {
        FreeCamera camera = flyingCamera();
        camera.position = {0, 0, height};
        camera.positionGoal = camera.position;
        camera.key(Key::W, true);
        camera.step(8, ground.function(), {});
        camera.step(8, ground.function(), {}); // the first step learnt the height
        EXPECT_FLOAT_EQ(camera.velocityTarget[1], speed) << height;
        EXPECT_EQ(camera.velocityTarget[0], 0);
    }

    FreeCamera camera = flyingCamera();
    camera.position = {0, 0, 50};
    camera.positionGoal = camera.position;
    camera.key(Key::W, true);
    int bounded = 0;
    for (int k = 0; k < 30; ++k) {
        // Both are read before the step, because the goal is built from the eye and velocity as
        // they stood then, and the step changes both.
        const FreeCamera::Point before = camera.position;
        const FreeCamera::Point velocity = camera.velocity;
        camera.step(8, ground.function(), [&](FreeCamera::Point&) { ++bounded; });
        EXPECT_FLOAT_EQ(camera.positionGoal[1], before[1] + velocity[1]) << "the goal leads the eye by the velocity";
        EXPECT_FLOAT_EQ(camera.positionGoal[0], before[0]);
    }
    // The bounding function runs once for each step that moves the goal.
    EXPECT_EQ(bounded, 30);
    EXPECT_GT(camera.position[1], 1);
    camera.key(Key::W, false);
    // Stopped by hand, since a released key alone would let the velocity ease out over further
    // steps. With no axis and no velocity the goal is not rebuilt or bounded, and the eye can
    // settle on it.
    camera.velocity = {};
    const FreeCamera::Point goal = camera.positionGoal;
    camera.step(8, ground.function(), [&](FreeCamera::Point&) { ++bounded; });
    EXPECT_EQ(camera.positionGoal, goal) << "released, the goal stays";
    EXPECT_EQ(bounded, 30);

    const struct {
        float z;
        float ground;
        float kept;
        float factor;
    } heights[] = {{0, 0, 1, 0}, {500, 0, 100, 1}, {50.5f, 0, 50.5f, 0.5f}, {5, 20, 21, 0}};
    // The height is measured from the ground, not from 0: 5 over ground at 20 is lifted to 20 + 1
    // = 21. The factor follows the corrected height, so 50.5 gives (50.5 - 1) / (100 - 1) = 0.5.
    for (const auto& row : heights) {
        FreeCamera held = flyingCamera();
        held.position = {0, 0, row.z};
        held.positionGoal = {0, 0, row.z};
        ground.height = row.ground;
        held.step(8, ground.function(), {});
        EXPECT_FLOAT_EQ(held.position[2], row.kept) << row.z;
        EXPECT_FLOAT_EQ(held.positionGoal[2], row.kept) << "the goal too";
        EXPECT_NEAR(held.heightFactor, row.factor, 1e-6f) << row.z;
    }
}

TEST(FreeCameraStep, framesTakeAtMostATenthOfASecondOfFixedSteps) {
    FlatGround ground;
    // At 120 steps a second, 0.1 seconds make 12 steps. Half a second is cut to the same 12, so a
    // long stall cannot make the camera leap, and 0.001 seconds are too short for one step.
    for (const auto& [seconds, steps] : {std::pair{0.1f, 12}, std::pair{0.5f, 12}, std::pair{0.001f, 0}}) {
        FreeCamera camera = flyingCamera();
        ground.calls = 0;
        stepFreeCamera(camera, seconds, ground.function(), {});
        EXPECT_EQ(ground.calls, 2 * steps) << seconds;
        EXPECT_EQ(camera.hasSnapshot, steps > 0);
        // Time too short for a whole step is carried over, and its share of a step is what the
        // drawn view blends by.
        EXPECT_NEAR(camera.stepFraction, camera.stepTime * 120, 1e-5f);
    }
    FreeCamera camera = flyingCamera();
    stepFreeCamera(camera, 0.001f, ground.function(), {});
    EXPECT_NEAR(camera.stepFraction, 0.12f, 1e-4f) << "only the fraction moves";

    // A step's milliseconds: 8 or 9, capped by the tick limit. The eased velocity shows how far a step went.
    for (const float limit : {50.0f, 2.0f}) {
        // A thousand easing steps and no least change make the velocity grow in proportion to the
        // step's milliseconds. One step of 8 reaches 8 * 0.02 / 1000 of the target, and a limit of
        // 2 a quarter of that.
        FreeCamera capped(configOf({{"ticklimit", limit}, {"velocitysteps", 1000}, {"velocityminchange", 0}}));
        capped.orientation = FreeCamera::orientationOf(0, 0);
        capped.key(Key::W, true);
        stepFreeCamera(capped, kCameraStepSeconds, ground.function(), {});
        const float milliseconds = limit < 8 ? limit : 8;
        EXPECT_NEAR(capped.velocity[1], capped.velocityTarget[1] * milliseconds * 0.02f / 1000, 1e-6f) << limit;
    }
}

TEST(FreeCameraDrawn, blendsFromTheSnapshotByTheStepFraction) {
    FreeCamera camera = flyingCamera();
    // Only position, orientation and field of view are in the snapshot, and a quarter of the way
    // gives 4 * 0.25 = 1, 8 * 0.25 = 2 and 1 + 0.25 = 1.25.
    camera.snapshot = {{0, 0, 10}, FreeCamera::orientationOf(0, 0), 1.0f};
    camera.position = {4, 8, 10};
    camera.fov = 2;
    camera.orientation = FreeCamera::orientationOf(0.4f, 0);
    camera.hasSnapshot = true;
    camera.stepFraction = 0.25f;
    const wrn::render::Camera drawn = camera.camera();
    EXPECT_FLOAT_EQ(drawn.eye[0], 1);
    EXPECT_FLOAT_EQ(drawn.eye[1], 2);
    EXPECT_FLOAT_EQ(drawn.fovX, 1.25f);
    // The expected turn is worked out here part by part: a straight blend of the quaternions, then
    // scaled back to length 1, because a blend of two unit quaternions is shorter than 1.
    FreeCamera::Quaternion blend{};
    for (std::size_t k = 0; k < 4; ++k)
        blend[k] = camera.snapshot.orientation[k] + 0.25f * (camera.orientation[k] - camera.snapshot.orientation[k]);
    const float length =
        std::sqrt(blend[0] * blend[0] + blend[1] * blend[1] + blend[2] * blend[2] + blend[3] * blend[3]);
    for (float& part : blend)
        part /= length;
    const FreeCamera::Point view = FreeCamera::viewDirection(blend);
    // The target lies one unit ahead of the eye, so their difference is the view direction itself.
    EXPECT_NEAR(drawn.target[0] - drawn.eye[0], view[0], 1e-5f);
    EXPECT_NEAR(drawn.target[1] - drawn.eye[1], view[1], 1e-5f);
    EXPECT_NEAR(view[0], -std::sin(0.1f), 1e-3f) << "about a quarter of the way round";
    EXPECT_FLOAT_EQ(drawn.near, 0.15f);
    EXPECT_FLOAT_EQ(drawn.far, 2000);

    // At a full fraction nothing of the snapshot remains, and the eye must match exactly.
    camera.stepFraction = 1;
    const wrn::render::Camera stepped = camera.camera();
    EXPECT_EQ(stepped.eye, camera.position);
    EXPECT_FLOAT_EQ(stepped.fovX, 2);
}

} // namespace
} // namespace app
