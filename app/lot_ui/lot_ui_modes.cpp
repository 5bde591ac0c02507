/*
 * Switches the lot screen between live, buy, build and options mode and shows or hides the windows
 * that belong to each. setMode is the centre: open and the return from the free camera both end in
 * it, and it derives each panel's visibility and the checked buttons from the mode and hasFamily.
 * Window handles below 0 stand for windows that don't exist, so several methods leave early on
 * them. The wall menu works beside the modes and holds screen.modal while it is visible.
 */
#include "app/lot_ui/lot_ui.h"

#include <algorithm>
#include <array>

namespace app {

void LotUi::open() {
    // Loading goes in stages, and the loop forces whatever is left, so the windows are looked up
    // before ready() is asked. It ends only because load() raises loadStage.
    while (loadStage < 2)
        load();
    if (!ready()) return;
    screen.setVisible(controlPanel, true);
    screen.setVisible(livePanel, true);
    screen.setVisible(versionLabel, true);
    // Must be cleared before setMode, which reads it: without a family the live panel is hidden
    // again and the live button is disabled.
    hasFamily = false;
    skewer.setHousehold({});
    queuePanel.show({});
    shownQueue.clear();
    queuePictures.clear();
    setMode(live);
}

void LotUi::hideMainWindows() {
    // The mode itself stays as it was, so a later setMode can bring the right windows back.
    for (const int window :
         {controlPanel, livePanel, petPanel, optionsPanel, buyPanel, buildPanel, heldPanel, versionLabel})
        screen.setVisible(window, false);
    if (hoodPanel >= 0) {
        screen.setVisible(hoodPanel, false);
        screen.setVisible(hoodToggle, true);
        showHoodStrip(false);
    }
}

void LotUi::close() {
    notifications.clear(screen);
    closeWallMenu();
    pauseFrame.show(false);
    queuePanel.setVisible(false);
    // The household's column stands on its own; it must not stay over the next screen.
    skewer.setHousehold({});
    hideMainWindows();
}

void LotUi::setMode(std::int32_t m) {
    if (!ready()) return;
    // Both flags compare with the old mode and so must be taken before it is overwritten. Setting
    // buy while already in buy refreshes the windows but doesn't open the catalog anew.
    const bool enteringBuy = m == buy && mode != buy;
    const bool enteringBuild = m == build && mode != build;
    mode = m;
    queuePanel.setVisible(m == live);
    if (m != options) optionsMenu.close();
    screen.setVisible(optionsPanel, m == options);
    screen.setVisible(buyPanel, m == buy);
    screen.setVisible(buildPanel, m == build);
    if (m != buy) buyModePanel.grid.closeDescription();
    if (m != build) buildModePanel.grid.closeDescription();
    if (enteringBuy) buyModePanel.open();
    if (enteringBuild) buildModePanel.open();
    // The control panel's visibility counts too, so choosing options while the main windows are
    // hidden doesn't bring the neighborhood panel up.
    if (hoodPanel >= 0) showHoodPanel(m == options && screen.visible(controlPanel));
    showLivePanel(m == live && hasFamily);
    skewer.setLiveMode(m == live);

    screen.setChecked(child(controlPanel, kOptionsButton), m == options);
    screen.setChecked(child(controlPanel, kBuyButton), m == buy);
    screen.setChecked(child(controlPanel, kBuildButton), m == build);
    const int liveButton = screen.find(controlPanel, kLiveButton);
    screen.setEnabled(liveButton, hasFamily);
    screen.setChecked(liveButton, m == live && hasFamily);
}

void LotUi::setFamily(bool on) { screen.setEnabled(child(controlPanel, kHouseholdButton), on); }

void LotUi::hideForFreeCamera(bool hide) {
    // A repeated call must do nothing: a second show would otherwise put back a mode remembered
    // from an earlier hide.
    if (hiddenForFreeCamera == hide) return;
    hiddenForFreeCamera = hide;
    skewer.setHidden(hide);
    if (hide) {
        modeBeforeFreeCamera = mode;
        closeWallMenu();
        queuePanel.setVisible(false);
        hideMainWindows();
        return;
    }
    // Comes before setMode, which shows the neighborhood panel only if the control panel is
    // already visible.
    screen.setVisible(controlPanel, true);
    screen.setVisible(versionLabel, true);
    showLivePanel(true);
    setMode(modeBeforeFreeCamera);
}

void LotUi::showLivePanel(bool show) {
    // petShown picks one of the two, so the people's and the pet's panel are never up together.
    screen.setVisible(livePanel, show && !petShown);
    screen.setVisible(petPanel, show && petShown);
}

void LotUi::showPetsBackground(bool pets) {
    screen.setVisible(screen.find(livePanel, kPetsBackground), pets);
    screen.setVisible(screen.find(livePanel, kPeopleBackground), !pets);
}

void LotUi::showHoodPanel(bool show) {
    if (hoodPanel < 0) return;
    screen.setVisible(hoodPanel, show);
    screen.setVisible(hoodToggle, true);
    showHoodStrip(false);
}

void LotUi::showHoodStrip(bool show) {
    screen.setVisible(hoodStrip, show);
    // The text id carries the set in its upper 16 bits and the text's number, 75 or 76, in the
    // lower ones.
    const std::uint32_t text = kHoodTips * 65536 + (show ? 76u : 75u);
    screen.setTip(screen.find(hoodToggle, kHoodToggleButton), screen.data().text(kTextGroup, text, 1));
}

void LotUi::setNeighborhood(std::string_view name) {
    if (hoodStrip < 0) return;
    if (hoodTipTemplate.find("%s") != std::string::npos)
        screen.setTip(screen.find(hoodStrip, 5), replaceFirstPlaceholder(hoodTipTemplate, name));

    // The three controls are tried in the listed order, and the first whose fitted width is at
    // most 200 stays. With widths of 260, 190 and 150 the second is kept. If none fits, the last
    // one that exists is used.
    constexpr int kWidest = 200;
    std::array<int, 3> names{};
    int kept = -1;
    int last = -1;
    for (std::size_t i = 0; const std::uint32_t id : {3u, 179u, 163u}) {
        const int control = screen.find(hoodStrip, id);
        names[i++] = control;
        if (control < 0) continue;
        screen.setText(control, name);
        screen.fitToText(control);
        if (kept < 0 && screen.width(control) <= kWidest) kept = control;
        last = control;
    }
    if (kept < 0) kept = last;
    for (const int control : names)
        screen.setVisible(control, control == kept);
    if (kept < 0) return;

    // The name gets at least 50 of width, and the back ends 20 past it. With the name at x 30, 50
    // wide, and the back at x 10, the back becomes 30 + 50 - 10 + 20 = 90 wide.
    screen.resize(kept, std::max(screen.width(kept), 50), screen.height(kept));
    const int back = screen.find(hoodStrip, 1);
    if (back >= 0) screen.resize(back, screen.x(kept) + screen.width(kept) - screen.x(back) + 20, screen.height(back));
}

void LotUi::openWallMenu() {
    if (wallMenu < 0 || screen.visible(wallMenu)) return;
    // The menu's controls 1 to 4 stand for wall modes 0 to 3.
    for (std::uint32_t id = 1; id <= 4; ++id)
        screen.setChecked(child(wallMenu, id), static_cast<std::int32_t>(id) - 1 == shownWallMode);
    screen.setVisible(wallMenu, true);
    screen.modal = wallMenu;
}

void LotUi::closeWallMenu() {
    // The visibility check also keeps this from clearing a modal window that isn't the wall menu.
    if (wallMenu < 0 || !screen.visible(wallMenu)) return;
    screen.setVisible(wallMenu, false);
    screen.modal = -1;
}

void LotUi::showWallMode(std::int32_t wallMode) {
    // Without a control panel the mode isn't remembered either, so the same call still takes
    // effect once the panel exists.
    if (controlPanel < 0 || wallMode == shownWallMode) return;
    shownWallMode = wallMode;
    for (std::uint32_t m = 0; m < 4; ++m)
        screen.setVisible(child(controlPanel, kWallModeButton + m), static_cast<std::int32_t>(m) == wallMode);
}

void LotUi::showStoreyLimits(bool canGoUp, bool canGoDown) {
    screen.setEnabled(child(controlPanel, kStoreyUp), canGoUp);
    screen.setEnabled(child(controlPanel, kStoreyDown), canGoDown);
}

void LotUi::showCeilings(bool on) { screen.setChecked(child(controlPanel, kCeilings), on); }

int LotUi::heldCameraButton() const {
    // Answers are counted from 1 because 0 means that no button is held; with several held, the
    // first in the array wins.
    for (std::size_t i = 0; i < cameraButtons.size(); ++i)
        if (screen.held(cameraButtons[i])) return static_cast<int>(i) + 1;
    return 0;
}

} // namespace app
