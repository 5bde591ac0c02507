/*
 * Checks what leaving a lot does to the renderer, the orbit, the running tasks and the quit box,
 * and in which order the parts of a left lot are freed. The main fixture gives the neighborhood
 * and the lot a stub prepared scene each, so comparing addresses tells which one is installed and
 * which was released. Leaving does its quick part on the calling thread and hands the slow part to
 * the lotFreeing task, which has to end before the game is dropped. The quit box tests open the
 * box, then click or close it and look at what is shown, paused or still running.
 */
#include "app/lot/leave_lot.h"

#include "../game/game_fixture.h"
#include "app/dialogs/quit_box.h"
#include "app/live_lot/lot_life.h"
#include "support/fake_lot_task_services.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace app::gametest {
namespace {

using namespace std::chrono_literals;

// A renderer that really swaps its installed scene and notes, in order, the calls leaving a lot makes.
class LeaveRenderer : public FrameRenderer {
public:
    explicit LeaveRenderer(std::vector<std::string>& log) : FrameRenderer(log) {}

    // Takes over the scene and drops the one installed before.
    void upload(Prepared scene) override { installed = std::move(scene); }
    // After the exchange the parameter holds what was installed, so the caller becomes its owner.
    // Showing a lot hands out the neighborhood's scene this way, and leaving hands out the lot's.
    Prepared swap(Prepared scene) override {
        steps.push_back("swap");
        std::swap(installed, scene);
        return scene;
    }
    void setNeighborGrounds(const std::vector<std::array<float, 4>>& grounds) override {
        steps.push_back("setNeighborGrounds " + std::to_string(grounds.size()));
    }
    void setImpostersLeftOut(std::set<unsigned> lots) override {
        steps.push_back("setImpostersLeftOut " + std::to_string(lots.size()));
    }
    void setHighlight(unsigned id, float amount) override {
        steps.push_back("setHighlight " + std::to_string(id) + " " + std::to_string(amount));
    }
    void setTileHighlight(std::optional<wrn::render::TileHighlight> highlight) override {
        steps.push_back(highlight ? "setTileHighlight on" : "setTileHighlight none");
    }
    void setImposterLight(const std::array<float, 3>& light) override {
        steps.push_back("setImposterLight " + std::to_string(light[0]));
    }
    void setImpostersShown(bool shown) override { steps.push_back(shown ? "setImpostersShown" : "hide imposters"); }

    Prepared installed;
    // Kept apart from the base's log, so the whole list can be compared without other calls in
    // between.
    std::vector<std::string> steps;
};

// A game showing a lot over a neighborhood whose prepared scene the renderer holds; no simulation is loaded.
class LeaveLotTest : public GameTest {
protected:
    LeaveLotTest() { writeMenuAndLotUi(); }

    // Can be called again after game.reset(): the UI data is read once and kept, while the game is
    // made anew from the options as they are now. The builder gives an empty neighborhood, so a
    // rebuild needs no files.
    Game& makeLeavingGame() {
        if (!ui) ui = std::make_unique<wrn::content::UiData>(install.install());
        game = std::make_unique<Game>(*ui, fonts, leaveRenderer, install.install(), options, scripted.platform());
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        GameTestAccess::hoodBuilder(*game) = [](const Game::BuildInputs&) { return Game::Built{}; };
        return *game;
    }

    // Uses the game that is there and makes one only if there is none, so a test can set options
    // and make its own first. The neighborhood's scene has to be uploaded before the lot is shown,
    // because showing the lot swaps it out of the renderer.
    void showLot() {
        if (!game) makeLeavingGame();
        GameTestAccess::hoodShown(*game) = true;
        Game::Built& hood = GameTestAccess::built(*game);
        // This value comes back when the lot is left, as the step "setImposterLight 0.500000".
        hood.times.day.environment = {0.5f, 0.5f, 0.5f};
        auto hoodPrepared = std::make_unique<wrn::test::StubPrepared>();
        // The address is noted before ownership moves on. It serves only for comparing and is
        // never followed.
        hoodScene = hoodPrepared.get();
        leaveRenderer.upload(std::move(hoodPrepared));
        // Differs from the lot's focus of {110, 60, 2}, so a test can see whose orbit is in use
        // after leaving.
        GameTestAccess::orbit(*game).focus = {1, 2, 3};

        LotBuilt lot;
        // The images, instances and key give leaving something to empty; with an empty lot those
        // checks would prove nothing.
        lot.scene.images.resize(3);
        lot.scene.instances.resize(2);
        lot.imageKeys = {"a"};
        lot.lightingState = "no such state";
        lot.orbit.focus = {110, 60, 2};
        auto lotPrepared = std::make_unique<wrn::test::StubPrepared>();
        lotScene = lotPrepared.get();
        lot.prepared = std::move(lotPrepared);
        GameTestAccess::showLot(*game, std::move(lot));
        // Drops the calls made by showing the lot, so that steps holds only those of leaving it.
        leaveRenderer.steps.clear();
    }

    std::string leave() {
        testing::internal::CaptureStdout();
        GameTestAccess::leaveLot(*game);
        return testing::internal::GetCapturedStdout();
    }

    // The freeing task is waited for first, then the game goes while leaveRenderer still exists.
    // Left to the base, the game would be destroyed after the renderer it was given.
    ~LeaveLotTest() override {
        if (game && GameTestAccess::lotFreeing(*game).valid()) GameTestAccess::lotFreeing(*game).wait();
        game.reset();
    }

    LeaveRenderer leaveRenderer{log};
    const void* hoodScene = nullptr;
    const void* lotScene = nullptr;
};

TEST_F(LeaveLotTest, theNeighborhoodComesBackAtOnceAndTheLotsPreparedSceneIsReleased) {
    showLot();
    ASSERT_EQ(leaveRenderer.installed.get(), lotScene);
    const std::string out = leave();

    // Only the text up to the first line break is searched, so the step has to be logged before
    // anything else.
    EXPECT_NE(out.substr(0, out.find('\n')).find("step: back to the neighborhood"), std::string::npos)
        << "the first line: " << out;
    EXPECT_EQ(leaveRenderer.installed.get(), hoodScene) << "the neighborhood's prepared scene was kept";
    EXPECT_EQ(GameTestAccess::releasedPrepared(*game).get(), lotScene);
    // The grounds and left-out imposters are reset before the swap, while the highlights, light
    // and imposters follow once the neighborhood's scene is back. The comparison is exact, so a
    // moved or added call fails here.
    const std::vector<std::string> expected = {
        "setNeighborGrounds 0",    "setImpostersLeftOut 0", "swap",
        "setHighlight 0 0.000000", "setTileHighlight none", "setImposterLight 0.500000",
        "setImpostersShown",
    };
    EXPECT_EQ(leaveRenderer.steps, expected);

    EXPECT_FALSE(GameTestAccess::lotShown(*game));
    EXPECT_TRUE(GameTestAccess::hoodShown(*game)) << "the neighborhood is shown";
    EXPECT_EQ(GameTestAccess::orbit(*game).focus, (Orbit::Point{1, 2, 3})) << "the neighborhood's orbit";
    EXPECT_EQ(GameTestAccess::orbit(*game).panVelocity, (Orbit::Pair{0, 0}));
    EXPECT_TRUE(GameTestAccess::lotScene(*game).images.empty());
    EXPECT_TRUE(GameTestAccess::lotScene(*game).instances.empty());
    EXPECT_TRUE(GameTestAccess::sharedImages(*game).empty());
    EXPECT_TRUE(GameTestAccess::lotFreeing(*game).valid()) << "the freeing task runs";
    EXPECT_FALSE(GameTestAccess::hoodRefresh(*game).valid()) << "the water didn't change: no rebuild";
}

TEST_F(LeaveLotTest, theLotsOwnBuildsAreWaitedForButNeighbourHousesStillLoadingAreNot) {
    showLot();
    using Surroundings = Game::SurroundingsBuilt;
    using House = decltype(GameTestAccess::houseBuild(*game, 0).get());
    // Each of the three builds counts itself after a pause of 100 ms. A leave that didn't wait for
    // them would return with the count still below 3.
    std::atomic<int> finishedBuilds = 0;
    GameTestAccess::surroundings(*game) = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(100ms);
        ++finishedBuilds;
        return Surroundings{};
    });
    for (int worker : {0, 1})
        GameTestAccess::houseBuild(*game, worker) = std::async(std::launch::async, [&] {
            std::this_thread::sleep_for(100ms);
            ++finishedBuilds;
            return House{};
        });
    std::promise<void> latch;
    std::shared_future<void> held = latch.get_future().share();
    std::atomic<bool> loaded = false;
    // Stands for a neighbour's load that won't end by itself soon. The limit of a minute keeps a
    // mistake from hanging the test: if leave() waited here, it would return late with loaded
    // already true, and the check below would fail.
    GameTestAccess::houseAssetsTask(*game, 1) = std::async(std::launch::async, [held, &loaded] {
        held.wait_for(1min);
        loaded = true;
        return std::shared_ptr<wrn::scene::Assets>();
    });

    leave();
    EXPECT_EQ(finishedBuilds, 3);
    EXPECT_FALSE(GameTestAccess::surroundings(*game).valid());
    EXPECT_FALSE(GameTestAccess::houseBuild(*game, 0).valid());
    EXPECT_FALSE(GameTestAccess::houseBuild(*game, 1).valid());
    EXPECT_FALSE(GameTestAccess::houseAssetsTask(*game, 1).valid()) << "handed to the freeing task";
    EXPECT_FALSE(loaded) << "the main thread didn't wait for the load";
    // Opened only after the checks, so up to here the load can't have ended unless its minute ran
    // out. The freeing task can finish from now on.
    latch.set_value();
    ASSERT_EQ(GameTestAccess::lotFreeing(*game).wait_for(1min), std::future_status::ready);
    EXPECT_TRUE(loaded) << "the freeing task released the load, waiting for it";
}

TEST_F(LeaveLotTest, aSecondLeaveWaitsForTheFirstFreeingTask) {
    showLot();
    std::atomic<bool> freed = false;
    // Plays the part of an earlier leave that is still freeing. With its pause of 200 ms, freed
    // would still be false if leave() went ahead without it.
    GameTestAccess::lotFreeing(*game) = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(200ms);
        freed = true;
    });
    leave();
    EXPECT_TRUE(freed);
    EXPECT_TRUE(GameTestAccess::lotFreeing(*game).valid());
}

TEST_F(LeaveLotTest, leavingWhileTheSimulationLoadsLeavesItsFutureAlone) {
    showLot();
    // A deferred task runs only when something waits for it or gets its result. If its state is
    // still deferred after leaving, nothing has done either; asking with wait_for doesn't start
    // it.
    GameTestAccess::lotSimulation(*game) = std::async(std::launch::deferred, [] { return LoadedSimulation{}; });
    leave();
    ASSERT_TRUE(GameTestAccess::lotSimulation(*game).valid());
    EXPECT_EQ(GameTestAccess::lotSimulation(*game).wait_for(0s), std::future_status::deferred) << "never asked for";
}

TEST_F(LeaveLotTest, aWaterChoiceChangedOnTheLotRebuildsTheNeighborhood) {
    for (const bool changed : {false, true}) {
        showLot();
        // Set while the lot is shown, so in the second round the choice differs from the one the
        // neighborhood was shown with, and only then is a rebuild expected.
        GameTestAccess::poolStyleSea(*game) = changed ? 1 : 0;
        leave();
        EXPECT_EQ(GameTestAccess::hoodRefresh(*game).valid(), changed) << changed;
        if (GameTestAccess::hoodRefresh(*game).valid()) GameTestAccess::hoodRefresh(*game).wait();
        // The game goes at the end of each round, so its tasks have to be over by then. The next
        // showLot makes a new one.
        GameTestAccess::lotFreeing(*game).wait();
        game.reset();
    }
}

TEST_F(LeaveLotTest, leaveForOpensAnotherListedNeighborhoodOnly) {
    struct Case {
        std::optional<unsigned long> hood;
        bool opens;
    };
    // Three neighborhoods are listed and number 1 is the current one. So 2 and 0 open, 1 is
    // already there, 3 is past the end, and no number means just going back. The lot is left in
    // each case.
    const std::vector<Case> cases = {{2, true}, {0, true}, {1, false}, {3, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        showLot();
        GameTestAccess::neighborhoods(*game).resize(3);
        for (int i = 0; i < 3; ++i)
            GameTestAccess::neighborhoods(*game)[i].folder = install.save() / ("N00" + std::to_string(i));
        GameTestAccess::currentNeighborhood(*game) = 1;
        GameTestAccess::chosenNeighborhood(*game) = 1;
        testing::internal::CaptureStdout();
        GameTestAccess::leaveFor(*game, c.hood);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(GameTestAccess::lotShown(*game));
        EXPECT_EQ(GameTestAccess::hoodBuild(*game).valid(), c.opens) << c.hood.value_or(99);
        // A number that doesn't open anything must leave the choice at 1, the value set above.
        EXPECT_EQ(GameTestAccess::chosenNeighborhood(*game), c.opens ? static_cast<int>(*c.hood) : 1);
        if (GameTestAccess::hoodBuild(*game).valid()) GameTestAccess::hoodBuild(*game).wait();
        GameTestAccess::lotFreeing(*game).wait();
        game.reset();
    }
}

TEST_F(LeaveLotTest, askingWithChangesOpensTheQuitBoxAndKeepsTheDestination) {
    showLot();
    GameTestAccess::lotUnsaved(*game) = true;
    // Only opens the box: the lot stays, no freeing task starts, and the wanted neighborhood is
    // kept in hoodAfterQuit until the player answers.
    GameTestAccess::askToLeave(*game, 2);
    EXPECT_TRUE(GameTestAccess::lotShown(*game)) << "nothing is left yet";
    EXPECT_GE(GameTestAccess::quitBoxWindow(*game), 0);
    EXPECT_TRUE(GameTestAccess::quitBox(*game).offersSaving);
    EXPECT_TRUE(GameTestAccess::quitBox(*game).leaving);
    EXPECT_EQ(GameTestAccess::hoodAfterQuit(*game), 2);
    EXPECT_FALSE(GameTestAccess::lotFreeing(*game).valid());
}

TEST_F(LeaveLotTest, askingWithoutChangesLeavesAtOnce) {
    showLot();
    leave(); // as askToLeave does without a mark; the mark's own test is above
    EXPECT_FALSE(GameTestAccess::lotShown(*game));
    // Shows a lot again in the same game, so this also covers entering and leaving twice without a
    // new game.
    showLot();
    testing::internal::CaptureStdout();
    GameTestAccess::askToLeave(*game, std::nullopt);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(GameTestAccess::lotShown(*game));
    EXPECT_EQ(GameTestAccess::quitBoxWindow(*game), -1);
}

// The quit box's buttons, each closing the box first.
TEST_F(LeaveLotTest, theQuitBoxButtonsCancelLeaveOrQuit) {
    struct Case {
        bool offerSaving;
        bool leaving;
        std::uint32_t button;
        bool leaves;
        bool quits;
    };
    // What a button does depends on the offer. Without saving, yes quits and no stays; with
    // saving, no goes on without a save, which quits or, when leaving, leaves the lot, and cancel
    // stays. Yes with saving is left to the next test, because it starts a save.
    const std::vector<Case> cases = {
        {false, false, QuitBox::kYes, false, true}, {false, false, QuitBox::kNo, false, false},
        {true, false, QuitBox::kNo, false, true},   {true, false, QuitBox::kCancel, false, false},
        {true, true, QuitBox::kNo, true, false},    {true, true, QuitBox::kCancel, false, false},
    };
    for (const Case& c : cases) {
        showLot();
        GameTestAccess::setRunning(*game);
        // A destination set beforehand shows which buttons forget it.
        GameTestAccess::hoodAfterQuit(*game) = 2;
        GameTestAccess::openQuitBox(*game, c.offerSaving, c.leaving);
        wrn::ui::Screen& screen = GameTestAccess::screen(*game);
        const std::int32_t box = GameTestAccess::quitBoxWindow(*game);
        // Looked up inside the box's own window, so a button with the same id elsewhere on the
        // screen isn't clicked by mistake.
        const std::int32_t button = screen.find(box, c.button);
        ASSERT_GE(button, 0);
        testing::internal::CaptureStdout();
        GameTestAccess::windowClicked(*game, button);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string label =
            std::to_string(c.offerSaving) + std::to_string(c.leaving) + " " + std::to_string(c.button);
        EXPECT_EQ(GameTestAccess::quitBoxWindow(*game), -1) << label;
        EXPECT_EQ(GameTestAccess::lotShown(*game), !c.leaves) << label;
        EXPECT_EQ(GameTestAccess::running(*game), !c.quits) << label;
        EXPECT_EQ(out.find("step: quitting (quit box)") != std::string::npos, c.quits) << label << out;
        // Cancelling a leave drops the destination, giving -1, while cancelling a quit doesn't
        // touch it, so the 2 from above remains.
        if (c.button == QuitBox::kCancel) {
            EXPECT_EQ(GameTestAccess::hoodAfterQuit(*game), c.leaving ? -1 : 2) << label;
        }
        if (GameTestAccess::lotFreeing(*game).valid()) GameTestAccess::lotFreeing(*game).wait();
        game.reset();
    }
}

// The save button saves behind the popup first; a save that fails keeps the player on the lot and drops the switch.
TEST_F(LeaveLotTest, aFailedSaveFromTheQuitBoxStaysOnTheLot) {
    showLot();
    GameTestAccess::setRunning(*game);
    GameTestAccess::hoodAfterQuit(*game) = 2;
    GameTestAccess::openQuitBox(*game, true, true);
    wrn::ui::Screen& screen = GameTestAccess::screen(*game);
    // With saving offered, yes closes the box but doesn't leave yet. The outcome is known only
    // after the runShownSave calls below.
    GameTestAccess::windowClicked(*game, screen.find(GameTestAccess::quitBoxWindow(*game), QuitBox::kYes));
    EXPECT_EQ(GameTestAccess::quitBoxWindow(*game), -1);
    EXPECT_TRUE(GameTestAccess::lotShown(*game)) << "nothing is left before the save";
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 2; ++frame)
        GameTestAccess::runShownSave(*game);
    const std::string err = testing::internal::GetCapturedStderr();
    // Only the fixed start of the message is compared, as the reason after the colon depends on
    // what failed.
    EXPECT_NE(err.find("error: the lot could not be saved: "), std::string::npos) << err;
    EXPECT_TRUE(GameTestAccess::lotShown(*game));
    EXPECT_TRUE(GameTestAccess::running(*game));
    EXPECT_EQ(GameTestAccess::hoodAfterQuit(*game), -1);
}

TEST_F(LeaveLotTest, theQuitBoxStopsTheCameraKeysAndClosingGivesThemBack) {
    showLot();
    // As if a lot had been double clicked just before the box opened.
    GameTestAccess::pendingLotOf(*game) = 5;
    GameTestAccess::openQuitBox(*game, false, false);
    EXPECT_FALSE(GameTestAccess::orbit(*game).keysEnabled);
    EXPECT_EQ(GameTestAccess::pendingLotOf(*game), 0u) << "a pending double click doesn't enter a lot";
    wrn::ui::Screen& screen = GameTestAccess::screen(*game);
    EXPECT_EQ(screen.modal, GameTestAccess::quitBoxWindow(*game));
    const std::int32_t menu = GameTestAccess::menuWindow(*game);
    ASSERT_GE(menu, 0);
    // Closing gives the keys back only if the menu is hidden; while it is shown over the lot, they
    // stay off. Opening the box anew in each round switches them off first, so the result comes
    // from the closing.
    for (const bool menuShown : {true, false}) {
        screen.setVisible(menu, menuShown);
        GameTestAccess::openQuitBox(*game, false, false);
        GameTestAccess::closeQuitBox(*game);
        EXPECT_EQ(GameTestAccess::orbit(*game).keysEnabled, !menuShown) << menuShown;
        EXPECT_EQ(GameTestAccess::quitBoxWindow(*game), -1);
        EXPECT_EQ(screen.modal, -1);
    }
    // With neither a lot nor a neighborhood shown, the visible menu no longer keeps the keys off,
    // so the same closing now turns them on.
    GameTestAccess::lotShown(*game) = false;
    GameTestAccess::hoodShown(*game) = false;
    screen.setVisible(menu, true);
    GameTestAccess::openQuitBox(*game, false, false);
    GameTestAccess::closeQuitBox(*game);
    EXPECT_TRUE(GameTestAccess::orbit(*game).keysEnabled) << "in the menu";
}

// The live lot is paused while the box asks and gets its own state back; opening twice keeps the first state.
class QuitBoxPauseTest : public GameTest {
protected:
    // Puts the live lot into the game by hand instead of going through showLot, so the flags for
    // what is shown have to be set here too.
    QuitBoxPauseTest() {
        writeMenuAndLotUi();
        makeGame();
        // The address is taken before the move, which leaves lot.life empty. From then on the game
        // owns the life, and this pointer is good only as long as the game holds it.
        life = lot.life.get();
        GameTestAccess::putLotLife(*game, std::move(lot.life));
        GameTestAccess::lotShown(*game) = true;
        GameTestAccess::hoodShown(*game) = true;
    }
    ~QuitBoxPauseTest() override { game.reset(); } // the live lot's assets are the fixture's

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr;
};

TEST_F(QuitBoxPauseTest, theLotIsPausedWhileTheBoxAsksAndGetsItsStateBack) {
    // Both states are needed: with false alone, a box that simply resumed the lot on closing would
    // pass too.
    for (const bool pausedBefore : {false, true}) {
        life->setPaused(pausedBefore);
        GameTestAccess::openQuitBox(*game, true, true);
        EXPECT_TRUE(life->paused());
        EXPECT_EQ(GameTestAccess::pausedBeforeQuitBox(*game), pausedBefore);
        // The lot is already paused by now. If the second opening noted the state again, it would
        // replace false with true, and the lot would stay paused after closing.
        GameTestAccess::openQuitBox(*game, true, true);
        EXPECT_EQ(GameTestAccess::pausedBeforeQuitBox(*game), pausedBefore) << "the state from before the first";
        GameTestAccess::closeQuitBox(*game);
        EXPECT_EQ(life->paused(), pausedBefore);
        EXPECT_FALSE(GameTestAccess::pausedBeforeQuitBox(*game));
    }
}

// Each part of a left lot says when it goes.
std::vector<std::string> freed;

// Stand-ins that are never looked into: only their deleters run.
int marker = 0;
TEST(FreeLeftLot, freesTheDaylightTheSceneTheLifeTheStationsThenTheHousesLastFirst) {
    // The list is shared by the whole program, so notes from an earlier run of this test have to
    // go first.
    freed.clear();
    LeftLot left;
    // Gives the scene something to lose, so that an empty list of images means the scene was freed
    // and not that it never had any.
    left.scene.images.resize(4);
    left.daylight = PartOwner<LotDaylight>(reinterpret_cast<LotDaylight*>(&marker),
                                           [](LotDaylight*) { freed.push_back("daylight"); });
    // The life's pointer is really the address of the left lot, which lets its deleter look at the
    // scene at the very moment the life goes. Empty images then prove that the scene was freed
    // before it.
    left.life = PartOwner<LotLife>(reinterpret_cast<LotLife*>(&left), [](LotLife* part) {
        const auto* owner = reinterpret_cast<LeftLot*>(part);
        freed.push_back(owner->scene.images.empty() ? "life after the scene" : "life before the scene");
    });
    left.tvStations = PartOwner<TvStations>(reinterpret_cast<TvStations*>(&marker),
                                            [](TvStations*) { freed.push_back("TV stations"); });
    for (int i = 0; i < 2; ++i)
        left.houseAssets.emplace_back(reinterpret_cast<wrn::scene::Assets*>(&left),
                                      [i](wrn::scene::Assets*) { freed.push_back("assets " + std::to_string(i)); });
    // These loads have already ended. The promise goes at the end of each round, so the future
    // alone keeps the assets, and their deleter runs when freeLeftLot lets go of it.
    for (int i = 0; i < 2; ++i) {
        std::promise<std::shared_ptr<wrn::scene::Assets>> load;
        load.set_value(
            std::shared_ptr<wrn::scene::Assets>(reinterpret_cast<wrn::scene::Assets*>(&left), [i](wrn::scene::Assets*) {
                freed.push_back("load " + std::to_string(i));
            }));
        left.houseLoads.push_back(load.get_future());
    }
    freeLeftLot(left);
    const std::vector<std::string> expected = {
        "daylight", "life after the scene", "TV stations", "assets 1", "assets 0", "load 1", "load 0"};
    EXPECT_EQ(freed, expected);
    EXPECT_TRUE(left.houseAssets.empty());
    EXPECT_TRUE(left.houseLoads.empty());
}

// Playing to disk is set up before a test makes its game, because the game must have audio.
// Afterwards the freeing task is waited for before the playing stops, which also covers a test
// that an ASSERT ended early.
class LeaveMusicTest : public LeaveLotTest {
protected:
    void SetUp() override { playToDisk(); }
    void TearDown() override {
        if (game && GameTestAccess::lotFreeing(*game).valid()) GameTestAccess::lotFreeing(*game).wait();
        stopPlayingToDisk();
    }
};

TEST_F(LeaveMusicTest, theNeighborhoodsMusicStartsUnlessAPictureIsTaken) {
    for (const bool shot : {false, true}) {
        // The path is set before the game is made, since the game gets the options when it is
        // built. Each round therefore needs its own game.
        options.picturePath = shot ? "lot.png" : "";
        makeLeavingGame();
        ASSERT_TRUE(game->hasAudio());
        showLot();
        std::vector<std::string> music;
        // Put in place after the lot is shown, so music started by entering isn't noted. It holds
        // a reference to this round's list, which is why the game is dropped before the round
        // ends.
        GameTestAccess::seams(*game).startMusic = [&](const std::string& name) { music.push_back(name); };
        leave();
        // Without a picture path exactly one piece is started, "nhood"; with "lot.png" none is.
        EXPECT_EQ(music, shot ? std::vector<std::string>{} : std::vector<std::string>{"nhood"}) << shot;
        GameTestAccess::lotFreeing(*game).wait();
        game.reset();
    }
}

} // namespace
} // namespace app::gametest
