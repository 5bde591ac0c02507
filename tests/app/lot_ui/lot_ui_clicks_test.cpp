/*
 * Clicks windows of a lot UI and checks the Action that clicked returns along with the mode, tab
 * or visibility it leaves behind. Most tests are tables: a row puts the UI from opened() into a
 * starting state with setMode or direct field writes, looks a window up by id below its panel and
 * clicks it once. Other tests send mouse events through the screen first, so that hit testing and
 * the click handler are checked as one path. An Action of none can still mean a change, since the
 * UI switches its own panels, menus and tabs itself.
 */
#include "lot_ui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace app {
namespace {

using LotUiClicks = LotUiFixture;
using Action = LotUi::Action;

// Both id tables and kToolSlotActions share one index, the tool's slot, so an entry moved in one
// must move in all three. Slot 4, for example, is 0xCC607035 when buying, 0xAA when building, and
// dayNight in both. Id 0xAE is slot 3 in both tables, so an id is looked up below its own panel
// and not across the screen.
constexpr std::array<std::uint32_t, 9> kBuyToolIds{0xCC607031, 0xCC607030, 0xCC607032, 0xAE,      0xCC607035,
                                                   0xCC607036, 0xCC6070AF, 0xCC607033, 0xCC607034};
constexpr std::array<std::uint32_t, 9> kBuildToolIds{0xA5, 0xAB, 0xA4, 0xAE, 0xAA, 0xA3, 0xAF, 0xA1, 0xA2};
constexpr std::array<Action, 9> kToolSlotActions{Action::handTool,    Action::buyTool1, Action::buyTool2,
                                                 Action::buyTool3,    Action::dayNight, Action::cameraKind1,
                                                 Action::cameraKind2, Action::undo,     Action::redo};

// One click: the state before it, the window to click, and the action and mode expected after it.
struct ClickRow {
    std::string name;
    std::int32_t mode;
    bool hasFamily;
    // A lookup and not a window number, because the table is filled before opened() has given the
    // row its UI and screen.
    std::function<int(const LotUi&, const wrn::ui::Screen&)> window;
    Action action;
    std::int32_t modeAfter;
};

// Takes a pointer to the panel member so that the panel's number is read when the row runs. The id
// and the member pointer are captured by value, so the lookup outlives this call.
std::function<int(const LotUi&, const wrn::ui::Screen&)> windowIn(int LotUi::*panel, std::uint32_t id) {
    return [=](const LotUi& ui, const wrn::ui::Screen& screen) { return screen.find(ui.*panel, id); };
}

TEST_F(LotUiClicks, answersEachWindowWithItsActionAndMode) {
    const auto control = [](std::uint32_t id) { return windowIn(&LotUi::controlPanel, id); };
    // The rows that change mode keep one rule: leaving live answers leaveLive, returning to it
    // answers backToLive, and a move between the other modes answers none. The options button
    // shows all three, as it also leads back to live when options is already open. Rows that click
    // a panel of another mode still find their window, so it is clicked and not the lookup that
    // has to turn them down.
    std::vector<ClickRow> rows = {
        {"buy in buy mode", LotUi::buy, true, control(LotUi::kBuyButton), Action::none, LotUi::buy},
        {"options from live", LotUi::live, true, control(LotUi::kOptionsButton), Action::leaveLive, LotUi::options},
        {"options from buy", LotUi::buy, true, control(LotUi::kOptionsButton), Action::none, LotUi::options},
        {"options from options", LotUi::options, true, control(LotUi::kOptionsButton), Action::backToLive, LotUi::live},
        {"build from live", LotUi::live, true, control(LotUi::kBuildButton), Action::leaveLive, LotUi::build},
        {"buy from build", LotUi::build, true, control(LotUi::kBuyButton), Action::none, LotUi::buy},
        {"live from buy", LotUi::buy, true, control(LotUi::kLiveButton), Action::backToLive, LotUi::live},
        {"live from buy, no household", LotUi::buy, false, control(LotUi::kLiveButton), Action::none, LotUi::buy},
        {"live in live", LotUi::live, true, control(LotUi::kLiveButton), Action::none, LotUi::live},
        {"storey down", LotUi::live, true, control(LotUi::kStoreyDown), Action::storeyDown, LotUi::live},
        {"storey up", LotUi::build, true, control(LotUi::kStoreyUp), Action::storeyUp, LotUi::build},
        {"ceilings", LotUi::buy, true, control(LotUi::kCeilings), Action::toggleCeilings, LotUi::buy},
        {"strip's go button", LotUi::options, true, windowIn(&LotUi::hoodStrip, 5), Action::toNeighborhood,
         LotUi::options},
        {"strip's chooser", LotUi::options, true, windowIn(&LotUi::hoodStrip, 2), Action::chooser, LotUi::options},
        {"strip's name", LotUi::options, true, windowIn(&LotUi::hoodStrip, 3), Action::none, LotUi::options},
        {"neighborhood in options", LotUi::options, true, windowIn(&LotUi::optionsPanel, LotUi::kOptionsNeighborhood),
         Action::toNeighborhood, LotUi::options},
        {"quit in options", LotUi::options, true, windowIn(&LotUi::optionsPanel, LotUi::kOptionsQuit), Action::quit,
         LotUi::options},
        {"save in options", LotUi::options, true, windowIn(&LotUi::optionsPanel, LotUi::kOptionsSave), Action::save,
         LotUi::options},
        {"neighborhood in live", LotUi::live, true, windowIn(&LotUi::optionsPanel, LotUi::kOptionsNeighborhood),
         Action::none, LotUi::live},
        {"quit in live", LotUi::live, true, windowIn(&LotUi::optionsPanel, LotUi::kOptionsQuit), Action::none,
         LotUi::live},
        {"save in live", LotUi::live, true, windowIn(&LotUi::optionsPanel, LotUi::kOptionsSave), Action::none,
         LotUi::live},
        {"a buy tool in live mode", LotUi::live, true, windowIn(&LotUi::buyPanel, kBuyToolIds[1]), Action::none,
         LotUi::live},
        {"a buy tool's second copy", LotUi::buy, true,
         [](const LotUi& ui, const wrn::ui::Screen& screen) {
             // The same id in the same mode as "buy slot 1", which expects buyTool1, but searched
             // for below window 0x30 of the buy panel. The two answers differ, so the id alone
             // can't decide the action.
             return screen.find(screen.find(ui.buyPanel, 0x30), kBuyToolIds[1]);
         },
         Action::none, LotUi::buy},
        {"a build tool in buy mode", LotUi::buy, true, windowIn(&LotUi::buildPanel, kBuildToolIds[1]), Action::none,
         LotUi::buy},
        {"the control panel itself", LotUi::live, true,
         [](const LotUi& ui, const wrn::ui::Screen&) { return ui.controlPanel; }, Action::none, LotUi::live},
        {"no window", LotUi::live, true, [](const LotUi&, const wrn::ui::Screen&) { return -1; }, Action::none,
         LotUi::live},
    };
    // These answer alike in all four modes and on both the live and the pet panel, and leave the
    // mode as it was: 4 modes × 4 speeds × 2 panels make 32 rows.
    const std::pair<std::uint32_t, Action> speeds[] = {{LotUi::kPause, Action::togglePause},
                                                       {LotUi::kSpeedNormal, Action::speedNormal},
                                                       {LotUi::kSpeedHigh, Action::speedHigh},
                                                       {LotUi::kSpeedUltra, Action::speedUltra}};
    for (const std::int32_t mode : {LotUi::live, LotUi::buy, LotUi::build, LotUi::options})
        for (const auto& [id, action] : speeds) {
            rows.push_back({"live panel speed " + std::to_string(id) + " in mode " + std::to_string(mode), mode, true,
                            windowIn(&LotUi::livePanel, id), action, mode});
            rows.push_back(
                {"pet panel speed " + std::to_string(id), mode, true, windowIn(&LotUi::petPanel, id), action, mode});
        }
    // Starts at 1 because slot 0, the hand, has no fixed answer: it depends on the tool and on
    // handBusy, which the next test covers.
    for (std::size_t slot = 1; slot < kToolSlotActions.size(); ++slot) {
        rows.push_back({"buy slot " + std::to_string(slot), LotUi::buy, true,
                        windowIn(&LotUi::buyPanel, kBuyToolIds[slot]), kToolSlotActions[slot], LotUi::buy});
        rows.push_back({"build slot " + std::to_string(slot), LotUi::build, true,
                        windowIn(&LotUi::buildPanel, kBuildToolIds[slot]), kToolSlotActions[slot], LotUi::build});
    }

    for (const ClickRow& row : rows) {
        SCOPED_TRACE(row.name);
        LotUi& ui = opened();
        ui.hasFamily = row.hasFamily;
        // The starting mode is set directly, so the action compared below comes from the one click
        // and not from the way into the mode.
        ui.setMode(row.mode);
        const int window = row.window(ui, *screen);
        // A failed lookup gives a negative number, and clicking that answers none, so a row
        // expecting none would pass without its window. Only the row with this exact name may do
        // so; renaming it there means renaming it here.
        ASSERT_TRUE(window >= 0 || row.name == "no window");
        EXPECT_EQ(ui.clicked(window), row.action);
        EXPECT_EQ(ui.mode, row.modeAfter);
    }
}

// The hand button needs buy or build mode, and then either a tool other than the hand or a busy
// hand. Buying with the sledgehammer and an empty hand gives handTool; with the hand as the tool
// and nothing held it gives none.
TEST_F(LotUiClicks, givesTheHandOnlyWhileAToolIsPickedOrTheHandHoldsSomething) {
    struct HandRow {
        std::int32_t mode;
        LotUi::Tool tool;
        bool handBusy;
        Action action;
    };
    const HandRow rows[] = {{LotUi::buy, LotUi::hand, false, Action::none},
                            {LotUi::buy, LotUi::hand, true, Action::handTool},
                            {LotUi::buy, LotUi::sledgehammer, false, Action::handTool},
                            {LotUi::build, LotUi::hand, false, Action::none},
                            {LotUi::build, LotUi::walls, false, Action::handTool},
                            {LotUi::build, LotUi::hand, true, Action::handTool},
                            {LotUi::live, LotUi::eyedropper, true, Action::none}};
    for (const HandRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.mode << " " << row.tool << " " << row.handBusy);
        LotUi& ui = opened();
        ui.setMode(row.mode);
        ui.tool = row.tool;
        ui.handBusy = row.handBusy;
        // The live row falls to the buy panel too. Its tool and busy hand would both allow the
        // button, so only the mode can refuse it.
        const int panel = row.mode == LotUi::build ? ui.buildPanel : ui.buyPanel;
        const std::uint32_t id = row.mode == LotUi::build ? kBuildToolIds[0] : kBuyToolIds[0];
        EXPECT_EQ(ui.clicked(screen->find(panel, id)), row.action);
    }
}

TEST_F(LotUiClicks, picksAWallModeFromItsMenuAndClosesIt) {
    LotUi& ui = opened();
    EXPECT_EQ(ui.clicked(inControl(LotUi::kWallModeButton + 1)), Action::none);
    ASSERT_TRUE(shown(ui.wallMenu));
    EXPECT_EQ(screen->modal, ui.wallMenu);
    // A click on the menu's own area is swallowed without closing it; it takes an entry to do
    // that.
    EXPECT_EQ(ui.clicked(screen->find(ui.wallMenu, LotUi::kWallMenuArea)), Action::none);
    EXPECT_TRUE(shown(ui.wallMenu));

    EXPECT_EQ(ui.clicked(screen->find(ui.wallMenu, 3)), Action::setWallMode);
    // The entry clicked has id 3 and the mode picked is 2, one less.
    EXPECT_EQ(ui.pickedWallMode, 2);
    EXPECT_FALSE(shown(ui.wallMenu));
    // Hiding the menu and giving up the modal window are separate states, so both are checked
    // after the pick.
    EXPECT_EQ(screen->modal, -1);
}

// Folding is the UI's own business: both clicks answer none, and only the strip's visibility tells
// them apart.
TEST_F(LotUiClicks, foldsAndUnfoldsTheNeighborhoodStrip) {
    LotUi& ui = opened();
    const int toggle = screen->find(ui.hoodToggle, LotUi::kHoodToggleButton);
    EXPECT_EQ(ui.clicked(toggle), Action::none);
    EXPECT_TRUE(shown(ui.hoodStrip));
    EXPECT_EQ(ui.clicked(toggle), Action::none);
    EXPECT_FALSE(shown(ui.hoodStrip));
}

TEST_F(LotUiClicks, sellsTheHeldObjectOnlyWhileItsPanelShows) {
    LotUi& ui = opened();
    const int sell = screen->find(ui.heldPanel, LotUi::kHeldSell);
    EXPECT_EQ(ui.clicked(sell), Action::none);
    // The panel is shown by hand and nothing is put into the hand, so its visibility alone turns
    // the button on. The button was found while the panel was still hidden.
    screen->setVisible(ui.heldPanel, true);
    EXPECT_EQ(ui.clicked(sell), Action::sellHeld);
    // Id 2 elsewhere (the strip's chooser) is not the sale button.
    EXPECT_EQ(ui.clicked(screen->find(ui.hoodStrip, 2)), Action::chooser);
}

// Keys 0, 1 and 2 stand for live, buy and build and give what the buttons give, such as leaveLive
// on the way from live to buy. The key of the current mode, and numbers without a mode such as 3
// and -1, change nothing.
TEST_F(LotUiClicks, modeKeysClickTheirModesButton) {
    struct KeyRow {
        std::int32_t from;
        std::int32_t key;
        Action action;
        std::int32_t modeAfter;
    };
    const KeyRow rows[] = {
        {LotUi::live, 1, Action::leaveLive, LotUi::buy},    {LotUi::buy, 2, Action::none, LotUi::build},
        {LotUi::build, 0, Action::backToLive, LotUi::live}, {LotUi::buy, 1, Action::none, LotUi::buy},
        {LotUi::live, 3, Action::none, LotUi::live},        {LotUi::buy, -1, Action::none, LotUi::buy}};
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.from << " key " << row.key);
        LotUi& ui = opened();
        ui.setMode(row.from);
        EXPECT_EQ(ui.modeKey(row.key), row.action);
        EXPECT_EQ(ui.mode, row.modeAfter);
    }
}

TEST_F(LotUiClicks, aRightClickAsksNothingYet) {
    LotUi& ui = opened();
    EXPECT_EQ(ui.rightClicked(inControl(LotUi::kBuyButton), nullptr, true), Action::none);
}

TEST_F(LotUiClicks, aClickThroughTheScreenReachesItsAction) {
    LotUi& ui = opened();
    const int x = wrn::test::lot_ui::kBuyButtonX;
    // The control panel sits at the bottom edge, so its top is the screen height less its own
    // height, and the button's y counts from there.
    const int y = kScreenHeight - wrn::test::lot_ui::kControl.height + wrn::test::lot_ui::kBuyButtonY;
    // The first event only brings the mouse over the button with nothing pressed. The press
    // follows, and the click is reported by the release.
    screen->mouse(x, y, false, 1);
    screen->mouse(x, y, true, 1.1);
    const std::optional<int> clicked = screen->mouse(x, y, false, 1.2);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(*clicked, inControl(LotUi::kBuyButton));
    EXPECT_EQ(ui.clicked(*clicked), Action::leaveLive);
    EXPECT_TRUE(shown(ui.buyPanel));
}

// Tabs count from 1 and the id table from 0, so tab 5 reads entry 4. A tab of 0 would wrap round
// to a huge index. The search goes through the given bar first, so that the button found belongs
// to that bar.
int tabButton(const LotUi& ui, const wrn::ui::Screen& screen, std::uint32_t bar, int tab) {
    return screen.find(screen.find(ui.livePanel, bar), live_ids::kTabButtons[static_cast<std::size_t>(tab - 1)]);
}

TEST_F(LotUiClicks, theLivePanelTakesItsTabsAndEnteringOrLeavingTheRewardsTabPausesOrGoesOn) {
    LotUi& ui = opened();
    // The steps share one UI and build on each other: 5 opens the rewards tab, 5 again closes it
    // to none, and 3 leaves it for the job tab. Reordering them changes the expected actions.
    const struct {
        int tab; // the tab button clicked
        Action action;
        std::int32_t open; // the tab open after it
    } steps[] = {{2, Action::none, LivePanel::relationships}, {5, Action::rewardsOpened, LivePanel::rewards},
                 {5, Action::rewardsClosed, LivePanel::none}, {5, Action::rewardsOpened, LivePanel::rewards},
                 {3, Action::rewardsClosed, LivePanel::job},  {1, Action::none, LivePanel::needs}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tab);
        // Set again before each click, so that a step that clears it can be told from one that
        // leaves it alone.
        ui.rewardsPaused = true;
        const int button = tabButton(ui, *screen, live_ids::kMaximizedTabBar, step.tab);
        ASSERT_NE(button, -1);
        EXPECT_EQ(ui.clicked(button), step.action);
        EXPECT_EQ(ui.liveZora.tab, step.open);
        EXPECT_EQ(ui.rewardsPaused, step.action == Action::none) << "cleared only by the rewards tab";
    }
    EXPECT_TRUE(shown(ui.liveZora.needsPage));
    // Clicks the panel doesn't take go on to the rest.
    EXPECT_EQ(ui.clicked(ui.livePause), Action::togglePause);
}

TEST_F(LotUiClicks, aSelectedPetsPanelTakesTheClicksInsteadOfTheZoras) {
    LotUi& ui = opened();
    ui.petShown = true;
    ui.showLivePanel(true);
    const int needsButton = screen->find(ui.petPanel, live_ids::kPetNeedsButton);
    EXPECT_EQ(ui.clicked(needsButton), Action::none);
    EXPECT_EQ(ui.livePet.tab, 1);
    EXPECT_TRUE(shown(ui.livePet.needsPage));
    const int rewardsButton = tabButton(ui, *screen, live_ids::kMaximizedTabBar, 5);
    // With no pet shown this button answers rewardsOpened, so none here means the Zora's panel
    // never saw the click.
    EXPECT_EQ(ui.clicked(rewardsButton), Action::none);
    EXPECT_EQ(ui.liveZora.tab, LivePanel::needs) << "the Zora's panel stands aside";
    EXPECT_EQ(ui.clicked(ui.petPause), Action::togglePause);
}

TEST_F(LotUiClicks, theRelationshipsTabClickedThroughTheScreenOpensItsPageAndASecondClickClosesIt) {
    LotUi& ui = opened();
    const int button = tabButton(ui, *screen, live_ids::kMaximizedTabBar, 2);
    const wrn::ui::Point at = screen->origin(button);
    const int x = at.x + screen->width(button) / 2;
    const int y = at.y + screen->height(button) / 2;
    const auto click = [&] {
        screen->mouse(x, y, false, 1);
        screen->mouse(x, y, true, 1.1);
        const std::optional<int> clicked = screen->mouse(x, y, false, 1.2);
        // A miss returns chooser, which a tab button doesn't answer, so that it can't pass for the
        // expected none.
        return clicked ? ui.clicked(*clicked) : Action::chooser;
    };
    EXPECT_EQ(click(), Action::none);
    const int holder = screen->find(ui.livePanel, live_ids::kPageHolder);
    EXPECT_TRUE(screen->shown(ui.liveZora.relationshipsPage));
    EXPECT_EQ(screen->origin(ui.liveZora.relationshipsPage), screen->origin(holder));
    EXPECT_EQ(click(), Action::none);
    EXPECT_EQ(ui.liveZora.tab, LivePanel::none);
    EXPECT_FALSE(screen->shown(ui.liveZora.relationshipsPage));
    EXPECT_FALSE(screen->shown(holder));
}

TEST_F(LotUiClicks, theWantsPopupFollowsTheMouseOnlyWhileTheLivePanelIsMaximised) {
    LotUi& ui = opened();
    WantsPanel& wants = ui.liveZora.wantsPanel;
    // This local hides the fixture's shown() for the rest of the test.
    std::vector<WantsPanel::Want> shown(4);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i].want = 100 + static_cast<std::uint32_t>(i);
    wants.show(shown, {}, 4, 3, {1, false, nullptr});
    const int slot = screen->find(wants.layouts.at(0).wantSlots.at(0).window, kWantHighlight);
    ASSERT_NE(slot, -1);
    EXPECT_EQ(ui.clicked(slot), Action::none);
    ASSERT_TRUE(wants.popupWant.has_value());
    const wrn::ui::Point inSlot = screen->origin(slot);
    ui.mouseMoved(inSlot.x + 2, inSlot.y + 2);
    EXPECT_TRUE(wants.popupWant.has_value()) << "over the wants";
    EXPECT_EQ(ui.clicked(screen->children(screen->find(ui.livePanel, live_ids::kMaximizeGroup)).at(0)), Action::none);
    ASSERT_FALSE(ui.liveZora.maximized);
    // The same point as before, so the popup closes because of the panel's state and not because
    // the mouse moved away.
    ui.mouseMoved(inSlot.x + 2, inSlot.y + 2);
    EXPECT_FALSE(wants.popupWant.has_value()) << "the wants went away with the maximised panel";
    EXPECT_FALSE(screen->checked(slot));
}

} // namespace
} // namespace app
