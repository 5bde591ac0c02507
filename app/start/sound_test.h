#pragma once

#include <cstdint>
#include <span>

namespace app {

// The sound test: plays each sound named after "--play-sound", one after the other, without the platform layer or
// a window, and ends with 0.
int runSoundTest(std::span<const char* const> arguments);

// How long the test waits after a sound of that many seconds: its length and a quarter second, in whole
// milliseconds; 0 (no wait) for a length that is 0 or less or not finite.
std::uint32_t soundTestSleepMs(double seconds);

} // namespace app
