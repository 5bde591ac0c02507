/*
 * Turns moods, scores and need values into the row indices, pixel widths, arrows and slot places
 * that panels draw. The row and pixel functions answer 0 for an empty range, clamp the input,
 * scale it and pass the result through clampedIndex, so a full value lands on the last index
 * instead of one past it. NeedTrend alone keeps state: samples go in through add, and arrows reads
 * the means that add has stored.
 */
#include "content/ui/ui_meters.h"

#include <algorithm>
#include <cmath>

namespace wrn::content {
namespace {

constexpr std::int32_t kPlatinumAbove = 74;

// A floored value as an index 0..count − 1; the double keeps any float and 32-bit bound exact.
std::int32_t clampedIndex(double value, std::int32_t count) {
    // std::clamp needs its upper bound to be no less than its lower one, so callers turn away a
    // count below 1 first.
    return static_cast<std::int32_t>(std::clamp(value, 0.0, double(count) - 1));
}

} // namespace

// Both deques drop their front together, so they stay equally long and sum stays the total of
// values. Samples 10 and then 20 store the means 10 and 15.
void NeedTrend::add(std::int32_t value) {
    if (values.size() >= kSamples) {
        sum -= values.front();
        values.pop_front();
        means.pop_front();
    }
    values.push_back(value);
    sum += value;
    means.push_back(static_cast<std::int32_t>(std::round(double(sum) / double(values.size()))));
}

std::int32_t NeedTrend::arrows() const {
    if (means.empty()) return 0;
    std::int64_t diff = std::int64_t(means.back()) - means.front();
    if (diff == 0) return 0;
    std::int64_t size = diff < 0 ? -diff : diff;
    // A difference of 1 or 2 gives one arrow, 3 or 4 two, and 5 or more three; means going from 14
    // to 10 give −2.
    std::int32_t magnitude = size < 3 ? 1 : size < 5 ? 2 : 3;
    return diff < 0 ? -magnitude : magnitude;
}

void NeedTrend::clear() {
    values.clear();
    means.clear();
    sum = 0;
}

bool isPlatinum(std::int32_t aspirationScore) { return aspirationScore > kPlatinumAbove; }

std::int32_t moodMeterValue(std::int32_t mood, std::int32_t aspirationScore) {
    return isPlatinum(aspirationScore) ? 100 : std::clamp(mood, -100, 100);
}

std::int32_t moodRow(std::int32_t mood, std::int32_t rows) {
    if (rows < 1) return 0;
    std::int32_t shifted = std::clamp(mood, -100, 100) + 100;
    float t = std::floor(float(rows) * float(shifted) * 0.005f);
    // Subtracting turns the scale over. With 10 rows, mood 100 gives 10 − 10 = 0, and mood −100
    // gives 10 − 0, clamped to 9.
    return clampedIndex(double(rows) - double(t), rows);
}

std::int32_t meterRow(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t count) {
    if (low >= high || count < 1) return 0;
    std::int64_t span = std::int64_t(high) - low;
    std::int64_t offset = std::int64_t(std::clamp(value, low, high)) - low;
    float index = std::floor(float(count) / float(span) * float(offset));
    return clampedIndex(index, count);
}

std::int32_t barPixels(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t steps,
                       std::int32_t pixels) {
    if (low >= high || pixels < 1) return 0;
    value = std::clamp(value, low, high);
    // Neither steps nor step may fall to 0, as both are divisors: high 5 in 10 steps divides to 0
    // and becomes 1.
    std::int32_t step = std::max(high / std::max(steps, 1), 1);
    // Snapping counts from zero, not from low. With low 0, high 100, 10 steps and 50 pixels, value
    // 57 loses 7 and fills 25 pixels.
    std::int32_t snap = value % step;
    std::int64_t span = std::int64_t(high) - low;
    std::int64_t filled = std::int64_t(value) - low - snap;
    return clampedIndex(std::floor(double(pixels) / double(span) * double(filled)), pixels);
}

std::uint32_t barFill(std::int32_t value, std::int32_t maximum, std::uint32_t full) {
    if (value < 1 || maximum < 1) return 0;
    if (value >= maximum) return full;
    return static_cast<std::uint32_t>(std::uint64_t(full) * std::uint64_t(value) / std::uint64_t(maximum));
}

std::vector<QueueSlot> queueSlots(const std::vector<bool>& stacked, const QueueLayout& layout) {
    std::vector<QueueSlot> slots;
    slots.reserve(stacked.size());
    bool anyStacked = std::find(stacked.begin(), stacked.end(), true) != stacked.end();
    std::int64_t inRow = 0;
    std::int64_t inColumn = 0;
    std::size_t lastColumnSlot = slots.size();
    for (bool flag : stacked) {
        QueueSlot slot;
        slot.stacked = flag;
        // Wide sums wrap into 32 bits instead of overflowing for layouts no script holds.
        if (flag) {
            slot.x = layout.x;
            slot.y = static_cast<std::int32_t>(std::int64_t(layout.y) + layout.iconHeight + layout.gapY +
                                               std::int64_t(layout.iconHeight) * inColumn);
            // A slot learns of its lower neighbour only when that one arrives. Flags false, true,
            // true mark the first two slots and leave the last unmarked.
            if (inColumn > 0) slots[lastColumnSlot].hasBelow = true;
            lastColumnSlot = slots.size();
            ++inColumn;
        } else {
            slot.x = static_cast<std::int32_t>(layout.x + (std::int64_t(layout.marginX) + layout.iconWidth) * inRow);
            slot.y = layout.y;
            slot.hasBelow = inRow == 0 && anyStacked;
            ++inRow;
        }
        slots.push_back(slot);
    }
    return slots;
}

float slideStep(float current, float target, double elapsedMs, std::int32_t steps, float leastStep) {
    float diff = target - current;
    float step = diff * float(elapsedMs) * 0.02f / float(std::max(steps, 1));
    // The step shrinks with the distance left, so leastStep keeps the icon moving and the last
    // stretch ends exactly on the target. Squares compare the sizes whatever the direction.
    if (step * step < leastStep * leastStep) {
        if (diff * diff <= leastStep * leastStep) return target;
        return current + (diff > 0 ? leastStep : -leastStep);
    }
    if (diff * diff < step * step) return target;
    return current + step;
}

} // namespace wrn::content
