/*
 * Checks how the game carries out scripted input on a lot, such as clicks, hovers, menu choices,
 * timed events and a save, before it takes its picture. The options hold the script, and the
 * game's seams are replaced by ones that note their calls in a list. Asking for the picture once
 * shows which calls that made and whether the picture was taken or put off. The game remembers
 * what it has done, so a test that wants the script run afresh resets it and makes a new one. The
 * last fixture follows a click through real lot screens into a live lot's queue.
 */
#include "../lot_ui/live_lot_ui_fixture.h"
#include "game_events_fixture.h"
#include "played_lot.h"

#include "app/live_lot/lot_life.h"
#include "app/panels/pie_menu.h"
#include "app/panels/queue_panel.h"
#include "support/live_lot_fixture.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace app::gametest {
namespace {

// A main menu of one button, 0x42, at (100, 100) to (200, 150) of its window.
constexpr const char* kButtonMenu = "<LEGACY iid=IGZWinGen id=0x00000001 area=(0,0,800,600) winflag_visible=yes>\n"
                                    "<CHILDREN>\n"
                                    "<LEGACY iid=IGZWinBtn id=0x00000042 area=(100,100,200,150) winflag_visible=yes>\n"
                                    "</CHILDREN>\n";

// Sets the name alone, which is all that the choose spy reports; the other members keep their
// defaults.
wrn::sim::PieChoice choiceNamed(const char* name) {
    wrn::sim::PieChoice choice;
    choice.name = name;
    return choice;
}

// A played lot over spy seams, with the button menu shown again as a top window of its own at (0, 0), so that its
// button at UI (150, 125) is a lot panel the scripted clicks can hit. The menu itself stands hidden at (240, 100).
class ScriptedLotTest : public GameEventsTest {
protected:
    // Makes a game on a played lot whose seams note their calls. The menu text and the picture
    // path are set before gameIn makes the game, and the tests likewise fill in their options
    // first. Both lotPlayed and householdDrawn are set here so that a picture waits for neither; a
    // test of such a wait takes one of them back.
    Game& onLot() {
        writeUi({wrn::test::scriptEntry(wrn::test::kMenuGroup, wrn::test::kMainMenuScript, kButtonMenu)});
        wroteUi = true;
        options.picturePath = "lot.png";
        Game& made = gameIn(Place::lot);
        panel = addTopWindow(made);
        GameTestAccess::lotPlayed(made) = true;
        GameTestAccess::householdDrawn(made) = true;
        GameSeams& seams = GameTestAccess::seams(made);
        // A whole float prints without a fraction, so the point (300, 200) is noted as "pickPoint
        // 300 200".
        seams.setLotPickPoint = [this](float x, float y) { spy.calls.push_back(fmt::format("pickPoint {} {}", x, y)); };
        // Fills the pie menu with two choices and answers with object 17, on which the picked
        // choice is then run: choice 1 ends as "choose 17 b".
        seams.openGroundMenu = [this, &made](int x, int y) -> std::optional<std::int16_t> {
            spy.calls.push_back(fmt::format("openGroundMenu {} {}", x, y));
            GameTestAccess::pieMenuUi(made)->choices = {choiceNamed("a"), choiceNamed("b")};
            return 17;
        };
        // Returns the choices directly and leaves the pie menu's own window alone. With two
        // entries, 0 and 1 are the choices in range.
        seams.pieMenu = [this](std::int16_t object) {
            spy.calls.push_back(fmt::format("pieMenu {}", object));
            return std::vector<wrn::sim::PieChoice>{choiceNamed("first"), choiceNamed("second")};
        };
        seams.choose = [this](std::int16_t object, const wrn::sim::PieChoice& choice) {
            spy.calls.push_back(fmt::format("choose {} {}", object, choice.name));
        };
        // Reads saveError when the save happens, so a test may set it before or after onLot.
        seams.saveLot = [this] {
            spy.calls.push_back("saveLot");
            return saveError;
        };
        // Answers true for a click it has taken, whatever the point.
        seams.changeAppearanceClicked = [this](std::int32_t) {
            spy.calls.push_back("changeAppearance");
            return true;
        };
        return made;
    }

    // Asks for the picture once and returns whether it was taken; false means the game wants to be
    // asked again on a later frame. The list is cleared first, so it then holds the calls of this
    // one attempt.
    bool picture(Game& made) {
        spy.calls.clear();
        return GameTestAccess::takePicture(made);
    }

    // What the saveLot seam hands back; text here makes the save count as failed.
    std::string saveError;
    // The index of the second button menu in the current game's screen. Each onLot sets it anew,
    // since an index from an earlier game means nothing in the next one's screen.
    int panel = -1;
};

TEST_F(ScriptedLotTest, performsTheUiClicksOnceWhetherTheNeighborhoodOrTheLotComesFirst) {
    options.uiClicks = {{150, 125, 0}};
    Game& made = onLot();
    EXPECT_TRUE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{"lotAction 0"});
    EXPECT_TRUE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{});

    // Clicked in the neighborhood first, they aren't clicked again on the lot.
    game.reset();
    // The options still hold the click and this game hasn't performed it yet, so it is given once
    // more, now to the neighborhood because hoodShown is set in place of lotShown.
    Game& again = onLot();
    GameTestAccess::lotShown(again) = false;
    GameTestAccess::hoodShown(again) = true;
    EXPECT_TRUE(picture(again));
    EXPECT_EQ(spy.calls, std::vector<std::string>{"neighborhoodClicked"});
    GameTestAccess::hoodShown(again) = false;
    GameTestAccess::lotShown(again) = true;
    EXPECT_TRUE(picture(again));
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
}

TEST_F(ScriptedLotTest, hoversOnlyOnceTheHouseholdIsDrawnAndWaitsOneMoreFrame) {
    options.hoverPoint = {300, 200};
    Game& made = onLot();
    GameTestAccess::householdDrawn(made) = false;
    EXPECT_FALSE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
    GameTestAccess::householdDrawn(made) = true;
    // The pick point is set on this attempt but the picture is put off, so that a frame can be
    // drawn with the hover in place. The next attempt takes it without setting the point again.
    EXPECT_FALSE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{"pickPoint 300 200"});
    EXPECT_TRUE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
}

// The neighbors' real houses are part of the lot's view: its picture waits while one waits to be built or a worker
// builds one.
TEST_F(ScriptedLotTest, waitsForTheNeighborsHousesOnTheirWay) {
    Game& made = onLot();
    GameTestAccess::housesToBuild(made).push_back(wrn::scene::LotFootprint{});
    EXPECT_FALSE(picture(made)) << "a house waits";
    GameTestAccess::housesToBuild(made).clear();
    // The promise is never fulfilled, so its future stays valid but not ready, like that of a
    // worker still building. Assigning an empty future below leaves no shared state to wait for,
    // and the picture goes ahead.
    std::promise<NeighborBuilt> building;
    GameTestAccess::houseBuild(made, 1) = building.get_future();
    EXPECT_FALSE(picture(made)) << "a worker builds one";
    GameTestAccess::houseBuild(made, 1) = {};
    EXPECT_TRUE(picture(made));
}

TEST_F(ScriptedLotTest, runsAGroundMenuChoiceOnlyWhenTheMenuHasItAndClosesTheMenu) {
    struct Row {
        int choice;
        std::vector<std::string> calls;
    };
    // The menu holds a and b, counted from 0. Choice 1 runs b on object 17; choice 2 equals the
    // number of entries, so the menu is opened and closed again with nothing chosen.
    const std::vector<Row> rows{{1, {"openGroundMenu 40 50", "choose 17 b"}}, {2, {"openGroundMenu 40 50"}}};
    for (const Row& row : rows) {
        game.reset();
        options.groundClick = GroundClick{40, 50, row.choice};
        Game& made = onLot();
        // Taken back after onLot to show that the ground click is held over, not dropped, until
        // the lot is played.
        GameTestAccess::lotPlayed(made) = false;
        EXPECT_FALSE(picture(made)) << "waits for the lot to be played";
        GameTestAccess::lotPlayed(made) = true;
        EXPECT_TRUE(picture(made));
        EXPECT_EQ(spy.calls, row.calls) << row.choice;
        EXPECT_FALSE(GameTestAccess::pieMenuUi(made)->isOpen());
        EXPECT_TRUE(picture(made));
        EXPECT_EQ(spy.calls, std::vector<std::string>{}) << "once";
    }
}

TEST_F(ScriptedLotTest, runsTheChosenPieChoiceOfAnObjectWithinItsChoices) {
    struct Row {
        int choice;
        std::vector<std::string> calls;
    };
    // The object's choices are asked for in each row, but only 0 lies within the two entries. Both
    // 2, one past the end, and -1 choose nothing, and the picture is still taken.
    const std::vector<Row> rows{{0, {"pieMenu 17", "choose 17 first"}}, {2, {"pieMenu 17"}}, {-1, {"pieMenu 17"}}};
    for (const Row& row : rows) {
        game.reset();
        options.choose = ObjectChoice{17, row.choice};
        Game& made = onLot();
        EXPECT_TRUE(picture(made));
        EXPECT_EQ(spy.calls, row.calls) << row.choice;
    }
}

TEST_F(ScriptedLotTest, clicksTimedEntriesOnceEachInListOrderOnceTheirTimeHasPassed) {
    options.runSeconds = 10;
    options.timedUiClicks = {{0.5, 150, 125}, {0.7, 150, 125}, {5, 150, 125}};
    Game& made = onLot();
    EXPECT_FALSE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
    // The clock counts nanoseconds, so this is one second: 0.5 and 0.7 have passed and both clicks
    // come in the same attempt, while 5 has not.
    scripted.now += 1'000'000'000;
    EXPECT_FALSE(picture(made));
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"lotAction 0", "lotAction 0"}));
    EXPECT_FALSE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
    // One second and nine more make exactly the 10 of runSeconds, which is enough to end the run.
    // The entry at 5 is clicked in that same attempt, before the picture is taken.
    scripted.now += 9'000'000'000;
    EXPECT_TRUE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{"lotAction 0"});
}

TEST_F(ScriptedLotTest, givesTimedMouseEventsAtTheirOwnPixelsWithTheLeftButtonHeldWhileDragging) {
    options.runSeconds = 1;
    // All four times are 0, so one attempt gives them all in list order. The second number picks
    // the event: 0 arrives as kind 4, 1 as kind 3 and 2 as kind 5. Of the two entries with 1, the
    // one between the 0 and the 2 has the button held, and the one after the 2 does not.
    options.timedMouseEvents = {{0, 0, 600, 500}, {0, 1, 640, 520}, {0, 2, 650, 530}, {0, 1, 700, 560}};
    Game& made = onLot();
    std::vector<std::string> drags;
    GameTestAccess::seams(made).cameraDrag = [&drags](const wrn::platform::Event& event, float x, float y) {
        drags.push_back(fmt::format("{} {} {} held {}", static_cast<int>(event.kind), x, y, event.buttons));
    };
    scripted.mouse = {10, 10}; // the platform's mouse stands elsewhere
    EXPECT_FALSE(picture(made));
    EXPECT_EQ(drags, (std::vector<std::string>{"4 600 500 held 0", "3 640 520 held 1", "5 650 530 held 0",
                                               "3 700 560 held 0"}));
    // The mark for a scripted event is down again once the events have been given, so it doesn't
    // carry over to later input.
    EXPECT_FALSE(GameTestAccess::scriptedEvent(made));
}

TEST_F(ScriptedLotTest, savesOnceAndTakesThePictureEvenWhenTheSaveFails) {
    options.saveLot = true;
    saveError = "x";
    Game& made = onLot();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(picture(made));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the lot could not be saved: x"), std::string::npos) << err;
    EXPECT_EQ(spy.calls, std::vector<std::string>{"saveLot"});
    // The failed save isn't tried again; it counts as done.
    EXPECT_TRUE(picture(made));
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
}

TEST_F(ScriptedLotTest, leftClickPanelRoutesToChangeAppearanceTheQuitBoxTheMenuOrTheLotInThatOrder) {
    struct Row {
        const char* name;
        bool changeAppearance;
        bool quitBox;
        bool menuShown;
        bool panelShown; // else the menu's button lies open under the point
        int x;
        int y;
        std::vector<std::string> calls;
        bool logsClick;
    };
    // The early rows leave the later targets open as well, so each shows which one goes first. The
    // menu stands at (240, 100), which puts its button's middle at (240 + 150, 100 + 125) = (390,
    // 225). The second copy at (0, 0) is 800 by 600 and would cover that point, so that row hides
    // it. The point (700, 700) lies below the copy's lower edge.
    const std::vector<Row> rows{
        {"Change Appearance", true, true, true, true, 150, 125, {"changeAppearance"}, false},
        {"quit box", false, true, true, true, 150, 125, {"menuClicked 0x42"}, true},
        {"main menu", false, false, true, false, 390, 225, {"menuClicked 0x42"}, false},
        {"lot panel", false, false, false, true, 150, 125, {"lotAction 0"}, false},
        {"nothing there", false, false, false, true, 700, 700, {}, false},
    };
    for (const Row& row : rows) {
        game.reset();
        Game& made = onLot();
        // For both windows -1 stands for not open; any window index will do for open, as the seams
        // only note the call.
        GameTestAccess::changeAppearanceWindow(made) = row.changeAppearance ? 1 : -1;
        GameTestAccess::quitBoxWindow(made) = row.quitBox ? 1 : -1;
        GameTestAccess::screen(made).setVisible(GameTestAccess::menuWindow(made), row.menuShown);
        GameTestAccess::screen(made).setVisible(panel, row.panelShown);
        spy.calls.clear();
        testing::internal::CaptureStdout();
        GameTestAccess::leftClickPanel(made, row.x, row.y);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(spy.calls, row.calls) << row.name;
        EXPECT_EQ(out.find("clicked 0x00000042") != std::string::npos, row.logsClick) << row.name << out;
    }
}

TEST_F(ScriptedLotTest, hoverEntriesMoveTheUiMouseASecondEarlyAndRightClicksOffAButtonDoNothing) {
    // The third number is the kind of click: 2 hovers, 1 is a right click and 0, used in the other
    // tests, a left click. The right click comes second, so a button still hovered afterwards
    // shows that it didn't move the UI's mouse away.
    options.uiClicks = {{150, 125, 2}, {700, 700, 1}};
    Game& made = onLot();
    GameTestAccess::clickPanels(made);
    const wrn::ui::Screen& screen = GameTestAccess::screen(made);
    // The id 0x42 occurs twice on the screen, in the hidden menu and in its copy, so the search
    // starts from the copy. A failed search gives a negative index, which must not reach the cast
    // to an unsigned one below.
    const int button = screen.find(panel, 0x42);
    ASSERT_GE(button, 0);
    EXPECT_EQ(screen.windows.at(static_cast<std::size_t>(button)).state, 1) << "hovered";
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
}

// With a timed run the hover entries are given again just before the picture, a second early so that their tips
// show, and so is a click on an open Change Appearance; a run that isn't timed repeats nothing.
TEST_F(ScriptedLotTest, aTimedRunGivesTheHoverAndChangeAppearanceEntriesAgainJustBeforeThePicture) {
    options.uiClicks = {{150, 125, 2}, {150, 125, 0}};
    for (const double run : {0.0, 2.0}) {
        game.reset();
        options.runSeconds = run;
        Game& made = onLot();
        GameTestAccess::changeAppearanceWindow(made) = 1;
        wrn::ui::Screen& screen = GameTestAccess::screen(made);
        screen.mouse(700, 700, false, 0); // the mouse has gone elsewhere since the clicks
        const int button = screen.find(panel, 0x42);
        ASSERT_GE(button, 0);
        ASSERT_EQ(screen.windows.at(static_cast<std::size_t>(button)).state, 0);
        spy.calls.clear();
        // Called directly, without clickPanels before it, so whatever changes here comes from the
        // repeat alone.
        GameTestAccess::finalLotSteps(made);
        const bool timed = run > 0;
        EXPECT_EQ(screen.windows.at(static_cast<std::size_t>(button)).state, timed ? 1 : 0) << run;
        EXPECT_EQ(spy.calls, timed ? std::vector<std::string>{"changeAppearance"} : std::vector<std::string>{}) << run;
    }
}

// A scripted click on the played lot reaches the lot UI as a press and a release: one on a queued interaction's
// icon cancels that interaction, as a player's click does.
class ScriptedClickOnPlayedLot : public GameTest {
protected:
    // The UI files are written before the game is made, and the lot screens are loaded and opened
    // before the live lot is handed over. The menu is hidden last so that it doesn't take the
    // clicks meant for the lot's panels.
    ScriptedClickOnPlayedLot() {
        writeMenuAndLotUi(queueResources());
        makeGame();
        loadLotScreens(*game).open();
        life = playLiveLot(*game, lot);
        GameTestAccess::screen(*game).setVisible(GameTestAccess::menuWindow(*game), false);
    }
    // Members of this class are destroyed before those of its base, so without the reset the lot
    // would go while the inherited game still held the life that uses its assets.
    ~ScriptedClickOnPlayedLot() override { game.reset(); } // the live lot's assets are the fixture's

    wrn::test::LiveLotFixture lot;
    // Not owned: playLiveLot moves the life into the game, so this is good only as long as the
    // game is.
    LotLife* life = nullptr;
};

TEST_F(ScriptedClickOnPlayedLot, aUiClickOnAQueuedInteractionsIconCancelsIt) {
    const std::int16_t zora = life->selected();
    ASSERT_NE(zora, 0);
    const std::int16_t fridge = lot.sample().firstOf(wrn::test::sample::kFridgeGuid);
    GameSeams& seams = GameTestAccess::seams(*game);
    const std::vector<wrn::sim::PieChoice> menu = seams.pieMenu(fridge);
    ASSERT_FALSE(menu.empty());
    seams.choose(fridge, menu.front());
    // A reference to the live queue, so the checks after the click see its new contents. The id
    // and the size are copied out now, since the click removes the entry they describe.
    const std::vector<wrn::sim::QueuedInteraction>& queue = life->lotObject(static_cast<std::uint32_t>(zora))->queue;
    ASSERT_FALSE(queue.empty());
    const int interaction = static_cast<int>(queue.back().id);
    const std::size_t queued = queue.size();

    LotUi& ui = *GameTestAccess::lotUi(*game);
    // Brings the queue panel's icons up to date with the life; the interaction just chosen has no
    // icon to look for until then.
    ui.showLife(*life);
    const auto icon =
        std::find_if(ui.queuePanel.icons.begin(), ui.queuePanel.icons.end(),
                     [&](const QueuePanel::Icon& shown) { return shown.inUse && shown.id == interaction; });
    ASSERT_NE(icon, ui.queuePanel.icons.end());
    // A point 20 pixels in from the icon's corner; itemAt confirms that it hits this interaction
    // before the click relies on it.
    const int x = static_cast<int>(icon->x) + 20;
    const int y = static_cast<int>(icon->y) + 20;
    ASSERT_EQ(ui.queuePanel.itemAt(x, y), std::optional<int>(interaction));

    options.uiClicks = {{x, y, 0}};
    testing::internal::CaptureStdout();
    GameTestAccess::clickPanels(*game);
    const std::string out = testing::internal::GetCapturedStdout();
    // One entry fewer shows that a single interaction went, and the search after it that it was
    // the clicked one.
    EXPECT_EQ(queue.size(), queued - 1) << out;
    EXPECT_TRUE(std::none_of(queue.begin(), queue.end(), [&](const wrn::sim::QueuedInteraction& entry) {
        return static_cast<int>(entry.id) == interaction;
    }));
    EXPECT_NE(out.find(fmt::format("Zora {} is told to stop interaction {}", zora, interaction)), std::string::npos)
        << out;
}

} // namespace
} // namespace app::gametest
