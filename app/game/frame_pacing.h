#pragma once

#include <cstdint>
#include <functional>

namespace app {

// The monotonic clock and the sleep that frame pacing uses: the platform's in the game, a scripted one in tests.
struct FrameClock {
    std::function<std::uint64_t()> ticksNs;
    std::function<void(std::uint32_t)> delayMs;
};

// How a frame limit is held on a screen of a refresh rate (Hz, 0 unknown): the refreshes each frame is shown for
// (0: the clock paces instead), the clock's frames per second (0: no clock pacing), and whether the renderer waits
// for the screen.
struct FramePlan {
    std::int32_t keepCount = 0;
    std::int32_t pacingRate = 0;
    bool waitForScreen = false;
    friend bool operator==(const FramePlan&, const FramePlan&) = default;
};

// -3 and -2 show a frame for three or two refreshes, 0 for one, any other negative limit is unlimited, and a
// positive one is frames per second, held by the screen when it divides the refresh rate within 2 %.
FramePlan framePlan(std::int32_t frameLimit, double refreshRate);

// Waits until `deadline` (monotonic ns, 0: none): a sleep that ends a millisecond early when more than 2 ms
// remain, then a spin on the clock. Answers the next frame's deadline at `pacingRate` frames per second (above 0),
// counted from now when the frame came late.
std::uint64_t waitForDeadline(const FrameClock& clock, std::uint64_t deadline, std::int32_t pacingRate);

} // namespace app
