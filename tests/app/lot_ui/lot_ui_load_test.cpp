/*
 * Checks how the lot UI turns its scripts into windows and where it puts them. Loading runs in two
 * stages: the first load creates the panels, still hidden, and the second looks up the controls in
 * them and sets up the version label, while open() goes through both by itself. Window handles are
 * ints into the fixture's screen, with -1 for a window that wasn't found. The tests read the
 * results from the LotUi fields and from that screen, and compare state() snapshots where a call
 * must change nothing.
 */
#include "app/start/version.h"
#include "lot_ui_fixture.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

namespace fixture = wrn::test::lot_ui;

using LotUiLoad = LotUiFixture;

TEST_F(LotUiLoad, loadsEveryScriptInTwoStagesAndStartsHidden) {
    LotUi& ui = make();
    ui.load();
    EXPECT_EQ(ui.loadStage, 1);
    for (const int panel : {ui.controlPanel, ui.livePanel, ui.petPanel, ui.optionsPanel, ui.buyPanel, ui.buildPanel,
                            ui.heldPanel, ui.hoodPanel}) {
        // This has to be an ASSERT, since the next line uses the handle to ask the screen about
        // the window.
        ASSERT_GE(panel, 0);
        EXPECT_FALSE(shown(panel));
    }
    EXPECT_EQ(screen->id(ui.hoodStrip), LotUi::kHoodStrip);
    EXPECT_EQ(screen->id(ui.hoodToggle), LotUi::kHoodToggle);
    EXPECT_TRUE(shown(ui.hoodToggle));
    EXPECT_FALSE(shown(ui.hoodStrip));
    EXPECT_EQ(ui.hoodTipTemplate, fixture::kHoodTipTemplate);
    EXPECT_EQ(screen->y(ui.hoodPanel), 40);

    ui.load();
    EXPECT_EQ(ui.loadStage, 2);
    for (const int control : {ui.fundsLabel, ui.wallMenu, ui.liveClock, ui.livePause, ui.liveSpeedNormal,
                              ui.liveSpeedHigh, ui.liveSpeedUltra, ui.petClock, ui.petPause, ui.petSpeedNormal,
                              ui.petSpeedHigh, ui.petSpeedUltra, ui.versionLabel})
        EXPECT_GE(control, 0);
    for (std::size_t i = 0; i < ui.cameraButtons.size(); ++i)
        EXPECT_EQ(screen->id(ui.cameraButtons[i]), LotUi::kCameraButtons[i]);
    EXPECT_EQ(screen->id(ui.wallMenu), LotUi::kWallMenu);
    EXPECT_EQ(screen->parent(ui.fundsLabel), ui.controlPanel);

    // A third load must leave both the stage and the windows as they are, so callers may load
    // again without harm.
    const std::vector<LotUiFixture::WindowState> before = state();
    ui.load();
    EXPECT_EQ(ui.loadStage, 2);
    EXPECT_EQ(state(), before);
}

// Without one of the three panels it can't do without, the lot UI gives up at once and then does nothing.
TEST_F(LotUiLoad, givesUpWithoutTheControlLiveOrOptionsScript) {
    // Each pass leaves out a single script, so each of the three is shown to be enough on its own
    // to stop the UI.
    for (const std::uint32_t missing : {fixture::kControl.script, fixture::kLive.script, fixture::kOptions.script}) {
        SCOPED_TRACE(missing);
        LotUi& ui = make({missing});
        ui.load();
        // One load goes straight to the final stage here, so a later load finds nothing left to
        // do.
        EXPECT_EQ(ui.loadStage, 2);
        // With a household the live panel would be allowed to show, so the unchanged state below
        // can't be put down to the household being absent.
        ui.hasFamily = true;
        const std::vector<LotUiFixture::WindowState> before = state();
        ui.open();
        ui.setMode(LotUi::buy);
        ui.setSize(kScreenWidth, kScreenHeight + 50);
        // Handles are indices into screen->windows, so this clicks each window there is, including
        // those made before the UI gave up.
        for (int h = 0; h < static_cast<int>(screen->windows.size()); ++h)
            EXPECT_EQ(ui.clicked(h), LotUi::Action::none);
        EXPECT_EQ(ui.modeKey(1), LotUi::Action::none);
        EXPECT_EQ(state(), before);
        // The mode is still live although setMode(buy) was called, so the refusal covers the
        // fields as well as the windows.
        EXPECT_EQ(ui.mode, LotUi::live);
    }
}

// A missing optional script costs only its own panel: that handle stays -1, and the modes and
// buttons must go on working around it.
TEST_F(LotUiLoad, worksWithoutAnyOfTheOtherScripts) {
    struct Row {
        std::uint32_t script;
        int LotUi::*handle;
    };
    const Row rows[] = {{fixture::kPet.script, &LotUi::petPanel},
                        {fixture::kBuy.script, &LotUi::buyPanel},
                        {fixture::kBuild.script, &LotUi::buildPanel},
                        {fixture::kHeld.script, &LotUi::heldPanel},
                        {fixture::kHood.script, &LotUi::hoodPanel}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        LotUi& ui = make({row.script});
        ui.open();
        EXPECT_EQ(ui.loadStage, 2);
        EXPECT_EQ(ui.*row.handle, -1);
        EXPECT_TRUE(shown(ui.controlPanel));
        // Leaving the live mode is reported to the caller as leaveLive. The next click goes from
        // options to buy, so it answers none although it changes the mode as well.
        EXPECT_EQ(ui.clicked(inControl(LotUi::kOptionsButton)), LotUi::Action::leaveLive);
        EXPECT_TRUE(shown(ui.optionsPanel));
        EXPECT_EQ(ui.clicked(inControl(LotUi::kBuyButton)), LotUi::Action::none);
        // This holds in the row without the buy script too: the mode changes even when it has no
        // panel to show.
        EXPECT_EQ(ui.mode, LotUi::buy);
        EXPECT_EQ(ui.clicked(inControl(LotUi::kStoreyUp)), LotUi::Action::storeyUp);
    }
}

TEST_F(LotUiLoad, standsTheControlPanelOnTheBottomEdgeAndKeepsTheLivePanelsClockAndSpeeds) {
    LotUi& ui = make();
    ui.load();
    ui.load();
    EXPECT_EQ(screen->x(ui.controlPanel), 0);
    EXPECT_EQ(screen->y(ui.controlPanel), kScreenHeight - fixture::kControl.height);
    EXPECT_EQ(screen->topLevel.back(), ui.controlPanel);

    // Gathers the ids of the shown direct children in child order, so the lists below check the
    // order as well as the choice.
    const auto shownChildren = [&](int panel) {
        std::vector<std::uint32_t> ids;
        for (const int child : screen->children(panel))
            if (shown(child)) ids.push_back(screen->id(child));
        return ids;
    };
    // Of the script's own children only these stay; the panels show theirs, the live panel maximised on its needs
    // page, the pet panel without a page.
    EXPECT_EQ(shownChildren(ui.livePanel),
              (std::vector<std::uint32_t>{live_ids::kFrame, 0xA94E97F6, live_ids::kWantsHolder, 0xA94E97E5, 0xA94E97F1,
                                          live_ids::kMaximizedNeedsCorner, live_ids::kMaximizeGroup,
                                          kAspirationHoverButton, 0xA94E97EC, live_ids::kPageHolder,
                                          live_ids::kMaximizedTabBar, LotUi::kClock, LotUi::kPause, 0x10}));
    EXPECT_EQ(shownChildren(ui.petPanel),
              (std::vector<std::uint32_t>{LotUi::kPetKept, live_ids::kPetTabBar, live_ids::kNeedsCorner, 0x4906480B,
                                          0xD152176B, 0x10}));
    // The normal speed button hangs under window 0x10 and not directly under the panel, so in the
    // lists above 0x10 stands for it.
    EXPECT_EQ(screen->parent(ui.liveSpeedNormal), screen->find(ui.livePanel, 0x10));

    EXPECT_FALSE(shown(screen->find(ui.livePanel, LotUi::kPortraitFrame)));
    EXPECT_FALSE(shown(screen->find(ui.petPanel, LotUi::kPortraitFrame)));
    EXPECT_FALSE(shown(screen->find(ui.livePanel, LotUi::kLiveExtra)));
    EXPECT_FALSE(shown(screen->find(ui.livePanel, LotUi::kPetsBackground)));
    EXPECT_TRUE(shown(screen->find(ui.livePanel, LotUi::kPeopleBackground)));
    // Loading alone leaves the live button checked. Once setMode runs, the mark also depends on
    // there being a household.
    EXPECT_TRUE(checked(inControl(LotUi::kLiveButton)));
    EXPECT_FALSE(shown(screen->find(ui.optionsPanel, LotUi::kOptionsHidden)));
    EXPECT_FALSE(shown(ui.wallMenu));
}

// After open() there is no household, so the live panel itself is hidden. The needs page still
// counts as shown because shown() tells a window's own state and not that of its parents.
TEST_F(LotUiLoad, attachesTheLiveAndPetPanelsWithTheirPagesToTheirScripts) {
    LotUi& ui = make();
    ui.open();
    const LivePanel& live = ui.liveZora;
    EXPECT_EQ(live.root, ui.livePanel);
    const int holder = screen->find(ui.livePanel, live_ids::kPageHolder);
    for (const int page :
         {live.needsPage, live.relationshipsPage, live.jobPage, live.zoraologyPage, live.rewardsPage}) {
        ASSERT_NE(page, -1);
        EXPECT_EQ(screen->parent(page), holder);
    }
    // The wants page is the exception: it goes into a holder of its own and not into the one the
    // tabbed pages share.
    EXPECT_EQ(screen->parent(live.wantsPage), screen->find(ui.livePanel, live_ids::kWantsHolder));
    EXPECT_EQ(live.wantsPanel.window, live.wantsPage);
    EXPECT_EQ(live.wantsPanel.layouts.size(), kLayouts.size());
    EXPECT_EQ(live.zoraologyPanel.window, live.zoraologyPage);
    EXPECT_NE(live.zoraologyPanel.interests.window, -1);
    EXPECT_TRUE(live.maximized);
    EXPECT_EQ(live.tab, LivePanel::needs);
    EXPECT_TRUE(shown(live.needsPage));
    // The maximised panel reaches past its script's width to the cap beside the needs page.
    EXPECT_GT(screen->width(ui.livePanel), fixture::kLive.width);
    EXPECT_EQ(screen->height(ui.livePanel), fixture::kLive.height);

    const PetPanel& pet = ui.livePet;
    EXPECT_EQ(pet.root, ui.petPanel);
    for (const int page : {pet.needsPage, pet.relationshipsPage, pet.jobPage, pet.petologyPage}) {
        ASSERT_NE(page, -1);
        EXPECT_EQ(screen->parent(page), screen->find(ui.petPanel, live_ids::kPageHolder));
        EXPECT_FALSE(shown(page));
    }
    // Tab 0 means that no page is open, which matches the four hidden pages above. The live panel
    // starts on its needs tab instead.
    EXPECT_EQ(pet.tab, 0);
    EXPECT_EQ(screen->width(ui.petPanel), fixture::kPet.width) << "as wide as its closed cap reaches";
}

// A marker is a text whose caption holds a control's id in hex, followed by ":bl". anchor() moves
// the whole window until the marker's top left corner lies on that control's top left corner. The
// id may have a 0x prefix, and both the prefix and the digits may be in either case.
TEST_F(LotUiLoad, anchorsAWindowByTheMarkerItCarries) {
    struct Row {
        const char* marker;
        std::uint32_t target; // 0: the window stays where it is
    };
    // The rows with target 0 must move nothing: no digits, letters that aren't hex, nine digits
    // where 32 bits hold eight, no suffix, a suffix in capitals, a bare prefix and a space among
    // the digits. The last one, "abcd:bl", is well formed and still moves nothing.
    const Row rows[] = {{"1001:bl", 0x1001},
                        {"0x1001:bl", 0x1001},
                        {"67d97B2a:bl", LotUi::kBuyButton},
                        {"0X2000:bl", 0x2000},
                        {":bl", 0},
                        {"zz:bl", 0},
                        {"123456789:bl", 0},
                        {"1001", 0},
                        {"1001:BL", 0},
                        {"0x:bl", 0},
                        {"12 4:bl", 0},
                        {"abcd:bl", 0}};
    LotUi& ui = make();
    ui.open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.marker);
        // The marker lies two levels deep, so anchor() has to count the offsets of its parents.
        // With the window at (7,9) the marker starts at 7 + 10 + 3 = 20 across and 9 + 20 + 4 = 33
        // down, so a control at (x,y) brings the window to (x - 13, y - 24).
        const int window = addScript(std::string("<LEGACY iid=IGZWinGen id=0x77 area=(0,0,100,50)><CHILDREN>"
                                                 "<LEGACY iid=IGZWinGen id=0x78 area=(10,20,60,50)><CHILDREN>"
                                                 "<LEGACY iid=IGZWinText id=0x79 area=(3,4,5,6) caption=\"") +
                                         row.marker + "\"></CHILDREN></CHILDREN>",
                                     7, 9);
        const int marker = screen->find(window, 0x79);
        ui.anchor(window);
        if (row.target != 0) {
            const int control = inControl(row.target);
            EXPECT_EQ(ui.left(marker), ui.left(control));
            EXPECT_EQ(ui.top(marker), ui.top(control));
        } else {
            // These are the coordinates the script was added at, so the window hasn't moved.
            EXPECT_EQ(screen->x(window), 7);
            EXPECT_EQ(screen->y(window), 9);
        }
    }
}

// The panels rest with their bottom edges on the top edge of the control panel, whatever their own
// heights, so y + height is the same for them all.
TEST_F(LotUiLoad, standsEveryPanelOnTheControlPanelAndMovesThemWithTheHeight) {
    LotUi& ui = make();
    ui.open();
    const int panelTop = kScreenHeight - fixture::kControl.height;
    const int panels[] = {ui.livePanel, ui.petPanel, ui.optionsPanel, ui.buyPanel, ui.buildPanel, ui.heldPanel};
    for (const int panel : panels) {
        EXPECT_EQ(screen->x(panel), 0);
        EXPECT_EQ(screen->y(panel) + screen->height(panel), panelTop);
    }
    std::vector<std::pair<int, int>> before;
    for (const int panel : panels)
        before.emplace_back(screen->x(panel), screen->y(panel));

    // A screen 50 pixels taller moves the control panel and the panels standing on it down by 50,
    // and leaves their x alone.
    ui.setSize(kScreenWidth, kScreenHeight + 50);
    EXPECT_EQ(screen->y(ui.controlPanel), panelTop + 50);
    EXPECT_EQ(screen->x(ui.controlPanel), 0);
    for (std::size_t i = 0; i < std::size(panels); ++i) {
        EXPECT_EQ(screen->x(panels[i]), before[i].first);
        EXPECT_EQ(screen->y(panels[i]), before[i].second + 50);
    }
    // The hood panel keeps its distance from the top edge, so the new height doesn't move it.
    EXPECT_EQ(screen->y(ui.hoodPanel), 40);
}

TEST_F(LotUiLoad, labelsTheVersionOutsideARelease) {
    LotUi& ui = make();
    ui.open();
    // The label is found among the top-level windows, so it is placed against the screen and not
    // inside the control panel.
    const int label = screen->findTop(LotUi::kVersionLabel);
    EXPECT_EQ(ui.versionLabel, label);
    EXPECT_EQ(screen->text(label), std::string("v") + buildVersion());
    EXPECT_TRUE(shown(label));
    EXPECT_EQ(screen->x(label), kScreenWidth - screen->width(label) - 5);
    EXPECT_EQ(screen->y(label), 5);

    // The label keeps its gap of 5 pixels to the right edge, so 100 more pixels of width move it
    // right by 100.
    ui.setSize(kScreenWidth + 100, kScreenHeight);
    EXPECT_EQ(screen->x(label), kScreenWidth + 100 - screen->width(label) - 5);
}

TEST_F(LotUiLoad, labelsAReleaseOnlyWhenTestingCheatsWereOnAtTheFirstLoad) {
    {
        LotUi& ui = make();
        ui.load();
        ui.testingCheats = true;
        // Called by hand between the two loads, because the argument, true for a release, is what
        // this test is about.
        ui.setUpVersion(true);
        const std::string version = buildVersion();
        // A release shows the version only up to the '+': "0.1.0+abc" would give "v0.1.0". Without
        // a '+', find() returns npos and substr() keeps the whole text.
        EXPECT_EQ(screen->text(ui.versionLabel), "v" + version.substr(0, version.find('+')));
        // The number is written out here, so this line has to change together with the version.
        EXPECT_EQ(screen->text(ui.versionLabel), "v0.1.0");
    }
    {
        LotUi& ui = make();
        ui.load();
        ui.setUpVersion(true);
        EXPECT_EQ(ui.versionLabel, -1);
        // Without the cheats the label is never taken up: its handle stays -1 and its window keeps
        // the text from the script.
        EXPECT_EQ(screen->text(screen->findTop(LotUi::kVersionLabel)), "version");
    }
    {
        // Loading ends once; cheats turned on afterwards bring no label set up again.
        LotUi& ui = make();
        ui.open();
        ui.testingCheats = true;
        const std::vector<LotUiFixture::WindowState> before = state();
        ui.load();
        EXPECT_EQ(state(), before);
    }
    {
        // The control script is replaced by its own text cut off before the last "<LEGACY". This
        // relies on the version label being the last element there; an element added after it
        // would be the one removed instead. The UI must still open, just without the label.
        LotUi& ui = make({}, {wrn::test::scriptEntry(
                                 fixture::kLotScriptGroup, fixture::kControl.script,
                                 fixture::scriptText(fixture::kControl.script)
                                     .substr(0, fixture::scriptText(fixture::kControl.script).rfind("<LEGACY")))});
        ui.open();
        EXPECT_EQ(ui.versionLabel, -1);
    }
}

} // namespace
} // namespace app
