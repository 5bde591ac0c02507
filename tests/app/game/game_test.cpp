/*
 * Checks the game that runs the main menu, from its construction through its frame loop to the
 * release of its background tasks, and the functions that set up its window, saved display
 * settings and renderer. A fixture test first sets options, scripted window events, stub renderer
 * switches or install files, then calls makeGame and looks inside the result through
 * GameTestAccess. The scripted window and the stub renderer write their steps to one shared log,
 * so a single comparison shows the order across both. Console text is captured around the call
 * that prints it. A test that needs several games resets one before making the next, and the
 * timing switch is process-wide, so tests that turn it on turn it off again.
 */
#include "app/game/run_menu.h"
#include "app/lot_ui/lot_ui.h"
#include "app/panels/pie_menu.h"
#include "diag/timings.h"

#include "game_fixture.h"

#include "support/message_sink.h"
#include "support/options_scripts.h"
#include "support/sound_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace app::gametest {
namespace {

namespace fs = std::filesystem;

// Linux lists one entry in /proc/self/task for each live thread of the process, so counting the
// entries shows a thread that was started and not joined.
std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The menu is 800 x 600 and is centred in UI units, which are window pixels divided by the scale.
// At 1280 x 800 and 100 percent that gives (1280 - 800) / 2 = 240 and (800 - 600) / 2 = 100. At
// 2560 x 1600 and 250 percent the UI is 1024 x 640, so the menu lands at 112, 20.
TEST_F(GameTest, centresTheMenuInTheUiSize) {
    const struct {
        std::int32_t width, height, percent;
        wrn::ui::Point menu;
    } cases[] = {{1280, 800, 100, {240, 100}}, {1024, 768, 100, {112, 84}}, {2560, 1600, 250, {112, 20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.percent);
        options.windowWidth = c.width;
        options.windowHeight = c.height;
        options.uiScale = c.percent;
        Game& made = makeGame();
        EXPECT_EQ(made.menuPosition(), c.menu);
        wrn::ui::Screen& screen = GameTestAccess::screen(made);
        EXPECT_EQ(screen.screenSize, made.uiSize());
        const int menu = screen.findTop(1);
        // A negative index means the window was not found. The assertion ends the test there,
        // before the index is used to ask for a position.
        ASSERT_GE(menu, 0);
        EXPECT_EQ(screen.x(menu), c.menu.x);
        EXPECT_EQ(screen.y(menu), c.menu.y);
        // The references made and screen point into this game and end with it, so each round takes
        // new ones from the next makeGame.
        game.reset();
    }
}

// The UI data holds a script, but not the main menu's, so the failure comes from the missing menu
// and not from an empty package. The threads are counted before construction: if the constructor
// throws, whatever it has started must be joined by the time the exception arrives here.
TEST_F(GameTest, refusesAnInstallWithoutTheMainMenuAndLeavesNoThread) {
    writeUi({wrn::test::scriptEntry(wrn::test::kMenuGroup, 0x49001018, "<LEGACY id=1 area=(0,0,10,10)>")});
    wroteUi = true;
    const std::size_t before = threadCount();
    try {
        makeGame();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the main menu's UI script is missing");
    }
    EXPECT_EQ(threadCount(), before);
}

// Every part of the game is made with it on an install that has what each needs: the start names none missing.
TEST_F(GameTest, namesNoPartMissingWhenTheInstallHasWhatEachNeeds) {
    // Construction itself prints the notes about missing parts, so the capture has to begin before
    // makeGame.
    testing::internal::CaptureStdout();
    Game& made = makeGame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(made.missingParts(), std::vector<std::string>{});
    EXPECT_EQ(out.find("not part of this version yet"), std::string::npos) << out;
}

// The live lot, its daylight, the TV stations, both views' effects and the imposter baker come with what they show:
// before it they are not missing.
TEST_F(GameTest, doesNotCountThePartsMadeWithEachLotAsMissing) {
    Game& made = makeGame();
    const std::vector<std::string> missing = made.missingParts();
    for (const char* part :
         {"live lot", "lot daylight", "TV stations", "neighborhood effects", "lot effects", "imposter baker"})
        EXPECT_EQ(std::find(missing.begin(), missing.end(), part), missing.end()) << part;
}

// The lot UI is laid out in UI units, so its size is compared with uiSize and not with the
// window's options. It exists as soon as the game does, still at load stage 0.
TEST_F(GameTest, buildsItsLotUiAtTheUiSizeWithTheSaveFoldersThumbnails) {
    Game& made = makeGame();
    const LotUi* lotUi = GameTestAccess::lotUi(made);
    ASSERT_NE(lotUi, nullptr);
    const std::vector<std::string> missing = made.missingParts();
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "lot UI"), missing.end());
    EXPECT_EQ(lotUi->width, made.uiSize().width);
    EXPECT_EQ(lotUi->height, made.uiSize().height);
    EXPECT_EQ(lotUi->loadStage, 0);
    EXPECT_EQ(lotUi->buildThumbnails, options.saveFolder / "Thumbnails" / "BuildModeThumbnails.package");
}

TEST_F(GameTest, holdsItsBuyHandFromTheStart) {
    Game& made = makeGame();
    const std::vector<std::string> missing = made.missingParts();
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "buy hand"), missing.end());
}

TEST_F(GameTest, makesItsPieMenuClosedOnItsOwnScreen) {
    Game& made = makeGame();
    const std::vector<std::string> missing = made.missingParts();
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "pie menu UI"), missing.end());
    PieMenuUi* menu = GameTestAccess::pieMenuUi(made);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isOpen());
    // Addresses are compared because the pie menu must work on the game's own screen object; an
    // equal copy would not do.
    EXPECT_EQ(&menu->screen, &GameTestAccess::screen(made));
}

// The assets sit in a shared future, which can be copied and read more than once. Each copy gives
// the same pointer, so the readers share one object instead of loading their own.
TEST_F(GameTest, sharesOneAssetsBetweenEveryReader) {
    Game& made = makeGame();
    auto& assets = GameTestAccess::assets(made);
    ASSERT_TRUE(assets.valid());
    const auto reader = assets;
    EXPECT_EQ(reader.get(), assets.get());
    EXPECT_NE(assets.get(), nullptr);
}

TEST_F(GameTest, anAssetsThatThrowsReachesItsFirstReaderNotTheConstruction) {
    // An objects package that is no package stops the assets, which the UI data never reads.
    wrn::test::writeFile(install.addRes("The Zora 2") / "Objects" / "objects.package", "not a package");
    // The exception stays stored in the shared future while the game is made, and get rethrows it
    // to whoever reads the assets first.
    Game& made = makeGame();
    EXPECT_THROW(GameTestAccess::assets(made).get(), std::exception);
}

TEST_F(GameTest, hasNoAudioUnderNoAudio) { EXPECT_FALSE(makeGame().hasAudio()); }

// Runs the game with audio on and a start sound chosen, both set before a test makes its game.
class GameAudioTest : public GameTest {
protected:
    void SetUp() override {
        playToDisk();
        options.soundToPlay = "door";
    }
    void TearDown() override { stopPlayingToDisk(); }
};

// The first game finds no track called door and must say so, yet it still has audio. The track is
// added only after that game is gone, and the second game reports the 0.5 given to the sample as
// 0.50 s.
TEST_F(GameAudioTest, playsTheStartSoundOrSaysItDidNotPlay) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(makeGame().hasAudio());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("info: audio: door did not play\n"), std::string::npos) << out;
    game.reset();

    wrn::test::addTracks(install, {{"door", wrn::test::xaSample(0.5, 22050)}});
    testing::internal::CaptureStdout();
    makeGame();
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("info: audio: played door for 0.50 s\n"), std::string::npos) << out;
}

// Follows one future through the states that finished must tell apart: no task, still running,
// ready, and failed. Only a ready task with a value gives true. Success and failure both use the
// future up, so a later call sees no task and cannot handle the same result or log the same error
// twice.
TEST_F(GameTest, finishedTakesAReadyTaskOnceAndLogsAFailure) {
    Game& made = makeGame();
    std::future<Game::LotBuilt> none;
    EXPECT_FALSE(made.finished(none, "lot"));
    EXPECT_FALSE(Game::loading(none));

    std::promise<Game::LotBuilt> running;
    std::future<Game::LotBuilt> task = running.get_future();
    // Asking about a running task must return at once and leave the future valid, or the result
    // would be lost when it comes.
    EXPECT_FALSE(made.finished(task, "lot"));
    EXPECT_TRUE(task.valid()) << "a running task is kept";
    EXPECT_TRUE(Game::loading(task));

    running.set_value({});
    EXPECT_FALSE(Game::loading(task));
    EXPECT_TRUE(made.finished(task, "lot"));
    EXPECT_FALSE(task.valid());

    std::promise<Game::LotBuilt> failing;
    task = failing.get_future();
    failing.set_exception(std::make_exception_ptr(std::runtime_error("boom")));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(made.finished(task, "lot"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("error: couldn't load the lot: boom\n"), std::string::npos) << err;
    EXPECT_FALSE(task.valid());
}

// With a picture path set, a failed load is logged as usual and then rethrown, so the run ends
// instead of going on without what it was to show. The future is used up here too.
TEST_F(GameTest, finishedThrowsAFailureOnInAPictureRun) {
    options.picturePath = install / "shot.png";
    Game& made = makeGame();
    std::promise<Game::Built> failing;
    std::future<Game::Built> task = failing.get_future();
    failing.set_exception(std::make_exception_ptr(std::runtime_error("boom")));
    testing::internal::CaptureStderr();
    EXPECT_THROW(made.finished(task, "neighborhood"), std::runtime_error);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("couldn't load the neighborhood: boom"), std::string::npos);
    EXPECT_FALSE(task.valid());
}

// Times are in nanoseconds. The warnings come at 5 s, 15.1 s and 25.2 s, each 10.1 s after the one
// before, while the slow frame at 14 s is only 9 s after the first and stays silent. The first
// warning at 5 s shows that the gap counts from an earlier warning and not from the clock's zero.
TEST_F(GameTest, reportsASlowFrameAtMostEveryTenSecondsWithItsPlace) {
    Game& made = makeGame();
    constexpr std::uint64_t kMs = 1'000'000;
    constexpr std::uint64_t kStart = 5'000 * kMs;
    const auto report = [&](std::uint64_t now, std::uint64_t frameMs) {
        // The frame's length is the time since lastFrame, so moving that mark back by frameMs
        // makes a frame of exactly that length without waiting.
        GameTestAccess::lastFrame(made) = now - frameMs * kMs;
        testing::internal::CaptureStderr();
        made.reportFrame(now);
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(report(kStart, 100), "") << "100 ms is not slow";
    EXPECT_NE(report(kStart, 150).find("warning: slow frame: 150 ms in the menu\n"), std::string::npos);
    EXPECT_EQ(report(kStart + 9'000 * kMs, 150), "");
    GameTestAccess::hoodShown(made) = true;
    EXPECT_NE(report(kStart + 10'100 * kMs, 150).find("slow frame: 150 ms in the neighborhood\n"), std::string::npos);
    // The neighborhood is still marked as shown here, so this also checks that a shown lot takes
    // precedence when the place is named.
    GameTestAccess::lotShown(made) = true;
    GameTestAccess::playedLotNumber(made) = 7;
    EXPECT_NE(report(kStart + 20'200 * kMs, 210).find("slow frame: 210 ms in lot 7\n"), std::string::npos);
}

// With the last report at 1 s, a call at 9 s is 8 s later and prints nothing, one at 11.1 s is
// 10.1 s later and prints, and one at 12 s is only 0.9 s after that report. At 30 s the wait is
// long over, so only the switch keeps it quiet.
TEST_F(GameTest, reportsTheTimingsAtMostEveryTenSeconds) {
    Game& made = makeGame();
    wrn::diag::setTimings(true);
    // Takes out timings that earlier tests may have left, since they are not kept in the game.
    wrn::diag::takeTimings();
    GameTestAccess::lastTimingsReport(made) = 1'000'000'000;
    const auto report = [&](std::uint64_t now) {
        { const wrn::diag::Timer timer("frame"); }
        // The timer's own braces have closed by now, so its measurement is finished before the
        // report. Setting lastFrame to now makes the frame 0 ms long, which keeps the slow frame
        // warning out of the way.
        GameTestAccess::lastFrame(made) = now;
        testing::internal::CaptureStdout();
        made.reportFrame(now);
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(report(9'000'000'000), "");
    EXPECT_NE(report(11'100'000'000).find("info: timings:\n"), std::string::npos);
    EXPECT_EQ(report(12'000'000'000), "");
    wrn::diag::setTimings(false);
    EXPECT_EQ(report(30'000'000'000), "") << "timings off";
    wrn::diag::takeTimings();
}

// Each inner list holds the events of one pass. The window is shown once, after the first draw, so
// it does not appear before there is a picture in it. The pass that takes the quit event still
// draws and sleeps before the loop ends.
TEST_F(GameTest, runsTheFrameStepsInOrderUntilTheWindowCloses) {
    scripted.frames = {{}, {quitEvent()}};
    Game& made = makeGame();
    testing::internal::CaptureStdout();
    made.run();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::vector<std::string> frame = {"events", "setSprites", "showSprites", "draw"};
    std::vector<std::string> expected = frame;
    expected.insert(expected.end(), {"show window", "delay 16"});
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back("delay 16");
    EXPECT_EQ(log, expected);
    EXPECT_NE(out.find("step: window closed\n"), std::string::npos) << out;
    ASSERT_EQ(renderer.cameras.size(), 2u);
    EXPECT_EQ(renderer.cameras[0].eye, (std::array<float, 3>{10, -10, 10}));
    EXPECT_EQ(renderer.cameras[0].target, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(renderer.cameras[0].fovY, 0.7f);
    EXPECT_EQ(renderer.cameras[0].fovX, 0.0f);
    EXPECT_EQ(renderer.cameras[0].far, 500.0f);
    EXPECT_EQ(renderer.cameras[0].near, 0.0f);
    EXPECT_EQ(renderer.cameras[0].up, (std::array<float, 3>{0, 0, 1}));
}

// The 16 ms delay belongs to frames where the renderer drew nothing. Here the stub says it drew,
// so the same steps run without the delay.
TEST_F(GameTest, aFrameThatDrewSleepsNot) {
    renderer.draws = true;
    scripted.frames = {{quitEvent()}};
    makeGame().run();
    EXPECT_EQ(log, (std::vector<std::string>{"events", "setSprites", "showSprites", "draw", "show window"}));
}

// The two passes without events stop after a wait of 100 and touch no sprites. The pass that
// brings the quit event goes on through the draw, and only then is the window shown.
TEST_F(GameTest, aMinimisedWindowOnlyTakesEventsAndWaits) {
    scripted.minimized = true;
    scripted.frames = {{}, {}, {quitEvent()}};
    makeGame().run();
    EXPECT_EQ(log, (std::vector<std::string>{"events", "wait 100", "events", "wait 100", "events", "setSprites",
                                             "showSprites", "draw", "show window", "delay 16"}));
}

TEST_F(GameTest, showsTheDamagedFilesOnceOverTheWindowUnderTheMouse) {
    int asked = 0;
    // Empty text means there is nothing to tell. The second of four frames gets a message, so one
    // box appears, while the question is still asked in each frame, which makes asked 4.
    options.damagedFilesMessage = [&asked] { return ++asked == 2 ? std::string("7 damaged files") : std::string(); };
    scripted.focus = reinterpret_cast<wrn::platform::Window*>(&asked); // only compared
    scripted.frames = {{}, {}, {}, {quitEvent()}};
    wrn::test::MessageRecorder boxes;
    makeGame().run();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, wrn::platform::MessageKind::Warning);
    EXPECT_EQ(boxes.boxes[0].text, "7 damaged files");
    EXPECT_EQ(boxes.boxes[0].parent, scripted.focus);
    EXPECT_EQ(asked, 4);
}

TEST_F(GameTest, aPictureRunNeverAsksForTheDamagedFiles) {
    bool asked = false;
    options.damagedFilesMessage = [&asked] {
        asked = true;
        return std::string("damaged");
    };
    options.picturePath = install / "menu.png";
    scripted.frames = {{}, {quitEvent()}};
    Game& made = makeGame();
    // This promise is never given a value, so the load stays pending and frames run until the quit
    // event. As a local it is destroyed before the fixture's game, which makes the future ready
    // with a broken promise error, so a wait for it at the game's end returns.
    std::promise<Game::Built> never;
    GameTestAccess::hoodBuild(made) = never.get_future(); // keeps the loop running
    wrn::test::MessageRecorder boxes;
    made.run();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "events"), 2);
}

// With nothing to load, the run goes straight to the file: no events are taken and no window is
// shown. The picture has the window's 1024 x 640, and at that width the 800 wide menu starts at
// 112.
TEST_F(GameTest, aPictureRunWithNothingOpenedWritesTheMenuAndRunsNoFrame) {
    options.picturePath = install / "menu.png";
    options.windowWidth = 1024;
    options.windowHeight = 640;
    options.hoverPoint = {300, 200};
    Game& made = makeGame();
    testing::internal::CaptureStdout();
    made.run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, (std::vector<std::string>{"setSprites", "showSprites", "drawToFile"}));
    EXPECT_EQ(renderer.pictureSize, (std::pair<unsigned, unsigned>{1024, 640}));
    EXPECT_EQ(renderer.picturePath, options.picturePath);
    ASSERT_EQ(renderer.cameras.size(), 1u);
    EXPECT_EQ(renderer.cameras[0].eye, Game::menuCamera().eye);
    EXPECT_NE(out.find("info: wrote " + options.picturePath.string() + "\n"), std::string::npos) << out;
    ASSERT_FALSE(renderer.lastSprites.empty());
    EXPECT_EQ(renderer.lastSprites[0].x0, (1024 - 800) / 2);
}

TEST_F(GameTest, aPictureTheRendererCannotWriteEndsTheRun) {
    options.picturePath = install / "missing" / "menu.png";
    renderer.writes = false;
    Game& made = makeGame();
    try {
        made.run();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "couldn't save the picture");
    }
}

// The hover point is in window pixels and must be divided by the scale. At 200 percent the UI is
// 1280 x 800 and the button covers 240 to 1040 across and 100 to 700 down. Pixel 600, 400 becomes
// 300, 200, inside the button. Pixel 400, 100 becomes 200, 50, outside it, though without the
// division it would touch the button. The point -1, -1 leaves the button in state 0.
TEST_F(GameTest, hoverPutsTheScreensMouseAtTheUiPoint) {
    // A menu that is one button, so the hover shows in its state.
    writeUi({wrn::test::scriptEntry(wrn::test::kMenuGroup, wrn::test::kMainMenuScript,
                                    "<LEGACY iid=IGZWinBtn id=1 area=(0,0,800,600) winflag_visible=yes>")});
    wroteUi = true;
    options.picturePath = install / "menu.png";
    options.windowWidth = 2560;
    options.windowHeight = 1600;
    options.uiScale = 200;
    const struct {
        WindowPoint hover;
        int state;
    } cases[] = {{{600, 400}, 1}, {{-1, -1}, 0}, {{400, 100}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hover.x << ", " << c.hover.y);
        options.hoverPoint = c.hover;
        Game& made = makeGame();
        made.run();
        wrn::ui::Screen& screen = GameTestAccess::screen(made);
        EXPECT_EQ(screen.windows.at(static_cast<std::size_t>(screen.findTop(1))).state, c.state);
        game.reset();
    }
}

// Two buffers take turns: the renderer keeps the one it is given and hands back the one before.
// The data addresses therefore run A, B, A, B, and the game never writes into the buffer the
// renderer holds.
TEST_F(GameTest, handsTheSpriteBufferOverAndGetsThePreviousOneBack) {
    Game& made = makeGame();
    for (int frame = 0; frame < 4; ++frame)
        made.showSprites(0, false);
    ASSERT_EQ(renderer.spriteData.size(), 4u);
    EXPECT_NE(renderer.spriteData[0], renderer.spriteData[1]);
    EXPECT_EQ(renderer.spriteData[2], renderer.spriteData[0]);
    EXPECT_EQ(renderer.spriteData[3], renderer.spriteData[1]);
    ASSERT_EQ(renderer.lastSprites.size(), 1u);
    EXPECT_EQ(renderer.spriteScale, 1.0f);
}

TEST_F(GameTest, uploadsTheMenusPictureFirstAndOnlyOnce) {
    Game& made = makeGame();
    made.showSprites(0, false);
    ASSERT_EQ(renderer.lastSprites.size(), 1u);
    ASSERT_FALSE(renderer.uploaded.empty());
    EXPECT_EQ(renderer.uploaded[0], renderer.lastSprites[0].texture);
    // The second call shows the same sprites, so the texture is already with the renderer and
    // nothing may be uploaded again.
    made.showSprites(0, false);
    EXPECT_TRUE(renderer.uploaded.empty());
}

// A closed window is -1, and 0 is a valid index that counts as open, so a test for values above
// zero would miss it. Each window is closed again before the next is opened, which proves that
// each one is enough by itself.
TEST_F(GameTest, aDialogIsOpenWhileAnyOfItsTenWindowsIs) {
    Game& made = makeGame();
    EXPECT_FALSE(made.dialogOpen());
    std::vector<std::int32_t*> windows = GameTestAccess::dialogWindows(made);
    ASSERT_EQ(windows.size(), 10u);
    for (std::int32_t* window : windows) {
        *window = 0;
        EXPECT_TRUE(made.dialogOpen());
        *window = -1;
    }
    EXPECT_FALSE(made.dialogOpen());
}

// A task that runs until released and notes, as its state goes, that the wait for it has ended.
struct Spy {
    std::string name;
    std::vector<std::string>* ended = nullptr;
    std::mutex* lock = nullptr;
    Spy(std::string name, std::vector<std::string>& ended, std::mutex& lock)
        : name(std::move(name)), ended(&ended), lock(&lock) {}
    // Moving takes the list pointer away from the source. The spy is moved several times on its
    // way into the task, and without this each emptied spy would add an entry of its own when
    // destroyed.
    Spy(Spy&& other) noexcept
        : name(std::move(other.name)), ended(std::exchange(other.ended, nullptr)), lock(other.lock) {}
    Spy& operator=(Spy&&) = delete;
    ~Spy() {
        if (!ended) return;
        // The destructor may run on the thread that lets go of the task or on the task's own, so
        // the shared list is guarded.
        const std::lock_guard<std::mutex> held(*lock);
        ended->push_back(name);
    }
};

// All the tasks are held until release, and the names are recorded as their futures are let go.
// The order thus comes from how the game is taken down, not from which thread ends first. It also
// differs from the order the tasks are started in: the left lot is started after both houses but
// goes after the surroundings.
TEST_F(GameTest, destructionWaitsForTheTasksInTheirFixedOrder) {
    Game& made = makeGame();
    // Lets the real assets finish before their future is replaced by a spy task below.
    GameTestAccess::assets(made).wait();
    std::vector<std::string> ended;
    std::mutex lock;
    std::atomic<bool> release = false;
    // The second argument serves only for its type, which lets one lambda make tasks for futures
    // of different results.
    const auto task = [&](const std::string& name, auto result) {
        using Result = decltype(result);
        return std::async(std::launch::async, [spy = Spy(name, ended, lock), &release] {
            while (!release)
                std::this_thread::yield();
            return Result{};
        });
    };
    GameTestAccess::hoodRefresh(made) = task("neighborhood rebuild", Game::Built{});
    GameTestAccess::tilePictures(made).push_back(task("tile picture", std::vector<std::uint8_t>{}).share());
    GameTestAccess::assets(made) = task("assets", std::shared_ptr<wrn::scene::Assets>{}).share();
    GameTestAccess::hoodBuild(made) = task("neighborhood", Game::Built{});
    GameTestAccess::lotBuild(made) = task("lot", Game::LotBuilt{});
    GameTestAccess::lotSimulation(made) = task("lot's simulation", Game::LoadedSimulation{});
    GameTestAccess::surroundings(made) = task("lot surroundings", Game::SurroundingsBuilt{});
    GameTestAccess::houseBuild(made, 0) = task("first house", Game::NeighborBuilt{});
    GameTestAccess::houseBuild(made, 1) = task("second house", Game::NeighborBuilt{});
    // Tasks of no result: their value is the spy's release.
    GameTestAccess::lotFreeing(made) = std::async(std::launch::async, [spy = Spy("left lot", ended, lock), &release] {
        while (!release)
            std::this_thread::yield();
    });
    GameTestAccess::bakersFreeing(made).push_back(
        std::async(std::launch::async, [spy = Spy("old baker", ended, lock), &release] {
            while (!release)
                std::this_thread::yield();
        }));
    EXPECT_TRUE(ended.empty());
    // Must come before the reset, which waits for tasks that spin until this is true and would
    // otherwise never return.
    release = true;
    // The spies point at the local list and mutex, so the game has to go while those still exist;
    // left to the fixture, it would outlive them.
    game.reset();
    const std::vector<std::string> expected = {
        "old baker",    "second house", "first house",  "lot surroundings",    "left lot", "lot's simulation", "lot",
        "neighborhood", "assets",       "tile picture", "neighborhood rebuild"};
    EXPECT_EQ(ended, expected);
}

// The window starts hidden because the frame loop shows it after the first draw. Fitting to the
// screen needs fitScreen set and no picture path, since a picture must come out in the size that
// was asked for.
TEST(MenuWindowTest, isTheProgramsHiddenWindowFittedOnlyForAPlayer) {
    MenuOptions options;
    options.windowWidth = 640;
    options.windowHeight = 400;
    wrn::platform::WindowOptions window = menuWindowOptions(options);
    EXPECT_EQ(window.title, "Wrenhold");
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 400);
    EXPECT_TRUE(window.hidden);
    EXPECT_FALSE(window.resizable);
    EXPECT_FALSE(window.highPixelDensity);
    EXPECT_FALSE(window.fitToScreen);
    EXPECT_FALSE(window.gl.has_value());

    options.fitScreen = true;
    EXPECT_TRUE(menuWindowOptions(options).fitToScreen);
    options.picturePath = "menu.png";
    EXPECT_FALSE(menuWindowOptions(options).fitToScreen) << "a picture run keeps its size";
}

// Size and scale are decided separately. The saved mode 1024x768x32x0 supplies width 1024 and
// height 768 unless a size was given, and the saved 150 replaces 125 unless a scale was given. A
// given size with no given scale therefore ends as 640 x 400 at 150.
TEST(MenuWindowTest, takesTheSavedSizeAndUiScaleWhereTheCommandLineGaveNone) {
    wrn::test::TempFolder save;
    wrn::test::writeFile(save.path() / "Config" / "userProps.xml",
                         wrn::test::options::propsFileText({{"activeDeviceDisplayMode", "1024x768x32x0"}}));
    wrn::test::writeFile(save.path() / "Config" / "wrenholdProps.xml",
                         wrn::test::options::propsFileText({{"uiScale", "150"}}));
    struct Row {
        const char* name;
        bool sizeGiven, scaleGiven;
        std::int32_t width, height, scale;
    };
    const Row rows[] = {{"both saved", false, false, 1024, 768, 150},
                        {"a given size", true, false, 640, 400, 150},
                        {"a given scale", false, true, 1024, 768, 125}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuOptions options;
        options.saveFolder = save.path();
        options.windowWidth = 640;
        options.windowHeight = 400;
        options.sizeGiven = row.sizeGiven;
        options.uiScale = 125;
        options.uiScaleGiven = row.scaleGiven;
        const MenuOptions taken = withSavedDisplay(options);
        EXPECT_EQ(taken.windowWidth, row.width);
        EXPECT_EQ(taken.windowHeight, row.height);
        EXPECT_EQ(taken.uiScale, row.scale);
    }
    MenuOptions nothingSaved;
    // No such folder is made, so there are no settings to read, and the options must come back
    // with their defaults instead of an error.
    nothingSaved.saveFolder = save.path() / "Elsewhere";
    EXPECT_EQ(withSavedDisplay(nothingSaved).windowWidth, 1280) << "no saved size keeps the default";
}

// The set-up runs twice with each switch turned the other way, so a value that merely matched the
// stub's default, or a switch that could only be turned on, would show. The second call also
// leaves the process-wide timings off for later tests.
TEST(MenuRendererTest, getsTheBumpSwitchesTheClearColourAndTheTimings) {
    wrn::test::StubRenderer renderer;
    MenuOptions options;
    options.bumpMapping = false;
    options.timings = true;
    options.windowWidth = 640;
    options.windowHeight = 400;
    testing::internal::CaptureStdout();
    setUpMenuRenderer(renderer, options);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(renderer.bumpMapping);
    EXPECT_TRUE(renderer.floorAndWallNormalMapping);
    EXPECT_TRUE(wrn::diag::timingsOn());
    EXPECT_EQ(renderer.clearColor, (std::array<float, 3>{1.0f / 255, 35.0f / 255, 62.0f / 255}));
    EXPECT_NE(out.find("info: drawing with stub card in a 640 x 400 window\n"), std::string::npos) << out;

    options.bumpMapping = true;
    options.floorAndWallNormalMapping = false;
    options.timings = false;
    testing::internal::CaptureStdout();
    setUpMenuRenderer(renderer, options);
    // Ends the second capture and drops its text, as the message was checked after the first call.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(renderer.bumpMapping);
    EXPECT_FALSE(renderer.floorAndWallNormalMapping);
    EXPECT_FALSE(wrn::diag::timingsOn());
}

} // namespace
} // namespace app::gametest
