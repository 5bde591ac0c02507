/*
 * Turns clock readings into a backlog of game time and pays it off in ticks, frame by frame. A
 * frame sets its number of passes from the backlog and the recent history, then rereads the clock
 * between passes as the backlog runs down. The count of ticks that ran goes into the history and
 * steers later frames.
 */
#include "sim/core/tick_pacer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace wrn::sim {

namespace {

// The history's mean smooths the wanted count; the factor is the single-precision 0.1 widened.
constexpr double kHistoryShare = static_cast<double>(0.1f);
constexpr float kHighRate = 3;
constexpr float kUltraRate = 21;

} // namespace

Speed speedOf(std::int16_t stored) {
    if (stored == static_cast<std::int16_t>(Speed::high)) return Speed::high;
    if (stored == static_cast<std::int16_t>(Speed::ultra)) return Speed::ultra;
    return Speed::normal;
}

float rateOf(Speed speed) {
    switch (speed) {
    case Speed::ultra:
        return kUltraRate;
    case Speed::high:
        return kHighRate;
    case Speed::normal:
        break;
    }
    return 1;
}

void TickPacer::setSpeed(float newRate) {
    backlogMs = 0;
    lastGameMs = 0;
    // The old rate divides, so it must not be zero. Going from 1 to 3 turns an entry of 2 into 6;
    // going back from 3 to 1 truncates 2 to 0.
    const double scale = static_cast<double>(newRate) / static_cast<double>(rate);
    for (std::int64_t& ticks : history)
        ticks = static_cast<std::int64_t>(static_cast<double>(ticks) * scale);
    if (newRate != rate) carryMs = 0;
    rate = newRate;
}

void TickPacer::bringBacklogUpToDate() {
    if (lastGameMs == 0)
        backlogMs = kTickMs;
    else
        backlogMs += gameMs - lastGameMs;
    lastGameMs = gameMs;
}

void TickPacer::readClock(const Clock& clock) {
    const std::int64_t now = clock();
    const std::int64_t realStep = std::min(now - lastClockMs, kMostRealStepMs);
    lastClockMs = now;
    // At rate 3 a 16 ms step gives 48 game ms; at 21 it would give 336 and is cut to 200.
    const double gameStep = std::min(
        static_cast<double>(rate) * static_cast<double>(realStep) + static_cast<double>(fraction), kMostGameStepMs);
    const double whole = std::trunc(gameStep);
    gameMs += static_cast<std::int64_t>(whole);
    fraction = static_cast<float>(gameStep - whole);
    bringBacklogUpToDate();
}

// With 84 ms seen and ten entries of 1, two ticks are owed, a quarter rounds up to 1, the history
// adds 1, and the frame wants 2.
std::int64_t TickPacer::wantedTicks(std::int64_t seen) const {
    const std::int64_t owed = seen / kTickMs;
    const std::int64_t recent = std::accumulate(history.begin(), history.end(), std::int64_t{0});
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(owed) / 4)) +
           static_cast<std::int64_t>(static_cast<double>(recent) * kHistoryShare);
}

void TickPacer::frame(bool ultra, const Tick& tick, const Clock& clock, const WorkMs& workMs) {
    bringBacklogUpToDate();
    std::int64_t seen = backlogMs;
    std::int64_t wanted = wantedTicks(seen);
    if (wanted > kMostTicks || ultra) {
        wanted = kMostTicks;
        backlogMs = std::min(backlogMs, kMostBacklogMs);
    } else {
        // A backlog of -168 ms with an empty history wants -1.
        wanted = std::max<std::int64_t>(wanted, 0);
    }

    // The first pass reads the clock whether or not it ticks.
    bool due = wanted > 0 && seen > -kTickMs;
    readClock(clock);
    seen = backlogMs;
    std::int64_t ran = 0;
    auto run = [&] {
        tick();
        backlogMs -= kTickMs;
        ++ran;
    };
    if (due) run();
    // Each later pass decides on the backlog seen before the previous pass's tick, and reads the clock again only
    // while less than one tick was owed.
    for (std::int64_t pass = 2; pass <= wanted; ++pass) {
        // Tested only from the second pass on, so a slow frame can still run its first tick.
        if (workMs() > kMostWorkMs) break;
        // Ticks may run ahead of the clock by less than one tick: -41 still runs, -42 doesn't.
        due = seen > -kTickMs;
        if (seen < kTickMs) {
            readClock(clock);
            seen = backlogMs;
        } else {
            seen = backlogMs;
        }
        if (due) run();
    }
    // Stores what ran, not what was wanted, so a frame cut short lowers the next counts.
    history[historyIndex] = ran;
    historyIndex = (historyIndex + 1) % history.size();
}

} // namespace wrn::sim
