/*
 * Routes a click on a window to whatever owns it. Message boxes get the first chance, then the
 * click goes to the menu or to the neighborhood's screen, whose answer neighborhoodAction carries
 * out.
 */
#include "app/game/game.h"

#include "app/dialogs/game_dialogs.h"

#include "diag/log.h"

#include <fmt/format.h>

namespace app {
namespace {

// What the neighborhood's screen asks for when one of its windows is clicked.
enum NeighborhoodAction {
    kShowChooser = 1,
    kEnterLot = 2,
    kQuit = 3,
    kGameOptions = 4,
    kGraphicsOptions = 5,
    kAudioOptions = 6,
    kNight = 7,
};

} // namespace

// The for-sale message, the object-error box and the quit box answer the clicks on their own buttons first.
void Game::windowClicked(std::int32_t window) {
    if (forSaleBox.ownsButton(screen, window)) {
        forSaleBox.close(screen);
        forSaleWindow = -1;
        return;
    }
    if (gameDialogs->objectErrorButton(window)) return gameDialogs->answerObjectError(screen.id(window));
    if (quitBoxClicked(window)) return;
    const std::uint32_t id = screen.id(window);
    wrn::diag::write(wrn::diag::Level::info, fmt::format("clicked 0x{:08x}", id));
    // A visible menu takes the click even inside a neighborhood, so nothing behind it reacts.
    if (!inNeighborhood() || screen.visible(menuWindow)) return seams.menuClicked(window, id);
    neighborhoodAction(seams.neighborhoodClicked(window));
}

// The number comes from seams.neighborhoodClicked and must agree with NeighborhoodAction; any
// other value does nothing.
void Game::neighborhoodAction(int action) {
    switch (action) {
    case kShowChooser:
        if (!lotBuild.valid()) seams.showChooser();
        return;
    case kEnterLot:
        // The request is dropped, not queued, while a lot is being built or loaded or the
        // neighborhood is being refreshed; the player has to click again.
        if (lotBuild.valid() || loading(lotSimulation) || hoodRefresh.valid()) return;
        {
            const std::uint32_t lot = seams.lotToEnter();
            seams.hideCard();
            seams.enterLot(lot);
        }
        return;
    case kQuit:
        seams.openQuitBox(false, false);
        return;
    case kGameOptions:
        seams.gameOptionsAccepted();
        return;
    case kGraphicsOptions:
        seams.graphicsOptionsAccepted();
        return;
    case kAudioOptions:
        seams.audioOptionsAccepted();
        return;
    case kNight:
        seams.toggleNight();
        return;
    default:
        return;
    }
}

} // namespace app
