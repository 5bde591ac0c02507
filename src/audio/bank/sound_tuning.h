#pragma once

#include "formats/code/propset.h"

#include <array>
#include <cstdint>

// The game's own sound tuning: the settings of each track, read from its track-settings property set, and the
// global tuning, read from four property sets of the sound packages. Missing keys keep the defaults below,
// numbers out of range are clamped, non-numbers are ignored; nothing here fails.
namespace wrn::audio {

struct TrackSettings {
    bool loops = false;
    bool positional = false;    // distance and direction gains between the two distances
    float minDistance = 2.0f;   // 0..1000000
    float maxDistance = 64.0f;  // 0..1000000
    float priority = 100.0f;    // 0..1000000000; ranks sounds when the playing limits are reached
    float volume = 1.0f;        // 0..16
    std::uint32_t fadeTime = 0; // milliseconds
    std::uint32_t chance = 0;   // percentage of starts that play; 0 plays always
    std::uint32_t mode = 0;     // 2: not while the same object already plays the track
    float rolloffScale = 1.0f;  // 0..1000000, never 0
    bool keep = false;          // distance doesn't end the sound

    friend bool operator==(const TrackSettings&, const TrackSettings&) = default;
};

inline constexpr int kPerformanceLevels = 3;
inline constexpr int kSoundGroups = 9;
inline constexpr int kGameSpeeds = 5;

// Every group's limits at every performance level: none.
inline constexpr std::array<std::array<int, kPerformanceLevels>, kSoundGroups> kNoGroupLimits = [] {
    std::array<std::array<int, kPerformanceLevels>, kSoundGroups> limits{};
    for (auto& group : limits)
        group.fill(-1);
    return limits;
}();

struct Tuning {
    // Playing limits; below 1 means none.
    std::array<int, kPerformanceLevels> maxPlaying{-1, -1, -1};
    std::array<std::array<int, kPerformanceLevels>, kSoundGroups> maxPlayingByGroup = kNoGroupLimits;
    std::array<float, kGameSpeeds> simSpeedPitch{1, 1, 1, 1, 1};  // 0..8
    std::array<float, kGameSpeeds> simSpeedVolume{1, 1, 1, 1, 1}; // 0..8
    float secondaryListenerInfluence = 0.0f;                      // 0..1
    float rolloffAspectRatio = 1.0f;                              // 0..1000000
    float listenerAttenuationPositionsScalar = 0.0f;              // -1000..1000
    float rolloff = 1.8f;                                         // 0..1000000
    float listenerMinHeight = 2.0f;                               // -1000..1000
    float listenerToCameraOffset = 0.0f;                          // -1000..1000
    float sfxDippingVolume = 0.5f;                                // 0..1
    float voxDippingVolume = 0.5f;                                // 0..1
    float musicDippingVolume = 0.1f;                              // 0..1
    double dippingStartTime = 500;                                // milliseconds, 0..60000
    double dippingStopTime = 5000;                                // milliseconds, 0..60000
    float defaultMusicVolume = 0.7f;                              // 0..1
    float musicVolumeScalar2d = 0.75f;                            // 0..1, music categories only
    float musicPriority = 128.0f;                                 // 0..1000000
    float musicMinDistance = 5.0f;                                // 0..1000000
    float musicMaxDistance = 64.0f;                               // 0..1000000
    std::uint32_t trackFadeOutTime = 3000;                        // milliseconds, 0..60000

    friend bool operator==(const Tuning&, const Tuning&) = default;
};

// The keys (instance-high above instance) of the four tuning property sets, in the order they are applied.
inline constexpr std::uint64_t kManagerTuningKey = 0x067B4265FF11CE39;
inline constexpr std::uint64_t kListenerTuningKey = 0x104F8C8AFFD94C49;
inline constexpr std::uint64_t kDippingTuningKey = 0xB90ECD35FF500B7C;
inline constexpr std::uint64_t kMusicTuningKey = 0x8FAD1E74FFFA7BF6;

// The defaults with what the map's "0x…" keys set.
TrackSettings trackSettings(const propset::Map& values);

// Each overwrites the fields its keys give and leaves the rest.
void readManagerTuning(const propset::Map& values, Tuning& tuning);
void readListenerTuning(const propset::Map& values, Tuning& tuning);
void readDippingTuning(const propset::Map& values, Tuning& tuning);
void readMusicTuning(const propset::Map& values, Tuning& tuning);

} // namespace wrn::audio
