/*
 * Brings the UI into line with the window's current size: the scale first, then the panels laid
 * out from it, and the menu and backdrop last.
 */
#include "app/game/game.h"

#include "app/game/ui_scale.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"

namespace app {

void Game::takeWindowSize(bool force) {
    int width = 0;
    int height = 0;
    platform.firstWindowSize(width, height);
    // Without a usable size the last good layout stays.
    if (width < 1 || height < 1) return;
    // A changed uiScalePercent goes unnoticed by this test, so such a change needs `force`.
    if (!force && width == windowWidth && height == windowHeight) return;
    windowWidth = width;
    windowHeight = height;
    const UiScale scale = uiScaleFor(uiScalePercent, width, height);
    uiScale = scale.factor;
    uiWidth = scale.width;
    uiHeight = scale.height;
    screen.screenSize = {uiWidth, uiHeight};
    if (lotUi) lotUi->setSize(uiWidth, uiHeight);
    if (hoodUi) hoodUi->setSize(uiWidth, uiHeight);
    const auto resized = [&](GraphicsOptionsPanel& page) {
        // The options page gets the size in window pixels, unlike the panels above, which get UI
        // units.
        page.setWindowSize(width, height);
        page.centreBox();
    };
    if (lotUi) resized(lotUi->graphicsOptions);
    if (hoodUi) resized(hoodUi->graphicsOptions);
    centreMenu();
    seams.fitBackdrop();
}

} // namespace app
