/*
 * Carries out what the options ask for at the start: opens or previews a neighborhood, places the
 * mouse, and writes the main menu's picture if no neighborhood build is under way. With a build
 * running, the picture is left to takePicture.
 */
#include "app/game/game.h"

#include "app/game/ui_point.h"

#include <stdexcept>

namespace app {

void Game::startFromOptions() {
    if (options.playNeighborhood >= 0 && static_cast<std::size_t>(options.playNeighborhood) < neighborhoods.size()) {
        chosenNeighborhood = options.playNeighborhood;
        openNeighborhood();
    }
    if (options.previewNeighborhood >= 0 &&
        static_cast<std::size_t>(options.previewNeighborhood) < neighborhoods.size()) {
        chosenNeighborhood = options.previewNeighborhood;
        showPreview();
    }
    // The hover is dated 0 and the sprites are then drawn for second 10, so the mouse counts as
    // having rested there for ten seconds.
    const bool hover = options.hoverPoint.x >= 0;
    if (hover) {
        const wrn::ui::Point at = uiPoint(options.hoverPoint.x, options.hoverPoint.y, uiScale);
        screen.mouse(at.x, at.y, false, 0);
    }
    if (options.picturePath.empty() || hoodBuild.valid()) return;
    // Nothing was opened: the picture is the main menu's, and the loop won't run.
    showSprites(hover ? 10.0 : 0.0, false);
    if (!renderer.drawToFile(menuCamera(), static_cast<unsigned>(windowWidth), static_cast<unsigned>(windowHeight),
                             options.picturePath))
        throw std::runtime_error("couldn't save the picture");
    wrn::diag::write(wrn::diag::Level::info, "wrote " + wrn::diag::utf8(options.picturePath));
}

} // namespace app
