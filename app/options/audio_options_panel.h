#pragma once

#include "app/options/option_values.h"
#include "audio/system/system.h"
#include "content/settings/user_props.h"

#include <filesystem>

namespace app {

// The Audio page of the options menu: the sound levels, mutes, sound quality and speaker mode, read from the save
// folder's option file and the install's global options. The lot screens and the neighborhood screen each own
// one; the game copies one's settings into the other and applies them to the sound system.
class AudioOptionsPanel {
public:
    // What `takeSettings` copies.
    struct Settings {
        std::filesystem::path saveFolder;
        wrn::content::UserProps user;
        wrn::content::UserProps global; // the newest installed "Res/Config/globalProps.xml"
        AudioValues values;
    };

    void readSettings(const std::filesystem::path& installFolder, const std::filesystem::path& saveFolder);
    int number(const char* key, int fallback) const;
    bool flag(const char* key, bool fallback) const;
    void takeSettings(const AudioOptionsPanel& other);
    // The owner's sound system for the stations and songs; null without sound.
    void setAudio(wrn::audio::System* system) { audio = system; }
    wrn::audio::System* audioSystem() const { return audio; }

    // The four volumes in page order, the performance value (the quality level) and the four mutes.
    const std::array<float, 5>& levels() const { return settings.values.levels; }
    float performance() const { return settings.values.levels[4]; }
    const std::array<bool, 4>& muted() const { return settings.values.muted; }

    Settings settings;

private:
    wrn::audio::System* audio = nullptr;
};

} // namespace app
