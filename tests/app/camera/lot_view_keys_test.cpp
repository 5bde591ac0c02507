/*
 * Checks which key presses LotView::key takes and what they leave in the view, in the Orbit passed
 * along and in the log. Each test builds a fresh view and orbit, sends keys, then reads the public
 * fields and, where a press should or shouldn't report a change, the text captured from standard
 * output. The view holds the storey, walls and roofs, while following, rotation direction and zoom
 * goal live in the orbit. The return value says whether the key was used, which is separate from
 * whether anything changed: a step at a limit is still used.
 */
#include "app/camera/lot_view.h"

#include "support/program_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::platform::Key;

// Runs the call with standard output captured and returns just what it printed. googletest allows
// one stdout capture at a time, so these calls can't be nested; an EXPECT inside the call still
// counts for the test.
std::string keySteps(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

// Starts on the middle of three storeys, so a page key has room for one step either way.
LotView threeStoreys() {
    LotView view;
    view.lowestStorey = 1;
    view.highestStorey = 3;
    view.storey = 2;
    return view;
}

// Zoom levels beginning at 300, 60 and 15.
wrn::camera::Config zoomLevels() {
    wrn::camera::Config config;
    // Farthest first, so stepping out moves towards the front of the list and stepping in towards
    // its end.
    for (const float distance : {300.0f, 60.0f, 15.0f}) {
        wrn::camera::ZoomLevel level;
        level.distance = distance;
        config.zoomLevels.push_back(level);
    }
    return config;
}

TEST(LotViewKeys, RFlipsTheRoofsAndLeavesWallsUpWithoutThem) {
    LotView view = threeStoreys();
    Orbit orbit;
    // Wall mode 0 alone doesn't tell the view: it is index 3 with roofs and 2 without, so R moves
    // the index while wallMode stays 0.
    ASSERT_EQ(view.wallViewIndex(), 3);
    std::string out = keySteps([&] { EXPECT_TRUE(view.key(Key::R, orbit)); });
    EXPECT_FALSE(view.roofsShown);
    EXPECT_EQ(view.wallMode, 0u);
    EXPECT_EQ(view.wallViewIndex(), 2);
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "view: roofs off")) << out;
    out = keySteps([&] { view.key(Key::R, orbit); });
    EXPECT_TRUE(view.roofsShown);
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "view: roofs on")) << out;
}

TEST(LotViewKeys, TabAndHomeStepTheWallViewsDownAndEndUpAroundTheRing) {
    // Tab and Home count down and wrap from 0 to 3, and End counts up and wraps from 3 to 0. The
    // fourth press in each row is the one that wraps.
    const struct {
        Key key;
        std::vector<int> indexes; // after each of four presses, from walls up with roofs (3) or walls down (0)
        int start;
    } rows[] = {
        {Key::Tab, {2, 1, 0, 3}, 3},
        {Key::Home, {2, 1, 0, 3}, 3},
        {Key::End, {1, 2, 3, 0}, 0},
    };
    // Indexed by wallViewIndex, so the order has to match its numbering from 0 to 3.
    const char* names[] = {"walls down", "walls cutaway", "walls up", "walls up with roofs"};
    for (const auto& row : rows) {
        LotView view = threeStoreys();
        Orbit orbit;
        // Set outside the capture, so a log line from this change can't pass for one from a key
        // press.
        view.setWallMode(row.start);
        for (const int index : row.indexes) {
            const std::string out = keySteps([&] { EXPECT_TRUE(view.key(row.key, orbit)); });
            EXPECT_EQ(view.wallViewIndex(), index) << static_cast<int>(row.key);
            EXPECT_TRUE(wrn::test::hasLogLine(out, "step", std::string("view: ") + names[index])) << out;
        }
    }
}

TEST(LotViewKeys, PageKeysStepTheStoreyAndStopFollowingOnlyWhenItChanged) {
    LotView view = threeStoreys();
    Orbit orbit;
    // A set subject is what following means here; the point it would return plays no part in the
    // expectations.
    orbit.subject = [] { return std::optional<Orbit::Point>(Orbit::Point{1, 2, 3}); };
    std::string out = keySteps([&] { EXPECT_TRUE(view.key(Key::PageUp, orbit)); });
    EXPECT_EQ(view.storey, 3);
    EXPECT_FALSE(orbit.subject) << "a storey change by the player stops following";
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "view: storey 3")) << out;

    // The press above cleared the subject, so it has to be set again to see that a press without
    // effect keeps it.
    orbit.subject = [] { return std::optional<Orbit::Point>(Orbit::Point{1, 2, 3}); };
    out = keySteps([&] { EXPECT_TRUE(view.key(Key::PageUp, orbit)); });
    EXPECT_EQ(view.storey, 3);
    EXPECT_TRUE(orbit.subject) << "on the highest storey nothing changes";
    EXPECT_EQ(out.find("view: "), std::string::npos) << out;

    out = keySteps([&] { EXPECT_TRUE(view.key(Key::PageDown, orbit)); });
    EXPECT_EQ(view.storey, 2);
    EXPECT_FALSE(orbit.subject);
}

// The later press replaces the earlier direction instead of adding to it: after Comma's -1, Period
// gives 1, not 0.
TEST(LotViewKeys, CommaAndPeriodSetTheRotationKeyDirection) {
    LotView view = threeStoreys();
    Orbit orbit;
    EXPECT_TRUE(view.key(Key::Comma, orbit));
    EXPECT_EQ(orbit.rotationKeyDirection, -1);
    EXPECT_TRUE(view.key(Key::Period, orbit));
    EXPECT_EQ(orbit.rotationKeyDirection, 1);
}

TEST(LotViewKeys, ZoomKeysAreUsedOnlyWithTheirSteppedZoomOnAndOtherKeysNever) {
    // Each zoom key is tried with its own switch off and the other on, then the reverse, so a key
    // answering to the wrong switch fails. A, Escape and F5 stay unused with both on.
    const struct {
        Key key;
        bool onXZ;
        bool onKeypad;
        bool used;
    } rows[] = {
        {Key::X, false, true, false},
        {Key::X, true, false, true},
        {Key::Z, false, true, false},
        {Key::Z, true, false, true},
        {Key::KeypadMinus, true, false, false},
        {Key::KeypadMinus, false, true, true},
        {Key::KeypadPlus, true, false, false},
        {Key::KeypadPlus, false, true, true},
        {Key::A, true, true, false},
        {Key::Escape, true, true, false},
        {Key::F5, true, true, false},
    };
    for (const auto& row : rows) {
        LotView view = threeStoreys();
        const LotView before = view;
        // No configuration is set, so whether a key counts as used rests on the switches alone.
        Orbit orbit;
        orbit.steppedZoomOnXZ = row.onXZ;
        orbit.steppedZoomOnKeypad = row.onKeypad;
        EXPECT_EQ(view.key(row.key, orbit), row.used) << static_cast<int>(row.key);
        EXPECT_EQ(view.storey, before.storey);
        EXPECT_EQ(view.wallViewIndex(), before.wallViewIndex());
    }
}

TEST(LotViewKeys, ZoomLevelStepsMoveTheZoomGoalToTheNextLevelsStartWithinTheOrbitsLimits) {
    // From a goal of 60, one step out gives 300 and one step in gives 15. After a wheel zoom,
    // marked by zoomChanged, the first Z leaves the goal at 60 and clears the flag, and the second
    // goes to 15, whereas X steps at once. The orbit's limits apply last: 300 becomes 200 under a
    // maximum of 200, and 15 becomes 20 above a minimum of 20.
    const struct {
        const char* name;
        std::vector<Key> keys;
        float goal;
        bool zoomChanged;
        float minDistance;
        float maxDistance;
        float expected;
    } rows[] = {
        {"X steps out", {Key::X}, 60, false, 1, 300, 300},
        {"Z steps in", {Key::Z}, 60, false, 1, 300, 15},
        {"keypad - steps out", {Key::KeypadMinus}, 60, false, 1, 300, 300},
        {"keypad + steps in", {Key::KeypadPlus}, 60, false, 1, 300, 15},
        {"out from the farthest level stays", {Key::X}, 300, false, 1, 300, 300},
        {"in from the nearest level stays", {Key::Z}, 15, false, 1, 300, 15},
        {"Z after a wheel zoom only takes that zoom", {Key::Z}, 60, true, 1, 300, 60},
        {"the next Z steps in", {Key::Z, Key::Z}, 60, true, 1, 300, 15},
        {"X after a wheel zoom still steps out", {Key::X}, 60, true, 1, 300, 300},
        {"clamped to the maximum distance", {Key::X}, 60, false, 1, 200, 200},
        {"clamped to the minimum distance", {Key::Z}, 60, false, 20, 300, 20},
    };
    for (const auto& row : rows) {
        LotView view = threeStoreys();
        Orbit orbit;
        orbit.config = zoomLevels();
        orbit.steppedZoomOnXZ = true;
        orbit.steppedZoomOnKeypad = true;
        orbit.zoomGoal = row.goal;
        orbit.zoomChanged = row.zoomChanged;
        orbit.minDistance = row.minDistance;
        orbit.maxDistance = row.maxDistance;
        for (const Key key : row.keys)
            EXPECT_TRUE(view.key(key, orbit)) << row.name;
        EXPECT_FLOAT_EQ(orbit.zoomGoal, row.expected) << row.name;
        // The rows that start with the flag set make this check count: a Z that left it set would
        // make the next Z hold still too.
        EXPECT_FALSE(orbit.zoomChanged) << row.name;
    }
}

TEST(LotViewKeys, ZoomKeysWithoutZoomLevelsAreUsedAndChangeNothing) {
    // Covers both no configuration and one whose level list is empty, which have to behave alike.
    for (const bool withConfig : {false, true}) {
        LotView view = threeStoreys();
        Orbit orbit;
        if (withConfig) orbit.config = wrn::camera::Config{};
        orbit.steppedZoomOnXZ = true;
        orbit.zoomGoal = 42;
        orbit.zoomChanged = true;
        EXPECT_TRUE(view.key(Key::Z, orbit));
        EXPECT_TRUE(view.key(Key::X, orbit));
        EXPECT_FLOAT_EQ(orbit.zoomGoal, 42);
        EXPECT_TRUE(orbit.zoomChanged) << "nothing looks at the flag without levels";
    }
}

} // namespace
} // namespace app
