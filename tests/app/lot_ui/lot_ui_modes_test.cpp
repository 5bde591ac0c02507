/*
 * Checks what the lot UI shows once it is open: the panels of each mode, the neighborhood strip,
 * the wall menu and the state of the control panel's buttons. Most tests set the UI up, call one
 * of its setters and then read the windows back from the fixture's screen. The mode, together with
 * hasFamily and petShown, decides which panel stands above the control panel. An open wall menu is
 * also the screen's modal window, so whatever hides the menu must clear screen->modal too.
 */
#include "lot_ui_fixture.h"

#include "support/live_panel_scripts.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

namespace fixture = wrn::test::lot_ui;

using LotUiModes = LotUiFixture;

// The live mode needs a household to show anything, and petShown then chooses the pet panel in
// place of the live one. In the other modes neither flag changes the panels. The hood panel comes
// and goes with the options mode.
TEST_F(LotUiModes, showsThePanelsOfEachModeAndMarksItsButton) {
    struct Row {
        std::int32_t mode;
        bool hasFamily;
        bool petShown;
        bool options, buy, build, live, pet, hood;
    };
    const Row rows[] = {
        {LotUi::live, true, false, false, false, false, true, false, false},
        {LotUi::live, true, true, false, false, false, false, true, false},
        {LotUi::live, false, false, false, false, false, false, false, false},
        {LotUi::live, false, true, false, false, false, false, false, false},
        {LotUi::buy, true, false, false, true, false, false, false, false},
        {LotUi::build, false, true, false, false, true, false, false, false},
        {LotUi::options, true, false, true, false, false, false, false, true},
        {LotUi::options, false, true, true, false, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << row.mode << " family " << row.hasFamily << " pet " << row.petShown);
        LotUi& ui = make();
        ui.open();
        // Both flags are set after open(), which would reset hasFamily.
        ui.hasFamily = row.hasFamily;
        ui.petShown = row.petShown;
        // In the live rows the UI is already in this mode after open(), so setMode must work the
        // panels out afresh even when the mode stays the same.
        ui.setMode(row.mode);
        EXPECT_EQ(ui.mode, row.mode);
        EXPECT_EQ(shown(ui.optionsPanel), row.options);
        EXPECT_EQ(shown(ui.buyPanel), row.buy);
        EXPECT_EQ(shown(ui.buildPanel), row.build);
        EXPECT_EQ(shown(ui.livePanel), row.live);
        EXPECT_EQ(shown(ui.petPanel), row.pet);
        EXPECT_EQ(shown(ui.hoodPanel), row.hood);
        EXPECT_TRUE(shown(ui.hoodToggle));
        EXPECT_FALSE(shown(ui.hoodStrip));
        EXPECT_EQ(checked(inControl(LotUi::kOptionsButton)), row.mode == LotUi::options);
        EXPECT_EQ(checked(inControl(LotUi::kBuyButton)), row.mode == LotUi::buy);
        EXPECT_EQ(checked(inControl(LotUi::kBuildButton)), row.mode == LotUi::build);
        // Without a household the live button is neither checked nor enabled, even while the mode
        // is live.
        EXPECT_EQ(checked(inControl(LotUi::kLiveButton)), row.mode == LotUi::live && row.hasFamily);
        EXPECT_EQ(enabled(inControl(LotUi::kLiveButton)), row.hasFamily);
    }
}

TEST_F(LotUiModes, opensWithTheControlPanelAndVersionAndNoHousehold) {
    LotUi& ui = make();
    // Set beforehand to show that open() itself clears it, so a household has to be given again
    // after each opening.
    ui.hasFamily = true;
    ui.open();
    EXPECT_FALSE(ui.hasFamily);
    EXPECT_EQ(ui.mode, LotUi::live);
    EXPECT_TRUE(shown(ui.controlPanel));
    EXPECT_TRUE(shown(ui.versionLabel));
    EXPECT_FALSE(shown(ui.livePanel));
    EXPECT_FALSE(enabled(inControl(LotUi::kLiveButton)));
}

TEST_F(LotUiModes, hidesForTheFreeCameraAndBringsBackTheModeOfBefore) {
    LotUi& ui = opened();
    ui.setMode(LotUi::buy);
    // The menu is opened so that hiding also has to give up the modal window; if it stayed modal,
    // screen->modal would not be -1 below.
    ui.openWallMenu();
    ui.hideForFreeCamera(true);
    ui.mode = LotUi::live; // a second hide must not take this as the mode to come back to
    ui.hideForFreeCamera(true);
    for (const int window : {ui.controlPanel, ui.livePanel, ui.buyPanel, ui.buildPanel, ui.versionLabel, ui.wallMenu})
        EXPECT_FALSE(shown(window));
    EXPECT_EQ(screen->modal, -1);

    ui.hideForFreeCamera(false);
    EXPECT_EQ(ui.mode, LotUi::buy);
    EXPECT_TRUE(shown(ui.controlPanel));
    EXPECT_TRUE(shown(ui.versionLabel));
    EXPECT_TRUE(shown(ui.buyPanel));
    EXPECT_FALSE(shown(ui.buildPanel));
    EXPECT_FALSE(shown(ui.livePanel));
    // Bringing the UI back a second time must change nothing: the buy panel stays.
    ui.hideForFreeCamera(false);
    EXPECT_TRUE(shown(ui.buyPanel));
}

TEST_F(LotUiModes, closeHidesEveryWindowAndFoldsTheStrip) {
    LotUi& ui = opened();
    ui.setMode(LotUi::options);
    ui.showHoodStrip(true);
    ui.openWallMenu();
    // Makes sure the hood panel really was showing, or finding it hidden after close() would prove
    // nothing.
    ASSERT_TRUE(shown(ui.hoodPanel));
    ui.close();
    for (const int window : {ui.controlPanel, ui.livePanel, ui.petPanel, ui.optionsPanel, ui.buyPanel, ui.buildPanel,
                             ui.heldPanel, ui.versionLabel, ui.wallMenu, ui.hoodPanel})
        EXPECT_FALSE(shown(window));
    // The toggle outlives close(), as it belongs to the neighborhood strip and not to the panels.
    // Only the strip is folded away.
    EXPECT_TRUE(shown(ui.hoodToggle));
    EXPECT_FALSE(shown(ui.hoodStrip));
    EXPECT_EQ(screen->modal, -1);
    // Closing isn't final: the same UI can be opened again.
    ui.open();
    EXPECT_TRUE(shown(ui.controlPanel));
}

// The strip has three name controls in ever smaller styles, tried in the order 3, 179, 163. The
// first in which the name is at most 200 pixels wide is kept and the others are hidden.
TEST_F(LotUiModes, keepsTheNeighborhoodNameInTheFirstControlItFitsWithin200Pixels) {
    struct Row {
        std::string name;
        std::uint32_t kept;
    };
    // The first name fits in the large style and the second only in the middle one. The third is
    // too wide even in the small style, but the last control takes it all the same. The short name
    // at the end shows that a later name can go back to the large control, and that the control is
    // never narrower than 50 pixels.
    const Row rows[] = {
        {"Pleasant Bay", 3},
        {"Pleasant Bay Upon The Hill", 179},
        {"Pleasant Bay Upon The Hill Beside The Old Harbour Wall And Its Mill", 163},
        {"Bo", 3},
    };
    LotUi& ui = opened();
    const int strip = ui.hoodStrip;
    const int back = screen->find(strip, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.setNeighborhood(row.name);
        const int kept = screen->find(strip, row.kept);
        for (const std::uint32_t id : {3u, 179u, 163u})
            EXPECT_EQ(shown(screen->find(strip, id)), id == row.kept);
        EXPECT_EQ(screen->text(kept), row.name);
        EXPECT_GE(screen->width(kept), 50);
        // The back window is stretched to end 20 pixels past the name, so a name that ends at x =
        // 150 gives a back that ends at 170.
        EXPECT_EQ(screen->x(back) + screen->width(back), screen->x(kept) + screen->width(kept) + 20);
        EXPECT_EQ(screen->height(back), 40);
    }
    // The rows stand where they do because of their widths in each control's style.
    EXPECT_LE(screen->textSize("HoodNameLarge", rows[0].name).width, 200);
    EXPECT_GT(screen->textSize("HoodNameLarge", rows[1].name).width, 200);
    EXPECT_LE(screen->textSize("HoodNameMiddle", rows[1].name).width, 200);
    EXPECT_GT(screen->textSize("HoodNameSmall", rows[2].name).width, 200);
    EXPECT_LT(screen->textSize("HoodNameLarge", rows[3].name).width, 50);
}

// The name is data and not a format: percent signs and braces in it must come out unchanged in the
// tip and in the strip.
TEST_F(LotUiModes, putsTheNameIntoTheTipTemplateLiterally) {
    LotUi& ui = opened();
    const int goButton = screen->find(ui.hoodStrip, 5);
    ui.setNeighborhood("Pleasant Bay");
    EXPECT_EQ(screen->tip(goButton), "Go to Pleasant Bay");
    ui.setNeighborhood("%s%n{}");
    EXPECT_EQ(screen->tip(goButton), "Go to %s%n{}");
    EXPECT_EQ(screen->text(screen->find(ui.hoodStrip, 3)), "%s%n{}");

    // A template with no place for the name leaves the tip of before standing, so the button still
    // shows the previous neighborhood.
    ui.hoodTipTemplate = "No place here";
    ui.setNeighborhood("Elsewhere");
    EXPECT_EQ(screen->tip(goButton), "Go to %s%n{}");
}

// The tip names what the next click will do and not the present state: fold while the strip is
// shown, unfold while it is hidden.
TEST_F(LotUiModes, tellsWhatTheStripToggleDoes) {
    LotUi& ui = opened();
    const int toggle = screen->find(ui.hoodToggle, LotUi::kHoodToggleButton);
    ui.showHoodStrip(true);
    EXPECT_TRUE(shown(ui.hoodStrip));
    EXPECT_EQ(screen->tip(toggle), fixture::kFoldTip);
    ui.showHoodStrip(false);
    EXPECT_FALSE(shown(ui.hoodStrip));
    EXPECT_EQ(screen->tip(toggle), fixture::kUnfoldTip);
}

TEST_F(LotUiModes, showsTheWallModeAndOpensItsMenuUntilTheMouseLeaves) {
    LotUi& ui = opened();
    ui.showWallMode(2);
    // The four wall mode buttons have consecutive ids, and only the one for the current mode is
    // shown.
    for (std::uint32_t m = 0; m < 4; ++m)
        EXPECT_EQ(shown(inControl(LotUi::kWallModeButton + m)), m == 2);

    ui.openWallMenu();
    EXPECT_TRUE(shown(ui.wallMenu));
    EXPECT_EQ(screen->modal, ui.wallMenu);
    // The menu counts its entries from 1 and the modes count from 0, so mode 2 is checked at id 3.
    for (std::uint32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(checked(screen->find(ui.wallMenu, id)), id == 3);

    const int area = screen->find(ui.wallMenu, LotUi::kWallMenuArea);
    // The first and the last pixel of the area both count as inside. The last is left + width - 1,
    // so the move to left + width further down is the first one outside and closes the menu.
    ui.mouseMoved(ui.left(area), ui.top(area));
    ui.mouseMoved(ui.left(area) + screen->width(area) - 1, ui.top(area) + screen->height(area) - 1);
    EXPECT_TRUE(shown(ui.wallMenu));
    ui.mouseMoved(ui.left(area) + screen->width(area), ui.top(area));
    EXPECT_FALSE(shown(ui.wallMenu));
    EXPECT_EQ(screen->modal, -1);
}

TEST_F(LotUiModes, setsTheStoreyCeilingHouseholdAndPetsControls) {
    LotUi& ui = opened();
    // The first argument is for going up and the second for going down; each sets only its own
    // button.
    ui.showStoreyLimits(true, false);
    EXPECT_TRUE(enabled(inControl(LotUi::kStoreyUp)));
    EXPECT_FALSE(enabled(inControl(LotUi::kStoreyDown)));
    ui.showStoreyLimits(false, true);
    EXPECT_FALSE(enabled(inControl(LotUi::kStoreyUp)));
    EXPECT_TRUE(enabled(inControl(LotUi::kStoreyDown)));

    ui.showCeilings(true);
    EXPECT_TRUE(checked(inControl(LotUi::kCeilings)));
    ui.showCeilings(false);
    EXPECT_FALSE(checked(inControl(LotUi::kCeilings)));

    ui.setFamily(false);
    EXPECT_FALSE(enabled(inControl(LotUi::kHouseholdButton)));
    ui.setFamily(true);
    EXPECT_TRUE(enabled(inControl(LotUi::kHouseholdButton)));

    // The two backgrounds take turns: showing the one for pets hides the one for people, which is
    // shown after loading.
    ui.showPetsBackground(true);
    EXPECT_TRUE(shown(screen->find(ui.livePanel, LotUi::kPetsBackground)));
    EXPECT_FALSE(shown(screen->find(ui.livePanel, LotUi::kPeopleBackground)));
}

TEST_F(LotUiModes, answersTheCameraButtonHeldThroughTheScreensMouse) {
    LotUi& ui = opened();
    const int button = inControl(0x1000);
    // 16 pixels in from the corner, so that the pointer is over the button and not on its edge.
    const int x = ui.left(button) + 16;
    const int y = ui.top(button) + 16;
    EXPECT_EQ(ui.heldCameraButton(), 0);
    screen->mouse(x, y, false, 1);
    // The press follows a move to the same place, with the times rising. The button counts as held
    // from the press until the release, and 0 means that none is held.
    screen->mouse(x, y, true, 1.1);
    EXPECT_EQ(ui.heldCameraButton(), 2);
    screen->mouse(x, y, false, 1.2);
    EXPECT_EQ(ui.heldCameraButton(), 0);
}

TEST_F(LotUiModes, theOptionsBoxIsTheOptionsPanelAndLeavingItsModeClosesItsPage) {
    LotUi& ui = make();
    ui.open();
    EXPECT_EQ(ui.optionsMenu.menuWindow, ui.optionsPanel);
    EXPECT_EQ(ui.optionsMenu.openPage, -1);
    ui.setMode(LotUi::options);
    // The page is added as a child of the options panel and opened by hand, so the test needs no
    // click to get there.
    const int page =
        screen->addWindows(wrn::ui::parse(wrn::test::panels::optionsPageText(50, 20)), 0, 0, ui.optionsPanel);
    ui.optionsMenu.open(page, OptionsMenu::kGameButton);
    // Setting the same mode again must not count as leaving it, or the open page would be lost.
    ui.setMode(LotUi::options);
    EXPECT_EQ(ui.optionsMenu.openPage, page) << "staying in the options mode keeps it";
    ui.setMode(LotUi::buy);
    EXPECT_EQ(ui.optionsMenu.openPage, -1);
    EXPECT_FALSE(shown(page));
}

} // namespace
} // namespace app
