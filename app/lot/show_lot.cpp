#include "app/game/game.h"

#include "diag/log.h"

#include <stdexcept>

namespace app {

// The built lot isn't shown by this version: it is dropped, and a picture run, whose picture waits for the lot,
// ends with the reason instead of waiting for ever.
void Game::showLot(LotBuilt) {
    const char* text = "showing a lot isn't part of this version yet";
    wrn::diag::write(wrn::diag::Level::error, text);
    if (!options.picturePath.empty()) throw std::runtime_error(text);
}

} // namespace app
