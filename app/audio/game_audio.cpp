#include "app/game/game.h"

namespace app {

void Game::ensureAudio() {
    if (sound || options.noAudio) return;
    if (platform.makeSound) {
        sound = platform.makeSound();
    } else {
        audio = std::make_unique<wrn::audio::System>();
        sound = systemSoundPort(*audio);
    }
    sound->addInstall(install);
    sound->setMusicFolder(options.saveFolder / "Music");
    sound->setMuted(options.mute);
}

std::optional<std::uint32_t> Game::playUiSound(std::string_view name) {
    if (!sound) return std::nullopt;
    return sound->playUi(name);
}

std::optional<std::uint32_t> Game::playUiSoundId(std::uint32_t id) {
    if (!sound) return std::nullopt;
    return sound->playUiId(id);
}

} // namespace app
