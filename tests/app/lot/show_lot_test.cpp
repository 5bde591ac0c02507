/*
 * Shows a built lot in a running game and checks what showLot leaves in the game, its lot screens
 * and the renderer. The first fixture hands over a small hand-made lot whose fields a test may
 * alter before calling show, which moves the lot into the game. The second builds the sample lot
 * with buildLotScene and uses a renderer that holds one prepared scene and reports calls made on
 * it. The last test joins those reports with hooks on the platform and the music into a trace of
 * the order of the steps.
 */
#include "../game/game_fixture.h"

#include "app/dialogs/cheat_console.h"
#include "app/lot/lot_task.h"
#include "app/lot_light/lot_daylight.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/tools/buy_hand.h"
#include "content/settings/lighting.h"
#include "support/fake_lot_task_services.h"
#include "support/lot_ui_scripts.h"
#include "support/sample_lot_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <numbers>
#include <set>
#include <string_view>
#include <utility>

namespace app::gametest {
namespace {

// A game with the lot screens' scripts, showing a neighborhood; the test builds its lot, the services load no
// simulation.
class ShowLotTest : public GameTest {
protected:
    ShowLotTest() {
        writeMenuAndLotUi();
        makeGame();
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        GameTestAccess::hoodShown(*game) = true;
        GameTestAccess::orbit(*game).focus = {1, 2, 3};
        // With 13 images and the lot's own starting at 10, only the first three of the five keys
        // belong to an image of the scene.
        lot.scene.images.resize(13);
        lot.scene.lotSize = {40, 30};
        lot.imageKeys = {"a", "", "b", "a", "c"};
        lot.firstLotImage = 10;
        lot.lightingState = "no such state";
        // Turned as well as moved, so that taking a world point for a lot point gives a clearly
        // different result.
        lot.placement = wrn::scene::Transform::at(100, 50, 0, std::numbers::pi_v<float> / 2);
        lot.orbit.focus = {110, 60, 2};
        lot.orbit.yaw = 0.25f;
        lot.prepared = std::make_unique<wrn::test::StubPrepared>();
    }

    // Shows the lot and returns what it logged.
    std::string show() {
        // The lot is moved away here, so a test sets its fields first, copies what it wants to
        // compare later, and gives the fixture a new lot before showing again.
        testing::internal::CaptureStdout();
        GameTestAccess::showLot(*game, std::move(lot));
        return testing::internal::GetCapturedStdout();
    }

    LotBuilt lot;
};

// The sample lot's own showing is checked below; a lot whose state is gone and that brought no light inputs still
// shows, its imposters lit white.
TEST_F(ShowLotTest, withoutItsLightingStateTheImpostersAreLitWhiteAndWithoutLightInputsNoDaylightIsMade) {
    const std::string out = show();
    EXPECT_TRUE(GameTestAccess::lotShown(*game));
    EXPECT_NE(out.find("info: lot 0 shown after "), std::string::npos) << out;
    ASSERT_FALSE(renderer.imposterLights.empty());
    // The renderer records each light it is given; the last one is what the imposters are left
    // with.
    EXPECT_EQ(renderer.imposterLights.back(), (std::array<float, 3>{1, 1, 1}));
    EXPECT_FALSE(GameTestAccess::hasLotDaylight(*game));
}

// Another lot may bring other models under the same names, and without a live lot no object stands on the terrain.
TEST_F(ShowLotTest, forgetsThePostJointAnswersOfTheLastLotAndListsNoTerrainObjectsWithoutLife) {
    GameTestAccess::postTransModels(*game)["column_a"] = true;
    show();
    EXPECT_TRUE(GameTestAccess::postTransModels(*game).empty());
    EXPECT_TRUE(GameTestAccess::terrainObjects(*game, 5, 3, 0).empty());
}

// The hand's history holds ids of the last lot's build changes: it starts empty, with the six build kinds' undo
// toggles installed.
TEST_F(ShowLotTest, emptiesTheHandAndInstallsTheBuildKindsUndoToggles) {
    // The reference is taken before the lot is shown and read afterwards, so the test relies on
    // the hand being emptied in place and not replaced by a new one.
    BuyHand& hand = *GameTestAccess::buyHand(*game);
    hand.recordFloors(0, 10);
    hand.changed = true;
    show();
    EXPECT_TRUE(hand.undoList.empty());
    EXPECT_FALSE(hand.changed);
    using Kind = BuyHand::Change::Kind;
    for (const Kind kind : {Kind::walls, Kind::floors, Kind::terrain, Kind::paint, Kind::stairs, Kind::platform})
        EXPECT_TRUE(hand.toggleOf(kind)) << static_cast<int>(kind);
}

TEST_F(ShowLotTest, keysTheLotsImagesFirstOneWinsAndThosePastTheSceneAreLeftOut) {
    show();
    // Key i stands for image 10 + i, so "a" is 10 and "b" is 12. The second "a" would be 13 and
    // gives way to the first; "c" would be 14, past the 13 images.
    const std::map<std::string, std::uint64_t> expected = {{"a", 10}, {"b", 12}};
    EXPECT_EQ(GameTestAccess::sharedImages(*game), expected);
}

TEST_F(ShowLotTest, theOrbitIsTheLotsEasedAndTheNeighborhoodsIsKept) {
    options.smoothFollow = true;
    show();
    const Orbit& orbit = GameTestAccess::orbit(*game);
    ASSERT_TRUE(GameTestAccess::hoodOrbit(*game));
    // The focus (1, 2, 3) set by the fixture has to be saved before the lot's orbit takes its
    // place, or the neighborhood's view would be lost.
    EXPECT_EQ(GameTestAccess::hoodOrbit(*game)->focus, (Orbit::Point{1, 2, 3}));
    EXPECT_EQ(orbit.focus, (Orbit::Point{110, 60, 2}));
    ASSERT_TRUE(orbit.goal);
    // A goal equal to the focus gives the easing no distance to cover, so the camera starts at
    // rest on the lot.
    EXPECT_EQ(*orbit.goal, orbit.focus);
    EXPECT_TRUE(orbit.followTightly);
    EXPECT_FALSE(orbit.constraint) << "without the rig's settings, no constraint";
}

TEST_F(ShowLotTest, theRigsConstraintWidthKeepsTheCameraNearTheLot) {
    wrn::camera::Config rig;
    // A width of 2 on the lot of 40 by 30 keeps the focus at or below 40 - 2 = 38 and 30 - 2 = 28
    // in lot coordinates.
    rig.params["constraintwidth"] = 2;
    rig.params["defaultminchange"] = 0.5f;
    lot.orbit.config = rig;
    lot.orbit.focus = {100 - 100, 50 + 100, 4}; // far outside the lot
    lot.savedView = wrn::savedcamera::ViewState{};
    show();
    const Orbit& orbit = GameTestAccess::orbit(*game);
    ASSERT_TRUE(orbit.constraint);
    EXPECT_FLOAT_EQ(orbit.defaultMinChange, 0.5f) << "eased like the rig";
    // Lot (x, y) is world (100 - y, 50 + x): the point, at lot (100, 100), comes back to the corner (38, 28).
    EXPECT_NEAR(orbit.focus[0], 100 - 28, 1e-3f);
    EXPECT_NEAR(orbit.focus[1], 50 + 38, 1e-3f);
    EXPECT_FLOAT_EQ(orbit.focus[2], 4);
    // The goal has to be brought back together with the focus; left outside, it would draw the
    // camera away from the lot again.
    EXPECT_EQ(*orbit.goal, orbit.focus);
}

TEST_F(ShowLotTest, aLotWithoutWidthGetsNoConstraint) {
    wrn::camera::Config rig;
    rig.params["constraintwidth"] = 2;
    lot.orbit.config = rig;
    // One side of zero is enough to go without a constraint, although the other is 30 and the rig
    // asks for a width.
    lot.scene.lotSize = {0, 30};
    show();
    EXPECT_FALSE(GameTestAccess::orbit(*game).constraint);
}

// "--bin audiooptions" opens the lot on the audio page, once the sound index is read (the page lists its
// stations); without an audio system nothing is waited for and the page still opens.
TEST_F(ShowLotTest, audioOptionsWaitForTheSoundIndexAndOpenTheAudioPageInOptionsMode) {
    options.bin = "audiooptions";
    // The silent round comes first because nothing in the loop takes back what recordSound sets
    // up.
    for (const bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "with sound" : "no audio system");
        // The game works on the UI data, so it is destroyed before them.
        game.reset();
        ui.reset();
        writeMenuAndLotUi();
        if (sound) recordSound();
        // The index becomes ready after 3 updates, which makes 3 the exact count expected with
        // sound. The counter is set back each round so that the silent one can be held to 0.
        soundRecord.readyAfter = 3;
        soundRecord.updates = 0;
        makeGame();
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        GameTestAccess::hoodShown(*game) = true;
        if (sound) GameTestAccess::ensureAudio(*game);
        // The lot of the round before was moved into the game, so each round needs a fresh one
        // with its own prepared scene.
        lot = LotBuilt{};
        lot.prepared = std::make_unique<wrn::test::StubPrepared>();
        show();
        const LotUi& lotUi = *GameTestAccess::lotUi(*game);
        EXPECT_EQ(soundRecord.updates, sound ? 3 : 0) << "the index is waited for";
        EXPECT_EQ(lotUi.mode, LotUi::options);
        // A page index below 0 would make the question whether the page is open meaningless, so
        // the test stops here.
        ASSERT_GE(lotUi.audioOptions.page, 0) << "the page's script is there";
        EXPECT_TRUE(lotUi.audioOptions.isOpen());
    }
}

// Without a live lot the frame poses at the seconds since the lot was shown and the running time grows by at most a
// tenth of a second a frame.
TEST_F(ShowLotTest, aFrameWithoutLifeRunsTheLotsClock) {
    show();
    const std::uint64_t shownAt = scripted.now;
    // Taking the moment of showing as the last frame makes the next update a step of two seconds.
    // The running time may grow by only 0.1 of it, and the renderer is given that same 0.1.
    GameTestAccess::lastFrame(*game) = shownAt;
    renderer.calls.clear();
    GameTestAccess::updateLot(*game, shownAt + 2'000'000'000);
    EXPECT_NEAR(GameTestAccess::lotRunningTime(*game), 0.1, 1e-6);
    EXPECT_NEAR(renderer.time, 0.1f, 1e-6f);
    EXPECT_FALSE(GameTestAccess::hasLotLife(*game)) << "the lot was just shown and the services load nothing";
}

// The frame tests' renderer holding one prepared scene, as a renderer does: `swap` installs the one it is given and
// gives back the one it held. The calls that showing a lot makes of it are handed to `spy` as they come.
class HoldingRenderer : public FrameRenderer {
public:
    using FrameRenderer::FrameRenderer;

    // The report goes out before the exchange, so a spy still sees the old scene in place.
    // Ownership passes both ways: the renderer keeps the new scene and the caller must keep or
    // drop the old one.
    Prepared swap(Prepared scene) override {
        note("swap");
        return std::exchange(held, std::move(scene));
    }
    void setImposterLight(const std::array<float, 3>& light) override {
        note("setImposterLight");
        FrameRenderer::setImposterLight(light);
    }
    void setImpostersShown(bool shown) override {
        note("setImpostersShown");
        FrameRenderer::setImpostersShown(shown);
    }
    void setImpostersLeftOut(std::set<unsigned> lots) override {
        note("setImpostersLeftOut");
        FrameRenderer::setImpostersLeftOut(std::move(lots));
    }

    // Open to the fixture, which puts the neighborhood's scene here before a lot is shown and
    // later compares which scene is held.
    Prepared held;
    std::function<void(const char* call)> spy;

private:
    // Without a spy the renderer works silently, so the fixture can build and show lots before or
    // without setting one.
    void note(const char* call) {
        if (spy) spy(call);
    }
};

// A prepared scene that notes when it is freed.
class NotedPrepared : public wrn::test::StubPrepared {
public:
    // Only a reference to the flag is kept, so the flag has to live until this object is freed.
    explicit NotedPrepared(bool& freed) : freed(freed) {}
    ~NotedPrepared() override { freed = true; }
    bool& freed;
};

// The sample lot as the lot task builds it, over the assets the game holds, and a game in the neighborhood, with
// its sound recorded, to show it.
class ShownSampleLotTest : public GameTest {
protected:
    ShownSampleLotTest() {
        writeMenuAndLotUi();
        // Sound recording is set up before the game is made, and ensureAudio then starts the
        // audio, so that waiting for the sound index can be seen.
        recordSound();
        ui = std::make_unique<wrn::content::UiData>(install.install());
        game = std::make_unique<Game>(*ui, fonts, holding, install.install(), options, scripted.platform());
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        // The game and the lot task below get the same shared future, so they work on one set of
        // assets that is loaded once.
        GameTestAccess::assets(*game) = assets;
        GameTestAccess::hoodShown(*game) = true;
        GameTestAccess::ensureAudio(*game);
        holding.held = std::make_unique<wrn::test::StubPrepared>();
        // The bare pointers hoodPrepared and lotPrepared own nothing. They serve to recognise the
        // two scenes after ownership has moved between the renderer, the lot and the game.
        hoodPrepared = holding.held.get();

        LotTaskInputs inputs;
        inputs.assets = assets;
        inputs.lotPackage = drawn.sample.lotPackage();
        inputs.install = drawn.sample.install();
        inputs.renderer = &holding;
        lot = buildLotScene(inputs, *landedLotTaskServices());
        lotPrepared = lot.prepared.get();
    }
    // The game belongs to the base class and would outlive this class's members, yet it refers to
    // the renderer declared here, so it has to go first.
    ~ShownSampleLotTest() override { game.reset(); }

    wrn::test::DrawnSample drawn;
    std::shared_future<std::shared_ptr<wrn::scene::Assets>> assets =
        std::async(std::launch::deferred, [this] {
            // Deferred, so the assets are loaded by the first caller that asks for them, on its
            // own thread. The lambda reads drawn through this, which is why the fixture must still
            // exist at that moment.
            return std::make_shared<wrn::scene::Assets>(drawn.sample.install());
        }).share();
    HoldingRenderer holding{log};
    const wrn::render::IRenderer::PreparedBase* hoodPrepared = nullptr;
    const wrn::render::IRenderer::PreparedBase* lotPrepared = nullptr;
    LotBuilt lot;
};

TEST_F(ShownSampleLotTest, theLotTasksLotIsDrawnLitAndPickedAndTheNeighborhoodsSceneKeptForLeaving) {
    bool releasedFreed = false;
    // Puts a released scene in the game before the lot is shown. The flag is read right after
    // showLot, which proves the scene is freed during the showing and not when the game ends.
    GameTestAccess::releasedPreparedOf(*game) = std::make_unique<NotedPrepared>(releasedFreed);
    int swaps = 0;
    // The comparison goes through string_view because comparing two char pointers would compare
    // addresses, not text. A true result adds 1, so only swaps are counted.
    holding.spy = [&](const char* call) { swaps += std::string_view(call) == "swap"; };
    // The count, the environment light and the state's name are copied before the call, because
    // showLot takes the lot away.
    const std::size_t instances = lot.scene.instances.size();
    ASSERT_GT(instances, 0u);
    ASSERT_TRUE(lot.lightInputs) << "the task lights the lot";
    const wrn::content::Lighting::State* state = wrn::content::findState(assets.get()->lighting, lot.lightingState);
    ASSERT_TRUE(state) << lot.lightingState;
    const std::array<float, 3> environment = state->environment;
    const std::string lightingState = lot.lightingState;

    testing::internal::CaptureStdout();
    GameTestAccess::showLot(*game, std::move(lot));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(GameTestAccess::lotShown(*game));
    EXPECT_NE(out.find("info: lot 0 shown after "), std::string::npos) << out;
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(holding.held.get(), lotPrepared) << "the renderer draws the lot's prepared scene";
    EXPECT_EQ(GameTestAccess::built(*game).prepared.get(), hoodPrepared) << "kept to be swapped back in on leaving";
    EXPECT_TRUE(releasedFreed) << "a released scene still held goes at once";
    EXPECT_FALSE(GameTestAccess::releasedPrepared(*game));
    EXPECT_EQ(GameTestAccess::lotScene(*game).instances.size(), instances);
    // The picker holds one box for each instance, so that a hit on a box can be led back to its
    // instance.
    EXPECT_EQ(GameTestAccess::lotPicker(*game).boxes.size(), instances);
    ASSERT_FALSE(holding.imposterLights.empty());
    EXPECT_EQ(holding.imposterLights.back(), environment) << lightingState;
    ASSERT_TRUE(GameTestAccess::hasLotDaylight(*game));
    EXPECT_EQ(GameTestAccess::lotDaylight(*game)->stateName, lightingState);
}

// Every step is seen through what it changes, and each spy the steps call notes which steps it finds done: the
// ones before its own, in order, the camera drags ended first and lot mode last.
TEST_F(ShownSampleLotTest, itsStepsRunInOrder) {
    Game& g = *game;
    options.bin = "audiooptions";
    // One update makes the index ready, which goes with the single delayMs line in the expected
    // trace.
    soundRecord.readyAfter = 1;
    soundRecord.updates = 0;
    // The cheat is set in whichever property set the console uses, the linked one if there is one
    // and otherwise its own. Step 20 looks for it in the lot's screens.
    CheatConsole& console = *GameTestAccess::cheatConsole(g);
    (console.properties ? *console.properties : console.ownProperties).set("testingCheatsEnabled", true);
    LotUi& lotUi = *GameTestAccess::lotUi(g);
    const wrn::ui::Screen& screen = GameTestAccess::screen(g);

    // What each step leaves different from the neighborhood's state set here.
    GameTestAccess::screen(g).setVisible(GameTestAccess::menuWindow(g), false);
    wrn::platform::Event press;
    // The two buttons start the two kinds of camera drag. Both must be under way, or step 1, which
    // ends them, would count as done from the start.
    press.kind = wrn::platform::EventKind::ButtonDown;
    press.button = wrn::platform::MouseButton::Right;
    GameTestAccess::cameraDrag(g, press, 600, 400);
    press.button = wrn::platform::MouseButton::Middle;
    GameTestAccess::cameraDrag(g, press, 600, 400);
    ASSERT_TRUE(GameTestAccess::panning(g) && GameTestAccess::rotating(g));
    GameTestAccess::sharedImagesTable(g).emplace("the last lot's", 3);
    GameTestAccess::laidFloors(g).emplace_back();
    GameTestAccess::buyHand(g)->undoList.emplace_back();
    GameTestAccess::surroundingsKey(g) = -7;
    GameTestAccess::lotPlacement(g) = wrn::scene::Transform::at(999, 0, 0, 0);
    GameTestAccess::householdDrawn(g) = true;
    GameTestAccess::lotMouse(g).hoverObject = 5;
    GameTestAccess::hoodUi(g).bin = NeighborhoodUi::Bin::families;
    wrn::camera::Config rig;
    rig.params["constraintwidth"] = 2;
    lot.orbit.config = rig;
    // These checks keep the outcomes meaningful: step 12 needs a saved view in the lot and none
    // waiting in the game.
    ASSERT_TRUE(lot.savedView) << "the sample keeps a view of its lot";
    ASSERT_FALSE(GameTestAccess::viewToRestore(g));
    const std::size_t instances = lot.scene.instances.size();
    const std::shared_ptr<wrn::content::Lot> record = lot.lot;
    const wrn::scene::Transform placement = lot.placement;
    const std::int32_t key = lot.skirtMargin * 2;
    // With a null record step 4 could hold before anything happened, without light inputs step 7
    // could not happen, and without a size the lot gets no constraint for step 11.
    ASSERT_TRUE(record && lot.lightInputs && lot.scene.lotSize[0] > 0 && lot.scene.lotSize[1] > 0);

    std::string out;
    // Each entry pairs a step's number with a test of the state it leaves. The numbers 16, 18 and
    // 22 have no entry, so they never show up in the trace.
    const std::vector<std::pair<int, std::function<bool()>>> outcomes = {
        {1, [&] { return !GameTestAccess::panning(g) && !GameTestAccess::rotating(g); }},
        {2, [&] { return GameTestAccess::lotScene(g).instances.size() == instances; }},
        {3, [&] { return !GameTestAccess::sharedImagesTable(g).contains("the last lot's"); }},
        {4, [&] { return GameTestAccess::lotRecord(g) == record; }},
        {5, [&] { return GameTestAccess::laidFloors(g).empty() && GameTestAccess::buyHand(g)->undoList.empty(); }},
        {6, [&] { return static_cast<bool>(GameTestAccess::buyHand(g)->wallsToggle); }},
        {7, [&] { return GameTestAccess::hasLotDaylight(g); }},
        {8, [&] { return GameTestAccess::surroundingsKey(g) == key; }},
        {9, [&] { return GameTestAccess::hoodOrbit(g).has_value(); }},
        {10, [&] { return GameTestAccess::lotPlacement(g).m == placement.m; }},
        {11, [&] { return static_cast<bool>(GameTestAccess::orbit(g).constraint); }},
        {12, [&] { return GameTestAccess::viewToRestore(g).has_value(); }},
        {13, [&] { return GameTestAccess::lotJustShown(g) && !GameTestAccess::householdDrawn(g); }},
        {14, [&] { return GameTestAccess::built(g).prepared.get() == hoodPrepared; }},
        {15,
         [&] {
             return GameTestAccess::lotPicker(g).boxes.size() == instances &&
                    GameTestAccess::lotMouse(g).hoverObject == 0;
         }},
        {17, [&] { return out.find("lot 0 shown after") != std::string::npos; }},
        {19, [&] { return GameTestAccess::hoodUi(g).bin == NeighborhoodUi::Bin::none; }},
        {20, [&] { return lotUi.testingCheats && screen.visible(lotUi.controlPanel); }},
        {21, [&] { return lotUi.mode == LotUi::options && soundRecord.ready(); }},
        {23, [&] { return GameTestAccess::lotShown(g); }},
    };
    std::vector<std::string> seen;
    // Writes one line with the caller's name and the steps done so far. Reading the captured
    // output ends the capture, so it is started again at once; a capture must therefore be running
    // whenever this is called. The text gathered in out is what step 17 searches.
    const auto note = [&](const std::string& spy) {
        out += testing::internal::GetCapturedStdout();
        std::string line = spy + ":";
        for (const auto& [step, done] : outcomes)
            if (done()) line += " " + std::to_string(step);
        seen.push_back(line);
        testing::internal::CaptureStdout();
    };
    holding.spy = note;
    GamePlatform& platform = GameTestAccess::platform(g);
    platform.showCursor = [&] { note("showCursor"); };
    // The old clock is copied into the lambda before the hook replaces it; calling
    // platform.ticksNs from inside would call the hook itself without end.
    platform.ticksNs = [&, ticks = platform.ticksNs] {
        note("ticksNs");
        return ticks();
    };
    // Notes the wait without sleeping, so the wait for the sound index costs the test no time.
    platform.delayMs = [&](std::uint32_t) { note("delayMs"); };
    GameTestAccess::seams(g).fadeOutMusic = [&](const std::string& name, double) { note("fadeOutMusic " + name); };

    testing::internal::CaptureStdout();
    GameTestAccess::showLot(g, std::move(lot));
    // Taken once showLot has returned, this line is the only one that can show 21 and 23. It
    // leaves a capture running, which the next line ends.
    note("after");
    out += testing::internal::GetCapturedStdout();

    // A spy runs before its call takes effect, so swap does not list 14, the neighborhood's scene
    // handed back by that same call. Likewise delayMs lacks 21, since the index is still being
    // waited for. Moving a step in showLot across one of these calls changes a line here.
    const std::vector<std::string> expected = {
        "showCursor:",
        "setImposterLight: 1 2 3 4 5 6",
        "setImpostersShown: 1 2 3 4 5 6 7 8",
        "setImpostersLeftOut: 1 2 3 4 5 6 7 8 9 10",
        "swap: 1 2 3 4 5 6 7 8 9 10 11 12 13",
        "ticksNs: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
        "fadeOutMusic nhood: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 17",
        "delayMs: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 17 19 20",
        "after: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 17 19 20 21 23",
    };
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace app::gametest
