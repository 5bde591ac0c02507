#pragma once

#include <chrono>
#include <thread>

namespace wrn::test {

// How long a test waits for what another thread or process does: long enough for a loaded two-core machine running
// the sanitizers, while a wait still ends as soon as the thing happens.
inline constexpr std::chrono::seconds kEventBound{60};

// Calls `done` every `pause` until it answers true or the bound has passed; whether it answered true.
template <typename Done> bool waitUntil(Done done, std::chrono::milliseconds pause = std::chrono::milliseconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + kEventBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace wrn::test
