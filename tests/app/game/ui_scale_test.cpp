/*
 * Checks how the UI's scale follows from the asked percentage and the window's size, and how
 * window positions become UI points. Both tests run a table through one function; the first also
 * captures the output, because a lowered scale has to be reported.
 */
#include "app/game/ui_point.h"
#include "app/game/ui_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace app {
namespace {

// The first three fields go in, the others are expected back. The UI's size is the window's
// divided by the factor: 2560 x 1600 at 2.5 gives 1024 x 640.
struct ScaleCase {
    std::int32_t percent;
    std::int32_t width;
    std::int32_t height;
    float factor;
    std::int32_t uiWidth;
    std::int32_t uiHeight;
    std::string line; // empty: no line
};

TEST(UiScaleTest, fitsTheAskedScaleIntoTheWindowAndNeverGoesBelowOne) {
    // At 300% a window 1600 high would leave the UI only 533, so the factor drops to 1600 / 600,
    // about 2.67, and the UI is 960 x 600. The window of 700 x 500 is lower than 600 already, yet
    // its factor stays 1.
    const ScaleCase cases[] = {
        {100, 1024, 600, 1.0f, 1024, 600, ""},
        {200, 2560, 1600, 2.0f, 1280, 800, ""},
        {250, 2560, 1600, 2.5f, 1024, 640, ""},
        {300, 2560, 1600, 1600.0f / 600.0f, 960, 600, "the UI is drawn at 267% to fit the window"},
        {100, 700, 500, 1.0f, 700, 500, ""},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " at " << c.width << " x " << c.height);
        testing::internal::CaptureStdout();
        const UiScale scale = uiScaleFor(c.percent, c.width, c.height);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(scale.factor, c.factor);
        EXPECT_EQ(scale.width, c.uiWidth);
        EXPECT_EQ(scale.height, c.uiHeight);
        if (c.line.empty())
            EXPECT_EQ(out, "");
        else
            EXPECT_NE(out.find("info: " + c.line + "\n"), std::string::npos) << out;
    }
}

TEST(UiPointTest, dividesClampsAndTruncatesWithNanAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Division cuts toward zero: -3 / 2 is -1.5 and becomes -1, not -2. Values are held within a
    // million either way, infinities too, and a NaN zeroes its own axis only.
    const struct {
        double x;
        double y;
        float scale;
        wrn::ui::Point point;
    } cases[] = {
        {300, 200, 1.0f, {300, 200}},
        {301, 199, 2.0f, {150, 99}},
        {-3, -1, 2.0f, {-1, 0}},
        {1e12, -1e12, 1.0f, {1000000, -1000000}},
        {inf, -inf, 1.5f, {1000000, -1000000}},
        {nan, 7, 1.0f, {0, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uiPoint(c.x, c.y, c.scale), c.point) << c.x << ", " << c.y << " at " << c.scale;
}

} // namespace
} // namespace app
