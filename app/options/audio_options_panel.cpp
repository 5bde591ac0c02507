#include "app/options/audio_options_panel.h"

#include "content/install/installed_packs.h"

#include <optional>

namespace app {

void AudioOptionsPanel::readSettings(const std::filesystem::path& installFolder,
                                     const std::filesystem::path& saveFolder) {
    settings.saveFolder = saveFolder;
    settings.user = wrn::content::readUserProps(saveFolder);
    const std::optional<std::filesystem::path> global = wrn::content::newestDataFile(
        wrn::content::findProducts(installFolder), std::filesystem::path("Res") / "Config" / "globalProps.xml");
    settings.global = global ? wrn::content::readPropsFile(*global) : wrn::content::UserProps{};
    settings.values = readAudioValues(settings.user, settings.global);
}

int AudioOptionsPanel::number(const char* key, int fallback) const {
    return audioNumber(settings.user, settings.global, key, fallback);
}

bool AudioOptionsPanel::flag(const char* key, bool fallback) const {
    return audioFlag(settings.user, settings.global, key, fallback);
}

void AudioOptionsPanel::takeSettings(const AudioOptionsPanel& other) { settings = other.settings; }

} // namespace app
