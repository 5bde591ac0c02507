#pragma once

#include "game_fixture.h"

#include "app/camera/orbit.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/lot/lot_reader.h"
#include "support/live_lot_fixture.h"

#include <array>
#include <memory>

namespace app::gametest {

// Hands the fixture's live lot to the game as the shown and played lot, with the fixture's scene and the lot's own
// record. The live lot's assets stay the fixture's, so the game must be freed before the fixture.
inline LotLife* playLiveLot(Game& game, wrn::test::LiveLotFixture& lot) {
    LotLife* life = lot.life.get();
    GameTestAccess::lotScene(game) = lot.scene;
    GameTestAccess::lotRecord(game) =
        std::make_shared<wrn::content::Lot>(wrn::content::loadLot(lot.sample().lotPackage()));
    GameTestAccess::putLotLife(game, std::move(lot.life));
    GameTestAccess::lotShown(game) = true;
    GameTestAccess::lotPlayed(game) = true;
    return life;
}

// The lot screens loaded (the first load only starts loading) for a lot with a family.
inline LotUi& loadLotScreens(Game& game) {
    LotUi& screens = *GameTestAccess::lotUi(game);
    screens.load();
    screens.load();
    screens.hasFamily = true;
    return screens;
}

// The menu hidden and the orbit looking down at the played lot's middle tile, near enough to pick its objects.
inline void lookAtLotMiddle(Game& game, const LotLife& life) {
    GameTestAccess::screen(game).setVisible(GameTestAccess::menuWindow(game), false);
    Orbit& orbit = GameTestAccess::orbit(game);
    const std::array<float, 3> middle = life.scenePointAt(8, 8, 1, GameTestAccess::lotScene(game));
    orbit.focus = {middle[0], middle[1], middle[2]};
    orbit.distance = 30;
    orbit.pitch = 0.9f;
}

} // namespace app::gametest
