/*
 * These tests feed clicks straight to windowClicked and check where each one ends up. The first
 * two use the events fixture, where a spy notes the calls the game makes, so they compare exact
 * lists of calls. The other two use the plain game fixture and judge a click by what the screen
 * and the message box show afterwards. In all four, standard output is captured around the clicks,
 * because the log line is part of what is checked. State such as the shown place, hidden menu or
 * pending work has to be arranged before the click, since the routing depends on it.
 */
#include "game_events_fixture.h"

#include "ui/script/parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace app::gametest {
namespace {

// A click on the menu's window reaches the menu in every row, even on a lot with the menu hidden.
TEST_F(GameEventsTest, logsTheClickedControlAndHandsItToTheMenu) {
    const struct {
        const char* name;
        Place place;
        bool menuShown;
    } rows[] = {
        {"in the menu", Place::menu, true},
        {"in the neighborhood with the main menu shown", Place::neighborhood, true},
        {"on a lot", Place::lot, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Game& made = gameIn(row.place);
        wrn::ui::Screen& screen = GameTestAccess::screen(made);
        const int menu = GameTestAccess::menuWindow(made);
        // Set after gameIn, so that the row decides whether the menu shows, whatever the fixture
        // arranged.
        screen.setVisible(menu, row.menuShown);
        testing::internal::CaptureStdout();
        made.windowClicked(menu);
        const std::string out = testing::internal::GetCapturedStdout();
        // The same id 1 appears padded to eight digits in the log and unpadded in the spy's note.
        EXPECT_NE(out.find("info: clicked 0x00000001\n"), std::string::npos) << out;
        EXPECT_EQ(spy.calls, std::vector<std::string>{"menuClicked 0x1"});
        game.reset();
    }
}

// The action number is what the spied neighborhood screen answers to the click. Numbers 1 to 7
// each have their effect, while 0 and 8, just outside that range, must do nothing. The blocked
// rows differ by action: the chooser is tried against a lot task, entering a lot also against a
// loading simulation and a pending refresh.
TEST_F(GameEventsTest, runsTheNeighborhoodsActionForAClickedWindow) {
    // Declared outside the loop because the arranging lambdas hold it by reference.
    BlockingTasks tasks;
    const auto lotTask = [&](Game& game) { tasks.lotTask(game); };
    const auto simulationLoads = [&](Game& game) { tasks.simulationLoads(game); };
    const auto refreshPending = [&](Game& game) { tasks.refreshPending(game); };
    const struct {
        const char* name;
        int action;
        std::function<void(Game&)> arrange;
        std::vector<std::string> effect; // after "neighborhoodClicked"
    } rows[] = {
        {"the chooser", 1, {}, {"showChooser"}},
        {"the chooser while a lot task runs", 1, lotTask, {}},
        {"entering the card's lot", 2, {}, {"lotToEnter", "hideCard", "enterLot 7"}},
        {"entering while a lot task runs", 2, lotTask, {}},
        {"entering while the lot's simulation loads", 2, simulationLoads, {}},
        {"entering while a refresh is pending", 2, refreshPending, {}},
        {"the quit box", 3, {}, {"openQuitBox false false"}},
        {"game options accepted", 4, {}, {"gameOptionsAccepted"}},
        {"graphics options accepted", 5, {}, {"graphicsOptionsAccepted"}},
        {"audio options accepted", 6, {}, {"audioOptionsAccepted"}},
        {"night", 7, {}, {"toggleNight"}},
        {"no action", 0, {}, {}},
        {"an unknown action", 8, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Work left pending by the row before would block this one, so it is replaced while no
        // game exists.
        tasks = {};
        Game& made = gameIn(Place::neighborhood);
        // Rows without an arrangement hold an empty function, and calling that would throw.
        if (row.arrange) row.arrange(made);
        spy.neighborhoodAction = row.action;
        const int window = addTopWindow(made); // stands for a window of the neighborhood's screen
        testing::internal::CaptureStdout();
        made.windowClicked(window);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("info: clicked 0x00000001\n"), std::string::npos) << out;
        // The screen hears the click even when its action is refused. Action 2 expects
        // neighborhoodClicked, lotToEnter, hideCard and enterLot 7, but neighborhoodClicked alone
        // while a lot task runs, so the refusal must come before the game asks which lot to enter.
        std::vector<std::string> expected = {"neighborhoodClicked"};
        expected.insert(expected.end(), row.effect.begin(), row.effect.end());
        EXPECT_EQ(spy.calls, expected);
        game.reset();
    }
}

// The menu's clicks go to the menu itself; a click in the neighborhood goes to its screen, whose answer the game
// acts on: the chooser over the view for the screen's window 2, nothing for an enter button without a card.
TEST_F(GameTest, theMenusAndTheNeighborhoodsClicksGoToTheirOwnScreens) {
    Game& made = makeGame();
    const std::vector<std::string> missing = made.missingParts();
    // With the neighborhood's UI missing, the enter button's silence further down would prove
    // nothing.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "neighborhood UI"), 0);
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    // The script carries the id in decimal, so 0xA002 is written as 40962.
    auto window = [&](std::uint32_t id) {
        return screen.addWindows(
            wrn::ui::parse("<LEGACY iid=IGZWinBtn id=" + std::to_string(id) + " area=(0,0,9,9) winflag_visible=yes>"),
            0, 0, -1);
    };
    const int chooser = window(2);    // the screen's neighborhood chooser
    const int enter = window(0xA002); // the card's enter button, with no card shown
    testing::internal::CaptureStdout();
    made.windowClicked(GameTestAccess::menuWindow(made));
    screen.setVisible(GameTestAccess::menuWindow(made), false);
    GameTestAccess::hoodShown(made) = true;
    // Enter is clicked before the chooser, because the chooser brings the menu back and the check
    // that it stayed hidden could no longer hold.
    made.windowClicked(enter);
    EXPECT_FALSE(screen.visible(GameTestAccess::menuWindow(made)));
    made.windowClicked(chooser);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("main menu's buttons"), std::string::npos) << out;
    EXPECT_EQ(out.find("neighborhood's buttons"), std::string::npos) << out;
    EXPECT_EQ(out.find("entering lot"), std::string::npos) << out;
    EXPECT_TRUE(screen.visible(GameTestAccess::menuWindow(made))) << "the chooser over the neighborhood";
    EXPECT_TRUE(GameTestAccess::hoodShown(made));
}

// The for-sale message is the game's message box with its own texts; its button closes it and nothing else hears
// the click.
TEST_F(GameTest, theForSaleMessageShowsTheGamesTextAndItsButtonClosesIt) {
    // All fourteen texts are alike, so the body check holds whichever of them the box takes.
    writeMenuAndLotUi({wrn::test::tableEntry(0x7F3A262A, 0x82, std::vector<wrn::test::Text>(14, {1, "For sale."})),
                       wrn::test::tableEntry(0x7FA7DC7C, 0x8E, {{1, "OK"}})});
    Game& made = makeGame();
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    screen.setVisible(GameTestAccess::menuWindow(made), false);
    GameTestAccess::hoodShown(made) = true;
    // Closing the box has to bring back this value, whatever it was.
    const int modalBefore = screen.modal;
    GameTestAccess::seams(made).forSaleBox();
    const DialogBox& box = GameTestAccess::forSaleBox(made);
    ASSERT_TRUE(box.isOpen());
    EXPECT_EQ(GameTestAccess::forSaleWindow(made), box.topWindow);
    EXPECT_EQ(screen.text(box.bodyWindow), "For sale.");
    // Stops the test before buttonIds[0] is read from an empty list.
    ASSERT_EQ(box.buttonIds.size(), 1u);
    const int ok = screen.find(box.topWindow, box.buttonIds[0]);
    EXPECT_EQ(screen.text(ok), "OK");
    testing::internal::CaptureStdout();
    made.windowClicked(ok);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(GameTestAccess::forSaleWindow(made), -1);
    EXPECT_EQ(screen.modal, modalBefore);
    // The box takes the click before the game writes the "clicked" line that other windows get.
    EXPECT_EQ(out.find("clicked"), std::string::npos) << out;
}

} // namespace
} // namespace app::gametest
