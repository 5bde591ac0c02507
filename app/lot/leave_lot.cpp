/*
 * Takes the game from a shown lot back to the neighborhood, or out of the program, asking first
 * when the lot has changes. The question goes through the quit box, which pauses the live lot
 * while open; its buttons save, leave, quit or cancel, and hoodAfterQuit carries the neighborhood
 * to open next. Leaving waits for the surroundings and house builds, moves the lot's parts into
 * one bundle that a background task frees, then resets the interface, camera and renderer for the
 * neighborhood.
 */
#include "app/lot/leave_lot.h"

#include "app/dialogs/game_dialogs.h"
#include "app/dialogs/quit_box.h"
#include "app/imposter_baker/imposter_quality.h"
#include "app/live_lot/lot_life.h"
#include "app/lot/lot_pointer.h"
#include "app/lot_light/lot_daylight.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/panels/pie_menu.h"
#include "diag/log.h"
#include "scene/assets/assets.h"

#include <utility>

namespace app {
namespace {

// std::vector's clear promises no order of destruction, so the elements are popped one by one from
// the back.
template <class T> void releaseLastFirst(std::vector<T>& list) {
    while (!list.empty())
        list.pop_back();
}

template <class T> bool pending(const std::future<T>& task) { return task.valid(); }

} // namespace

void freeLeftLot(LeftLot& left) {
    // The order is written out because the struct's own destructor would go backwards through its
    // members, from the TV stations to the scene, with the daylight only after the house assets.
    left.daylight.reset();
    left.scene = {};
    left.life.reset();
    left.tvStations.reset();
    releaseLastFirst(left.houseAssets);
    releaseLastFirst(left.houseLoads);
}

void Game::wireLeaving() {
    quitBox = makePart<QuitBox>();
    seams.askToLeave = [this](std::optional<unsigned long> neighborhood) { askToLeave(neighborhood); };
    seams.openQuitBox = [this](bool offerSaving, bool leaving) { openQuitBox(offerSaving, leaving); };
    seams.closeQuitBox = [this] { closeQuitBox(); };
    lotActions.leaveLot = [this] { leaveLot(); };
}

// Only the lot's own builds are waited for here; neighbour-house assets still loading go to the freeing task.
void Game::leaveLot() {
    wrn::diag::write(wrn::diag::Level::step, "back to the neighborhood");
    if (audio) audio->stopAll(); // the sound port has no call for it yet
    endCameraDrag();
    moneyText.hide(screen);
    lotShown = false;
    lotPlayed = false;
    stopLotEffects();

    if (pending(surroundingsTask)) {
        surroundingsTask.wait();
        surroundingsTask = {};
    }
    LeftLot left;
    for (HouseWorker& worker : houseWorkers) {
        if (pending(worker.task)) {
            worker.task.wait();
            worker.task = {};
        }
        if (worker.assets) left.houseAssets.push_back(std::move(worker.assets));
        // Moved out before the worker is reset: destroying the future of a std::async load here
        // would hold up leaving until the load ended.
        if (worker.assetsTask.valid()) left.houseLoads.push_back(std::move(worker.assetsTask));
        worker = {};
    }
    sharedImages.clear();
    housesToBuild.clear();
    houses.clear();
    neighborGrounds.clear();
    renderer.setNeighborGrounds({});
    renderer.setImpostersLeftOut({});
    unfadeImposters();
    surroundings.clear();
    skirtSource.reset();

    // Frees what the last swap gave back before the next swap, so the two aren't held at once.
    releasedPrepared.reset();
    releasedPrepared = renderer.swap(std::move(built.prepared));

    left.scene = std::move(lotScene);
    left.life = std::move(lotLife);
    left.daylight = std::move(lotDaylight);
    left.tvStations = std::move(tvStations);
    // The previous freeing task is waited for before its future is replaced.
    if (lotFreeing.valid()) lotFreeing.wait();
    lotFreeing = std::async(std::launch::async, [left = std::move(left)]() mutable { freeLeftLot(left); });
    lotScene = {};
    lotPose = {};

    if (freeCamera) {
        freeCamera.reset();
        orbitBeforeFreeCamera.reset();
        freeCameraPoint.reset();
        lotUi->hideForFreeCamera(false);
        platform.showCursor();
    }
    lotUi->close();
    pieMenuUi->close();
    gameDialogs->forgetLot();
    lotMouseState.hoverObject = 0;
    lotMouseState.hoverPoint = {};
    lotPointer = makePart<LotPointer>();
    lotMouseState.pickPoint.reset();
    screen.setSpotTip("");
    hideWorldTip();

    renderer.setHighlight(0, 0.0f);
    renderer.setTileHighlight(std::nullopt);
    renderer.setImposterLight(built.times.shown().environment);
    pendingRedraw.reset();
    renderer.setImpostersShown(true);

    if (hoodOrbit) orbit = *hoodOrbit;
    orbit.panVelocity = {0, 0};
    hoodUi->hideAll(false);
    if (sound && options.picturePath.empty()) seams.startMusic("nhood");
    if (const bool high = highImpostersWanted(lotServices->lotView(lotUi.get())); high != impostersHigh)
        startImposterBaker(high);
    // The pool styles may have changed since the neighborhood was drawn; it is refreshed only if
    // they differ from the ones shown.
    if (shownPoolStyleSea != (poolStyleSea != 0) || shownPoolStylePonds != (poolStylePonds != 0)) refreshNeighborhood();
}

void Game::leaveFor(std::optional<unsigned long> neighborhood) {
    leaveLot();
    // With 3 neighborhoods, index 3 is out of range: the lot is left all the same and the current
    // neighborhood stays.
    if (!neighborhood || *neighborhood >= neighborhoods.size()) return;
    if (static_cast<long>(*neighborhood) == currentNeighborhood) return;
    chosenNeighborhood = static_cast<std::int32_t>(*neighborhood);
    openNeighborhood();
}

void Game::askToLeave(std::optional<unsigned long> neighborhood) {
    if (!lotChanged()) return leaveFor(neighborhood);
    // -1 stands for no other neighborhood; leaveOrQuit turns it back into none.
    hoodAfterQuit = neighborhood ? static_cast<std::int32_t>(*neighborhood) : -1;
    openQuitBox(true, true);
}

void Game::openQuitBox(bool offerSaving, bool leaving) {
    pendingLot = 0;
    pendingLotAt = 0;
    endCameraDrag();
    if (inNeighborhood()) {
        hoodUi->showTag(0, 0, 0);
        platform.showCursor();
    }
    orbit.keysEnabled = false;
    if (lotShown && lotLife && !quitBox->isOpen()) {
        // Read only while the box is closed: opening it again would otherwise record the box's own
        // pause as the state to restore.
        pausedBeforeQuitBox = lotLife->paused();
        lotLife->setPaused(true);
    }
    quitBoxWindow = quitBox->open(screen, ui, uiWidth, uiHeight, offerSaving, leaving);
}

void Game::closeQuitBox() {
    // Has to come before the box closes, since it asks whether the box is open. A lot paused
    // beforehand stays paused.
    if (lotShown && lotLife && quitBox->isOpen() && pausedBeforeQuitBox) lotLife->setPaused(*pausedBeforeQuitBox);
    pausedBeforeQuitBox.reset();
    quitBox->box.close(screen);
    quitBoxWindow = -1;
    orbit.keysEnabled = (hoodShown || lotShown) && menuWindow >= 0 ? !screen.visible(menuWindow) : true;
}

// A quit box's button: it closes the box first; saving, leaving and quitting follow from how it was opened.
bool Game::quitBoxClicked(std::int32_t window) {
    if (!quitBox || !quitBox->box.ownsButton(screen, window)) return false;
    const std::uint32_t id = screen.id(window);
    const bool offersSaving = quitBox->offersSaving;
    const bool leaving = quitBox->leaving;
    closeQuitBox();
    if (id == QuitBox::kCancel) {
        if (leaving) hoodAfterQuit = -1;
    } else if (id == QuitBox::kYes && offersSaving && lotShown) {
        // Leaving or quitting waits for the save's answer; an error keeps the lot open and drops
        // the chosen neighborhood.
        saveLotShown([this, leaving](const std::string& error) {
            if (error.empty()) return leaveOrQuit(leaving);
            wrn::diag::write(wrn::diag::Level::error, "the lot could not be saved: " + error);
            hoodAfterQuit = -1;
        });
    } else if (id == QuitBox::kYes || leaving || offersSaving) {
        // Reached by Yes with nothing to save, or by a button other than Yes and Cancel where
        // saving or leaving was offered. In a plain quit box such a button only closes it.
        leaveOrQuit(leaving);
    }
    return true;
}

void Game::leaveOrQuit(bool leaving) {
    if (!leaving) {
        wrn::diag::write(wrn::diag::Level::step, "quitting (quit box)");
        running = false;
        return;
    }
    const std::int32_t next = hoodAfterQuit;
    // Cleared before the lot is checked, so a later question can't pick up an old choice.
    hoodAfterQuit = -1;
    if (!lotShown) return;
    leaveFor(next >= 0 ? std::optional<unsigned long>(static_cast<unsigned long>(next)) : std::nullopt);
}

} // namespace app
