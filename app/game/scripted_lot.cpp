/*
 * Plays the input given in the options on a lot, so that a run without a player can reach a chosen
 * state before its picture. takePicture calls scriptedLotSteps until it returns true, then
 * timedLotInput while a timed run lasts, and finalLotSteps last. Done flags and list positions in
 * the Game keep the steps from repeating over the many frames this takes. A step can leave the
 * lot, so lotShown is tested again after those that might.
 */
#include "app/game/game.h"
#include "app/game/ui_point.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/panels/pie_menu.h"
#include "diag/log.h"

#include <cstddef>

namespace app {
namespace {

// The values UiClick::kind is compared with; clickPanels treats every other value as a right
// click.
enum UiClickKind { kLeftClick = 0, kRightClick = 1, kHover = 2 };

double secondsOf(std::uint64_t ns) { return static_cast<double>(ns) / 1e9; }

} // namespace

// The once-only steps on a lot, each marked done when it runs; false while one waits for the lot to be played or
// its household drawn, or after the hover so that the next frames see it. A step that leaves the lot ends them.
bool Game::scriptedLotSteps(double now) {
    // takePicture sets the same flag when it plays these clicks on a neighborhood, so they are
    // played there or here, not on both.
    if (!uiClicksDone && !options.uiClicks.empty()) {
        uiClicksDone = true;
        clickPanels();
        showSprites(now, true);
        if (!lotShown) return true;
    }
    // A negative x means no hover was asked for. The false after the pick point is set costs one
    // more frame; on the next call hoverDone skips this block and the later steps run.
    if (!hoverDone && options.hoverPoint.x >= 0) {
        if (!lotPlayed || !householdDrawn) return false;
        hoverDone = true;
        seams.setLotPickPoint(static_cast<float>(options.hoverPoint.x), static_cast<float>(options.hoverPoint.y));
        return false;
    }
    if (!groundClickDone && options.groundClick) {
        if (!lotPlayed) return false;
        groundClickDone = true;
        const GroundClick& click = *options.groundClick;
        const std::optional<std::int16_t> object = seams.openGroundMenu(click.x, click.y);
        // A negative choice leaves the menu open for the picture. A choice past the end picks
        // nothing, but the menu is closed all the same.
        if (object && click.choice >= 0) {
            const auto choice = static_cast<std::size_t>(click.choice);
            if (choice < pieMenuUi->choices.size()) seams.choose(*object, pieMenuUi->choices[choice]);
            pieMenuUi->close();
        }
        showSprites(now, true);
        if (!lotShown) return true;
    }
    // Chooses straight from the object's list without opening a menu. An index outside the list is
    // ignored, and the step still counts as done.
    if (!choiceDone && options.choose) {
        if (!lotPlayed) return false;
        choiceDone = true;
        const auto object = static_cast<std::int16_t>(options.choose->object);
        const std::vector<wrn::sim::PieChoice> choices = seams.pieMenu(object);
        if (options.choose->choice >= 0 && static_cast<std::size_t>(options.choose->choice) < choices.size())
            seams.choose(object, choices[static_cast<std::size_t>(options.choose->choice)]);
    }
    return true;
}

// The timed left clicks and mouse events whose time has come, in list order, each once; the mouse events carry
// their own window position, so the platform's mouse doesn't count.
void Game::timedLotInput(double elapsed) {
    const std::vector<TimedUiClick>& clicks = options.timedUiClicks;
    // One call catches up on everything due: with clicks at 1 and 2.5 seconds and 3 elapsed, both
    // run now. The position moves on before the click is played, and lotShown is tested each time
    // because a click may leave the lot.
    while (lotShown && nextTimedUiClick < clicks.size() && clicks[nextTimedUiClick].seconds <= elapsed) {
        const TimedUiClick& click = clicks[nextTimedUiClick++];
        const wrn::ui::Point at = uiPoint(click.x, click.y, uiScale);
        leftClickPanel(at.x, at.y);
    }
    const std::vector<TimedMouseEvent>& events = options.timedMouseEvents;
    // Due clicks go before due mouse events whatever their times: a click at 2 seconds runs ahead
    // of an event at 1 second if both are found due in the same call.
    while (lotShown && nextTimedMouseEvent < events.size() && events[nextTimedMouseEvent].seconds <= elapsed) {
        const TimedMouseEvent& entry = events[nextTimedMouseEvent++];
        wrn::platform::Event event;
        // Kind 0 is a press, 2 a release and any other value a motion.
        event.kind = entry.kind == 0   ? wrn::platform::EventKind::ButtonDown
                     : entry.kind == 2 ? wrn::platform::EventKind::ButtonUp
                                       : wrn::platform::EventKind::MouseMotion;
        event.button = wrn::platform::MouseButton::Left;
        event.x = static_cast<float>(entry.x);
        event.y = static_cast<float>(entry.y);
        if (entry.kind == 1 && (heldButtons & wrn::platform::kLeftHeld) != 0) event.buttons = wrn::platform::kLeftHeld;
        // Set only around this call: it makes textBoxesTake use the event's own position instead
        // of asking the platform for the mouse.
        scriptedEvent = true;
        handleEvent(event);
        scriptedEvent = false;
    }
}

// The save, and with a timed run the UI entries once more just before the picture: hovers a second old so that
// their tips show, and clicks on Change Appearance while it is open.
void Game::finalLotSteps() {
    if (!saveDone && options.saveLot) {
        saveDone = true;
        wrn::diag::write(wrn::diag::Level::step, "saving the lot");
        // A failed save is only logged; the run goes on to its picture.
        if (const std::string error = seams.saveLot(); !error.empty())
            wrn::diag::write(wrn::diag::Level::error, "the lot could not be saved: " + error);
        if (!lotShown) return;
    }
    if (options.runSeconds <= 0) return;
    const double t = secondsOf(platform.ticksNs());
    for (const UiClick& click : options.uiClicks) {
        const wrn::ui::Point at = uiPoint(click.x, click.y, uiScale);
        if (click.kind == kHover) {
            // The time is set back by one second, while the sprites below are drawn for t itself.
            screen.mouse(at.x, at.y, false, t - 1);
            lotUi->mouseMoved(at.x, at.y);
        } else if (click.kind == kLeftClick && changeAppearanceWindow >= 0) {
            // A press and a release at one point make a click, and the release returns the window
            // clicked. It goes straight to Change Appearance, so no other panel reacts to this
            // second round.
            screen.mouse(at.x, at.y, true, t);
            if (const std::optional<int> clicked = screen.mouse(at.x, at.y, false, t))
                seams.changeAppearanceClicked(*clicked);
        }
    }
    showSprites(t, true);
}

void Game::clickPanels() {
    const double now = secondsOf(platform.ticksNs());
    for (const UiClick& click : options.uiClicks) {
        const wrn::ui::Point at = uiPoint(click.x, click.y, uiScale);
        if (click.kind == kLeftClick) {
            leftClickPanel(at.x, at.y);
        } else if (click.kind == kHover) {
            screen.mouse(at.x, at.y, false, now - 1);
            lotUi->mouseMoved(at.x, at.y);
        } else if (lotPlayed) {
            // No press is sent for a right click; the button under the point is looked up instead.
            // Before the lot is played, right clicks are dropped.
            if (const std::optional<int> button = screen.buttonAt(at.x, at.y))
                seams.lotAction(static_cast<int>(lotUi->rightClicked(*button, lotLife.get(), false)));
        }
        // Refreshed after each click, so that the next one meets panels that already show the
        // result.
        updateLotUiAfterClick();
    }
}

// Copies the lot's state back to its panels. An empty answer from the seams leaves that part of
// the panel as it was.
void Game::updateLotUiAfterClick() {
    if (const std::optional<std::array<bool, 2>> limits = seams.storeyLimits())
        lotUi->showStoreyLimits((*limits)[0], (*limits)[1]);
    if (const std::optional<bool> ceilings = seams.ceilingsShown()) lotUi->showCeilings(*ceilings);
    if (lotPlayed && lotLife) lotUi->showLife(*lotLife);
}

// The release returns the clicked window, if there is one. Open windows claim it in a fixed order:
// Change Appearance, the quit box, a visible menu, then the lot's own panels.
void Game::leftClickPanel(int x, int y) {
    screen.mouse(x, y, true, 0);
    if (const std::optional<int> clicked = screen.mouse(x, y, false, 0)) {
        if (changeAppearanceWindow >= 0) {
            seams.changeAppearanceClicked(*clicked);
            // Returning here also keeps the click from the lot UI's mouse handling below.
            return;
        }
        if (quitBoxWindow >= 0)
            windowClicked(*clicked);
        else if ((lotShown || hoodShown) && screen.visible(menuWindow))
            seams.menuClicked(*clicked, screen.id(*clicked));
        else
            seams.lotAction(static_cast<int>(lotUi->clicked(*clicked)));
    }
    // Runs even when no window was hit, since lotUi takes the raw press and release apart from the
    // screen's windows.
    if (lotPlayed && lotLife) {
        lotUi->mouseButton(x, y, true, *lotLife);
        lotUi->mouseButton(x, y, false, *lotLife);
    }
}

} // namespace app
