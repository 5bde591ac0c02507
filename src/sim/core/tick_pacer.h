#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace wrn::sim {

// The lot's speed as simulator global 16 holds it; any other stored value plays at normal speed.
enum class Speed : std::int16_t { normal = 2, high = 3, ultra = 4 };

// 3 and 4 as stored, anything else normal.
Speed speedOf(std::int16_t stored);
// Game milliseconds per real millisecond: 21 for ultra, 3 for high, 1 otherwise.
float rateOf(Speed speed);

// How many ticks each drawn frame runs, so that game time follows real time times the rate, the ticks per frame
// stay smooth over the last ten frames, and a slow machine drops game time instead of owing it for ever.
struct TickPacer {
    static constexpr std::int64_t kTickMs = 42;          // one tick pays this much of the backlog
    static constexpr std::int64_t kMostTicks = 125;      // a frame's passes
    static constexpr std::int64_t kMostBacklogMs = 5250; // 125 ticks, kept when a frame hits the cap or at ultra
    static constexpr double kMostWorkMs = 250;           // no tick starts once the frame's ticking took longer
    static constexpr std::int64_t kMostRealStepMs = 200; // of one clock reading; the rest is dropped
    static constexpr double kMostGameStepMs = 200;

    using Tick = std::function<void()>;
    using Clock = std::function<std::int64_t()>; // whole milliseconds
    using WorkMs = std::function<double()>;      // this frame's ticking so far

    // Clears the backlog (the next frame owes one tick) and scales the history to the new rate.
    void setSpeed(float newRate);
    // Runs this frame's ticks; the callbacks are called synchronously and none is kept.
    void frame(bool ultra, const Tick& tick, const Clock& clock, const WorkMs& workMs);
    // The ticks a frame wants for the backlog it saw, before the caps.
    std::int64_t wantedTicks(std::int64_t seen) const;

    float rate = 1;               // game ms per real ms: 1, 3 or 21
    std::int64_t lastClockMs = 0; // at the previous reading
    std::int64_t carryMs = 0;     // real time carried between readings; real time past a step's cap is dropped
    float fraction = 0;           // of a game millisecond not yet in gameMs
    std::int64_t gameMs = 0;      // since the pacer started
    std::int64_t backlogMs = 0;   // what ticks still owe; may be negative
    std::int64_t lastGameMs = 0;  // gameMs when the backlog was last brought up to date; 0 not started
    std::array<std::int64_t, 10> history{}; // ticks run in each of the last 10 frames
    std::uint64_t historyIndex = 0;         // the slot the next frame writes

private:
    void bringBacklogUpToDate();
    void readClock(const Clock& clock);
};

} // namespace wrn::sim
