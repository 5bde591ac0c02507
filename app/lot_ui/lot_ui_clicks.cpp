/*
 * Turns clicks, right clicks, pointer moves and mode keys into changes of the interface or into an
 * Action for the caller. clicked asks one owner after another, from the option panels and menus
 * down to the speed buttons, and the first to claim the handle ends the search. Helpers that
 * return an optional use an empty one for a click that is not theirs, while Action::none from them
 * means the click is used up. Details an Action cannot carry are left in fields such as
 * pickedWallMode and clickedZora.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"

#include <algorithm>
#include <array>
#include <utility>

namespace app {

namespace {

using Action = LotUi::Action;

// The tool buttons' actions, slot by slot after the hand.
constexpr std::array<Action, 8> kToolActions{Action::buyTool1, Action::buyTool2,    Action::buyTool3,
                                             Action::dayNight, Action::cameraKind1, Action::cameraKind2,
                                             Action::undo,     Action::redo};

} // namespace

LotUi::Action LotUi::clicked(int handle) {
    if (!ready() || handle < 0) return Action::none;
    // Its changes are taken each frame: the end of its countdown puts them back without a click.
    if (graphicsOptions.clicked(handle)) return Action::none;
    // A click the panel claims is used up even when it changed nothing, so it does not reach the
    // tests below.
    if (audioOptions.clicked(handle)) return audioOptions.takeChanged() ? Action::audioOptionsChanged : Action::none;
    if (gameOptions.clicked(handle)) return gameOptions.takeChanged() ? Action::gameOptionsChanged : Action::none;
    const std::uint32_t id = screen.id(handle);
    const int parent = screen.parent(handle);

    if (heldPanel >= 0 && id == kHeldSell && screen.parent(parent) == heldPanel && screen.visible(heldPanel))
        return Action::sellHeld;
    if (const std::optional<Action> bubble = notificationClicked(handle)) return *bubble;

    if (wallMenu >= 0 && parent == wallMenu) {
        // Menu ids 1 to 4 stand for wall modes 0 to 3, so id 3 stores 2. Another id inside the
        // menu is swallowed and the menu stays open.
        if (id < 1 || id > 4) return Action::none;
        pickedWallMode = static_cast<std::int32_t>(id) - 1;
        closeWallMenu();
        return Action::setWallMode;
    }

    if (parent == controlPanel) {
        // Four buttons with consecutive ids do the same thing, which is to open the menu; the mode
        // itself changes in the branch above, when a menu entry is clicked.
        if (id >= kWallModeButton && id <= kWallModeButton + 3) {
            openWallMenu();
            return Action::none;
        }
        if (id == kStoreyDown) return Action::storeyDown;
        if (id == kStoreyUp) return Action::storeyUp;
        if (id == kCeilings) return Action::toggleCeilings;
    }

    if (hoodToggle >= 0 && handle == screen.find(hoodToggle, kHoodToggleButton)) {
        showHoodStrip(!screen.visible(hoodStrip));
        return Action::none;
    }

    if (hoodStrip >= 0 && parent == hoodStrip) {
        if (id == 5) return Action::toNeighborhood;
        if (id == 2) return Action::chooser;
        return Action::none;
    }

    if (parent == controlPanel && (id == kOptionsButton || id == kBuyButton || id == kBuildButton))
        return modeButtonClicked(handle);

    // Asked before the panels: for an idle hand button the answer is empty, and the click then
    // goes on to them.
    if (const std::optional<Action> tool = sharedButtonClicked(handle)) return *tool;
    if (buyModePanel.clicked(handle) || buildModePanel.clicked(handle)) return Action::none;

    // Without a family, or when the mode is live already, the click falls through to the tests
    // below.
    if (parent == controlPanel && id == kLiveButton && mode != live && hasFamily) {
        setMode(live);
        return Action::backToLive;
    }

    if (const std::optional<Action> panel = livePanelClicked(handle)) return *panel;

    if (const std::optional<std::int16_t> zora = skewer.clicked(handle)) {
        clickedZora = *zora;
        return Action::zoraClicked;
    }

    return speedOrOptionsAction(id, mode == options);
}

// The pet panel stands in for the Zora's while a pet is selected. Entering or leaving the rewards tab pauses the
// game or lets it go on.
std::optional<LotUi::Action> LotUi::livePanelClicked(int handle) {
    // While a pet is shown the Zora's panel is not asked, so no rewards action can come from here.
    if (petShown) return livePet.clicked(handle) ? std::optional{Action::none} : std::nullopt;
    // The tab is read before and after the click, because the panel changes it itself: moving to
    // rewards gives rewardsOpened, moving away gives rewardsClosed, and staying on either side
    // gives none.
    const bool rewardsBefore = liveZora.tab == LivePanel::rewards;
    if (!liveZora.clicked(handle)) return std::nullopt;
    const bool rewardsNow = liveZora.tab == LivePanel::rewards;
    if (rewardsBefore == rewardsNow) return Action::none;
    rewardsPaused = false;
    return rewardsNow ? Action::rewardsOpened : Action::rewardsClosed;
}

// The options button switches back and forth, and from options it leads to live, not to the mode
// before. The action follows from the modes on both sides: live to buy gives leaveLive, options to
// live gives backToLive, buy to options gives none.
LotUi::Action LotUi::modeButtonClicked(int handle) {
    const std::uint32_t id = screen.id(handle);
    const std::int32_t before = mode;
    if (id == kOptionsButton) {
        setMode(before == options ? live : options);
    } else {
        const std::int32_t wanted = id == kBuyButton ? buy : build;
        if (before == wanted) return Action::none;
        setMode(wanted);
    }
    if (before == live) return Action::leaveLive;
    if (mode == live) return Action::backToLive;
    return Action::none;
}

// The buy and build panels share these ids, so the handle must also be the very button found in
// the panel of the current mode. In other modes nothing matches.
std::optional<LotUi::Action> LotUi::sharedButtonClicked(int handle) {
    const int panel = mode == buy ? buyPanel : mode == build ? buildPanel : -1;
    if (panel < 0) return std::nullopt;
    const std::span<const std::uint32_t> ids = sharedButtons();
    const std::uint32_t id = screen.id(handle);
    const auto slot = std::find(ids.begin(), ids.end(), id);
    if (slot == ids.end() || screen.find(panel, id) != handle) return std::nullopt;
    // The first id is the hand. It gives an action while the hand is busy or another tool is in
    // use; otherwise the click is passed on.
    if (slot == ids.begin()) {
        if (handBusy || tool != hand) return Action::handTool;
        return std::nullopt;
    }
    // The hand takes slot 0, hence the - 1: slot 1 gives buyTool1 and slot 8 gives redo.
    // sharedButtons must therefore hold no more than nine ids.
    return kToolActions[static_cast<std::size_t>(slot - ids.begin() - 1)];
}

// The options entries act in options mode alone, while the speed buttons work in any mode. An id
// without a case gives none, so this can close the search in clicked.
LotUi::Action LotUi::speedOrOptionsAction(std::uint32_t id, bool inOptions) {
    switch (id) {
    case kPause:
        return Action::togglePause;
    case kSpeedNormal:
        return Action::speedNormal;
    case kSpeedHigh:
        return Action::speedHigh;
    case kSpeedUltra:
        return Action::speedUltra;
    case kOptionsNeighborhood:
        return inOptions ? Action::toNeighborhood : Action::none;
    case kOptionsQuit:
        return inOptions ? Action::quit : Action::none;
    case kOptionsSave:
        return inOptions ? Action::save : Action::none;
    default:
        return Action::none;
    }
}

// lotLife may be null, and the wants are then skipped. A redraw click that hits no catalog item is
// treated like a plain right click.
LotUi::Action LotUi::rightClicked(int handle, LotLife* lotLife, bool redraw) {
    // A control-right-click on a catalog item draws its picture anew.
    if (redraw) {
        for (const CatalogGrid* grid : {&buyModePanel.grid, &buildModePanel.grid}) {
            if (const std::optional<std::uint32_t> item = grid->itemAt(handle)) {
                redrawPicture(*item);
                return Action::none;
            }
        }
    }
    // The wants stand beside the panel only while it is maximised; a right click holds one or lets it go.
    if (liveZora.maximized && lotLife && lotLife->simulation)
        if (const std::optional<std::pair<std::size_t, bool>> slot = liveZora.wantsPanel.slotOf(handle)) {
            lotLife->toggleHold(lotLife->selected(), slot->first, slot->second);
            return Action::none;
        }
    const std::optional<std::int16_t> zora = skewer.clicked(handle);
    if (!zora) return Action::none;
    clickedZora = *zora;
    return Action::trackZora;
}

void LotUi::mouseMoved(int x, int y) {
    liveZora.aspirationPopup.mouseAt(x, y);
    // The wants stand beside the panel only while it is maximised.
    if (liveZora.maximized)
        liveZora.wantsPanel.mouseAt(x, y);
    else
        liveZora.wantsPanel.hidePopup();
    if (liveZora.tab == LivePanel::zoraology && liveZora.zoraologyPanel.tab == kMemoriesTab.tab)
        liveZora.zoraologyPanel.memories.mouseAt(x, y);
    buyModePanel.grid.mouseAt(x, y);
    buildModePanel.grid.mouseAt(x, y);
    // An open wall menu closes as soon as the pointer is outside its area. The right and bottom
    // edges count as outside: left 100 and width 50 cover x from 100 to 149.
    if (wallMenu < 0 || !screen.visible(wallMenu)) return;
    const int area = screen.find(wallMenu, kWallMenuArea);
    if (area < 0) return;
    const int areaLeft = left(area);
    const int areaTop = top(area);
    const bool inside =
        x >= areaLeft && x < areaLeft + screen.width(area) && y >= areaTop && y < areaTop + screen.height(area);
    if (!inside) closeWallMenu();
}

// 0, 1 and 2 stand for live, buy and build; the range is tested before m becomes an index. The key
// goes through clicked, so it obeys the same rules as the button, such as live needing a family.
LotUi::Action LotUi::modeKey(std::int32_t m) {
    static constexpr std::array<std::uint32_t, 3> kButtons{kLiveButton, kBuyButton, kBuildButton};
    if (designDialog.isOpen() || m < 0 || m > 2) return Action::none;
    const int button = screen.find(controlPanel, kButtons[static_cast<std::size_t>(m)]);
    if (button < 0) return Action::none;
    return clicked(button);
}

} // namespace app
