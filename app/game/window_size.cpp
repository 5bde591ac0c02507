#include "app/game/game.h"

#include "app/game/ui_scale.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"

namespace app {

void Game::takeWindowSize(bool force) {
    int width = 0;
    int height = 0;
    platform.firstWindowSize(width, height);
    if (width < 1 || height < 1) return;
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
    // Both graphics options panels take the new size once they are part of the game.
    centreMenu();
    seams.fitBackdrop();
}

} // namespace app
