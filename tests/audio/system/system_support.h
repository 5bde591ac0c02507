#pragma once

#include "audio/bank/sound_names.h"
#include "audio/system/system.h"
#include "audio/system/system_impl.h"

#include "support/raw_package.h"
#include "support/sound_install.h"
#include "support/synthetic_install.h"
#include "support/wait_until.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Systems on a fake clock that each sleep advances (the sound installs are in support/sound_install.h).
namespace wrn::test {

// Whether the decoder thread has decoded every sample the system asked of it.
inline bool decoderCaughtUp(audio::System& system) {
    audio::System::Impl& impl = system.impl();
    std::lock_guard lock(impl.decoderMutex);
    return impl.results.size() >= impl.asked.size();
}

struct FakeTime {
    double now = 0;
    audio::System* decoding = nullptr; // when set, a sleep first waits for its decoder to catch up
    audio::System::Clock clock() {
        return [this] { return now; };
    }
    audio::System::Sleep sleep() {
        // The fake time moves on only once the decoder thread has caught up, however slow the machine is.
        return [this](double milliseconds) {
            if (decoding) waitUntil([&] { return decoderCaughtUp(*decoding); }, std::chrono::milliseconds(1));
            now += milliseconds;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
};

// Indexes the install and takes the first update that makes the system ready.
inline void makeReady(audio::System& system, const std::filesystem::path& install) {
    system.addInstall(install);
    waitUntil([&] {
        system.update();
        return system.ready();
    });
}

// Updates until the instance's sample is cached, or gives up after a minute.
inline bool waitCached(audio::System& system, audio::SampleKey key) {
    return waitUntil([&] {
        system.update();
        return system.impl().cache.contains(key);
    });
}

} // namespace wrn::test
