/*
 * Checks how mouse events and held keys move an Orbit. orbitEvent takes one event, returns whether
 * it used it and picks the effect by mode: without a goal it moves distance, yaw, pitch or focus
 * at once, and with one the wheel moves the zoom goal instead. orbitStep runs in direct mode here,
 * turning held keys and elapsed seconds into panning and zooming while the yaw eases to its goal.
 * After a zoom the pitch comes from the configuration, if there is one.
 */
#include "app/camera/orbit.h"

#include "app/camera/held_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace app {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::Key;

// Minus pi / 4, the yaw of a new orbit.
constexpr float kStartYaw = -0.78539816f;

Event wheel(float amount) {
    Event event;
    event.kind = EventKind::Wheel;
    event.wheel = amount;
    return event;
}

// buttons is a mask of what is held during the motion, so several can be set at once.
Event drag(std::uint8_t buttons, float dx, float dy) {
    Event event;
    event.kind = EventKind::MouseMotion;
    event.buttons = buttons;
    event.dx = dx;
    event.dy = dy;
    return event;
}

wrn::camera::Config oneLevel() {
    wrn::camera::Config config;
    config.zoomLevels = {{10, 40, 1, 700, 30, 50}};
    return config;
}

TEST(OrbitEvents, aWheelMovesTheZoomGoalInEasedModeWithinTheLimits) {
    Orbit orbit;
    orbit.goal = Orbit::Point{};
    EXPECT_TRUE(orbitEvent(orbit, wheel(1)));
    EXPECT_FLOAT_EQ(orbit.zoomGoal, 26);
    EXPECT_TRUE(orbit.zoomChanged);
    EXPECT_FLOAT_EQ(orbit.distance, 30); // the steps follow it later

    orbit.zoomGoal = 1.5f;
    orbitEvent(orbit, wheel(10));
    EXPECT_FLOAT_EQ(orbit.zoomGoal, 1);
    orbit.zoomGoal = 295;
    // A step of 4, as at 30 above, would stop at 299; this one is larger and is clamped to 300.
    orbitEvent(orbit, wheel(-1));
    EXPECT_FLOAT_EQ(orbit.zoomGoal, 300);
}

TEST(OrbitEvents, aWheelMovesTheDistanceInDirectModeAndThePitchFollows) {
    Orbit orbit;
    EXPECT_TRUE(orbitEvent(orbit, wheel(1)));
    // A wheel amount of 1 takes a tenth off: 30 * 0.9 = 27. The eased goal and its flag stay out
    // of it.
    EXPECT_FLOAT_EQ(orbit.distance, 27);
    EXPECT_FLOAT_EQ(orbit.zoomGoal, 30);
    EXPECT_FALSE(orbit.zoomChanged);
    EXPECT_FLOAT_EQ(orbit.pitch, 0.7f);

    orbit.config = oneLevel();
    orbitEvent(orbit, wheel(-100));
    EXPECT_FLOAT_EQ(orbit.distance, 300);
    EXPECT_FLOAT_EQ(orbit.pitch, 30 * 3.1415927f / 180);
}

TEST(OrbitEvents, aMiddleDragTurnsAndTiltsInDirectModeOnly) {
    Orbit orbit;
    EXPECT_TRUE(orbitEvent(orbit, drag(wrn::platform::kMiddleHeld, 100, 0)));
    // Each unit of motion is 0.005 radians: 100 across turns by 0.5, and 60 down tilts by 0.3,
    // from 0.7 to 1.0. The tilt is held between 0.05 and 1.55.
    EXPECT_FLOAT_EQ(orbit.yaw, kStartYaw - 0.5f);
    // The goal has to move along with the yaw, or the next step would ease the drag away.
    EXPECT_FLOAT_EQ(orbit.yawGoal, orbit.yaw);
    orbitEvent(orbit, drag(wrn::platform::kMiddleHeld, 0, 60));
    EXPECT_FLOAT_EQ(orbit.pitch, 1.0f);
    orbitEvent(orbit, drag(wrn::platform::kMiddleHeld, 0, 1000));
    EXPECT_FLOAT_EQ(orbit.pitch, 1.55f);
    orbitEvent(orbit, drag(wrn::platform::kMiddleHeld | wrn::platform::kRightHeld, 0, -1000));
    EXPECT_FLOAT_EQ(orbit.pitch, 0.05f);
    EXPECT_EQ(orbit.focus, (Orbit::Point{})); // the middle button wins over the right

    orbit.config = oneLevel(); // the configuration owns the pitch
    orbitEvent(orbit, drag(wrn::platform::kMiddleHeld, 0, 100));
    EXPECT_FLOAT_EQ(orbit.pitch, 0.05f);

    Orbit eased;
    eased.goal = Orbit::Point{};
    // Eased mode still reports a middle drag as used although it moves nothing, unlike a right
    // drag, which it leaves unused.
    EXPECT_TRUE(orbitEvent(eased, drag(wrn::platform::kMiddleHeld, 100, 100)));
    EXPECT_FLOAT_EQ(eased.yaw, kStartYaw);
    EXPECT_FLOAT_EQ(eased.yawGoal, kStartYaw);
    EXPECT_FLOAT_EQ(eased.pitch, 0.7f);
}

TEST(OrbitEvents, aRightDragInDirectModeMovesTheGroundWithTheMouse) {
    Orbit orbit;
    orbit.yaw = 0.3f;
    EXPECT_TRUE(orbitEvent(orbit, drag(wrn::platform::kRightHeld, 10, 20)));
    // The focus moves 0.045 per unit of motion at distance 30. Dragging right by 10 shifts it 0.45
    // to the viewer's left, and dragging down by 20 shifts it 0.9 away from the eye, so the ground
    // appears to follow the pointer.
    const float k = 30 * 0.0015f;
    EXPECT_NEAR(orbit.focus[0], -std::sin(0.3f) * -10 * k - std::cos(0.3f) * 20 * k, 1e-5f);
    EXPECT_NEAR(orbit.focus[1], std::cos(0.3f) * -10 * k - std::sin(0.3f) * 20 * k, 1e-5f);
    EXPECT_EQ(orbit.focus[2], 0);

    Orbit eased;
    eased.goal = Orbit::Point{};
    EXPECT_FALSE(orbitEvent(eased, drag(wrn::platform::kRightHeld, 10, 20)));
    EXPECT_EQ(eased.focus, (Orbit::Point{}));
}

TEST(OrbitEvents, leavesOtherEventsUnused) {
    for (EventKind kind : {EventKind::KeyDown, EventKind::KeyUp, EventKind::ButtonDown, EventKind::ButtonUp,
                           EventKind::TextInput, EventKind::Quit}) {
        Orbit orbit;
        Event event;
        event.kind = kind;
        // Every event in this loop carries a wheel amount, motion, a held middle button and a zoom
        // key, so only its kind can make it unused.
        event.wheel = 1;
        event.dx = 50;
        event.buttons = wrn::platform::kMiddleHeld;
        event.key = Key::X;
        EXPECT_FALSE(orbitEvent(orbit, event)) << static_cast<int>(kind);
        EXPECT_FLOAT_EQ(orbit.distance, 30);
        EXPECT_FLOAT_EQ(orbit.yaw, kStartYaw);
    }
    Orbit orbit;
    EXPECT_FALSE(orbitEvent(orbit, drag(wrn::platform::kLeftHeld, 50, 50)));
    EXPECT_FALSE(orbitEvent(orbit, drag(0, 50, 50)));
}

TEST(OrbitDirectStep, panKeysMoveTheFocusByDistanceAndTime) {
    test::HeldKeys keys;
    keys.down = {Key::D};
    Orbit orbit;
    orbitStep(orbit, 0.5f, 1280, 800, {}, keys.asFunction());
    // Panning covers 0.8 of the distance per second: 30 * 0.8 * 0.5 = 12. D moves along (-sin yaw,
    // cos yaw), the viewer's right.
    EXPECT_NEAR(orbit.focus[0], 12 * -std::sin(kStartYaw), 1e-4f);
    EXPECT_NEAR(orbit.focus[1], 12 * std::cos(kStartYaw), 1e-4f);

    // W and Right together: forward, away from the eye, and to the side.
    keys.down = {Key::W, Key::Right};
    Orbit both;
    // Yaw and goal are set together so that the step doesn't turn the orbit while it pans. Each
    // direction gets its full 12; a diagonal isn't shortened.
    both.yaw = both.yawGoal = 0;
    orbitStep(both, 0.5f, 1280, 800, {}, keys.asFunction());
    EXPECT_NEAR(both.focus[0], -12, 1e-4f);
    EXPECT_NEAR(both.focus[1], 12, 1e-4f);

    // Opposite keys cancel.
    keys.down = {Key::A, Key::Right, Key::S, Key::Up};
    Orbit still;
    orbitStep(still, 0.5f, 1280, 800, {}, keys.asFunction());
    EXPECT_EQ(still.focus, (Orbit::Point{}));
}

TEST(OrbitDirectStep, zoomKeysScaleTheDistanceWithinTheLimits) {
    test::HeldKeys keys;
    Orbit orbit;
    for (Key out : {Key::X, Key::Minus, Key::KeypadMinus}) {
        keys.down = {out};
        orbit.distance = 30;
        orbitStep(orbit, 1, 1280, 800, {}, keys.asFunction());
        // Zooming is exponential in time: one second multiplies the distance by e^1.5 = 4.4817, so
        // 30 becomes 134.45, and a second of zooming in undoes it.
        EXPECT_NEAR(orbit.distance, 134.45f, 0.01f) << static_cast<int>(out);
    }
    keys.down = {Key::X};
    // Starts from the 134.45 that the loop left; another second would give about 602.6, so the
    // limit applies.
    orbitStep(orbit, 1, 1280, 800, {}, keys.asFunction());
    EXPECT_FLOAT_EQ(orbit.distance, 300);
    for (Key in : {Key::Z, Key::Equals, Key::KeypadPlus}) {
        keys.down = {in};
        orbit.distance = 134.45f;
        orbitStep(orbit, 1, 1280, 800, {}, keys.asFunction());
        EXPECT_NEAR(orbit.distance, 30, 0.01f) << static_cast<int>(in);
    }
    keys.down = {Key::Z};
    // The limit is reached in the third second: 30 goes to 6.69, then 1.49, and then 0.33 is
    // raised to 1.
    for (int second = 0; second < 6; ++second)
        orbitStep(orbit, 1, 1280, 800, {}, keys.asFunction());
    EXPECT_FLOAT_EQ(orbit.distance, 1);

    orbit.config = oneLevel();
    keys.down = {Key::X};
    orbitStep(orbit, 0.1f, 1280, 800, {}, keys.asFunction());
    EXPECT_FLOAT_EQ(orbit.pitch, wrn::camera::pitchAt(*orbit.config, orbit.distance, 0) * 3.1415927f / 180);
}

TEST(OrbitDirectStep, theYawEasesToItsGoalAndBlockedKeysMoveNothing) {
    test::HeldKeys keys;
    Orbit orbit;
    orbit.yaw = 0;
    orbit.yawGoal = 1;
    orbitStep(orbit, 0.1f, 1280, 800, {}, keys.asFunction());
    // The gap shrinks by e^(-12t), so 0.1 s closes about 0.699 of it.
    EXPECT_NEAR(orbit.yaw, 1 - std::exp(-1.2f), 1e-5f);

    keys.down = {Key::D, Key::W, Key::X, Key::Z, Key::Equals};
    Orbit blocked;
    blocked.keysBlocked = true;
    orbitStep(blocked, 0.5f, 1280, 800, {}, keys.asFunction());
    EXPECT_EQ(blocked.focus, (Orbit::Point{}));
    EXPECT_FLOAT_EQ(blocked.distance, 30);
    // The yaw stays because a new orbit's yaw is already at its goal.
    EXPECT_FLOAT_EQ(blocked.yaw, kStartYaw);
}

} // namespace
} // namespace app
