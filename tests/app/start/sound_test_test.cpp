/*
 * Checks how long the sound test sleeps for a sound of a given length, including lengths that
 * aren't usable numbers.
 */
#include "app/start/sound_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace app {
namespace {

TEST(SoundTestSleep, waitsTheSoundsLengthAndAQuarterSecondInWholeMilliseconds) {
    struct Row {
        double seconds;
        std::uint32_t milliseconds;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 0.7499999 s gives 749.9999 + 250, cut to 999. Zero, negative, NaN and infinite lengths give
    // 0 without the quarter second; a finite length too big for the type gives its maximum.
    const std::vector<Row> rows = {
        {0.0004, 250}, // 250.4 cut to a whole number
        {1.5, 1750},       {0.7499999, 999}, {0, 0},    {-1, 0},
        {std::nan(""), 0}, {inf, 0},         {-inf, 0}, {1e300, std::numeric_limits<std::uint32_t>::max()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(soundTestSleepMs(row.seconds), row.milliseconds) << row.seconds;
}

} // namespace
} // namespace app
