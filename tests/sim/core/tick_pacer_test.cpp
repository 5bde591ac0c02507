#include "sim/core/tick_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace wrn::sim {
namespace {

// One frame with the clock standing at `clockMs` all through it and the given work answers (the last repeats);
// the ticks it ran.
std::int64_t frameAt(TickPacer& pacer, std::int64_t clockMs, bool ultra = false,
                     std::vector<double> workAnswers = {0}) {
    std::int64_t ticks = 0;
    std::size_t asked = 0;
    pacer.frame(
        ultra, [&] { ++ticks; }, [&] { return clockMs; },
        [&] { return workAnswers[std::min(asked++, workAnswers.size() - 1)]; });
    return ticks;
}

std::vector<std::int64_t> framesEvery100Ms(TickPacer& pacer, int frames, bool ultra) {
    std::vector<std::int64_t> ran;
    for (int frame = 1; frame <= frames; ++frame)
        ran.push_back(frameAt(pacer, 100 * frame, ultra));
    return ran;
}

TEST(TickPacer, followsAClockOfTenthSecondFramesAtNormalAndUltraSpeed) {
    struct Case {
        const char* name;
        float rate;
        bool ultra;
        std::vector<std::int64_t> ticks;
    };
    const Case cases[] = {
        {"normal", 1, false, {1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 2, 4, 3, 3, 3, 3, 3, 3, 3}},
        {"ultra", 21, true, {3, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickPacer pacer;
        if (c.rate != 1) pacer.setSpeed(c.rate);
        EXPECT_EQ(framesEvery100Ms(pacer, static_cast<int>(c.ticks.size()), c.ultra), c.ticks);
    }
    TickPacer normal;
    const std::vector<std::int64_t> ran = framesEvery100Ms(normal, 20, false);
    EXPECT_EQ(std::accumulate(ran.begin(), ran.end(), std::int64_t{0}), 47);
    EXPECT_EQ(normal.gameMs, 2000);
    EXPECT_EQ(normal.backlogMs, -32);
}

TEST(TickPacer, theFirstFrameOwesExactlyOneTickWhileNoGameTimePassed) {
    TickPacer pacer;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(frameAt(pacer, 0), 1);
        EXPECT_EQ(pacer.gameMs, 0);
    }
}

TEST(TickPacer, stopsStartingTicksOnceTheFramesWorkPassed250Ms) {
    TickPacer pacer;
    pacer.setSpeed(21);
    // Asked before passes 2 and 3: the third finds the frame's work past the limit, though an ultra frame tries
    // 125 passes and this one's first three would tick.
    std::vector<double> answers = {250, 251};
    std::size_t asked = 0;
    std::int64_t ticks = 0;
    pacer.frame(
        true, [&] { ++ticks; }, [] { return std::int64_t{100}; },
        [&] { return answers[std::min<std::size_t>(asked++, 1)]; });
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(asked, 2u);
}

TEST(TickPacer, aClockStandingStillStillRunsTheFirstPassesTick) {
    TickPacer pacer;
    pacer.gameMs = 500;
    pacer.lastGameMs = 500;
    pacer.lastClockMs = 500;
    pacer.backlogMs = 20;
    pacer.history = {10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(frameAt(pacer, 500), 1);
    EXPECT_EQ(pacer.backlogMs, -22);
    EXPECT_EQ(pacer.history[0], 1);
    // Below zero the backlog wants nothing of itself, and the history's one tick is not enough for one more.
    EXPECT_EQ(frameAt(pacer, 500), 0);
}

TEST(TickPacer, wantsAQuarterOfTheSeenBacklogPlusATenthOfTheRecentTicks) {
    struct Case {
        std::int64_t historySum;
        std::int64_t wanted;
    };
    for (const Case c : {Case{0, 3}, Case{9, 3}, Case{10, 4}, Case{25, 5}}) {
        SCOPED_TRACE(c.historySum);
        TickPacer pacer;
        pacer.gameMs = 1000;
        pacer.lastGameMs = 1000;
        pacer.lastClockMs = 1000;
        pacer.backlogMs = 420;
        pacer.history[3] = c.historySum;
        EXPECT_EQ(pacer.wantedTicks(420), c.wanted);
        // With ten ticks owed every wanted pass ticks.
        EXPECT_EQ(frameAt(pacer, 1000), c.wanted);
    }
}

TEST(TickPacer, aNewRateScalesTheHistoryAndClearsTheBacklog) {
    TickPacer pacer;
    pacer.history = {5, 1, 0, 2, 0, 0, 0, 0, 0, 7};
    pacer.backlogMs = 300;
    pacer.lastGameMs = 900;
    pacer.gameMs = 900;
    pacer.setSpeed(3);
    EXPECT_EQ(pacer.rate, 3);
    EXPECT_EQ(pacer.history, (std::array<std::int64_t, 10>{15, 3, 0, 6, 0, 0, 0, 0, 0, 21}));
    EXPECT_EQ(pacer.backlogMs, 0);
    EXPECT_EQ(pacer.lastGameMs, 0);
    pacer.setSpeed(1);
    EXPECT_EQ(pacer.history, (std::array<std::int64_t, 10>{5, 1, 0, 2, 0, 0, 0, 0, 0, 7}));

    // The same rate again: the history stays, and the next frame owes one tick.
    pacer.history = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    pacer.backlogMs = 400;
    pacer.lastGameMs = 900;
    pacer.setSpeed(1);
    EXPECT_EQ(pacer.history, (std::array<std::int64_t, 10>{}));
    EXPECT_EQ(pacer.backlogMs, 0);
    EXPECT_EQ(frameAt(pacer, pacer.lastClockMs), 1);
}

TEST(TickPacer, readsTheSpeedAsTheGlobalHoldsIt) {
    struct Case {
        std::int16_t stored;
        Speed speed;
        float rate;
    };
    for (const Case c : {Case{2, Speed::normal, 1}, Case{3, Speed::high, 3}, Case{4, Speed::ultra, 21},
                         Case{0, Speed::normal, 1}, Case{7, Speed::normal, 1}, Case{-4, Speed::normal, 1}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(speedOf(c.stored), c.speed);
        EXPECT_EQ(rateOf(speedOf(c.stored)), c.rate);
    }
}

} // namespace
} // namespace wrn::sim
