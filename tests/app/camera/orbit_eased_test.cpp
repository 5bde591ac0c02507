/*
 * Checks the orbit camera in eased mode, where input moves goal values and fixed steps ease the
 * drawn yaw, pitch mix, distance and focus towards them. Tests of whole frames go through
 * orbitStep, which smooths the frame time, feeds in the drag and runs as many 1/120 s steps as
 * fit. The others call orbitGameStep through gameSteps, so that single 8 ms steps can be worked
 * out by hand, or followSubject alone, which moves the goal after a subject. State carries over in
 * the Orbit from step to step, so the order of calls within a test matters.
 */
#include "app/camera/orbit.h"

#include "app/camera/held_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace app {
namespace {

using wrn::platform::Key;

// A full turn in radians, added where a yaw goal that drops below 0 is expected to wrap.
constexpr float kTurn = 6.28318531f;

// Setting the optional goal, here to the origin, is what selects eased mode. The other fields keep
// their defaults, and the tests count on them: distance and zoom goal start at 30, the focus at
// the origin.
Orbit easedOrbit() {
    Orbit orbit;
    orbit.goal = Orbit::Point{};
    return orbit;
}

// Goes straight to orbitGameStep with 8 ms steps, past orbitStep's frame averaging and left-over
// time, so exactly the requested number of steps runs.
void gameSteps(Orbit& orbit, int steps, const test::HeldKeys& keys) {
    for (int i = 0; i < steps; ++i)
        orbitGameStep(orbit, 8, 1280, 800, keys.asFunction());
}

TEST(OrbitEasedStep, aGoalSwitchesToEasedModeAndTheFocusEasesTowardsIt) {
    test::HeldKeys keys;
    keys.down = {Key::X}; // eased mode zooms through the goal, not at once
    Orbit orbit = easedOrbit();
    orbit.goal = Orbit::Point{10, 0, 0};
    int steps = 0;
    orbitStep(
        orbit, 1 / 60.0f, 1280, 800, [&] { ++steps; }, keys.asFunction());
    // 1/60 s at 120 steps a second makes 2. Each step covers 0.16 / 7 of the way left to x = 10:
    // 0.2286 after the first and about 0.452 after the second, hence the bounds 0.4 and 0.5 below.
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(orbit.hasSnapshot);
    EXPECT_GT(orbit.focus[0], 0.4f);
    EXPECT_LT(orbit.focus[0], 0.5f);
    EXPECT_GT(orbit.zoomGoal, 30);
    EXPECT_LT(orbit.distance - 30, orbit.zoomGoal - 30);
    EXPECT_EQ(orbit.frameTimeIndex, 1u);
}

TEST(OrbitEasedStep, aLongFrameAdvancesByTheAverageOfTheLastEight) {
    Orbit orbit = easedOrbit();
    test::HeldKeys keys;
    for (int frame = 0; frame < 7; ++frame)
        orbitStep(orbit, 1 / 60.0f, 1280, 800, {}, keys.asFunction());
    const float before = orbit.stepTime;
    int steps = 0;
    orbitStep(
        orbit, 0.1f, 1280, 800, [&] { ++steps; }, keys.asFunction());
    // Frame times sit in a ring of eight, so the eighth frame brings the index back to 0. The
    // average is (0.1167 + 0.1) / 8 = 0.0271 s, or 3.25 steps, plus whatever earlier frames left
    // over. The limit of 4 leaves room for a remainder that rounding kept just short of a whole
    // step.
    const float average = (7 / 60.0f + 0.1f) / 8;
    EXPECT_EQ(steps, static_cast<int>((before + average) * 120));
    EXPECT_LE(steps, 4); // not the twelve steps that 0.1 s holds
    EXPECT_EQ(orbit.frameTimeIndex, 0u);
    EXPECT_NEAR(orbit.stepFraction, orbit.stepTime * 120, 1e-5f);
    EXPECT_GE(orbit.stepFraction, 0);
    EXPECT_LT(orbit.stepFraction, 1);
}

TEST(OrbitEasedStep, snapshotsTheStateBeforeEachStep) {
    Orbit orbit = easedOrbit();
    orbit.yaw = 1;
    orbit.yawGoal = 2;
    orbit.focus = {4, 0, 0};
    test::HeldKeys keys;
    int steps = 0;
    orbitStep(
        orbit, 1 / 60.0f, 1280, 800, [&] { ++steps; }, keys.asFunction());
    ASSERT_EQ(steps, 2);
    // The snapshot is the state after the first of the two steps (8 ms: 0.02 of the way, the minimum), the older
    // yaw the first snapshot's.
    EXPECT_FLOAT_EQ(orbit.snapshot.yaw, 1.02f);
    EXPECT_FLOAT_EQ(orbit.olderYaw, 1);
    EXPECT_FLOAT_EQ(orbit.snapshot.focus[0], 4 - 4 * 0.16f / 7);
    EXPECT_GT(orbit.yaw, orbit.snapshot.yaw);
}

TEST(OrbitEasedStep, theLatestPressOrReleaseOnAnAxisWins) {
    test::HeldKeys keys;
    Orbit orbit = easedOrbit();
    // Right pressed as D and Left are let go: the keys are looked at in a fixed order, Left's release last.
    const std::vector<std::pair<std::set<Key>, float>> frames = {
        {{Key::D}, 1},     {{Key::D, Key::A}, -1},    {{Key::D}, 0},     {{}, 0},
        {{Key::D}, 1},     {{Key::D, Key::Left}, -1}, {{Key::Right}, 0}, {{}, 0},
        {{Key::Right}, 1},
    };
    // One orbit runs through the frames, since the axis depends on what changed since the last
    // step and not on the held keys alone. With D held, pressing A turns 1 into -1; letting A go
    // gives 0 although D is still down. A new Orbit for each row would lose that history.
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        keys.down = frames[frame].first;
        gameSteps(orbit, 1, keys);
        EXPECT_EQ(orbit.keyPanAxes[0], frames[frame].second) << "frame " << frame;
    }
    keys.down = {Key::S};
    gameSteps(orbit, 1, keys);
    EXPECT_EQ(orbit.keyPanAxes[1], 1);
    keys.down = {Key::S, Key::Up};
    gameSteps(orbit, 1, keys);
    EXPECT_EQ(orbit.keyPanAxes[1], -1);

    for (bool Orbit::*off : {&Orbit::keysBlocked, &Orbit::uiBlocked}) {
        Orbit blocked = easedOrbit();
        blocked.*off = true;
        keys.down = {Key::D, Key::W};
        gameSteps(blocked, 1, keys);
        EXPECT_EQ(blocked.keyPanAxes, (Orbit::Pair{0, 0}));
    }
}

TEST(OrbitEasedStep, keyPanMovesTheGoalAheadThroughTheConstraintAndStopsFollowing) {
    test::HeldKeys keys;
    keys.down = {Key::D};
    Orbit orbit = easedOrbit();
    orbit.subject = [] { return std::optional<Orbit::Point>(Orbit::Point{0, 0, 0}); };
    std::vector<Orbit::Point> constrained;
    // The point is recorded before it is clamped, so the test sees what the step proposed here and
    // what the constraint left of it in the goal.
    orbit.constraint = [&](Orbit::Point& point) {
        constrained.push_back(point);
        point[0] = std::min(point[0], 0.05f);
    };
    gameSteps(orbit, 1, keys);
    EXPECT_FLOAT_EQ(orbit.keyPan[0], 8); // 50 eased by 8 ms x 0.02
    // World units per window pixel at distance 30: 2 x 30 x tan(0.35) = 21.9 units over 800
    // pixels, or 0.02738. The key pan of 8 thus makes 0.219 units, which the yaw splits into x and
    // y.
    const float perPixel = 30 * 2 * std::tan(0.35f) / 800;
    const float side = 8 * perPixel;
    EXPECT_NEAR(orbit.panVelocity[0], side * -std::sin(Orbit::kStartYaw), 1e-6f);
    EXPECT_NEAR(orbit.panVelocity[1], side * std::cos(Orbit::kStartYaw), 1e-6f);
    EXPECT_TRUE(orbit.keyPanning);
    EXPECT_FALSE(orbit.subject);
    ASSERT_EQ(constrained.size(), 1u);
    // The goal is proposed five times the pan velocity ahead, not one step's movement; the
    // constraint then cuts its x to 0.05.
    EXPECT_NEAR(constrained[0][0], 5 * orbit.panVelocity[0], 1e-6f);
    EXPECT_NEAR(constrained[0][1], 5 * orbit.panVelocity[1], 1e-6f);
    EXPECT_FLOAT_EQ((*orbit.goal)[0], 0.05f);

    keys.down = {};
    int steps = 0;
    // After the release the pan eases out over several steps, so keyPanning stays set for a while.
    // The limit of 500 steps, 4 s of simulated time, makes a pan that never ends fail below
    // instead of hanging the test.
    while (orbit.keyPanning && steps < 500) {
        gameSteps(orbit, 1, keys);
        ++steps;
    }
    EXPECT_FALSE(orbit.keyPanning);
    EXPECT_EQ(orbit.keyPan, (Orbit::Point{}));
    EXPECT_EQ(orbit.panVelocity, (Orbit::Pair{0, 0}));
}

TEST(OrbitEasedStep, zoomKeysAndButtonsMoveTheZoomGoal) {
    struct Row {
        std::set<Key> down;
        bool steppedXZ;
        bool steppedKeypad;
        int direction; // of the zoom goal: +1 out, -1 in, 0 none
    };
    // steppedZoomOnXZ takes X and Z out of the smooth zoom but leaves Minus. steppedZoomOnKeypad
    // stops Minus, KeypadMinus and KeypadPlus, while Equals still zooms in with both flags set. X
    // and Z together cancel out.
    const std::vector<Row> rows = {
        {{Key::X}, false, false, 1},         {{Key::X}, true, false, 0},
        {{Key::Minus}, false, false, 1},     {{Key::Minus}, true, false, 1},
        {{Key::Minus}, false, true, 0},      {{Key::KeypadMinus}, false, true, 0},
        {{Key::Z}, false, false, -1},        {{Key::Z}, true, false, 0},
        {{Key::Equals}, true, true, -1},     {{Key::KeypadPlus}, false, false, -1},
        {{Key::KeypadPlus}, false, true, 0}, {{Key::X, Key::Z}, false, false, 0},
    };
    for (const Row& row : rows) {
        test::HeldKeys keys;
        keys.down = row.down;
        Orbit orbit = easedOrbit();
        orbit.steppedZoomOnXZ = row.steppedXZ;
        orbit.steppedZoomOnKeypad = row.steppedKeypad;
        gameSteps(orbit, 1, keys);
        // Keys scale the goal instead of adding to it: 1.5 per second over 8 ms is a factor of
        // exp(0.012), so X takes 30 to 30.362 and Z takes it to 29.642.
        const float want = 30 * std::exp(static_cast<float>(row.direction) * 1.5f * 0.008f);
        EXPECT_FLOAT_EQ(orbit.zoomGoal, want)
            << static_cast<int>(*row.down.begin()) << " " << row.steppedXZ << " " << row.steppedKeypad;
        EXPECT_FALSE(orbit.zoomChanged);
    }

    test::HeldKeys none;
    Orbit buttons = easedOrbit();
    buttons.zoomButtonDirection = -1;
    gameSteps(buttons, 1, none);
    // The button takes off 40 x 0.04 = 1.6, so 30 becomes 28.4. Outwards from 299, the goal stops
    // at its limit of 300.
    EXPECT_FLOAT_EQ(buttons.zoomGoal, 30 - 40 * 0.04f);
    EXPECT_TRUE(buttons.zoomChanged);
    buttons.zoomButtonDirection = 1;
    buttons.zoomGoal = 299;
    gameSteps(buttons, 1, none);
    EXPECT_FLOAT_EQ(buttons.zoomGoal, 300);
}

TEST(OrbitEasedStep, keyboardRotationActsOnlyWithSteppedZoom) {
    test::HeldKeys keys;
    Orbit plain = easedOrbit();
    plain.rotationKeyDirection = 1;
    gameSteps(plain, 1, keys);
    EXPECT_EQ(plain.rotationVelocity, 0);
    EXPECT_FLOAT_EQ(plain.yawGoal, Orbit::kStartYaw);

    Orbit stepped = easedOrbit();
    stepped.steppedZoomOnXZ = true;
    stepped.yaw = stepped.yawGoal = 1;
    stepped.rotationKeyDirection = 1;
    gameSteps(stepped, 1, keys);
    EXPECT_FLOAT_EQ(stepped.rotationVelocity, 32); // 200 eased by 0.16
    EXPECT_GT(stepped.yaw, 1);                     // already easing towards the new goal

    // Keys blocked: the key counts no more, the rotate button still does; both at once stay a full turn rate.
    Orbit button = easedOrbit();
    button.steppedZoomOnXZ = true;
    button.yaw = button.yawGoal = 1;
    button.keysBlocked = true;
    button.rotationKeyDirection = 1;
    button.rotateButtonDirection = -1;
    gameSteps(button, 1, keys);
    EXPECT_FLOAT_EQ(button.rotationVelocity, -32);
    button.keysBlocked = false;
    button.rotationKeyDirection = -1;
    gameSteps(button, 1, keys);
    // Key and button both ask for -1, yet the target stays -200: from -32 there are 168 left, of
    // which 0.16 is 26.88, giving -58.88. Adding the two up to -400 would give -90.88.
    EXPECT_FLOAT_EQ(button.rotationVelocity, -32 - 168 * 0.16f);
}

TEST(OrbitEasedStep, theYawGoalFromRotationIsTheYawPlusTheTurn) {
    test::HeldKeys keys;
    Orbit orbit = easedOrbit();
    orbit.steppedZoomOnXZ = true;
    orbit.yaw = orbit.yawGoal = 0.01f;
    orbit.rotateButtonDirection = -1;
    orbit.rotationMinChange = 0;
    orbit.keyboardRotationSpeed = 100; // eased by 0.16: -16, so -0.048 rad, wrapped past 0
    orbit.defaultMinChange = 0;
    gameSteps(orbit, 1, keys);
    EXPECT_NEAR(orbit.yawGoal, 0.01f - 0.048f + kTurn, 1e-5f);
}

TEST(OrbitEasedStep, theDragBacklogDrainsByItsDominantAxisEveryOtherStep) {
    test::HeldKeys keys;
    Orbit orbit = easedOrbit();
    orbit.yaw = orbit.yawGoal = 1;
    orbit.pitchMix = orbit.pitchMixGoal = 0.5f;
    orbit.dragBacklog = {10, 2};
    orbit.drainPerStep = {2, 2};
    // The step takes 2 from both axes of the backlog. In u that turns the yaw goal by 2 x 0.003 =
    // 0.006, in v it lowers the pitch mix goal by 2 x 0.005 = 0.01.
    gameSteps(orbit, 1, keys); // equal shares: both act
    EXPECT_NEAR(orbit.yawGoal, 1.006f, 1e-6f);
    EXPECT_NEAR(orbit.pitchMixGoal, 0.49f, 1e-6f);
    EXPECT_EQ(orbit.dragBacklog, (Orbit::Pair{8, 0}));
    EXPECT_TRUE(orbit.drainToggle);

    const float goalBefore = orbit.yawGoal;
    // What this step drains is kept, not lost: its 2 and the next step's 2 act together as 4 x
    // 0.003 = 0.012. That turn is counted from the yaw and not from the yaw goal, which is why the
    // yaw is read after this step.
    gameSteps(orbit, 1, keys); // skipped: only drained
    EXPECT_FALSE(orbit.drainToggle);
    EXPECT_EQ(orbit.drained, (Orbit::Pair{2, 0}));
    EXPECT_FLOAT_EQ(orbit.yawGoal, goalBefore);

    const float yaw = orbit.yaw;
    const float pitchMixGoal = orbit.pitchMixGoal;
    gameSteps(orbit, 1, keys); // two steps' worth, u only
    EXPECT_NEAR(orbit.yawGoal, yaw + 0.012f, 1e-6f);
    EXPECT_FLOAT_EQ(orbit.pitchMixGoal, pitchMixGoal);
    EXPECT_EQ(orbit.drained, (Orbit::Pair{0, 0}));

    Orbit upright = easedOrbit();
    upright.yaw = upright.yawGoal = 1;
    upright.pitchMix = upright.pitchMixGoal = 0.5f;
    upright.dragBacklog = {1, -6};
    upright.drainPerStep = {1, 3};
    gameSteps(upright, 1, keys); // v dominates
    EXPECT_FLOAT_EQ(upright.yawGoal, 1);
    EXPECT_NEAR(upright.pitchMixGoal, 0.515f, 1e-6f);
}

TEST(OrbitEasedStep, aPendingDragFeedsTheBacklogAndAStoppedDragHandsItOver) {
    test::HeldKeys keys;
    Orbit orbit = easedOrbit();
    orbit.displayScale = 2;
    orbit.pendingDrag = {21, -3};
    orbitStep(orbit, 1 / 120.0f, 1280, 800, {}, keys.asFunction());
    EXPECT_EQ(orbit.pendingDrag, (Orbit::Pair{-1, 1})); // 10.5 and -1.5 points, halves away from 0
    // A step's share of a frame as long as the average.
    const float share = (1 / 120.0f) / ((7 / 60.0f + 1 / 120.0f) / 8);
    EXPECT_FLOAT_EQ(orbit.drainPerStep[0], 11 * share);
    EXPECT_FLOAT_EQ(orbit.drainPerStep[1], 2 * share);

    // No new drag: the rest of the backlog goes to the goals at once.
    Orbit stopped = easedOrbit();
    stopped.yawGoal = 1;
    stopped.dragBacklog = {100, -40};
    // With no step run, the goals show the handover alone: 1 + 100 x 0.003 = 1.3 and 40 x 0.005 =
    // 0.2. Unlike the stepwise drain, it adds to the yaw goal itself, not to the yaw.
    orbitStep(stopped, 1 / 480.0f, 1280, 800, {}, keys.asFunction()); // too short for a fixed step
    EXPECT_NEAR(stopped.yawGoal, 1.3f, 1e-5f);
    EXPECT_NEAR(stopped.pitchMixGoal, 0.2f, 1e-6f);
    EXPECT_EQ(stopped.dragBacklog, (Orbit::Pair{0, 0}));
}

TEST(OrbitEasedStep, theYawEasesTheShorterWayAcrossTheSeam) {
    test::HeldKeys keys;
    Orbit up = easedOrbit();
    up.yaw = 6.2f;
    up.yawGoal = 0.1f;
    gameSteps(up, 1, keys);
    // The way onwards is 0.1 + 6.2832 - 6.2 = 0.183, and the step covers the minimum change of
    // 0.02.
    EXPECT_NEAR(up.yaw, 6.22f, 1e-5f); // onwards past 2pi, not back by 6.1

    Orbit down = easedOrbit();
    down.yaw = 0.1f;
    down.yawGoal = 6.2f;
    gameSteps(down, 1, keys);
    EXPECT_NEAR(down.yaw, 0.08f, 1e-5f);
}

TEST(OrbitEasedStep, pitchMixAndDistanceFollowTheirGoalsAndThePitchTheConfiguration) {
    test::HeldKeys keys;
    Orbit orbit = easedOrbit();
    orbit.config = wrn::camera::Config{};
    orbit.config->zoomLevels = {{100, 50, 2, 900, 40, 60}, {10, 30, 0.5f, 800, 20, 30}};
    orbit.pitchMixGoal = 1;
    orbit.zoomGoal = 100;
    gameSteps(orbit, 1, keys);
    // The mix covers 0.16 / 7 of its way in a step, the distance 0.16 / 5, so 30 becomes 32.24.
    // The pitch is looked up from the already eased distance and mix, in degrees, and turned into
    // radians.
    EXPECT_FLOAT_EQ(orbit.pitchMix, 0.16f / 7);
    EXPECT_FLOAT_EQ(orbit.distance, 30 + 70 * 0.16f / 5);
    EXPECT_FLOAT_EQ(orbit.pitch,
                    wrn::camera::pitchAt(*orbit.config, orbit.distance, orbit.pitchMix) * 3.1415927f / 180);
    gameSteps(orbit, 2000, keys);
    EXPECT_FLOAT_EQ(orbit.pitchMix, 1);
    EXPECT_FLOAT_EQ(orbit.distance, 100);
}

TEST(OrbitFollow, movesTheGoalOnlyOnceTheSubjectLeavesTheDeadZone) {
    Orbit orbit = easedOrbit();
    orbit.yaw = 0;
    Orbit::Point subject{0.1f, 0, 0};
    orbit.subject = [&] { return std::optional<Orbit::Point>(subject); };
    followSubject(orbit, 1280, 800);
    EXPECT_EQ(*orbit.goal, (Orbit::Point{}));

    subject = {10, 5, 7};
    followSubject(orbit, 1280, 800);
    EXPECT_EQ(*orbit.goal, (Orbit::Point{10, 5, 0})); // the goal keeps its height

    orbit.constraint = [](Orbit::Point& point) { point[0] = std::min(point[0], 8.0f); };
    subject = {20, -5, 0};
    followSubject(orbit, 1280, 800);
    EXPECT_EQ(*orbit.goal, (Orbit::Point{8, -5, 0}));
}

TEST(OrbitFollow, theDeadZoneIsThirtyDisplayPoints) {
    Orbit orbit = easedOrbit();
    orbit.yaw = 0;
    const wrn::render::Camera drawn = orbit.camera();
    // A subject about 45 window pixels from the goal on screen.
    const float centre = screenPoint(drawn, 1280, 800, {0, 0, 0})[0];
    // At yaw 0 a subject moving along y moves right on the screen, and the loop stops at the first
    // position 45 pixels or more from the centre. That is about 22.5 display points at scale 2,
    // inside the zone of 30, and about 45 at scale 1, outside it.
    Orbit::Point subject{0, 0, 0};
    while (screenPoint(drawn, 1280, 800, subject)[0] - centre < 45)
        subject[1] += 0.01f;
    orbit.subject = [&] { return std::optional<Orbit::Point>(subject); };
    orbit.displayScale = 2;
    followSubject(orbit, 1280, 800);
    EXPECT_EQ((*orbit.goal)[1], 0);
    orbit.displayScale = 1;
    followSubject(orbit, 1280, 800);
    EXPECT_FLOAT_EQ((*orbit.goal)[1], subject[1]);
}

TEST(OrbitFollow, followsTightlyAlwaysAndNeedsAWindowAndAGoal) {
    Orbit::Point subject{0.1f, 0.1f, 0};
    const auto follow = [&] { return std::optional<Orbit::Point>(subject); };
    Orbit tight = easedOrbit();
    tight.subject = follow;
    tight.followTightly = true;
    followSubject(tight, 1280, 800);
    EXPECT_EQ(*tight.goal, (Orbit::Point{0.1f, 0.1f, 0}));

    subject = {50, 50, 0};
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 800}, {1280, 0}}) {
        Orbit orbit = easedOrbit();
        orbit.subject = follow;
        followSubject(orbit, width, height);
        EXPECT_EQ(*orbit.goal, (Orbit::Point{}));
    }
    // An orbit without a goal must not get one from following, as that would switch it to eased
    // mode.
    Orbit direct;
    direct.subject = follow;
    followSubject(direct, 1280, 800);
    EXPECT_FALSE(direct.goal);

    Orbit nowhere = easedOrbit();
    nowhere.subject = [] { return std::optional<Orbit::Point>(); };
    followSubject(nowhere, 1280, 800);
    EXPECT_EQ(*nowhere.goal, (Orbit::Point{}));
}

TEST(OrbitFollow, aFollowedSubjectMovesTheFocusWithoutTheMinimumWhenTight) {
    test::HeldKeys keys;
    Orbit orbit = easedOrbit();
    orbit.followTightly = true;
    orbit.defaultMinChange = 1; // would jump the focus a whole unit
    orbit.subject = [] { return std::optional<Orbit::Point>(Orbit::Point{0.7f, 0, 0}); };
    gameSteps(orbit, 1, keys);
    // 0.7 x 0.16 / 7 = 0.016: with tight following the plain share of the way applies, not
    // defaultMinChange.
    EXPECT_NEAR(orbit.focus[0], 0.7f * 0.16f / 7, 1e-6f);
}

} // namespace
} // namespace app
