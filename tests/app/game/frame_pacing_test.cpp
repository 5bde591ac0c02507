/*
 * Checks the two steps of frame pacing: framePlan turns a limit and a refresh rate into a plan,
 * and waitForDeadline holds a frame back until its time and returns the next deadline. The plans
 * are compared field by field with a table. The waits run on FakeClock, whose time passes through
 * readings and sleeps, so the expected sleeps and deadlines are exact numbers and the tests spend
 * no real time waiting.
 */
#include "app/game/frame_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace app {
namespace {

// One table of frame limits on screens of known and unknown rates.
TEST(FramePlan, turnsTheFrameLimitIntoScreenWaitsOrClockPacing) {
    // The limits -2 and -3 divide the refresh rate: -3 at 60 Hz keeps a frame for 3 refreshes, a
    // rate of 20. With the refresh rate unknown (0), -2 still paces at 30, but by the clock.
    const struct {
        std::int32_t limit;
        double refresh;
        FramePlan plan;
    } rows[] = {
        {60, 120, {.keepCount = 2, .pacingRate = 60, .waitForScreen = true}},
        {60, 144, {.keepCount = 0, .pacingRate = 60, .waitForScreen = false}}, // 2.4 refreshes a frame
        {59, 60, {.keepCount = 1, .pacingRate = 59, .waitForScreen = true}},   // within 2 %
        {30, 60, {.keepCount = 2, .pacingRate = 30, .waitForScreen = true}},
        {-2, 0, {.keepCount = 0, .pacingRate = 30, .waitForScreen = false}},
        {-2, 60, {.keepCount = 2, .pacingRate = 30, .waitForScreen = true}},
        {-3, 60, {.keepCount = 3, .pacingRate = 20, .waitForScreen = true}},
        {0, 60, {.keepCount = 0, .pacingRate = 0, .waitForScreen = true}},
        {-1, 60, {.keepCount = 0, .pacingRate = 0, .waitForScreen = false}},
        {-7, 60, {.keepCount = 0, .pacingRate = 0, .waitForScreen = false}},
        {144, 60, {.keepCount = 0, .pacingRate = 144, .waitForScreen = false}}, // faster than the screen
        {90, 0, {.keepCount = 0, .pacingRate = 90, .waitForScreen = false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.limit) + " at " + std::to_string(row.refresh) + " Hz");
        const FramePlan plan = framePlan(row.limit, row.refresh);
        EXPECT_EQ(plan.keepCount, row.plan.keepCount);
        EXPECT_EQ(plan.pacingRate, row.plan.pacingRate);
        EXPECT_EQ(plan.waitForScreen, row.plan.waitForScreen);
    }
}

// A clock that moves only when read (by `step` ns) or slept on, noting each sleep.
struct FakeClock {
    std::uint64_t now = 1'000'000'000;
    std::uint64_t step = 100'000;
    std::vector<std::uint32_t> sleeps;
    int reads = 0;

    FrameClock clock() {
        return {.ticksNs =
                    [this] {
                        ++reads;
                        // The step is added before the value is given, so the first reading is
                        // 1'000'100'000.
                        return now += step;
                    },
                .delayMs =
                    [this](std::uint32_t ms) {
                        sleeps.push_back(ms);
                        now += std::uint64_t{ms} * 1'000'000;
                    }};
    }
};

TEST(WaitForDeadline, sleepsToAMillisecondBeforeTheDeadlineThenSpins) {
    const struct {
        const char* name;
        std::uint64_t before; // ns between the first reading and the deadline
        std::vector<std::uint32_t> sleeps;
    } rows[] = {
        {"1.5 ms: only the spin", 1'500'000, {}},
        {"2 ms: only the spin", 2'000'000, {}},
        {"5.3 ms: 4 ms, then the spin", 5'300'000, {4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeClock fake;
        // The step covers the first reading, so `before` is what remains after it. Of 5.3 ms, the
        // 4 ms sleep leaves 1.3 ms, which is 13 readings.
        const std::uint64_t deadline = fake.now + fake.step + row.before;
        const std::uint64_t next = waitForDeadline(fake.clock(), deadline, 60);
        EXPECT_EQ(fake.sleeps, row.sleeps);
        EXPECT_GE(fake.now, deadline) << "waited until the deadline came";
        EXPECT_LT(fake.now, deadline + fake.step + 1) << "and not longer";
        // Counted from the old deadline and not from the last reading, so overshoot does not add
        // up over the frames. At 60 the step is 16'666'666 ns.
        EXPECT_EQ(next, deadline + 1'000'000'000 / 60);
    }
}

TEST(WaitForDeadline, aLateOrFirstFrameWaitsNotAndCountsTheNextDeadlineFromNow) {
    // The first value is a deadline of 0; the second is the clock's start, 0.1 ms past at the
    // first reading.
    for (const std::uint64_t late : {std::uint64_t{0}, std::uint64_t{1'000'000'000}}) {
        FakeClock fake;
        const std::uint64_t next = waitForDeadline(fake.clock(), late, 30);
        EXPECT_TRUE(fake.sleeps.empty());
        EXPECT_EQ(fake.reads, 1) << "the clock is read once";
        EXPECT_EQ(next, fake.now + 1'000'000'000 / 30);
    }
}

} // namespace
} // namespace app
