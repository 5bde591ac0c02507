/*
 * Handles clicks on the main menu and its preview. While the preview is visible it takes
 * precedence and the menu's own buttons are ignored. A first tile click is only noted in
 * firstClick, for showPendingPreview() to turn into a preview; a second one in time opens the
 * neighborhood, or asks to leave first when a lot is being played.
 */
#include "app/game/game.h"
#include "app/menu/main_menu.h"
#include "app/widgets/description_box.h"

namespace app {
namespace {

constexpr std::uint32_t kTileButton = 162;
constexpr std::uint32_t kBackToGame = 163;
constexpr std::uint32_t kQuitFromGame = 164;
constexpr std::uint32_t kQuitButton = 165;
constexpr std::uint32_t kOpenPreviewed = 178;
constexpr std::uint32_t kClosePreview = 179;

} // namespace

void Game::menuClicked(std::int32_t window, std::uint32_t id) {
    if (screen.visible(previewWindow)) {
        if (id != kOpenPreviewed && id != kClosePreview) return;
        // What the player typed into the description is kept in memory only.
        if (chosenNeighborhood >= 0 && static_cast<std::size_t>(chosenNeighborhood) < neighborhoods.size()) {
            const std::string& typed = previewDescription->text;
            // An empty box keeps the old description.
            if (!typed.empty()) neighborhoods[static_cast<std::size_t>(chosenNeighborhood)].description = typed;
            previewDescription->unfocus(screen);
        }
        if (id == kClosePreview) {
            screen.setVisible(previewWindow, false);
            screen.modal = -1;
        } else if (lotPlayed) {
            // Hidden separately, because closeChooser() hides the menu window but not the preview.
            screen.setVisible(previewWindow, false);
            screen.modal = -1;
            closeChooser();
            seams.askToLeave(static_cast<unsigned long>(chosenNeighborhood));
        } else {
            openNeighborhood();
        }
        return;
    }

    // Back and quit-from-game act only while the menu lies over a shown neighborhood or lot.
    const bool overGame = (hoodShown || lotShown) && screen.visible(menuWindow);
    switch (id) {
    case kTileButton:
        for (std::size_t i = 0; i < tileWindows.size(); ++i) {
            if (!screen.inside(window, tileWindows[i])) continue;
            const auto h = static_cast<std::int32_t>(static_cast<std::size_t>(page) * 3 + i);
            const std::uint64_t now = platform.ticksNs();
            if (firstClick.waiting && firstClick.neighborhood == h && now - firstClick.at <= kDoubleClickNs) {
                firstClick = {};
                if (lotPlayed) {
                    closeChooser();
                    seams.askToLeave(static_cast<unsigned long>(h));
                } else {
                    chosenNeighborhood = h;
                    openNeighborhood();
                }
            } else {
                // Also reached by a late click or one on another tile: with neighborhood 4
                // waiting, a click on 5 replaces it, and 4 gets no preview.
                firstClick = {h, true, now};
            }
            return;
        }
        return;
    case kBackToGame:
        if (overGame) closeChooser();
        return;
    case kQuitFromGame:
        if (!overGame) return;
        closeChooser();
        seams.openQuitBox(false, false);
        return;
    case kQuitButton:
        seams.openQuitBox(false, false);
        return;
    case kPreviousPage:
        if (page <= 0) return;
        --page;
        showPage();
        return;
    case kNextPage:
        // Pages count from 0, so with 3 pages the last is 2.
        if (page + 1 >= pageCount) return;
        ++page;
        showPage();
        return;
    default:
        return;
    }
}

} // namespace app
