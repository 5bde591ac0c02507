#include "app/options/option_values.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace app {
namespace {

constexpr const char* kVolumeKeys[4] = {"VOXVolume", "FXVolume", "MusicVolume", "AmbienceVolume"};
constexpr const char* kEnabledKeys[4] = {"SoundMasterGroupVoxEnabled", "SoundMasterGroupFXEnabled",
                                         "SoundMasterGroupMusicEnabled", "SoundMasterGroupAmbienceEnabled"};
constexpr int kFullVolume = 100;

const std::string* textOf(const wrn::content::UserProps& props, const char* key) {
    const auto found = props.values.find(key);
    return found == props.values.end() ? nullptr : &found->second;
}

float qualityLevel(int quality) {
    if (quality <= 1) return 0.0f;
    return quality == 2 ? 0.5f : 1.0f;
}

int speakerMode(const wrn::content::UserProps& user) {
    const std::string* text = textOf(user, "SoundOutputMode");
    if (!text) return 0;
    if (*text == "4.0") return 1;
    if (*text == "5.1") return 2;
    return 0;
}

} // namespace

std::optional<int> wholeNumber(std::string_view text) {
    if (text.starts_with('+')) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int audioNumber(const wrn::content::UserProps& user, const wrn::content::UserProps& global, const char* key,
                int fallback) {
    for (const wrn::content::UserProps* source : {&user, &global})
        if (const std::string* text = textOf(*source, key)) return wholeNumber(*text).value_or(0);
    return fallback;
}

bool audioFlag(const wrn::content::UserProps& user, const wrn::content::UserProps& global, const char* key,
               bool fallback) {
    if (const std::optional<bool> found = user.flag(key)) return *found;
    return global.flag(key).value_or(fallback);
}

AudioValues readAudioValues(const wrn::content::UserProps& user, const wrn::content::UserProps& global) {
    AudioValues values;
    for (std::size_t row = 0; row < 4; ++row) {
        const int volume = std::clamp(audioNumber(user, global, kVolumeKeys[row], kFullVolume), 0, kFullVolume);
        values.levels[row] = static_cast<float>(volume) / static_cast<float>(kFullVolume);
        values.muted[row] = !audioFlag(user, global, kEnabledKeys[row], true);
    }
    // Qualities above 3 count as 3, so the fallback stops there too rather than overflowing.
    const int performance = std::min(audioNumber(user, global, "AudioPerformance", 1), 2);
    values.levels[4] = qualityLevel(std::min(audioNumber(user, global, "optionSoundQuality", performance + 1), 3));
    values.speakerMode = speakerMode(user);
    return values;
}

} // namespace app
