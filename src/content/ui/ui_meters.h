#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// How the panels fill meters and bars, show need trends and lay out and slide the interaction queue. Pure
// functions but for NeedTrend, which keeps the recent samples of one need.
namespace wrn::content {

// The interaction queue's geometry from its UI script, in pixels.
struct QueueLayout {
    std::int32_t x = 0; // the first slot's place
    std::int32_t y = 0;
    std::int32_t marginX = 0; // between the slots of the row
    std::int32_t iconWidth = 0;
    std::int32_t iconHeight = 0;
    std::int32_t gapY = 0; // between the row and the column below it
};

struct QueueSlot {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool stacked = false;  // the entry's own flag
    bool hasBelow = false; // a stacked slot lies below this one

    friend bool operator==(const QueueSlot&, const QueueSlot&) = default;
};

// The trend arrows of one shown need: the mean of the last ten samples against the mean nine samples earlier.
struct NeedTrend {
    static constexpr std::size_t kSamples = 10;

    std::deque<std::int32_t> values; // newest last
    std::deque<std::int32_t> means;  // the rounded mean after each sample, newest last
    // 64 bits, so ten samples of any 32-bit values can't overflow it.
    std::int64_t sum = 0;

    void add(std::int32_t value);
    // -3..3: the newest mean against the oldest kept.
    std::int32_t arrows() const;
    void clear();
};

bool isPlatinum(std::int32_t aspirationScore);
// -100..100; a platinum aspiration fills the meter.
std::int32_t moodMeterValue(std::int32_t mood, std::int32_t aspirationScore);
// Row 0 for the best mood, the last row for the worst.
std::int32_t moodRow(std::int32_t mood, std::int32_t rows);
// 0..count − 1 for a value between low and high; the high end gives count − 1.
std::int32_t meterRow(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t count);
// 0..pixels − 1, growing in whole steps of high / steps.
std::int32_t barPixels(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t steps,
                       std::int32_t pixels);
// The width of a bar that is full at `maximum`.
std::uint32_t barFill(std::int32_t value, std::int32_t maximum, std::uint32_t full);

// Unstacked entries in a row, stacked ones in a column under the row's start; one slot per flag, in order.
std::vector<QueueSlot> queueSlots(const std::vector<bool>& stacked, const QueueLayout& layout);
// One axis of a queue icon sliding toward its place, `elapsedMs` since it last moved; never passes the target.
float slideStep(float current, float target, double elapsedMs, std::int32_t steps, float leastStep);

} // namespace wrn::content
