/*
 * Checks the numbered lot actions from both ends: lotKey turns a key press into an action number,
 * with 0 for none, and lotAction carries a number out. The effects are read where they land: in
 * the lot view and orbit, in the lot screens, in spy, which logs what the game was asked, and in
 * the lot recorder, which answers and logs for the live lot. Tests that use the recorder start
 * from lotGame, because that attaches it. The last test needs no game and calls the later services
 * directly.
 */
#include "app/lot/lot_actions.h"

#include "../game/game_events_fixture.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "support/fake_lot_actions.h"
#include "support/lot_ui_scripts.h"
#include "support/program_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace app {
namespace {

using gametest::keyDown;
using gametest::Place;
using wrn::platform::Key;
using Calls = std::vector<std::string>;

// The typed meaning and the place on the keyboard are set apart, so a row can press the grave
// accent's place while another character is typed, or the reverse.
wrn::platform::Event keyAt(Key meaning, Key place) {
    wrn::platform::Event event = keyDown(meaning);
    event.physicalKey = place;
    return event;
}

// A shown lot with the lot screens loaded, Zora 5 posed at (11, 0, 0), and the live lot's answers recorded.
class LotActionsTest : public gametest::GameEventsTest {
protected:
    LotActionsTest() { writeMenuAndLotUi(); }

    // Row-driven tests call this once a row to start over, but the lot recorder is one member
    // shared by the rows, so tests that compare lot.calls row by row have to clear it.
    Game& lotGame() {
        Game& made = gameIn(Place::lot);
        LotUi& screens = *GameTestAccess::lotUi(made);
        screens.load();
        screens.load();
        screens.hasFamily = true;
        wrn::scene::Actor actor;
        actor.id = 5;
        auto rig = std::make_shared<wrn::scene::Rig>();
        rig->nodes.push_back({.name = "root_trans"});
        actor.rig = rig;
        // The actor stands at x = 10 and its root_trans joint, posed below, adds 1, so the Zora is
        // seen at 10 + 1 = 11. A focus of (11, 0, 0) thus shows that centring follows the posed
        // joint and not the actor's own origin.
        actor.world = wrn::scene::Transform::at(10, 0, 0, 0);
        GameTestAccess::lotScene(made).actors = {actor};
        // The 0 is the actor's index in the scene's actors, not its id of 5.
        GameTestAccess::lotPose(made).actorJoints = {{0, {wrn::scene::Transform::at(1, 0, 0, 0)}}};
        LotView& view = GameTestAccess::lotView(made);
        // Storey 2 lies between the limits 1 and 3, so a step either way is possible before a
        // limit stops it.
        view.lowestStorey = 1;
        view.highestStorey = 3;
        view.storey = 2;
        // The recorder goes into this game's own services; a game made with gameIn alone, as in
        // the buy hand test, answers without it.
        lot.attach(GameTestAccess::lotActions(made));
        return made;
    }
    // What the actions logged, on either stream.
    std::string act(Game& made, const std::vector<int>& actions) {
        // GoogleTest allows one capture per stream at a time, so act can't be called inside
        // another capture. Stdout comes first in the result and stderr after it, so the order of
        // lines between the two streams is lost.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The actions run in order on the same game, so a later one sees what an earlier one left
        // behind, as 10 does after 9.
        for (const int action : actions)
            GameTestAccess::lotAction(made, action);
        const std::string out = testing::internal::GetCapturedStdout();
        return out + testing::internal::GetCapturedStderr();
    }
    LotUi& screens(Game& made) { return *GameTestAccess::lotUi(made); }

    // Its fields are the answers the actions get, and calls is the log. It keeps what it is told:
    // two flips from paused log setPaused false and then setPaused true.
    wrn::test::RecordingLotActions lot;
};

// lotKey hands back the action number without running it, so nothing is paused here. The first two
// rows differ only in which half of the event holds the grave accent: the place counts and gives
// 4, the typed character gives 0.
TEST_F(LotActionsTest, KeysGiveThePauseSpeedAndQuitActionsAndTheGraveAccentByItsPlace) {
    Game& made = lotGame();
    const struct {
        const char* name;
        wrn::platform::Event event;
        int action;
    } rows[] = {
        {"the grave accent's place typing another character", keyAt(Key::None, Key::Grave), 4},
        {"a grave accent typed elsewhere", keyAt(Key::Grave, Key::None), 0},
        {"P", keyDown(Key::P), 4},
        {"keypad 0", keyDown(Key::Keypad0), 4},
        {"Pause", keyDown(Key::Pause), 4},
        {"Q", keyDown(Key::Q), 2},
        {"1", keyDown(Key::Digit1), 6},
        {"keypad 1", keyDown(Key::Keypad1), 6},
        {"2", keyDown(Key::Digit2), 7},
        {"keypad 2", keyDown(Key::Keypad2), 7},
        {"3", keyDown(Key::Digit3), 8},
        {"keypad 3", keyDown(Key::Keypad3), 8},
        {"R", keyDown(Key::R), 0},
        {"Escape", keyDown(Key::Escape), 0},
        {"Tab", keyDown(Key::Tab), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GameTestAccess::lotKey(made, row.event), row.action) << row.name;
    // Mode keys switch the mode inside lotKey itself, so the mode is checked here although no
    // action was run.
    EXPECT_EQ(screens(made).mode, LotUi::live) << "no key changed the mode";
}

// The mode carries over from row to row, so their order matters: F1 gives 10 in the fourth row
// because the lot is in build mode by then, and 0 in the fifth because it is already live.
TEST_F(LotActionsTest, TheModeKeysGiveWhatTheModeButtonsGive) {
    Game& made = lotGame();
    const struct {
        Key key;
        int action;
        std::int32_t mode;
    } rows[] = {
        {Key::F2, 9, LotUi::buy},   // leaving live mode
        {Key::F3, 0, LotUi::build}, // between buy and build
        {Key::F3, 0, LotUi::build}, // the mode it is in
        {Key::F1, 10, LotUi::live}, // back to live mode
        {Key::F1, 0, LotUi::live},  // live mode again
        {Key::F2, 9, LotUi::buy},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(GameTestAccess::lotKey(made, keyDown(row.key)), row.action) << static_cast<int>(row.key);
        EXPECT_EQ(screens(made).mode, row.mode) << static_cast<int>(row.key);
    }
    // Window 0 counts as open and -1 as closed. F1 from buy mode would otherwise give 10 and go to
    // live; with the dialog open it gives 0 and the mode stays.
    screens(made).designDialog.window = 0; // a lot UI dialog is open
    EXPECT_EQ(GameTestAccess::lotKey(made, keyDown(Key::F1)), 0);
    EXPECT_EQ(screens(made).mode, LotUi::buy);
    screens(made).designDialog.window = -1;
}

TEST_F(LotActionsTest, F5SwitchesToTheOptionsAndBackAndOnlyLiveModeRemembersThePause) {
    Game& made = lotGame();
    const struct {
        std::int32_t from;
        int action;
        std::int32_t to;
    } rows[] = {
        {LotUi::live, 9, LotUi::options},
        {LotUi::options, 10, LotUi::live},
        {LotUi::buy, 0, LotUi::options},
        {LotUi::options, 10, LotUi::live},
    };
    for (const auto& row : rows) {
        // Setting the starting mode for each row keeps the rows independent. The way back from the
        // options leads to live mode with action 10, even if they were opened from buy mode, where
        // leaving gave 0.
        screens(made).setMode(row.from);
        EXPECT_EQ(GameTestAccess::lotKey(made, keyDown(Key::F5)), row.action) << row.from;
        EXPECT_EQ(screens(made).mode, row.to) << row.from;
    }
}

TEST_F(LotActionsTest, F5FromBuyModeRestoresThePauseStateLastRememberedOnTheWayBack) {
    Game& made = lotGame();
    lot.paused = false;
    act(made, {GameTestAccess::lotKey(made, keyDown(Key::F5))}); // remembers "running", pauses
    act(made, {GameTestAccess::lotKey(made, keyDown(Key::F5))}); // runs again
    screens(made).setMode(LotUi::buy);
    // The lot is now paused while the slot still holds "running". Leaving buy mode gives 0, so
    // nothing new is remembered, and action 10 on the way back unpauses from the old value. Had
    // the slot been overwritten, the call would be setPaused true.
    lot.paused = true;
    lot.calls.clear();
    EXPECT_EQ(GameTestAccess::lotKey(made, keyDown(Key::F5)), 0);
    act(made, {GameTestAccess::lotKey(made, keyDown(Key::F5))});
    EXPECT_EQ(lot.calls, (Calls{"setPaused false"})) << "the first slot as it was last remembered";
}

// Actions 9 and 14 each remember the pause state and then pause; 10 and 15 restore their own slot.
// In the last row 9 stores running, 14 stores paused because 9 has just paused the lot, 10 then
// restores false and 15 restores true.
TEST_F(LotActionsTest, PauseAndSpeedActionsReachTheLiveLotAndTheTwoSlotsRememberApart) {
    const struct {
        const char* name;
        bool paused;
        std::vector<int> actions;
        Calls calls;
    } rows[] = {
        {"4 flips the pause", true, {4, 4}, {"setPaused false", "setPaused true"}},
        {"5 unpauses", true, {5}, {"setPaused false"}},
        {"6, 7 and 8 set the speeds", true, {6, 7, 8}, {"setSpeed 2", "setSpeed 3", "setSpeed 4"}},
        {"9 then 10 restore a running lot", false, {9, 10}, {"setPaused true", "setPaused false"}},
        {"9 then 10 restore a paused lot", true, {9, 10}, {"setPaused true", "setPaused true"}},
        {"14 then 15 the same", false, {14, 15}, {"setPaused true", "setPaused false"}},
        {"the slots apart",
         false,
         {9, 14, 10, 15},
         {"setPaused true", "setPaused true", "setPaused false", "setPaused true"}},
    };
    for (const auto& row : rows) {
        Game& made = lotGame();
        lot.calls.clear();
        lot.paused = row.paused;
        act(made, row.actions);
        EXPECT_EQ(lot.calls, row.calls) << row.name;
    }
}

// Action 21 has a test of its own because it changes the screens and the cursor too. The numbers
// 0, 35 and 255 stand for input without an action, which must be ignored.
TEST_F(LotActionsTest, TheHandToolsAndOptionsActionsReachTheirTakers) {
    const struct {
        int action;
        Calls calls;
    } rows[] = {
        {11, {"applyGameOptions"}},
        {12, {"applyGraphicsOptions"}},
        {13, {"applyAudioOptions"}},
        {19, {"closeNotification"}},
        {20, {"sellHeld"}},
        {22, {"pickBuyTool 1"}},
        {23, {"pickBuyTool 2"}},
        {24, {"pickBuyTool 3"}},
        {25, {"toggleDayNight"}},
        {26, {"toggleLotCamera 1"}},
        {27, {"toggleLotCamera 2"}},
        {28, {"undoHand false"}},
        {29, {"undoHand true"}},
        {0, {}},
        {35, {}},
        {255, {}},
    };
    for (const auto& row : rows) {
        Game& made = lotGame();
        lot.calls.clear();
        spy.calls.clear();
        const std::string out = act(made, {row.action});
        EXPECT_EQ(lot.calls, row.calls) << row.action;
        EXPECT_TRUE(spy.calls.empty()) << row.action;
        // An ignored number must also be silent on both streams, not merely leave the live lot
        // alone.
        if (row.calls.empty()) {
            EXPECT_EQ(out, "") << row.action;
        }
    }
}

TEST_F(LotActionsTest, TheHandToolGivesABoughtObjectBackAndShowsThePointer) {
    Game& made = lotGame();
    // The tool and the cursor start at other values than the expected ones, so both changes are
    // visible.
    screens(made).tool = LotUi::eyedropper;
    GameTestAccess::lotMouse(made).cursor = 56;
    act(made, {21});
    EXPECT_EQ(lot.calls, (Calls{"cancelPurchase"}));
    EXPECT_EQ(screens(made).tool, LotUi::hand);
    EXPECT_EQ(GameTestAccess::lotMouse(made).cursor, 1);
}

// The same action 16 does two things. With 3 selected, a click on 5 selects 5 and leaves the view;
// the recorder then holds 5 as selected, so the second click centres instead and logs no further
// call.
TEST_F(LotActionsTest, AClickedPortraitSelectsItsZoraOrCentresOnTheSelectedOne) {
    Game& made = lotGame();
    Orbit& orbit = GameTestAccess::orbit(made);
    screens(made).clickedZora = 5;
    lot.selected = 3;
    act(made, {16});
    EXPECT_EQ(lot.calls, (Calls{"select 5"}));
    EXPECT_EQ(orbit.focus, (Orbit::Point{})) << "selecting doesn't move the view";

    // A subject is what the orbit tracks. Setting one first lets the test see that centring by
    // action 16 ends the tracking.
    orbit.subject = [] { return std::optional<Orbit::Point>(Orbit::Point{}); };
    act(made, {16});
    EXPECT_EQ(lot.calls, (Calls{"select 5"}));
    EXPECT_FALSE(orbit.subject);
    EXPECT_EQ(orbit.focus, (Orbit::Point{11, 0, 0}));

    // The focus is put back to the origin so that the move made by action 17 shows. Unlike 16,
    // that action leaves a subject in place and tracks Zora 5.
    orbit.focus = {};
    act(made, {17});
    EXPECT_TRUE(orbit.subject);
    EXPECT_EQ(GameTestAccess::trackedZora(made), 5);
    EXPECT_EQ(orbit.focus, (Orbit::Point{11, 0, 0}));
}

// A clicked neighbour, here 40, is looked up to find its object on the lot. No entry and an entry
// of 0 both mean it isn't there, and then neither the focus nor the tracking may change.
TEST_F(LotActionsTest, AClickedNeighbourCentresOnlyWhenItsZoraIsOnTheLot) {
    Game& made = lotGame();
    Orbit& orbit = GameTestAccess::orbit(made);
    screens(made).clickedSubject = 40;
    orbit.subject = [] { return std::optional<Orbit::Point>(Orbit::Point{}); };
    for (const std::optional<std::uint16_t> object :
         {std::optional<std::uint16_t>{}, std::optional<std::uint16_t>{0}}) {
        lot.neighborObjects.clear();
        if (object) lot.neighborObjects[40] = *object;
        act(made, {18});
        EXPECT_TRUE(orbit.subject);
        EXPECT_EQ(orbit.focus, (Orbit::Point{}));
    }
    // Object 5 is the posed actor, so the view now has somewhere to go.
    lot.neighborObjects[40] = 5;
    act(made, {18});
    EXPECT_FALSE(orbit.subject);
    EXPECT_EQ(orbit.focus, (Orbit::Point{11, 0, 0}));
}

// Action 30 goes up and 31 down, within storeys 1 to 3. From 2, action 30 reaches 3 and drops the
// subject; from 3 it stays at 3 and the tracking goes on.
TEST_F(LotActionsTest, StoreyActionsStopTrackingOnlyWhenTheStoreyChanged) {
    const struct {
        int action;
        std::int32_t from;
        std::int32_t to;
        bool following;
    } rows[] = {{30, 2, 3, false}, {30, 3, 3, true}, {31, 2, 1, false}, {31, 1, 1, true}};
    for (const auto& row : rows) {
        Game& made = lotGame();
        GameTestAccess::lotView(made).storey = row.from;
        GameTestAccess::orbit(made).subject = [] { return std::optional<Orbit::Point>(Orbit::Point{}); };
        act(made, {row.action});
        EXPECT_EQ(GameTestAccess::lotView(made).storey, row.to) << row.action << " from " << row.from;
        EXPECT_EQ(static_cast<bool>(GameTestAccess::orbit(made).subject), row.following) << row.action;
    }
}

TEST_F(LotActionsTest, WallModeCeilingsAndTheChooserWorkWithoutALiveLot) {
    Game& made = lotGame();
    lot.live = false;
    screens(made).pickedWallMode = 0;
    std::string out = act(made, {32});
    EXPECT_EQ(GameTestAccess::lotView(made).wallViewIndex(), 0);
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "view: walls down")) << out;

    out = act(made, {33});
    EXPECT_TRUE(GameTestAccess::lotCeilings(made));
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "view: ceilings on")) << out;
    out = act(made, {33});
    EXPECT_FALSE(GameTestAccess::lotCeilings(made));
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "view: ceilings off")) << out;

    // These four don't ask for a live lot either: 30 moves from storey 2 to 3, 34 shows the
    // chooser, 2 opens the quit box and 3 still reaches saveLotShown.
    act(made, {30, 34, 2, 3});
    EXPECT_EQ(GameTestAccess::lotView(made).storey, 3);
    EXPECT_EQ(spy.calls, (Calls{"showChooser", "openQuitBox false false"}));
    EXPECT_EQ(lot.calls, (Calls{"saveLotShown"}));

    lot.calls.clear();
    // Zora 5 is in the scene, so actions 16 and 17 have a valid target and can be held back only
    // by the missing live lot.
    screens(made).clickedZora = 5;
    act(made, {4, 5, 6, 9, 10, 11, 16, 17, 19, 20, 21, 22, 25, 26, 28, 29});
    EXPECT_TRUE(lot.calls.empty()) << "the live lot's actions need one";
    EXPECT_EQ(screens(made).mode, LotUi::live);
    EXPECT_FALSE(GameTestAccess::orbit(made).subject);
}

TEST_F(LotActionsTest, LeavingAsksAboutSavingOnlyWhenTheLotChanged) {
    const struct {
        const char* name;
        bool ranUnpaused;
        bool handChanged;
        Calls game;
        Calls lot;
    } rows[] = {
        {"never unpaused and not changed", false, false, {}, {"leaveLot"}},
        {"ran unpaused", true, false, {"openQuitBox true true"}, {}},
        {"changed by the hand", false, true, {"openQuitBox true true"}, {}},
    };
    for (const auto& row : rows) {
        Game& made = lotGame();
        GameTestAccess::lotUnsaved(made) = row.ranUnpaused;
        lot.handChanged = row.handChanged;
        // A value other than -1 is put in first, so that the reset done when the box opens can be
        // seen.
        GameTestAccess::hoodAfterQuit(made) = 4;
        lot.calls.clear();
        act(made, {1});
        EXPECT_EQ(spy.calls, row.game) << row.name;
        EXPECT_EQ(lot.calls, row.lot) << row.name;
        if (!row.game.empty()) {
            EXPECT_EQ(GameTestAccess::hoodAfterQuit(made), -1) << row.name;
        }
    }
}

TEST_F(LotActionsTest, QuittingAsksAboutSavingWhenTheLotChanged) {
    Game& made = lotGame();
    GameTestAccess::lotUnsaved(made) = true;
    act(made, {2});
    // The two signs of change are swapped over, so each of them is shown to be enough alone.
    lot.handChanged = true;
    GameTestAccess::lotUnsaved(made) = false;
    act(made, {2});
    EXPECT_EQ(spy.calls, (Calls{"openQuitBox true false", "openQuitBox true false"}));
}

TEST_F(LotActionsTest, SavingWaitsForAnOpenPopupAndLogsAFailure) {
    Game& made = lotGame();
    // Window 3 counts as an open popup and -1 as none; while it is open, action 3 asks for no
    // save.
    GameTestAccess::savingPopupWindow(made) = 3;
    act(made, {3});
    EXPECT_TRUE(lot.calls.empty()) << "while the popup is open";
    GameTestAccess::savingPopupWindow(made) = -1;

    std::string out = act(made, {3});
    EXPECT_EQ(lot.calls, (Calls{"saveLotShown"}));
    EXPECT_EQ(out.find("could not be saved"), std::string::npos) << out;
    lot.saveError = "the disk is full";
    out = act(made, {3});
    EXPECT_TRUE(wrn::test::hasLogLine(out, "error", "the lot could not be saved: the disk is full")) << out;
}

TEST_F(LotActionsTest, TheGamesBuyHandMarksTheLotChangedOnceItHoldsOne) {
    // gameIn is used without lotGame, so the answer comes from the game's own buy hand. No hand
    // and an unchanged hand both count as no change.
    Game& made = gameIn(Place::lot);
    act(made, {2});
    GameTestAccess::buyHand(made) = makePart<BuyHand>();
    act(made, {2});
    GameTestAccess::buyHand(made)->changed = true;
    act(made, {2});
    EXPECT_EQ(spy.calls, (Calls{"openQuitBox false false", "openQuitBox false false", "openQuitBox true false"}));
}

TEST(LaterLotActions, EachPartStillToComeSaysOnceThatItIsntHere) {
    LotActionServices s = laterLotActionServices();
    const struct {
        const char* text;
        std::function<void()> call;
    } rows[] = {
        {"leaving a lot isn't part of this version yet", [&] { s.leaveLot(); }},
        {"saving a lot isn't part of this version yet", [&] { s.saveLotShown([](const std::string&) {}); }},
        {"the buy tools aren't part of this version yet", [&] { s.pickBuyTool(2); }},
        {"undoing and redoing aren't part of this version yet", [&] { s.undoHand(true); }},
    };
    // Each service is called twice within one capture, to tell a line said once from one said at
    // each call.
    for (const auto& row : rows) {
        testing::internal::CaptureStdout();
        row.call();
        row.call();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(wrn::test::hasLogLine(out, "info", row.text)) << out;
        // The first and last finds agree when the text occurs once, but also when it is absent, so
        // this check relies on the one before it.
        EXPECT_EQ(out.find(row.text), out.rfind(row.text)) << "said once: " << out;
    }
    // With live false, actions that need a live lot do nothing, and with handChanged false the
    // hand gives no reason to ask about saving.
    EXPECT_FALSE(s.live());
    EXPECT_FALSE(s.handChanged());
}

} // namespace
} // namespace app
