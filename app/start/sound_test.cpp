/*
 * Plays the requested sounds in turn on the calling thread: playName's result, taken as a length
 * in seconds, becomes the sleep that holds back the next sound.
 */
#include "app/start/sound_test.h"

#include "app/start/modes.h"
#include "audio/system/system.h"
#include "diag/log.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace app {

std::uint32_t soundTestSleepMs(double seconds) {
    // A length that isn't finite has no wait that could be computed.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    // A sound of 1.5 seconds gives floor(1.75 * 1000) = 1750.
    const double milliseconds = std::floor((seconds + 0.25) * 1000.0);
    constexpr double kLongest = std::numeric_limits<std::uint32_t>::max();
    // Converting a double beyond the integer's range is undefined, so long waits are capped first.
    return milliseconds >= kLongest ? std::numeric_limits<std::uint32_t>::max()
                                    : static_cast<std::uint32_t>(milliseconds);
}

int runSoundTest(std::span<const char* const> arguments) {
    wrn::audio::System audio;
    audio.addInstall(utf8Path(arguments[1]));
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        const std::uint32_t wait = soundTestSleepMs(audio.playName(arguments[i]));
        // Zero means no usable length, since even the shortest positive one waits 250 ms.
        if (wait == 0) {
            wrn::diag::write(wrn::diag::Level::warning, std::string("no sound named ") + arguments[i]);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    return 0;
}

} // namespace app
