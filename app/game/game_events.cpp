#include "app/game/game.h"

namespace app {

void Game::handleEvent(const wrn::platform::Event& event) {
    if (event.kind == wrn::platform::EventKind::Quit) {
        wrn::diag::write(wrn::diag::Level::step, "window closed");
        running = false;
    }
}

} // namespace app
