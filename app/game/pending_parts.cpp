#include "app/game/game.h"

#include <stdexcept>

// Steps of the game whose parts come later: each gives its plain outcome, so a player who reaches one sees why
// nothing more happens.
namespace app {

std::future<Game::Built> Game::startNeighborhoodBuild(const std::filesystem::path&) {
    return std::async(std::launch::async, []() -> Built {
        throw std::runtime_error("showing a neighborhood isn't part of this version yet");
    });
}

void Game::askToLeave(std::optional<unsigned long>) {
    wrn::diag::write(wrn::diag::Level::info, "leaving a lot isn't part of this version yet");
}

void Game::openQuitBox(bool, bool) {
    wrn::diag::write(wrn::diag::Level::info, "the quit box isn't part of this version yet");
}

} // namespace app
