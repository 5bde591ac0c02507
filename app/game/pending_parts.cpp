#include "app/game/game.h"

#include <stdexcept>

// The neighborhood's build comes with the neighborhood's screen: until then every build ends in this plain
// outcome, which the loop logs, so a player who opens a neighborhood sees why nothing more happens.
namespace app {

std::future<Game::Built> Game::startNeighborhoodBuild(const std::filesystem::path&) {
    return std::async(std::launch::async, []() -> Built {
        throw std::runtime_error("showing a neighborhood isn't part of this version yet");
    });
}

} // namespace app
