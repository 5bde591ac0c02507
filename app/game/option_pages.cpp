/*
 * Keeps the option pages of the lot and the neighborhood in step and feeds mouse events to the
 * open audio or graphics page. A page's settings are copied to its twin before they are applied,
 * so both screens hold the same choices. The two methods that take events return true when the
 * event is used up and false when it may go on to others. Audio changes are applied on the spot,
 * while graphics changes wait for tickGraphicsOptions to collect them.
 */
#include "app/game/game.h"

#include "app/game/ui_point.h"
#include "app/imposter_baker/imposter_quality.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "sim/core/sim_globals.h"

namespace app {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;

} // namespace

bool Game::simInBackground() const { return lotUi && lotUi->gameOptions.flag("simInBackground", false); }

void Game::applyAudioPage(AudioOptionsPanel& page) {
    AudioOptionsPanel& other = &page == &lotUi->audioOptions ? hoodUi->audioOptions : lotUi->audioOptions;
    other.takeSettings(page);
    applyAudioOptions();
}

// The turn switch follows the page; the page's free-will change goes to the played lot's simulation.
void Game::applyGameOptions(GameOptionsPanel& page) {
    // The current value is the fallback, so a page that lacks this flag leaves the turn direction
    // as it is.
    rotateCameraZora1Mode = page.flag("rotateCameraZora1Mode", rotateCameraZora1Mode);
    GameOptionsPanel& other = &page == &lotUi->gameOptions ? hoodUi->gameOptions : lotUi->gameOptions;
    other.takeSettings(page);
    const std::optional<bool> freeWill = page.takeFreeWill();
    if (freeWill && lotLife) lotLife->globals()[wrn::sim::global::kFreeWill] = *freeWill ? 1 : 0;
    if (!lotShown) {
        const bool high = highImpostersWanted(lotServices->lotView(lotUi.get()));
        // The baker is restarted only when the wanted quality differs from the present one, so
        // other changes don't start the baking over.
        if (hoodShown && high != impostersHigh) startImposterBaker(high);
        return;
    }
    applyLotViewOptions();
    applyNeighborHouses();
}

// So that a dragged slider is heard at once, each move that changed a level is copied and applied.
bool Game::audioPageTakes(const Event& event) {
    if (!lotShown && !inNeighborhood()) return false;
    AudioOptionsPanel& page = lotShown ? lotUi->audioOptions : hoodUi->audioOptions;
    // A captured page keeps getting events even when it no longer counts as open, so a drag can
    // still end with its ButtonUp.
    if (!page.isOpen() && !page.captured()) return false;
    float x = event.x;
    float y = event.y;
    if (!scriptedEvent) platform.mousePosition(x, y);
    const wrn::ui::Point at = uiPoint(x, y, uiScale);
    switch (event.kind) {
    case EventKind::MouseMotion: {
        // Read before the move is passed on: a drag uses the motion up, while plain hovering
        // reaches others too.
        const bool captured = page.captured();
        page.mouseMove(at.x, at.y);
        if (page.takeChanged()) applyAudioPage(page);
        return captured;
    }
    case EventKind::ButtonUp:
        if (!page.captured()) return false;
        page.mouseUp(at.x, at.y);
        if (page.takeChanged()) applyAudioPage(page);
        return true;
    case EventKind::ButtonDown:
        if (event.button != wrn::platform::MouseButton::Left || !page.mouseDown(at.x, at.y)) return false;
        if (page.takeChanged()) applyAudioPage(page);
        return true;
    case EventKind::Wheel:
        // Just the sign counts: a wheel of 3 scrolls by 1 and one of -3 by -1.
        return event.wheel != 0 && page.wheel(at.x, at.y, event.wheel < 0 ? -1 : 1);
    default:
        return false;
    }
}

bool Game::graphicsPageTakes(const Event& event) {
    if (!lotShown && !inNeighborhood()) return false;
    GraphicsOptionsPanel& page = lotShown ? lotUi->graphicsOptions : hoodUi->graphicsOptions;
    if (page.page < 0 || page.menu.openPage != page.page) return false;
    float x = event.x;
    float y = event.y;
    if (!scriptedEvent) platform.mousePosition(x, y);
    const wrn::ui::Point at = uiPoint(x, y, uiScale);
    switch (event.kind) {
    case EventKind::MouseMotion:
        page.mouseMove(at.x, at.y);
        // The page follows the pointer but never claims motion, and the release below is passed on
        // in the same way.
        return false;
    case EventKind::ButtonUp:
        page.mouseUp(at.x, at.y);
        return false;
    case EventKind::ButtonDown:
        return event.button == wrn::platform::MouseButton::Left && page.mouseDown(at.x, at.y);
    case EventKind::Wheel:
        return event.wheel != 0 && page.wheel(at.x, at.y, event.wheel < 0 ? -1 : 1);
    default:
        return false;
    }
}

} // namespace app
