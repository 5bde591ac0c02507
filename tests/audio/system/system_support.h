#pragma once

#include "audio/bank/sound_names.h"
#include "audio/system/system.h"
#include "audio/system/system_impl.h"

#include "support/raw_package.h"
#include "support/sound_install.h"
#include "support/synthetic_install.h"
#include "support/xa_encoder.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Sound installs of tracks with one XA sample each, and systems on a fake clock that each sleep advances.
namespace wrn::test {

struct SoundTrack {
    std::string name;
    std::vector<std::uint8_t> sample;                            // its stored bytes
    std::vector<std::pair<std::string, std::string>> settings{}; // the track's settings, none when empty
};

// A cosine of the amplitude, long enough for the seconds at the rate.
inline std::vector<std::int16_t> cosine(double seconds, std::uint32_t rate, double amplitude) {
    std::vector<std::int16_t> values(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int16_t>(std::lround(amplitude * std::cos(i * 0.05)));
    return values;
}

inline std::vector<std::uint8_t> xaSample(double seconds, std::uint32_t rate) {
    XaFields fields;
    fields.rate = rate;
    return encodeXa(cosine(seconds, rate, 8000), fields);
}

// Writes one package of the tracks, sample keys 0xFF000100 and up, into the base game's pack.
inline void addTracks(SyntheticInstall& install, const std::vector<SoundTrack>& tracks) {
    RawPackageBuilder package = soundPackage();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::uint64_t sample = 0xFF000100 + i;
        package.add(soundEntry(kSoundSampleType, sample, tracks[i].sample));
        const audio::SoundKey key = audio::soundKey(tracks[i].name);
        package.add(soundEntry(kSoundHitListType, key, hitListBytes({sample})));
        if (!tracks[i].settings.empty())
            package.add(soundEntry(kSoundTrackSettingsType, key, soundSetBytes(tracks[i].settings)));
    }
    writeSoundPackage(install, "The Zora 2", "Tracks.package", package);
}

struct FakeTime {
    double now = 0;
    audio::System::Clock clock() {
        return [this] { return now; };
    }
    audio::System::Sleep sleep() {
        // A real millisecond too, so the decoder thread keeps up with the fake time.
        return [this](double milliseconds) {
            now += milliseconds;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
};

// Indexes the install and takes the first update that makes the system ready.
inline void makeReady(audio::System& system, const std::filesystem::path& install) {
    system.addInstall(install);
    for (int i = 0; i < 2000 && !system.ready(); ++i) {
        system.update();
        if (!system.ready()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Updates until the instance's sample is cached, or gives up after a few seconds.
inline bool waitCached(audio::System& system, audio::SampleKey key) {
    for (int i = 0; i < 1000; ++i) {
        system.update();
        if (system.impl().cache.contains(key)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace wrn::test
