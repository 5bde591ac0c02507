/*
 * Routes platform events through a fixed chain of takers: the loading block, the console switch,
 * dialogs, the open console, text boxes, the free camera, the quit box, then the neighborhood or
 * lot keys and the mouse. A taker that returns true ends the event, so the order of the calls in
 * handleEvent decides who wins. Bookkeeping that must not miss an event, such as the held buttons,
 * runs ahead of the first early return. Actions on the world go out through seams, while the tests
 * here decide whether they may run at all.
 */
#include "app/game/game.h"

#include "app/camera/free_camera.h"
#include "app/dialogs/cheat_console.h"
#include "app/game/ui_point.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"

#include <cmath>

namespace app {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::Key;
using wrn::platform::MouseButton;

// The held-buttons bit of a button; "other" buttons are not tracked.
std::uint8_t buttonBit(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return wrn::platform::kLeftHeld;
    case MouseButton::Middle:
        return wrn::platform::kMiddleHeld;
    case MouseButton::Right:
        return wrn::platform::kRightHeld;
    case MouseButton::Other:
        break;
    }
    // A zero bit turns the mask updates of the callers into no-ops, so an untracked button leaves
    // heldButtons and swallowedButtons as they were.
    return 0;
}

bool buttonEvent(const Event& event) {
    return event.kind == EventKind::ButtonDown || event.kind == EventKind::ButtonUp;
}

bool turnKey(Key key) { return key == Key::Comma || key == Key::Period; }

bool leftButton(const Event& event, EventKind kind) { return event.kind == kind && event.button == MouseButton::Left; }

// Ctrl+Shift+C, without Alt and not a repeat.
bool consoleSwitch(const Event& event) {
    return event.kind == EventKind::KeyDown && !event.repeat && event.key == Key::C && event.ctrl && event.shift &&
           !event.alt;
}

// What the open console takes of an event: a drag of its scroll bar, presses, the wheel, and every key and typed
// text while it has the keyboard.
bool consoleTakes(CheatConsole& console, wrn::ui::Screen& screen, const Event& event, wrn::ui::Point at,
                  std::uint64_t ms, wrn::sim::CheatLot* lot, FreeCamera* freeCamera) {
    // Tested before the open check, so a scroll bar drag still gets its motion and release if the
    // console closes or the pointer leaves it meanwhile.
    const bool moveOrUp = event.kind == EventKind::MouseMotion || event.kind == EventKind::ButtonUp;
    if (moveOrUp && console.dragging()) {
        if (event.kind == EventKind::MouseMotion)
            console.mouseMove(screen, at.x, at.y);
        else
            console.mouseUp(screen, at.x, at.y);
        return true;
    }
    if (!console.open) return false;
    if (event.kind == EventKind::ButtonDown)
        return console.mouseDown(screen, at.x, at.y, event.button == MouseButton::Left, ms);
    // Three steps per wheel unit, rounded to the nearest whole: a wheel of 0.5 gives 1.5 and
    // scrolls 2, while 0.1 gives 0.3 and scrolls 0.
    if (event.kind == EventKind::Wheel)
        return console.scroll(screen, at.x, at.y, static_cast<int>(std::lround(event.wheel * 3)));
    if (!console.focused) return false;
    if (event.kind == EventKind::KeyDown) console.key(screen, event.key, lot);
    // handleEvent returns before freeCameraKey once the console takes a key, so the release is
    // handed on here; otherwise a camera key pressed before the console got the keyboard would
    // seem to stay down.
    if (event.kind == EventKind::KeyUp && freeCamera) freeCamera->key(event.physicalKey, false);
    if (event.kind == EventKind::TextInput) console.text(screen, event.text);
    return event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp || event.kind == EventKind::TextInput;
}

// Keys, the mouse and the wheel: what the player touches the camera with.
bool touchesCamera(EventKind kind) { return kind >= EventKind::KeyDown && kind <= EventKind::Wheel; }

} // namespace

void Game::handleEvent(const Event& platformEvent) {
    // Runs before any return, so heldButtons stays right even for presses that a load or a dialog
    // takes.
    if (buttonEvent(platformEvent)) {
        const std::uint8_t bit = buttonBit(platformEvent.button);
        if (platformEvent.kind == EventKind::ButtonDown)
            heldButtons |= bit;
        else
            heldButtons &= static_cast<std::uint8_t>(~bit);
    }
    if (blockedWhileLoading(platformEvent)) return;
    // Placed after the loading block, so a swallowed button does not interrupt the drift.
    // touchesCamera tests a range of kinds and so depends on the order in which EventKind declares
    // them.
    if (drift && inNeighborhood() && touchesCamera(platformEvent.kind)) drift->interrupt();
    Event event = platformEvent;
    swapTurnKeys(event);
    // Comes before all takers, so a dialog or console that takes the release cannot leave the
    // camera turning. Releasing either turn key stops the rotation.
    if (event.kind == EventKind::KeyUp && turnKey(event.key)) orbit.rotationKeyDirection = 0;
    if (cheatConsole && consoleSwitch(event) && (lotShown || inNeighborhood())) {
        cheatConsole->toggle(screen, uiWidth);
        return;
    }
    if (dialogRowsTake(event)) return;
    if (audioPageTakes(event) || graphicsPageTakes(event)) return;
    if (cheatConsole && (cheatConsole->open || cheatConsole->dragging())) {
        float x = event.x;
        float y = event.y;
        // A live event uses the current mouse position; a scripted one keeps the coordinates it
        // carries.
        if (!scriptedEvent) platform.mousePosition(x, y);
        // Lives only for this call, so the console gets a pointer it must not keep, or null when
        // no simulated lot is being played.
        std::optional<wrn::sim::CheatLot> lot;
        if (lotPlayed && lotLife && lotLife->simulation)
            lot.emplace(wrn::sim::CheatLot{lotLife->simulation->world(), lotLife->globals()});
        if (consoleTakes(*cheatConsole, screen, event, uiPoint(x, y, uiScale), platform.ticksNs() / 1000000,
                         lot ? &*lot : nullptr, freeCamera.get()))
            return;
    }
    if (textBoxesTake(event)) return;
    if (babyNamesTake(event)) return;
    if (freeCameraKey(event)) return;
    if (quitBoxKey(event)) return;
    if (event.kind == EventKind::KeyDown && lotShown && messageBoxKey(event)) return;
    if (neighborhoodKey(event)) return;
    // No key down on a lot gets past this line, whether or not lotKeyDown finds a use for it.
    if (event.kind == EventKind::KeyDown && lotShown) return lotKeyDown(event);
    switch (event.kind) {
    case EventKind::Quit:
        wrn::diag::write(wrn::diag::Level::step, "window closed");
        running = false;
        return;
    case EventKind::Wheel:
        wheelEvent(event);
        return;
    case EventKind::MouseMotion:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp:
        mouseEvent(event);
        return;
    case EventKind::KeyDown:
    case EventKind::KeyUp:
    case EventKind::TextInput:
        return;
    }
}

bool Game::busy() const { return hoodBuild.valid() || lotBuild.valid() || loading(lotSimulation); }

bool Game::blockedWhileLoading(const Event& event) {
    // Presses and releases are kept in pairs. A left press during a load sets its bit, and its
    // release is swallowed too, even if the load has ended by then. A release whose press came
    // before the load has no bit set and passes.
    if (!buttonEvent(event)) return false;
    const std::uint8_t bit = buttonBit(event.button);
    if (event.kind == EventKind::ButtonDown) {
        if (!busy()) return false;
        swallowedButtons |= bit;
        return true;
    }
    if ((swallowedButtons & bit) == 0) return false;
    swallowedButtons &= static_cast<std::uint8_t>(~bit);
    return true;
}

// Under "rotateCameraZora1Mode" comma and period trade meanings for everything after this point.
void Game::swapTurnKeys(Event& event) const {
    if (!rotateCameraZora1Mode) return;
    if (event.key == Key::Comma)
        event.key = Key::Period;
    else if (event.key == Key::Period)
        event.key = Key::Comma;
}

bool Game::inNeighborhood() const { return hoodShown && !lotShown; }

bool Game::neighborhoodCovered() const {
    // A window index below zero means the window is not open. The quit box covers in any state,
    // the menu only while a neighborhood or lot is shown.
    return ((hoodShown || lotShown) && screen.visible(menuWindow)) || quitBoxWindow >= 0;
}

// While the quit box is open it takes every key down; only a bare Escape with no button held closes it.
bool Game::quitBoxKey(const Event& event) {
    if (event.kind != EventKind::KeyDown || quitBoxWindow < 0) return false;
    if (event.key == Key::Escape && !event.repeat && !event.shift && !event.ctrl && !event.alt && heldButtons == 0)
        seams.closeQuitBox();
    return true;
}

bool Game::neighborhoodKey(const Event& event) {
    if (event.kind != EventKind::KeyDown || !inNeighborhood() || neighborhoodCovered()) return false;
    switch (event.key) {
    case Key::Q:
        if (!event.repeat) seams.openQuitBox(false, false);
        return true;
    case Key::L:
        if (!event.repeat) seams.toggleNight();
        return true;
    case Key::Comma:
    case Key::Period:
        // Repeats of the turn keys are taken without effect, while X and Z act on repeats as well.
        if (event.repeat) return true;
        [[fallthrough]];
    case Key::X:
    case Key::Z:
        // The key counts as taken even when an open dialog keeps it from acting.
        if (!dialogOpen()) seams.lotViewKey(event.key);
        return true;
    default:
        return false;
    }
}

// Every key down on a lot ends here: the lot's key map first, then its hotkeys.
void Game::lotKeyDown(const Event& event) {
    // Zero means the key map has no action for this key, and only then are the hotkeys tried.
    if (const int action = seams.lotKey(event); action != 0) {
        const bool pauseOrSpeed = action == 4 || (action >= 6 && action <= 8);
        if (pauseOrSpeed && (phoneBookWindow >= 0 || behaviourMessageWindow >= 0)) return;
        // Read before lotAction, which may change the pause state; playKeySound needs the state
        // from before the key.
        const bool wasPaused = lotLife && lotLife->paused();
        seams.lotAction(action);
        playKeySound(action, wasPaused);
        return;
    }
    const bool mode = lotUi && (lotUi->mode == LotUi::buy || lotUi->mode == LotUi::build);
    const LotKeyState state{
        .played = lotPlayed, .dialog = dialogOpen(), .mode = mode, .holding = buyHand && buyHand->held != 0};
    // wallKey is passed as a callable, so lotHotkey decides whether and when it runs.
    switch (const LotHotkey hotkey = lotHotkey(event, state, [&] { return seams.wallKey(event); })) {
    case LotHotkey::none:
    case LotHotkey::wallKey:
        return;
    case LotHotkey::lotView:
        seams.lotViewKey(event.key);
        return;
    default:
        seams.lotHotkey(hotkey, event);
        return;
    }
}

bool Game::wheelEvent(const Event& event) {
    const bool hood = inNeighborhood();
    if (!lotShown && !(hood && !neighborhoodCovered())) return false;
    // The free camera holds back the wheel only in the neighborhood; on a lot the wheel still
    // reaches the orbit.
    if ((hood && freeCamera) || dialogOpen()) return false;
    return orbitEvent(orbit, event);
}

void Game::mouseEvent(const Event& event) {
    const bool hood = inNeighborhood();
    // The free camera is on while the game holds one.
    if (hood && freeCamera) return freeCameraMouse(event);
    float x = event.x;
    float y = event.y;
    if (!scriptedEvent) platform.mousePosition(x, y);
    if (leftButton(event, EventKind::ButtonDown)) {
        leftButtonDown = true;
        // Kept in unscaled mouse coordinates for lotClickAllowed, which compares the release
        // against it.
        pressPoint = {x, y};
    } else if (leftButton(event, EventKind::ButtonUp)) {
        leftButtonDown = false;
        if (hood && lotClickAllowed(x, y)) seams.lotClicked(x, y);
    }
    if (lotShown) {
        if (freeCamera) return freeCameraMouse(event);
        if (!dialogOpen()) seams.cameraDrag(event, x, y);
        // Lot mouse handling gets the event even under a dialog; only the camera drag is held
        // back.
        seams.lotMouse(event, x, y);
        return;
    }
    if (hood && !screen.visible(menuWindow) && !dialogOpen()) seams.cameraDrag(event, x, y);
    const wrn::ui::Point at = uiPoint(x, y, uiScale);
    const double seconds = static_cast<double>(platform.ticksNs()) / 1e9;
    // The screen is given the tracked button state rather than the event, so leftButtonDown must
    // be updated above first.
    if (const std::optional<int> clicked = screen.mouse(at.x, at.y, leftButtonDown, seconds)) windowClicked(*clicked);
}

// A left release clicks the lot under the mouse only when nothing else could want it and the mouse stayed put.
bool Game::lotClickAllowed(float x, float y) const {
    if (screen.visible(menuWindow) || quitBoxWindow >= 0 || forSaleWindow >= 0) return false;
    // Needed besides the loading block, because the release of a press made before the work began
    // still arrives here.
    if (lotBuild.valid() || loading(lotSimulation) || hoodRefresh.valid()) return false;
    // Each axis is tested by itself: a move of 3 across and 3 down is still a click, a move of 4
    // on either axis is not.
    if (std::fabs(x - pressPoint[0]) >= 4 || std::fabs(y - pressPoint[1]) >= 4) return false;
    const wrn::ui::Point at = uiPoint(x, y, uiScale);
    return !screen.over(at.x, at.y);
}

} // namespace app
