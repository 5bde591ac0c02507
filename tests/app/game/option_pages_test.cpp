/*
 * Drives a game through its option pages and checks that a setting changed on one page reaches the
 * other page, the running game and the save folder's option file. The lot's screens and the
 * neighborhood's each hold their own panels, so much of the checking compares the two copies after
 * a change. A change travels by an action, a seam call, mouse events or the next frame, and the
 * tests look on both sides of that step to pin down which one carries it. Option values are either
 * written to the file before a game is made or set directly on a live panel.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot/lot_task_services.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/options/audio_options_panel.h"
#include "app/options/game_options_panel.h"
#include "app/options/graphics_options_panel.h"
#include "sim/core/sim_globals.h"

#include "game_events_fixture.h"
#include "played_lot.h"
#include "support/live_lot_fixture.h"
#include "support/options_scripts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using gametest::motion;
using gametest::Place;
using gametest::press;
using gametest::release;
using wrn::sim::global::kFreeWill;

// A game whose lot screens hold both option pages, with the save folder's option file as the test writes it.
class OptionPagesTest : public gametest::GameEventsTest {
protected:
    OptionPagesTest() { writeMenuAndLotUi(); }
    ~OptionPagesTest() override { game.reset(); } // a played lot's assets are the fixture's

    // Call it before makeGame, as the background test does, so that the game is built with the
    // file already in place.
    void writeUserProps(const std::map<std::string, std::string>& values) {
        wrn::test::writeFile(install.save() / "Config" / "userProps.xml",
                             wrn::test::options::propsFileText(values, "AnyBoolean"));
    }
    // Reads the file afresh on each call, so it sees what has been written so far, not what a
    // panel holds in memory. A missing key and a key stored with no text both give an empty
    // string.
    std::string saved(const std::string& key) const {
        const auto& values = wrn::content::readUserProps(install.save()).values;
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    }
    // The actions' once-said lines go to the log: kept off the test's output.
    void act(Game& made, int action) {
        // The capture has to be closed again before another starts: GoogleTest allows one stdout
        // capturer at a time.
        testing::internal::CaptureStdout();
        GameTestAccess::lotAction(made, action);
        testing::internal::GetCapturedStdout();
    }
    // Matches the start of each recorded call, so "lotMouse" counts such calls whatever arguments
    // follow. Nothing here clears the spy, so counts add up over a test.
    long spied(const std::string& prefix) const {
        return std::count_if(spy.calls.begin(), spy.calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
};

// One frame of a minimised game either waits once and draws nothing, or draws once and does not
// wait. Checking both counts rules out a frame that does both or neither.
TEST_F(OptionPagesTest, aMinimisedWindowWaitsUnlessTheGameOptionKeepsTheSimulationRunning) {
    const struct {
        const char* name;
        std::map<std::string, std::string> user;
        bool waits;
    } rows[] = {
        {"no option file", {}, true},
        {"on", {{"simInBackground", "true"}}, false},
        {"off", {{"simInBackground", "false"}}, true},
        {"only \"true\" is on", {{"simInBackground", "yes"}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeUserProps(row.user);
        Game& made = makeGame();
        scripted.minimized = true;
        GameTestAccess::setRunning(made);
        // Drops whatever making and starting the game logged, leaving the counts below to one
        // frame alone.
        log.clear();
        GameTestAccess::frame(made);
        EXPECT_EQ(std::count(log.begin(), log.end(), "wait 100"), row.waits ? 1 : 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "draw"), row.waits ? 0 : 1);
        // The game ends with its row, so the next row's file is written before its own game is
        // made.
        game.reset();
    }
}

TEST_F(OptionPagesTest, theLotTaskTakesTheLotScreensGamePagesLotView) {
    Game& made = makeGame();
    LotUi& screens = *GameTestAccess::lotUi(made);
    // Set on the panel itself, with no click or action: the service has to read the lot screens'
    // present state.
    screens.gameOptions.imposters = LotImposters::high;
    const std::shared_ptr<const LotTaskServices> services = landedLotTaskServices();
    EXPECT_EQ(services->lotView(&screens), screens.gameOptions.lotView());
    EXPECT_TRUE(services->lotView(&screens).highImposters);
    EXPECT_EQ(services->lotView(nullptr), LotViewOptions{}) << "no lot screens: the defaults";
}

// The settings go from the lot's page to the game, the neighborhood's page and the simulation.
// Free will differs from the rest: it is handed over once per change, while the camera switch is
// taken from the page's values at each action.
TEST_F(OptionPagesTest, theLotsGamePageTurnsTheCameraSwitchKeepsBothPagesAlikeAndHandsFreeWillOnce) {
    wrn::test::LiveLotFixture lot;
    Game& made = makeGame();
    LotLife* life = gametest::playLiveLot(made, lot);
    LotUi& screens = gametest::loadLotScreens(made);
    GameOptionsPanel& page = screens.gameOptions;
    ASSERT_GE(page.page, 0);
    const int freeWillOff = GameTestAccess::screen(made).find(page.page, GameOptionsPanel::kFreeWillOff);
    ASSERT_GE(freeWillOff, 0);

    // Starts at 1 so that the 0 expected below can only come from the page's click.
    life->globals()[kFreeWill] = 1;
    page.user.values["rotateCameraZora1Mode"] = "true";
    EXPECT_TRUE(page.clicked(freeWillOff));
    act(made, 11);
    EXPECT_TRUE(GameTestAccess::rotateCameraZora1Mode(made));
    EXPECT_EQ(GameTestAccess::hoodUi(made).gameOptions.user.values, page.user.values);
    EXPECT_EQ(life->globals()[kFreeWill], 0);

    // The simulation's own change stays: the page's change was handed over once.
    life->globals()[kFreeWill] = 1;
    // An absent key is not the same as "false": the switch stays true here and turns off only when
    // "false" is set below.
    page.user.values.erase("rotateCameraZora1Mode");
    act(made, 11);
    EXPECT_EQ(life->globals()[kFreeWill], 1);
    EXPECT_TRUE(GameTestAccess::rotateCameraZora1Mode(made)) << "absent: the switch keeps its value";
    page.user.values["rotateCameraZora1Mode"] = "false";
    act(made, 11);
    EXPECT_FALSE(GameTestAccess::rotateCameraZora1Mode(made));
}

// The opposite direction to the test above: the seam is called directly, and the lot's page must
// end up with both the stored values and the imposter choice.
TEST_F(OptionPagesTest, theNeighborhoodsGamePageTurnsTheCameraSwitchAndTheLotsPageTakesItsSettings) {
    Game& made = makeGame();
    GameOptionsPanel& hoodPage = GameTestAccess::hoodUi(made).gameOptions;
    hoodPage.user.values["rotateCameraZora1Mode"] = "true";
    hoodPage.imposters = LotImposters::high;
    testing::internal::CaptureStdout();
    GameTestAccess::seams(made).gameOptionsAccepted();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(GameTestAccess::rotateCameraZora1Mode(made));
    const GameOptionsPanel& lotPage = GameTestAccess::lotUi(made)->gameOptions;
    EXPECT_EQ(lotPage.user.values, hoodPage.user.values);
    EXPECT_EQ(lotPage.imposters, LotImposters::high);
}

// The audio page open in the lot's options: a slider dragged is heard while it moves and saved when let go, and
// the events it takes go no further.
TEST_F(OptionPagesTest, aDraggedVolumeSliderIsAppliedAsItMovesAndSavedOnRelease) {
    recordSound();
    Game& made = gameIn(Place::lot);
    LotUi& screens = gametest::loadLotScreens(made);
    screens.setMode(LotUi::options);
    AudioOptionsPanel& page = screens.audioOptions;
    page.show(true);
    ASSERT_TRUE(page.isOpen());
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    const int track = page.tracks[0];
    ASSERT_GE(track, 0);
    const float scale = GameTestAccess::uiScale(made);
    // Screen positions are in unscaled interface units while mouse events are in scaled ones,
    // hence the factor. With an origin of 100, a width of 200 and a scale of 2, the track runs
    // from 200 to 600.
    const float left = static_cast<float>(screen.origin(track).x) * scale;
    const float y = static_cast<float>(screen.origin(track).y + 5) * scale;
    const float width = static_cast<float>(screen.width(track)) * scale;

    soundRecord.calls.clear();
    // A press a quarter of the way along must land in the lower half; the exact level is left
    // open, and later checks compare against the level read back.
    handle(made, {press(left + width * 0.25f, y)});
    const float pressed = page.levels()[0];
    EXPECT_GT(pressed, 0.0f);
    EXPECT_LT(pressed, 0.5f);
    EXPECT_EQ(GameTestAccess::hoodUi(made).audioOptions.levels()[0], pressed) << "the other page takes it";
    EXPECT_EQ(soundRecord.callsOf("setGroupVolume 1 "),
              std::vector<std::string>{fmt::format("setGroupVolume 1 {}", pressed)});

    soundRecord.calls.clear();
    // The right end of the track is full level, which the sound call prints as "1" and the file
    // stores as "100".
    handle(made, {motion(left + width, y)});
    EXPECT_FLOAT_EQ(page.levels()[0], 1.0f);
    EXPECT_EQ(soundRecord.callsOf("setGroupVolume 1 "), std::vector<std::string>{"setGroupVolume 1 1"});
    EXPECT_EQ(saved("VOXVolume"), "") << "nothing saved while dragging";

    handle(made, {release(left + width, y)});
    EXPECT_EQ(saved("VOXVolume"), "100");
    EXPECT_EQ(spied("lotMouse"), 0) << "the page took the press, the drag and the release";
    EXPECT_EQ(spied("cameraDrag"), 0);

    // After the release, a motion to the left end would pull the level down if the drag were still
    // held. These three events each reach the lot, which gives the count of 3 from a start of 0.
    handle(made, {motion(left, y), press(1, 1), release(1, 1)});
    EXPECT_FLOAT_EQ(page.levels()[0], 1.0f) << "let go, the slider stays";
    EXPECT_EQ(spied("lotMouse"), 3) << "away from the sliders the lot has the mouse";
}

// The page is loaded but never shown, so its tracks exist and have positions, yet a press on one
// must fall through to the lot.
TEST_F(OptionPagesTest, aClosedAudioPageTakesNoPressAndEveryFrameTicksBothPages) {
    Game& made = gameIn(Place::lot);
    LotUi& screens = gametest::loadLotScreens(made);
    AudioOptionsPanel& page = screens.audioOptions;
    ASSERT_GE(page.tracks[0], 0);
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    const float scale = GameTestAccess::uiScale(made);
    // Near the track's left end, where an open page would set a low level; the unchanged 1.0
    // therefore shows the press was not taken.
    handle(made, {press(static_cast<float>(screen.origin(page.tracks[0]).x + 5) * scale,
                        static_cast<float>(screen.origin(page.tracks[0]).y + 5) * scale)});
    EXPECT_EQ(page.levels()[0], 1.0f) << "the default level stays";
    EXPECT_EQ(spied("lotMouse"), 1);

    GameTestAccess::frame(made);
    // Equal ticks on both pages mean that the one frame passed its time to each, the closed page
    // included.
    EXPECT_GT(page.lastTick, 0u);
    EXPECT_EQ(GameTestAccess::hoodUi(made).audioOptions.lastTick, page.lastTick);
}

// The lot's graphics page applied: the next frame copies the set into the neighborhood's page and tells the
// renderer's seam once; sixteen seconds on, the countdown puts the set back without a click, and the seam and the
// other page hear of that too.
// The page's Apply is taken by the next frame: the other page takes the set and the game follows its display
// options; the put-back after the countdown goes the same way.
TEST_F(OptionPagesTest, anAppliedGraphicsSetReachesTheOtherPageAndTheGameAndSoDoesItsPutBack) {
    Game& made = gameIn(Place::lot);
    LotUi& screens = gametest::loadLotScreens(made);
    GraphicsOptionsPanel& page = screens.graphicsOptions;
    ASSERT_GE(page.page, 0);
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    GameTestAccess::frame(made);
    // The inner lookup finds the group and the outer one searches inside it for the choice.
    page.clicked(screen.find(screen.find(page.page, GraphicsOptionsPanel::kUiSizeGroup), 0xDB));
    page.clicked(screen.find(page.page, GraphicsOptionsPanel::kApply));
    ASSERT_TRUE(page.box.isOpen());
    EXPECT_EQ(GameTestAccess::uiScalePercent(made), 100) << "taken by the frame, not the click";
    GameTestAccess::frame(made);
    EXPECT_EQ(GameTestAccess::uiScalePercent(made), 175);
    const GraphicsOptionsPanel& hoodPage = GameTestAccess::hoodUi(made).graphicsOptions;
    EXPECT_EQ(hoodPage.current.uiScale, 175);
    EXPECT_EQ(hoodPage.lastTickMs, page.lastTickMs) << "both pages ticked";
    EXPECT_EQ(spied("graphicsOptionsAccepted"), 0) << "the frame applies the set itself";

    // The clock counts nanoseconds, so each pass moves it one second and runs a frame to let the
    // countdown notice. After 16 passes the box must have closed by itself and the size gone from
    // 175 back to 100 on both pages and in the game.
    for (int second = 1; second <= 16; ++second) {
        scripted.now += 1'000'000'000ull;
        GameTestAccess::frame(made);
    }
    EXPECT_FALSE(page.box.isOpen());
    EXPECT_EQ(page.current.uiScale, 100);
    EXPECT_EQ(hoodPage.current.uiScale, 100);
    EXPECT_EQ(GameTestAccess::uiScalePercent(made), 100);
}

} // namespace
} // namespace app
