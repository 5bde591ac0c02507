/*
 * Pins down the arithmetic behind the UI meters, bars, trend arrows, queue layout and sliding
 * values by feeding tables of inputs to the functions and comparing exact results. Most tables mix
 * ordinary values with empty ranges, zero counts and the 32-bit limits, so that clamping and
 * overflow are checked beside the plain formula. The trend tests differ in that they drive an
 * object with state: samples go in one at a time, and the kept samples, their sum and the running
 * means are then read back.
 */
#include "content/ui/ui_meters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace wrn::content {
namespace {

using testing::ElementsAre;

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

// A platinum aspiration overrides the mood, so −50 still shows 100. Below the threshold of 75 the
// mood itself is shown, held within −100..100.
TEST(UiMeters, fillsTheMoodMeterFullForAPlatinumAspiration) {
    EXPECT_FALSE(isPlatinum(74));
    EXPECT_TRUE(isPlatinum(75));
    EXPECT_EQ(moodMeterValue(-50, 75), 100);
    EXPECT_EQ(moodMeterValue(30, 74), 30);
    EXPECT_EQ(moodMeterValue(150, 0), 100);
    EXPECT_EQ(moodMeterValue(kMin32, 0), -100);
}

TEST(UiMeters, picksTheMoodRowWithTheBestMoodOnTop) {
    struct Row {
        std::int32_t mood, rows, row;
    };
    // The expected rows fit rows − trunc((mood + 100) × 0.005 × rows), held within 0..rows − 1.
    // Mood 50 of 10 rows gives 10 − trunc(7.5) = 3, and mood −100 gives 10, which is held to 9. A
    // row count of zero or less gives row 0.
    const Row rows[] =
        {
            {100, 10, 0},
            {0, 10, 5},
            {50, 10, 3},
            {-100, 10, 9},
            {200, 10, 0},
            {-200, 10, 9},
            {kMin32, 10, 9},
            {kMax32, 10, 0},
            {0, 0, 0},
            {0, -5, 0},
            {-99, 10, 9},
            {0, 1, 0},
            {0, kMax32, 1073741823}, // the float product is 2^31 × 100 × 0.005
        };
    for (const Row& row : rows)
        EXPECT_EQ(moodRow(row.mood, row.rows), row.row) << row.mood << " of " << row.rows;
}

TEST(UiMeters, placesAValueOnAMeterInSinglePrecision) {
    struct Row {
        std::int32_t value, low, high, count, index;
    };
    // A value at the top of the range would land on index 8 of 8, so it is held to the last one,
    // 7. An empty or reversed range and a count of 0 give 0. The pairs 41 of 82 and 49 of 98 are
    // both exactly one half; they tell apart calculations that differ in the last bit.
    const Row rows[] = {
        {100, 0, 100, 8, 7},
        {0, 0, 100, 8, 0},
        {50, 0, 100, 8, 4},
        {-5, 0, 100, 8, 0},
        {500, 0, 100, 8, 7},
        {5, 5, 5, 8, 0},
        {5, 9, 5, 8, 0},
        {50, 0, 100, 0, 0},
        {41, 0, 82, 2, 0},
        {49, 0, 98, 2, 1}, // single precision, unlike double, falls the other way
        {0, kMin32, kMax32, 10, 5},
        {kMax32, kMin32, kMax32, 10, 9},
        {kMin32, kMin32, kMax32, 10, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(meterRow(row.value, row.low, row.high, row.count), row.index)
            << row.value << " in " << row.low << ".." << row.high << " of " << row.count;
}

TEST(UiMeters, growsABarInWholeStepsInDoublePrecision) {
    struct Row {
        std::int32_t value, low, high, steps, pixels, filled;
    };
    // With 4 steps over 100 pixels, 50 and 60 both give two steps of 25. In −10..10 the value −7
    // is 3/20 × 5 = 0.75 of a step and shows as one step of 4 pixels. A full bar stops one pixel
    // short, at 99 of 100. The two exact halves from the meterRow table return here with the
    // opposite results, so the two functions can't share one precision.
    const Row rows[] = {
        {50, 0, 100, 4, 100, 50},
        {60, 0, 100, 4, 100, 50},
        {100, 0, 100, 4, 100, 99},
        {0, 0, 100, 4, 100, 0},
        {60, 0, 100, 0, 100, 0},
        {150, 0, 100, 4, 100, 99},
        {50, 100, 100, 4, 100, 0},
        {50, 0, 100, 4, 0, 0},
        {49, 0, 98, 98, 2, 0},
        {41, 0, 82, 82, 2, 1},
        {-7, -10, 10, 5, 20, 4},
        {-50, -100, -10, 1, 90, 50},
        {0, kMin32, kMax32, 1, 100, 50},
        {kMax32, kMin32, kMax32, 1, 100, 99},
        {kMin32, kMin32, kMax32, 7, 100, 0},
        {kMax32, kMin32, kMax32, kMax32, kMax32, kMax32 - 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(barPixels(row.value, row.low, row.high, row.steps, row.pixels), row.filled)
            << row.value << " in " << row.low << ".." << row.high << " steps " << row.steps;
}

TEST(UiMeters, fillsABarInProportionUpToItsFullWidth) {
    struct Row {
        std::int32_t value, maximum;
        std::uint32_t full, width;
    };
    // The width is truncated: 2/3 of 100 gives 66. A maximum of 0 gives 0 even though the value
    // exceeds it. In the last row the exact quotient lies just under 4294967293, so the result is
    // 4294967292; the product on the way there needs far more than 32 bits.
    const Row rows[] = {
        {3, 2, 100, 100},
        {2, 2, 100, 100},
        {0, 2, 100, 0},
        {1, 0, 100, 0},
        {-1, 5, 100, 0},
        {1, 3, 100, 33},
        {2, 3, 100, 66},
        {1, 2, kMaxU32, 2147483647},
        {kMax32 - 1, kMax32, kMaxU32, 4294967292u},
    };
    for (const Row& row : rows)
        EXPECT_EQ(barFill(row.value, row.maximum, row.full), row.width) << row.value << " of " << row.maximum;
}

TEST(UiMeters, needTrendComparesTheNewestMeanWithTheOldestKept) {
    struct Row {
        std::vector<std::int32_t> samples;
        std::vector<std::int32_t> means;
        std::int32_t arrows;
    };
    // The arrows depend on the newest mean minus the oldest kept one: a difference of 1 or 2 gives
    // one arrow, 3 or 4 two, and 5 three, with the sign of the change. In the last row the
    // eleventh sample pushes out the first mean, 1, so 7 − 2 = 5 gives 3.
    const Row rows[] = {
        {{}, {}, 0},
        {{0, 10}, {0, 5}, 3},
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{10, 0}, {10, 5}, -3},
        {{0, 4}, {0, 2}, 1},
        {{0, 6}, {0, 3}, 2},
        {{0, 8}, {0, 4}, 2},
        {{-1, -2}, {-1, -2}, -1}, // -1.5 rounds away from zero
        {{1, 2}, {1, 2}, 1},      // 1.5 likewise
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {2, 2, 3, 3, 4, 4, 5, 5, 6, 7}, 3},
    };
    for (const Row& row : rows) {
        NeedTrend trend;
        for (std::int32_t sample : row.samples)
            trend.add(sample);
        EXPECT_EQ(std::vector<std::int32_t>(trend.means.begin(), trend.means.end()), row.means);
        EXPECT_EQ(trend.arrows(), row.arrows);
    }
}

TEST(UiMeters, needTrendKeepsTheLastTenSamplesAndClears) {
    NeedTrend trend;
    for (std::int32_t sample = 1; sample <= 11; ++sample)
        trend.add(sample);
    EXPECT_THAT(trend.values, ElementsAre(2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    // The sum drops the sample that leaves the window: 1 + … + 11 is 66, less the 1 that fell out.
    // Clearing must reset it too, or the next means would still count old samples.
    EXPECT_EQ(trend.sum, 65);
    trend.clear();
    EXPECT_TRUE(trend.values.empty());
    EXPECT_TRUE(trend.means.empty());
    EXPECT_EQ(trend.sum, 0);
    EXPECT_EQ(trend.arrows(), 0);

    // Twelve samples fill the window of ten with the maximum, and the minimum then replaces one of
    // them. The mean is 17179869175 / 10 = 1717986917.5, rounded away from zero. The sum has to be
    // wider than 32 bits.
    for (int k = 0; k < 12; ++k)
        trend.add(kMax32);
    trend.add(kMin32);
    EXPECT_EQ(trend.means.back(), 1717986918) << "(9 × max + min) / 10, without overflow";
    EXPECT_EQ(trend.arrows(), -3);
}

TEST(UiMeters, laysQueueEntriesInARowAndStackedOnesInAColumn) {
    const QueueLayout layout{10, 20, 2, 30, 40, 5};
    struct Row {
        const char* name;
        std::vector<bool> flags;
        std::vector<QueueSlot> slots;
    };
    // Entries in the row advance by width plus gap, 10 + 30 + 2 = 42. The column starts below the
    // row at 20 + 40 + 5 = 65 and advances by the height alone, to 105. The last flag of a slot is
    // true when a stacked entry continues beneath it. Slots come back in input order, even when a
    // stacked entry comes first.
    const Row rows[] = {
        {"row then two stacked",
         {false, true, true},
         {{10, 20, false, true}, {10, 65, true, true}, {10, 105, true, false}}},
        {"stacked among the row",
         {false, false, true, false},
         {{10, 20, false, true}, {42, 20, false, false}, {10, 65, true, false}, {74, 20, false, false}}},
        {"stacked first", {true, false}, {{10, 65, true, false}, {10, 20, false, true}}},
        {"only stacked", {true}, {{10, 65, true, false}}},
        {"only the row", {false, false}, {{10, 20, false, false}, {42, 20, false, false}}},
        {"nothing", {}, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(queueSlots(row.flags, layout), row.slots) << row.name;
}

TEST(UiMeters, slidesTowardTheTargetWithoutPassingIt) {
    struct Row {
        const char* name;
        float current, target;
        double elapsed;
        std::int32_t steps;
        float least, result;
    };
    // For a gap of 100 the moves fit elapsed × 2 / steps: 10 × 2 / 4 = 5. With 1 and 10 that would
    // be 0.2, so the least step of 2 applies instead. Either kind of move ends at the target when
    // it would pass it.
    const Row rows[] = {
        {"a step past the target lands on it", 0, 10, 1000, 1, 1, 10},
        {"backwards past the target", 10, 0, 1000, 1, 1, 0},
        {"one step", 0, 100, 10, 4, 1, 5},
        {"the least step", 0, 100, 1, 10, 2, 2},
        {"the least step backwards", 100, 0, 1, 10, 2, 98},
        {"within the least step", 0, 1.5f, 1, 10, 2, 1.5f},
        {"exactly the least step away", 0, 2, 1, 10, 2, 2},
        {"steps below 2 count as 1", 0, 100, 1, 0, 0.5f, 2},
        {"negative steps", 0, 100, 1, -4, 0.5f, 2},
        {"at the target", 7, 7, 16, 4, 1, 7},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(slideStep(row.current, row.target, row.elapsed, row.steps, row.least), row.result) << row.name;
}

} // namespace
} // namespace wrn::content
