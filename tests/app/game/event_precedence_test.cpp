/*
 * Sends platform events into a game built at a given place (menu, neighborhood or lot) and checks
 * who receives them. The fixture's spy writes down each call that the game passes on, in order,
 * and gives back the answers a row sets, such as an action for a lot key. GameTestAccess reaches
 * into the game to set up what else is so, such as an open dialog, a running load or the camera
 * mode. Most tests are tables that build a fresh game for each row and compare the recorded calls
 * with the expected ones.
 */
#include "game_events_fixture.h"

#include "app/dialogs/cheat_console.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace app::gametest {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::Key;
using wrn::platform::MouseButton;

// Builds the text that the spy records for a lot hotkey, so a row can name the hotkey and need not
// know its number.
std::string hotkey(LotHotkey row) { return fmt::format("lotHotkey {}", static_cast<int>(row)); }

void zora1Mode(Game& game) { GameTestAccess::rotateCameraZora1Mode(game) = true; }
// The 3 only marks the phone book as open; no window is made for it. quitBoxOpen below does the
// same.
void phoneBookOpen(Game& game) { GameTestAccess::phoneBookWindow(game) = 3; }
void quitBoxOpen(Game& game) { GameTestAccess::quitBoxWindow(game) = 3; }
// Unlike the two above, this shows a real window, the menu that the game already holds.
void menuShown(Game& game) { GameTestAccess::screen(game).setVisible(GameTestAccess::menuWindow(game), true); }
void lotPlayed(Game& game) { GameTestAccess::lotPlayed(game) = true; }

// Each row: the place, what else is so, the events, and every taker that got them, in order. The orbit is a taker
// too: "orbit zoom" when its distance changed, "rotation 0" when its keyboard rotation was stopped; "stopped" is the
// loop's running flag cleared.
TEST_F(GameEventsTest, givesEachEventToTheOneTakerOfItsPlace) {
    // On a lot a key goes to lotKey first. If that gives an action, the action runs and the key
    // stops there, but with the phone book open actions 4 and 7 are dropped while 5 still runs.
    // Without an action an open dialog ends it; otherwise the walls tool is asked on a played lot,
    // and only if it declines does the hotkey follow. On a lot that is not played the key goes on
    // to lotViewKey.
    const struct {
        const char* name;
        // Wheel and camera drag work in the neighborhood and on a lot, but not in the menu, under
        // the in-game menu or with a dialog open. Lot mouse motion is the exception: it still
        // arrives while a dialog is open.
        Place place;
        // Runs once the game exists and before the first event; left empty when the place alone is
        // enough. Zora-1 mode, for example, swaps comma and period, so comma arrives as period.
        std::function<void(Game&)> arrange;
        // Sets what the spy answers when the game asks it, such as keyAction for lotKey or
        // wallKeyTakes for the walls tool.
        std::function<void(SeamSpy&)> answers;
        // Handled in order on one game, so an earlier event can change what a later one does: with
        // the left button held by a press, Escape no longer closes the quit box.
        std::vector<Event> events;
        // Empty when nobody may get the events. A repeated comma, for instance, reaches nobody in
        // the neighborhood, and on a lot it reaches lotKey but not lotViewKey.
        std::vector<std::string> takers;
    } rows[] = {
        {"a wheel in the neighborhood", Place::neighborhood, {}, {}, {wheel(1)}, {"orbit zoom"}},
        {"a wheel on a lot", Place::lot, {}, {}, {wheel(-1)}, {"orbit zoom"}},
        {"a wheel with a dialog open", Place::neighborhood, phoneBookOpen, {}, {wheel(1)}, {}},
        {"a wheel under the in-game menu", Place::neighborhood, menuShown, {}, {wheel(1)}, {}},
        {"a wheel in the menu", Place::menu, {}, {}, {wheel(1)}, {}},
        {"text with nothing open", Place::neighborhood, {}, {}, {text("a")}, {}},
        {"a key up of comma", Place::neighborhood, {}, {}, {keyEvent(EventKind::KeyUp, Key::Comma)}, {"rotation 0"}},
        {"a key up of period in Zora-1 mode",
         Place::lot,
         zora1Mode,
         {},
         {keyEvent(EventKind::KeyUp, Key::Period)},
         {"rotation 0"}},
        {"a quit", Place::menu, {}, {}, {quitEvent()}, {"stopped"}},
        {"a quit in the neighborhood", Place::neighborhood, {}, {}, {quitEvent()}, {"stopped"}},

        {"comma in the neighborhood", Place::neighborhood, {}, {}, {keyDown(Key::Comma)}, {"lotViewKey comma"}},
        {"comma in Zora-1 mode", Place::neighborhood, zora1Mode, {}, {keyDown(Key::Comma)}, {"lotViewKey period"}},
        {"period in Zora-1 mode", Place::neighborhood, zora1Mode, {}, {keyDown(Key::Period)}, {"lotViewKey comma"}},
        {"a repeat of comma", Place::neighborhood, {}, {}, {keyDown(Key::Comma, true)}, {}},
        {"a repeat of period", Place::neighborhood, {}, {}, {keyDown(Key::Period, true)}, {}},
        {"X and Z", Place::neighborhood, {}, {}, {keyDown(Key::X), keyDown(Key::Z)}, {"lotViewKey X", "lotViewKey Z"}},
        {"X with a dialog open", Place::neighborhood, phoneBookOpen, {}, {keyDown(Key::X)}, {}},
        {"Q in the neighborhood", Place::neighborhood, {}, {}, {keyDown(Key::Q)}, {"openQuitBox false false"}},
        {"a repeat of Q", Place::neighborhood, {}, {}, {keyDown(Key::Q, true)}, {}},
        {"L in the neighborhood", Place::neighborhood, {}, {}, {keyDown(Key::L)}, {"toggleNight"}},
        {"Q under the in-game menu", Place::neighborhood, menuShown, {}, {keyDown(Key::Q)}, {}},
        {"Escape, Q and L in the menu",
         Place::menu,
         {},
         {},
         {keyDown(Key::Escape), keyDown(Key::Q), keyDown(Key::L)},
         {}},
        {"Ctrl+Shift+C in the menu", Place::menu, {}, {}, {withCtrl(withShift(keyDown(Key::C)))}, {}},

        {"Escape with the quit box open",
         Place::neighborhood,
         quitBoxOpen,
         {},
         {keyDown(Key::Escape)},
         {"closeQuitBox"}},
        {"Shift+Escape with the quit box open",
         Place::neighborhood,
         quitBoxOpen,
         {},
         {withShift(keyDown(Key::Escape))},
         {}},
        {"Escape with the quit box open and the left button held",
         Place::neighborhood,
         quitBoxOpen,
         {},
         {press(5, 5), keyDown(Key::Escape)},
         {}},
        {"Q with the quit box open", Place::neighborhood, quitBoxOpen, {}, {keyDown(Key::Q)}, {}},
        {"Escape with the quit box open on a lot",
         Place::lot,
         quitBoxOpen,
         {},
         {keyDown(Key::Escape)},
         {"closeQuitBox"}},

        {"a lot key without an action", Place::lot, {}, {}, {keyDown(Key::R)}, {"lotKey R", "lotViewKey R"}},
        {"a lot key with an action",
         Place::lot,
         {},
         [](SeamSpy& spy) { spy.keyAction = 5; },
         {keyDown(Key::R)},
         {"lotKey R", "lotAction 5"}},
        {"the pause key with the phone book open",
         Place::lot,
         phoneBookOpen,
         [](SeamSpy& spy) { spy.keyAction = 4; },
         {keyDown(Key::P)},
         {"lotKey 10"}},
        {"a speed key with the phone book open",
         Place::lot,
         phoneBookOpen,
         [](SeamSpy& spy) { spy.keyAction = 7; },
         {keyDown(Key::Digit2)},
         {"lotKey 20"}},
        {"another action with the phone book open",
         Place::lot,
         phoneBookOpen,
         [](SeamSpy& spy) { spy.keyAction = 5; },
         {keyDown(Key::R)},
         {"lotKey R", "lotAction 5"}},
        {"L on a played lot",
         Place::lot,
         lotPlayed,
         {},
         {keyDown(Key::L)},
         {"lotKey L", "wallKey", hotkey(LotHotkey::dayNight)}},
        {"a key the walls tool takes",
         Place::lot,
         lotPlayed,
         [](SeamSpy& spy) { spy.wallKeyTakes = true; },
         {keyDown(Key::L)},
         {"lotKey L", "wallKey"}},
        {"X on a lot with a dialog open", Place::lot, phoneBookOpen, {}, {keyDown(Key::X)}, {"lotKey X"}},
        {"comma on a lot in Zora-1 mode",
         Place::lot,
         zora1Mode,
         {},
         {keyDown(Key::Comma)},
         {"lotKey period", "lotViewKey period"}},
        {"a repeat of comma on a lot", Place::lot, {}, {}, {keyDown(Key::Comma, true)}, {"lotKey comma"}},

        {"motion in the menu", Place::menu, {}, {}, {motion(20, 30)}, {}},
        {"motion in the neighborhood", Place::neighborhood, {}, {}, {motion(20, 30)}, {"cameraDrag motion at 20 30"}},
        {"motion under the in-game menu", Place::neighborhood, menuShown, {}, {motion(20, 30)}, {}},
        {"motion on a lot", Place::lot, {}, {}, {motion(20, 30)}, {"cameraDrag motion at 20 30", "lotMouse motion"}},
        {"motion on a lot with a dialog open", Place::lot, phoneBookOpen, {}, {motion(20, 30)}, {"lotMouse motion"}},
        {"a release without a swallowed press",
         Place::neighborhood,
         {},
         {},
         {release(50, 60)},
         {"cameraDrag up 0 at 50 60"}},
        {"a right press and release",
         Place::neighborhood,
         {},
         {},
         {press(50, 60, MouseButton::Right), release(51, 60, MouseButton::Right)},
         {"cameraDrag down 2 at 50 60", "cameraDrag up 2 at 51 60"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The loop itself does not clear the spy, so the rows rely on each new game starting with
        // no calls and default answers; a keyAction left at 5 would break the rows after it.
        Game& made = gameIn(row.place);
        // An empty std::function tests as false; calling it would throw.
        if (row.arrange) row.arrange(made);
        if (row.answers) row.answers(spy);
        Orbit& orbit = GameTestAccess::orbit(made);
        // Starts a keyboard rotation, so that a key up which stops it can be seen as a 0
        // afterwards.
        orbit.rotationKeyDirection = 1;
        // The flag has to be set first, or a quit that clears it would leave no trace.
        GameTestAccess::setRunning(made);
        const float distance = orbit.distance;
        testing::internal::CaptureStdout();
        handle(made, row.events);
        const std::string out = testing::internal::GetCapturedStdout();
        // The spy's calls are in true order, while the orbit's changes and the stop are read from
        // the end state and added behind them. A row that expects both has to list those last.
        std::vector<std::string> takers = spy.calls;
        if (orbit.distance != distance) takers.push_back("orbit zoom");
        if (orbit.rotationKeyDirection == 0) takers.push_back("rotation 0");
        if (!GameTestAccess::running(made)) takers.push_back("stopped");
        EXPECT_EQ(takers, row.takers);
        // "clicked" is what a UI button's click prints, so none of these events may reach a
        // button.
        EXPECT_EQ(out.find("clicked"), std::string::npos) << out;
        // The line about the closed window has to be printed exactly when a quit event stopped the
        // loop, and in no other row.
        EXPECT_EQ(out.find("window closed") != std::string::npos,
                  !GameTestAccess::running(made) && row.events.front().kind == EventKind::Quit)
            << out;
        game.reset();
    }
}

// A press that comes while something loads is dropped, and its button is remembered so that the
// release is dropped too, even when the load has ended by then. Otherwise the camera drag would
// see a release without its press.
TEST_F(GameEventsTest, swallowsAPressWhileSomethingLoadsAndItsReleaseAfterwards) {
    enum class Task { neighborhood, lot, simulation };
    const struct {
        const char* name;
        Task task;
        MouseButton button;
        // The mask bit is 1 shifted left by the button's number: left is 0 and gives 1, right is 2
        // and gives 4.
        std::uint8_t bit;
    } rows[] = {
        {"the neighborhood build", Task::neighborhood, MouseButton::Left, 1},
        {"the lot task", Task::lot, MouseButton::Right, 4},
        {"the lot's simulation", Task::simulation, MouseButton::Middle, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Game& made = gameIn(Place::neighborhood);
        // Each held task stays unfinished until finish() is called, so the test decides when the
        // load ends. Only the one that the row names is started.
        HeldTask<Game::Built> hood;
        HeldTask<Game::LotBuilt> lot;
        HeldTask<Game::LoadedSimulation> simulation;
        if (row.task == Task::neighborhood) GameTestAccess::hoodBuild(made) = hood.start();
        if (row.task == Task::lot) GameTestAccess::lotBuild(made) = lot.start();
        if (row.task == Task::simulation) GameTestAccess::lotSimulation(made) = simulation.start();

        handle(made, {press(10, 10, row.button)});
        // The button counts as held even though its press was swallowed; the two masks are kept
        // apart.
        EXPECT_EQ(GameTestAccess::heldButtons(made), row.bit);
        EXPECT_EQ(GameTestAccess::swallowedButtons(made), row.bit);
        // A swallowed left press must not start a click either.
        EXPECT_FALSE(GameTestAccess::leftButtonDown(made));

        // The load ends before the release on purpose: with nothing loading any more, only the
        // remembered bit can still swallow it.
        if (row.task == Task::neighborhood) hood.finish(GameTestAccess::hoodBuild(made));
        if (row.task == Task::lot) lot.finish(GameTestAccess::lotBuild(made));
        if (row.task == Task::simulation) simulation.finish(GameTestAccess::lotSimulation(made));
        handle(made, {release(10, 10, row.button)});
        EXPECT_EQ(GameTestAccess::heldButtons(made), 0);
        EXPECT_EQ(GameTestAccess::swallowedButtons(made), 0);
        EXPECT_EQ(spy.calls, std::vector<std::string>{}) << "the camera drag saw neither";

        // Once nothing loads, the same press and release go on.
        handle(made, {press(10, 10, row.button), release(10, 10, row.button)});
        const int button = static_cast<int>(row.button);
        std::vector<std::string> expected = {fmt::format("cameraDrag down {} at 10 10", button)};
        // Only the left button clicks a lot, and the click is passed on before the camera drag
        // hears of the release.
        if (row.button == MouseButton::Left) expected.emplace_back("lotClicked 10 10");
        expected.push_back(fmt::format("cameraDrag up {} at 10 10", button));
        EXPECT_EQ(spy.calls, expected);
        game.reset();
    }
}

// A button outside left, middle and right has no bit in the masks. Its press is still dropped
// during a load, but nothing remembers it, so the release goes through to the camera drag as
// button 3.
TEST_F(GameEventsTest, swallowsAnUntrackedButtonsPressButNotItsRelease) {
    Game& made = gameIn(Place::neighborhood);
    HeldTask<Game::Built> hood;
    GameTestAccess::hoodBuild(made) = hood.start();
    handle(made, {press(10, 10, MouseButton::Other)});
    EXPECT_EQ(GameTestAccess::heldButtons(made), 0);
    EXPECT_EQ(GameTestAccess::swallowedButtons(made), 0);
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
    handle(made, {release(10, 10, MouseButton::Other)});
    EXPECT_EQ(spy.calls, std::vector<std::string>{"cameraDrag up 3 at 10 10"});
    hood.finish(GameTestAccess::hoodBuild(made));
}

// Keeps only the lot clicks, since the camera drag's calls around them differ from row to row and
// do not matter there.
std::vector<std::string> lotClicks(const std::vector<std::string>& calls) {
    std::vector<std::string> clicks;
    for (const std::string& call : calls)
        if (call.starts_with("lotClicked")) clicks.push_back(call);
    return clicks;
}

// The press lands at (100, 100) with nothing in the way, and the row's obstacle appears before the
// release, so the conditions have to be checked at the release. Each axis is measured alone and
// may differ by up to 3: (103, 103) still clicks although it is about 4.2 pixels away, while (104,
// 100) does not.
TEST_F(GameEventsTest, clicksTheLotUnderTheMouseOnlyWhenNothingElseWantsTheClick) {
    // The lambdas in the rows hold this by reference, so it has to outlive the table and is
    // emptied for each row rather than made anew.
    BlockingTasks tasks;
    const struct {
        const char* name;
        // Where the button is released, in window pixels.
        std::array<float, 2> up;
        std::function<void(Game&)> beforeRelease;
        bool clicks;
    } rows[] = {
        {"3 pixels apart", {103, 103}, {}, true},
        {"3 pixels back", {97, 97}, {}, true},
        {"4 pixels right", {104, 100}, {}, false},
        {"4 pixels down", {100, 104}, {}, false},
        {"4 pixels left", {96, 100}, {}, false},
        {"the main menu window shown", {100, 100}, menuShown, false},
        {"the quit box open", {100, 100}, quitBoxOpen, false},
        {"the for-sale box open", {100, 100}, [](Game& game) { GameTestAccess::forSaleWindow(game) = 4; }, false},
        {"a lot task started", {100, 100}, [&](Game& game) { tasks.lotTask(game); }, false},
        {"the lot's simulation loading", {100, 100}, [&](Game& game) { tasks.simulationLoads(game); }, false},
        {"a refresh pending", {100, 100}, [&](Game& game) { tasks.refreshPending(game); }, false},
        {"over a UI window", {100, 100}, [](Game& game) { addTopWindow(game); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the tasks of the row before, whose game is already gone by now.
        tasks = {};
        Game& made = gameIn(Place::neighborhood);
        handle(made, {press(100, 100)});
        if (row.beforeRelease) row.beforeRelease(made);
        handle(made, {release(row.up[0], row.up[1])});
        const std::vector<std::string> expected =
            row.clicks ? std::vector<std::string>{fmt::format("lotClicked {} {}", row.up[0], row.up[1])}
                       : std::vector<std::string>{};
        EXPECT_EQ(lotClicks(spy.calls), expected);
        // The release ends the left button's press in every row, also where the click was refused;
        // otherwise a later release could still count as a click.
        EXPECT_FALSE(GameTestAccess::leftButtonDown(made));
        game.reset();
    }
}

// The mouse position of the fixture's platform, (500, 500), differs from the ones in the events,
// so the recorded numbers tell which was used. Without the flag both events read (500, 500), which
// is no movement and therefore still a click. With it the events' own points differ by 3, just
// within the limit.
TEST_F(GameEventsTest, takesTheEventsOwnPositionOnlyWhileAScriptedEventIsHandled) {
    for (const bool scriptedEvent : {true, false}) {
        SCOPED_TRACE(scriptedEvent ? "scripted" : "from the platform");
        Game& made = gameIn(Place::neighborhood);
        GameTestAccess::scriptedEvent(made) = scriptedEvent;
        scripted.mouse = {500, 500};
        made.handleEvent(press(100, 100));
        made.handleEvent(release(103, 103));
        const std::vector<std::string> expected =
            scriptedEvent ? std::vector<std::string>{"cameraDrag down 0 at 100 100", "lotClicked 103 103",
                                                     "cameraDrag up 0 at 103 103"}
                          : std::vector<std::string>{"cameraDrag down 0 at 500 500", "lotClicked 500 500",
                                                     "cameraDrag up 0 at 500 500"};
        EXPECT_EQ(spy.calls, expected);
        game.reset();
    }
}

// A main menu of one button, 0x42, at UI (100, 100) to (200, 150).
constexpr const char* kButtonMenu = "<LEGACY iid=IGZWinGen id=0x00000001 area=(0,0,800,600) winflag_visible=yes>\n"
                                    "<CHILDREN>\n"
                                    "<LEGACY iid=IGZWinBtn id=0x00000042 area=(100,100,200,150) winflag_visible=yes>\n"
                                    "</CHILDREN>\n";

TEST_F(GameEventsTest, givesTheUiScreenTheUiPointAndTheLeftButtonAndAnswersItsClick) {
    // The menu script and the options have to be in place before gameIn builds the game from them.
    writeUi({wrn::test::scriptEntry(wrn::test::kMenuGroup, wrn::test::kMainMenuScript, kButtonMenu)});
    wroteUi = true;
    options.windowWidth = 2560;
    options.windowHeight = 1600;
    // A scale of 200 is in percent, so 2560 x 1600 window pixels make a UI of 1280 x 800.
    options.uiScale = 200;
    Game& made = gameIn(Place::menu);
    const wrn::ui::Screen& screen = GameTestAccess::screen(made);
    const int button = screen.find(GameTestAccess::menuWindow(made), 0x42);
    ASSERT_GE(button, 0);
    // The menu stands at (240, 100) of the 1280 x 800 UI: the button's middle is UI (390, 225), window (780, 450).
    testing::internal::CaptureStdout();
    // The 800 x 600 menu is centred, so it starts at ((1280 - 800) / 2, (800 - 600) / 2) = (240,
    // 100). The button's middle at (150, 125) in it is thus UI (390, 225), and doubling gives the
    // window point (780, 450).
    handle(made, {motion(780, 450)});
    EXPECT_EQ(screen.windows.at(static_cast<std::size_t>(button)).state, 1) << "hovered";
    handle(made, {press(780, 450)});
    EXPECT_EQ(screen.windows.at(static_cast<std::size_t>(button)).state, 2) << "held";
    // One window pixel off is half a UI pixel, still well inside the button, so the click counts.
    handle(made, {release(781, 451)});
    const std::string out = testing::internal::GetCapturedStdout();
    // The log pads the id to eight digits while the spy writes it as 0x42, so the two checks need
    // different texts.
    EXPECT_NE(out.find("info: clicked 0x00000042\n"), std::string::npos) << out;
    EXPECT_EQ(spy.calls, std::vector<std::string>{"menuClicked 0x42"});

    // Outside the button, at the menu's picture, nothing is clicked.
    spy.calls.clear();
    // Window (500, 220) is UI (250, 110), which is (10, 10) within the menu: on the menu, but left
    // of and above the button.
    handle(made, {press(500, 220), release(500, 220)});
    EXPECT_EQ(spy.calls, std::vector<std::string>{});
}

} // namespace
} // namespace app::gametest

namespace app::gametest {
namespace {

// Ctrl+Shift+C opens the console over the neighborhood or a lot; while it holds the keyboard it takes keys and
// text before the places' own keys, and Escape closes it.
TEST_F(GameEventsTest, theCheatConsoleOpensWithItsKeyAndTakesTheKeyboardWhileOpen) {
    for (const Place place : {Place::neighborhood, Place::lot}) {
        Game& made = gameIn(place);
        CheatConsole& console = *GameTestAccess::cheatConsole(made);
        int starts = 0;
        // Replaces the console's own callback so that the test can count how often opening starts
        // text input, which must be once.
        console.startTextInput = [&] { ++starts; };
        console.stopTextInput = [] {};
        handle(made, {withCtrl(withShift(keyDown(wrn::platform::Key::C)))});
        ASSERT_TRUE(console.open);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(console.width, made.uiSize().width);
        EXPECT_TRUE(GameTestAccess::screen(made).visible(console.frame));

        // Q and L come as key downs and not as text, so the line stays "ab". Without the console
        // they would open the quit box or switch the night in the neighborhood, and go to lotKey
        // on a lot.
        handle(made, {text("ab"), keyDown(wrn::platform::Key::Q), keyDown(wrn::platform::Key::L)});
        EXPECT_EQ(console.line, "ab");
        // The message is only evaluated when the check fails, and then there is a first call to
        // show; front() does not run on the empty list.
        EXPECT_TRUE(spy.calls.empty()) << spy.calls.front();
        handle(made, {keyDown(wrn::platform::Key::Escape)});
        EXPECT_FALSE(console.open);
        // The same L as before now has to reach somebody, which shows that the console had kept it
        // and that closing gives the keyboard back.
        handle(made, {keyDown(wrn::platform::Key::L)});
        EXPECT_FALSE(spy.calls.empty()) << "closed, the keys go on";
    }
}

} // namespace
} // namespace app::gametest
