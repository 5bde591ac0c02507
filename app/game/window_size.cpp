#include "app/game/game.h"

#include "app/game/ui_scale.h"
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
    // The lot's screen and both graphics options panels take the new size once they are part of the game.
    if (hoodUi) hoodUi->setSize(uiWidth, uiHeight);
    centreMenu();
    seams.fitBackdrop();
}

} // namespace app
