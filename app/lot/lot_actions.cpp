/*
 * Turns the lot's keys and button numbers into effects. A key becomes an action number, with 0 for
 * none; the dispatcher handles saving, leaving and view changes itself and passes 4 to 29 on only
 * while a lot is live. Those go mostly through a table of replaceable functions, which starts with
 * placeholder answers and is then pointed at the live lot, the options pages and the buy hand. The
 * starting table must be in place before the wiring, which keeps two of its entries to call later.
 */
#include "app/lot/lot_actions.h"

#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "diag/log.h"

#include <memory>
#include <utility>

namespace app {
namespace {

using wrn::platform::Event;
using wrn::platform::Key;

// Says once, on its first call, that the part isn't here: the lot's buttons and keys may ask for it often.
std::function<void()> saysOnce(const char* what) {
    // The flag is shared, so copies of the function still log only once between them. `what` is
    // kept as a bare pointer and must outlive the function, as a literal does; it ends in the
    // verb, giving "leaving a lot isn't part of this version yet".
    return [what, said = std::make_shared<bool>(false)] {
        if (std::exchange(*said, true)) return;
        wrn::diag::write(wrn::diag::Level::info, std::string(what) + " part of this version yet");
    };
}

// The pause and speed actions, 4 to 10 and 14 and 15; false for any other.
bool paceLot(int action, LotActionServices& lot, std::array<bool, 2>& remembered) {
    switch (action) {
    case 4:
        lot.setPaused(!lot.paused());
        return true;
    case 5:
        lot.setPaused(false);
        return true;
    case 6:
    case 7:
    case 8:
        // Actions 6, 7 and 8 become speeds 2, 3 and 4.
        lot.setSpeed(static_cast<wrn::sim::Speed>(action - 4));
        return true;
    case 9:
    case 14:
        // The state is noted before pausing, and each pair of actions has its own slot. With 9
        // then 14 on a running lot, the slots hold false and true, so 15 leaves it paused and 10
        // sets it running again.
        remembered[action == 9 ? 0 : 1] = lot.paused();
        lot.setPaused(true);
        return true;
    case 10:
    case 15:
        lot.setPaused(remembered[action == 10 ? 0 : 1]);
        return true;
    default:
        return false;
    }
}

} // namespace

// Gives the entries something to call, since calling an empty std::function throws. `live` answers
// false, which makes lotAction drop actions 4 to 29 until the table is wired.
LotActionServices laterLotActionServices() {
    LotActionServices s;
    s.live = [] { return false; };
    s.paused = [] { return false; };
    s.setPaused = [](bool) {};
    s.setSpeed = [](wrn::sim::Speed) {};
    s.selected = [] { return std::int16_t{0}; };
    s.select = [](std::int16_t) {};
    s.neighborObject = [](std::int16_t) { return std::optional<std::uint16_t>{}; };
    s.zora = [](std::int16_t) -> const wrn::sim::SimObject* { return nullptr; };
    s.rooms = []() -> const wrn::sim::RoomMap* { return nullptr; };

    s.leaveLot = saysOnce("leaving a lot isn't");
    s.saveLotShown = [say = saysOnce("saving a lot isn't")](const LotActionServices::SaveDone&) { say(); };
    // Without the buy hand nothing but the lot's own life changes it.
    s.handChanged = [] { return false; };
    s.applyGameOptions = saysOnce("the lot-view options acting on a shown lot aren't");
    s.applyGraphicsOptions = saysOnce("the graphics options page on a lot isn't");
    s.applyAudioOptions = saysOnce("the audio options page on a lot isn't");
    s.closeNotification = saysOnce("notifications aren't");
    s.sellHeld = saysOnce("selling the held object isn't");
    s.cancelPurchase = saysOnce("giving back a bought object isn't");
    s.pickBuyTool = [say = saysOnce("the buy tools aren't")](int) { say(); };
    s.toggleDayNight = saysOnce("day and night on a lot aren't");
    s.toggleLotCamera = [say = saysOnce("the lot cameras aren't")](int) { say(); };
    s.undoHand = [say = saysOnce("undoing and redoing aren't")](bool) { say(); };
    return s;
}

int lotKeyAction(const Event& event) {
    // Tested by position, ahead of the layout's key, so pausing stays on the same key where a
    // layout puts another character there.
    if (event.physicalKey == Key::Grave) return 4;
    switch (event.key) {
    case Key::P:
    case Key::Keypad0:
    case Key::Pause:
        return 4;
    case Key::Q:
        return 2;
    case Key::Digit1:
    case Key::Keypad1:
        return 6;
    case Key::Digit2:
    case Key::Keypad2:
        return 7;
    case Key::Digit3:
    case Key::Keypad3:
        return 8;
    default:
        return 0;
    }
}

int Game::lotKey(const Event& event) {
    if (const int action = lotKeyAction(event); action != 0) return action;
    switch (event.key) {
    case Key::F1:
        return static_cast<int>(lotUi->modeKey(LotUi::live));
    case Key::F2:
        return static_cast<int>(lotUi->modeKey(LotUi::buy));
    case Key::F3:
        return static_cast<int>(lotUi->modeKey(LotUi::build));
    case Key::F5: {
        // Noted before the mode changes. From live, F5 opens the options and reports leaveLive;
        // from the options it returns to live and reports backToLive; from buy or build it opens
        // the options and reports 0.
        const bool wasLive = lotUi->mode == LotUi::live;
        lotUi->setMode(lotUi->mode == LotUi::options ? LotUi::live : LotUi::options);
        if (wasLive) return static_cast<int>(LotUi::Action::leaveLive);
        return lotUi->mode == LotUi::live ? static_cast<int>(LotUi::Action::backToLive) : 0;
    }
    default:
        return 0;
    }
}

void Game::lotAction(int action) {
    switch (action) {
    case 1:
        return leaveLotAsked();
    case 2:
        return seams.openQuitBox(lotChanged(), false);
    case 3:
        return saveLotAsked();
    case 30:
    case 31: {
        const std::int32_t before = lotView.storey;
        lotView.changeLevel(action == 30 ? 1 : -1, orbit);
        // A request that leaves the storey as it was doesn't interrupt the tracking.
        if (lotView.storey != before) stopTracking();
        return;
    }
    case 32:
        return lotView.setWallMode(lotUi->pickedWallMode);
    case 33:
        lotCeilings = !lotCeilings;
        wrn::diag::write(wrn::diag::Level::step, lotCeilings ? "view: ceilings on" : "view: ceilings off");
        return;
    case 34:
        return seams.showChooser();
    default:
        if (action >= 4 && action <= 29 && lotActions.live()) liveLotAction(action);
    }
}

void Game::liveLotAction(int action) {
    LotActionServices& s = lotActions;
    // Pause and speed are settled first, so the switch below has no cases for 4 to 10, 14 and 15.
    if (paceLot(action, s, rememberedPause)) return;
    switch (action) {
    case 11:
        s.applyGameOptions();
        showLotView(); // the options may change what the lot shows
        return;
    case 12:
        return s.applyGraphicsOptions();
    case 13:
        return s.applyAudioOptions();
    case 16:
        // The first click selects the Zora; a click on the one already selected centres the camera
        // on it.
        if (s.selected() != lotUi->clickedZora) return s.select(lotUi->clickedZora);
        stopTracking();
        centreOnZora(lotUi->clickedZora);
        return;
    case 17:
        return trackZora(lotUi->clickedZora);
    case 18:
        // None or 0 is no object to centre on, so the click then leaves the camera and its
        // tracking alone.
        if (const std::optional<std::uint16_t> zora = s.neighborObject(lotUi->clickedSubject); zora && *zora >= 1) {
            stopTracking();
            centreOnZora(static_cast<std::int16_t>(*zora));
        }
        return;
    case 19:
        return s.closeNotification();
    case 20:
        return s.sellHeld();
    case 21:
        s.cancelPurchase();
        lotUi->tool = LotUi::hand;
        lotMouseState.cursor = 1;
        lotMouseServices.showCursor(1);
        return;
    case 22:
    case 23:
    case 24:
        // Actions 22, 23 and 24 become tools 1, 2 and 3.
        return s.pickBuyTool(action - 21);
    case 25:
        return s.toggleDayNight();
    case 26:
    case 27:
        return s.toggleLotCamera(action - 25);
    case 28:
    case 29:
        // 28 undoes and 29 redoes.
        return s.undoHand(action == 29);
    default:
        return;
    }
}

// The lot's unsaved mark and the buy hand's are kept apart; either one makes leaving ask first and
// quitting offer to save.
bool Game::lotChanged() const { return lotUnsaved || lotActions.handChanged(); }

// A lot with unsaved changes asks first; its quit box then leaves for the neighborhood.
void Game::leaveLotAsked() {
    if (!lotChanged()) return lotActions.leaveLot();
    hoodAfterQuit = -1;
    seams.openQuitBox(true, true);
}

void Game::saveLotAsked() {
    // While the saving popup has a window, a further request is dropped.
    if (savingPopupWindow >= 0) return;
    lotActions.saveLotShown([](const std::string& error) {
        if (!error.empty()) wrn::diag::write(wrn::diag::Level::error, "the lot could not be saved: " + error);
    });
}

// The live lot's answers, while there is one.
void Game::wireLotActions() {
    LotActionServices& s = lotActions;
    // The functions test lotLife at each call, because leaving moves it away while they stay
    // wired.
    s.live = [this] { return lotLife != nullptr; };
    s.paused = [this] { return lotLife && lotLife->paused(); };
    s.setPaused = [this](bool paused) {
        if (lotLife) lotLife->setPaused(paused);
    };
    s.setSpeed = [this](wrn::sim::Speed speed) {
        if (lotLife) lotLife->setSpeed(speed);
    };
    s.selected = [this] { return lotLife ? lotLife->selected() : std::int16_t{0}; };
    s.select = [this](std::int16_t zora) {
        if (lotLife) lotLife->select(zora);
    };
    s.neighborObject = [this](std::int16_t neighbour) -> std::optional<std::uint16_t> {
        if (!lotLife || !lotLife->simulation) return std::nullopt;
        return lotLife->simulation->world().neighborData(neighbour, 0);
    };
    s.zora = [this](std::int16_t zora) -> const wrn::sim::SimObject* {
        // Checked before the cast, which would turn -1 into 4294967295.
        if (!lotLife || zora < 1) return nullptr;
        return lotLife->lotObject(static_cast<std::uint32_t>(zora));
    };
    s.rooms = [this]() -> const wrn::sim::RoomMap* {
        if (!lotLife || !lotLife->simulation) return nullptr;
        // Points into the simulation's world, so it must not be kept once the lot is left.
        return &lotLife->simulation->world().roomMap;
    };
    // The lot's game page changed: the neighborhood's takes its settings and the game follows them.
    s.applyGameOptions = [this, act = s.applyGameOptions] {
        applyGameOptions(lotUi->gameOptions);
        // `act` is the function this one replaces, copied when the table was wired; it runs after
        // the settings are taken over. Wiring twice would nest the wrappers.
        act();
    };
    // The lot's audio page changed: the neighborhood's takes its settings, and they are applied.
    s.applyAudioOptions = [this] { applyAudioPage(lotUi->audioOptions); };
    s.applyGraphicsOptions = [this] { applyGraphicsPage(lotUi->graphicsOptions); };
    s.closeNotification = [this] {
        if (lotLife) lotUi->closeClickedNotification(*lotLife);
    };
    // The buy hand, once the game holds one.
    s.handChanged = [this] { return buyHand && buyHand->changed; };
    s.cancelPurchase = [this, notYet = s.cancelPurchase] {
        // Without a hand the replaced function answers, logging once.
        if (!buyHand) return notYet();
        if (lotLife) buyHand->cancel(*lotLife);
    };
    s.sellHeld = [this] { sellHeld(); };
    s.undoHand = [this](bool redo) { undoHand(redo); };
}

} // namespace app
