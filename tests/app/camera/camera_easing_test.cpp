#include "app/camera/camera_easing.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

TEST(CameraEasing, stepsByTheFactorOrTheMinimumAndNeverPastTheGoal) {
    struct Row {
        float current, goal, factor, minChange, want;
    };
    const std::vector<Row> rows = {
        {0, 10, 0.1f, 0.02f, 1},        // a tenth of the way
        {0, 0.01f, 0.1f, 0.02f, 0.01f}, // the minimum would pass the goal: the goal
        {0, 1, 0.001f, 0.02f, 0.02f},   // a step below the minimum: the minimum
        {0, 1, 2, 0, 1},                // a factor past the goal: the goal
        {5, -5, 0.1f, 0.02f, 4},        // downwards as well
        {1, 0.9f, 0.001f, 0.02f, 0.98f},
        {3, 3, 0.5f, 0.02f, 3},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(easeTowards(row.current, row.goal, row.factor, row.minChange), row.want)
            << row.current << " to " << row.goal << " by " << row.factor << ", at least " << row.minChange;
}

TEST(CameraEasing, aPointStepsAlongItsDifferenceByLength) {
    const std::array<float, 3> origin{};
    // Below the minimum: one unit along (3, 4).
    const auto slow = easeTowards(origin, {3, 4, 0}, 0.1f, 1);
    EXPECT_FLOAT_EQ(slow[0], 0.6f);
    EXPECT_FLOAT_EQ(slow[1], 0.8f);
    EXPECT_FLOAT_EQ(slow[2], 0);
    // Above it: the factor's share.
    const auto fast = easeTowards({1, 1, 1}, {11, 1, -9}, 0.5f, 1);
    EXPECT_FLOAT_EQ(fast[0], 6);
    EXPECT_FLOAT_EQ(fast[2], -4);
    // Within the minimum, or a factor past the goal: the goal.
    EXPECT_EQ(easeTowards(origin, {0.3f, 0.4f, 0}, 0.1f, 1), (std::array<float, 3>{0.3f, 0.4f, 0}));
    EXPECT_EQ(easeTowards(origin, {3, 4, 0}, 1.5f, 0), (std::array<float, 3>{3, 4, 0}));
}

TEST(CameraEasing, theFactorIsTheStepInFiftiethsOverTheSteps) {
    EXPECT_FLOAT_EQ(easingFactor(8, 1), 0.16f);
    EXPECT_FLOAT_EQ(easingFactor(9, 7), 0.18f / 7);
}

TEST(CameraEasing, handsOutEightsAndNinesThatMakeASecondIn120Steps) {
    double remainder = 0;
    unsigned total = 0;
    for (int step = 0; step < 120; ++step) {
        const unsigned ms = takeStepMilliseconds(remainder);
        EXPECT_TRUE(ms == 8 || ms == 9) << ms;
        total += ms;
    }
    EXPECT_EQ(total, 1000u);
    EXPECT_GE(remainder, 0);
    EXPECT_LT(remainder, 1);
}

} // namespace
} // namespace app
