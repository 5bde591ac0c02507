#include "app/game/game.h"
#include "app/lot_ui/lot_ui.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// At most one request a frame, so a page of missing pictures spreads its drawing over frames. A request answered
// with none is still handed back: the lot screens keep that there is none and stop asking.
void Game::drawLotUiPicture() {
    std::optional<LotUi::PictureToDraw> request = lotUi->pictureToDraw();
    if (!request) return;
    std::optional<wrn::tga::Pixels> picture;
    if (request->guid != 0) {
        picture = seams.drawObjectPicture(request->guid);
    } else {
        // The part to recolour goes in front of the request's other pairs.
        std::vector<std::pair<std::string, std::string>> pairs{{request->material, request->subset}};
        pairs.insert(pairs.end(), request->overrides.begin(), request->overrides.end());
        picture = seams.drawColourPicture(request->model, pairs);
    }
    lotUi->setDrawnPicture(std::move(*request), std::move(picture));
}

} // namespace app
