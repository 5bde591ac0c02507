/*
 * Checks what entering a lot stores in the game, which background tasks it starts with which
 * inputs, and how a later frame takes the finished lot. The fixture puts in a recorder for the lot
 * services and a spy for the lot task, so no real lot is built unless a test asks for it. Work
 * runs on other threads, so the usual path is enterLot, then waitForTasks, and only then a look at
 * the recorded calls and inputs. Where the order of two tasks matters, a test sets its own task
 * and steers it with promises.
 */
#include "../game/game_fixture.h"

#include "content/lot/lot_reader.h"
#include "diag/timings.h"
#include "support/fake_lot_task_services.h"
#include "support/program_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace app::gametest {
namespace {

namespace fs = std::filesystem;

// A game showing a neighborhood "N001" in the save folder, whose lot 12 has a footprint; the lot's services record
// their calls and its task is a spy that notes what it was given.
class EnterLotTest : public GameTest {
protected:
    EnterLotTest() {
        makeGame();
        services = std::make_shared<wrn::test::RecordingLotTaskServices>();
        GameTestAccess::lotServices(*game) = services;
        GameTestAccess::hoodFolder(*game) = hoodFolder();
        Game::Built& built = GameTestAccess::built(*game);
        // Lot 3 stands first in the list, so lot 12 is found only by comparing ids. Its fromX of
        // 40 is the mark by which a test knows it got the right footprint.
        wrn::scene::LotFootprint other;
        other.lotId = 3;
        wrn::scene::LotFootprint twelve;
        twelve.lotId = 12;
        twelve.fromX = 40;
        built.statistics.lotFootprints = {other, twelve};
        built.statistics.terrainType = "Desert";
        // Runs on the lot task's thread while the test's thread may be reading, hence the lock.
        // The inputs are copied, so they can be looked at after the task has ended.
        GameTestAccess::lotTask(*game) = [this](const LotTaskInputs& inputs, const LotTaskServices&) {
            const std::lock_guard<std::mutex> held(lock);
            given.push_back(inputs);
            return LotBuilt{};
        };
    }

    fs::path hoodFolder() const { return install.save() / "Neighborhoods" / "N001"; }

    // Waits for both tasks; false if either throws.
    void waitForTasks() {
        // Waiting on a future that was never set or was already taken is not allowed, so validity
        // is checked first. wait() is used and not get(), which leaves the result or the exception
        // in place for the game's frame to take.
        if (GameTestAccess::lotBuild(*game).valid()) GameTestAccess::lotBuild(*game).wait();
        if (GameTestAccess::lotSimulation(*game).valid()) GameTestAccess::lotSimulation(*game).wait();
        for (int worker = 0; worker < 2; ++worker)
            if (GameTestAccess::houseAssetsTask(*game, worker).valid())
                GameTestAccess::houseAssetsTask(*game, worker).wait();
    }
    // Returns a copy made under the lock, so the caller can go through it while a later task adds
    // to the list.
    std::vector<LotTaskInputs> inputsGiven() {
        const std::lock_guard<std::mutex> held(lock);
        return given;
    }

    std::shared_ptr<wrn::test::RecordingLotTaskServices> services;
    // Guards given, which the spy fills through this fixture. These members go before the base's
    // game does, so a test has to wait for its tasks before it ends.
    std::mutex lock;
    std::vector<LotTaskInputs> given;
};

TEST_F(EnterLotTest, storesTheLotAndStartsItsSimulationThumbnailsAndSceneTasks) {
    GameTestAccess::previousHoodIdentity(*game) = 0xFFFF; // none
    // Sea is switched on and ponds are left alone, so the two checks on the inputs below would
    // catch the choices being mixed up.
    GameTestAccess::poolStyleSea(*game) = 1;
    // The clock is read on both sides of the call. An entry time later than the first reading and
    // not past the second must have been taken during enterLot.
    const std::uint64_t before = scripted.now;
    testing::internal::CaptureStdout();
    GameTestAccess::enterLot(*game, 12);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::uint64_t after = scripted.now;
    waitForTasks();

    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "entering lot 12")) << out;
    EXPECT_EQ(GameTestAccess::playedLotNumber(*game), 12u);
    const fs::path package = hoodFolder() / "Lots" / "N001_Lot12.package";
    EXPECT_EQ(GameTestAccess::lotPackage(*game), package);
    EXPECT_GT(GameTestAccess::lotEnteredAt(*game), before);
    EXPECT_LE(GameTestAccess::lotEnteredAt(*game), after);

    const std::vector<std::string> calls = services->calls();
    const std::vector<std::string> expected = {
        "loadSimulation " + install.install().string() + " " + package.string() + " none -1",
        "setObjectThumbnails " + (install.save() / "Thumbnails" / "ObjectThumbnails.package").string(), "lotView"};
    // The calls come from tasks running side by side, so the list can't be compared as a whole.
    // Three calls in total, with each of the three expected ones present, still rules out an extra
    // or a doubled call.
    EXPECT_EQ(calls.size(), expected.size());
    for (const std::string& call : expected)
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    // Among these calls only this pair has a fixed order: the thumbnails are set before the lot
    // view is asked for. The simulation's load may be noted before, between or after them.
    EXPECT_LT(std::find(calls.begin(), calls.end(), expected[1]), std::find(calls.begin(), calls.end(), expected[2]));

    const std::vector<LotTaskInputs> inputs = inputsGiven();
    ASSERT_EQ(inputs.size(), 1u);
    const LotTaskInputs& lot = inputs[0];
    EXPECT_EQ(lot.lotPackage, package);
    EXPECT_EQ(lot.install, install.install());
    ASSERT_TRUE(lot.footprint);
    EXPECT_EQ(lot.footprint->lotId, 12u);
    EXPECT_EQ(lot.footprint->fromX, 40);
    // Compares addresses: the task works on the game's own neighborhood scene and not on a copy,
    // so that scene has to stay in place while the task runs.
    EXPECT_EQ(lot.neighborhood, &GameTestAccess::built(*game).scene);
    EXPECT_EQ(lot.terrainType, "Desert");
    EXPECT_EQ(lot.renderer, &renderer);
    EXPECT_TRUE(lot.poolStyleSea);
    EXPECT_FALSE(lot.poolStylePonds);
    EXPECT_FALSE(lot.smoothLotSkirts);
    EXPECT_FALSE(lot.lotView.skirtSize);
    EXPECT_TRUE(lot.assets.valid());
    EXPECT_FALSE(GameTestAccess::houseAssetsTask(*game, 0).valid()) << "no real houses, no assets for them";
}

TEST_F(EnterLotTest, thePackageIsNamedAfterTheNeighborhoodFolderAndTheLotNumber) {
    // The last folder's name has letters outside ASCII, written as their UTF-8 bytes, which must
    // reach the file name unchanged.
    const struct {
        fs::path folder;
        std::uint32_t lot;
        fs::path package;
    } rows[] = {
        {hoodFolder(), 12, hoodFolder() / "Lots" / "N001_Lot12.package"},
        {hoodFolder(), 0, hoodFolder() / "Lots" / "N001_Lot0.package"},
        {install.save() / "N\xC3\xB6\xC3\xB6", 7,
         install.save() / "N\xC3\xB6\xC3\xB6" / "Lots" / "N\xC3\xB6\xC3\xB6_Lot7.package"},
    };
    for (const auto& row : rows) {
        GameTestAccess::hoodFolder(*game) = row.folder;
        testing::internal::CaptureStdout();
        GameTestAccess::enterLot(*game, row.lot);
        testing::internal::GetCapturedStdout();
        // Waiting in each round keeps the inputs in the order of the rows, so inputs[1] below
        // belongs to lot 0.
        waitForTasks();
        const fs::path& stored = GameTestAccess::lotPackage(*game);
        // Compares the stored text itself. Comparing the paths would go element by element and let
        // a doubled separator pass.
        EXPECT_EQ(stored.native(), row.package.native());
        EXPECT_EQ(stored.parent_path().parent_path(), row.folder) << "a file inside the neighborhood's own folder";
    }
    const std::vector<LotTaskInputs> inputs = inputsGiven();
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_FALSE(inputs[1].footprint) << "lot 0 has no footprint";
}

TEST_F(EnterLotTest, realHousesGetAssetsOnTheWorkersThatHaveNone) {
    const auto held = std::make_shared<wrn::scene::Assets>(install.install());
    const struct {
        const char* name;
        bool realHouses;
        bool firstHolds;  // assets already
        bool secondHolds; // assets, or in the last row a task
        int started;      // 0 none, 1 first, 2 second, 3 both
    } rows[] = {
        {"real houses off", false, false, false, 0},
        {"both empty", true, false, false, 3},
        {"the first holds assets", true, true, false, 2},
        {"both hold assets or a task", true, true, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        services->options.realHouses = row.realHouses;
        // The game is shared by the rows, so both workers are emptied first; otherwise the assets
        // or tasks of one row would decide what the next one starts.
        for (int worker = 0; worker < 2; ++worker) {
            GameTestAccess::houseAssets(*game, worker).reset();
            GameTestAccess::houseAssetsTask(*game, worker) = {};
        }
        if (row.firstHolds) GameTestAccess::houseAssets(*game, 0) = held;
        // A future whose promise has no value yet stands for a load that is still running: it is
        // valid but not ready.
        std::promise<std::shared_ptr<wrn::scene::Assets>> pending;
        if (row.secondHolds) GameTestAccess::houseAssetsTask(*game, 1) = pending.get_future();
        testing::internal::CaptureStdout();
        GameTestAccess::enterLot(*game, 12);
        testing::internal::GetCapturedStdout();
        // A valid task counts as started only if the row didn't put something there itself. In the
        // third row the first worker holds assets and the second gets a task, which gives 0 + 2 =
        // 2.
        const bool first = !row.firstHolds && GameTestAccess::houseAssetsTask(*game, 0).valid();
        const bool second = !row.secondHolds && GameTestAccess::houseAssetsTask(*game, 1).valid();
        EXPECT_EQ((first ? 1 : 0) + (second ? 2 : 0), row.started);
        if (row.secondHolds) {
            pending.set_value(nullptr);
            GameTestAccess::houseAssetsTask(*game, 1) = {};
        }
        waitForTasks();
    }
    const std::vector<std::string> calls = services->calls();
    // The rows start 0, 2, 1 and 0 loads, which makes 3 in all.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "openHouseAssets " + install.install().string()), 3);
}

TEST_F(EnterLotTest, eachHouseAssetsTaskIsTimedAsOpeningAHousesAssets) {
    services->options.realHouses = true;
    wrn::diag::setTimings(true);
    // Throws away what was timed before this test, so the text found below can only come from
    // entering this lot.
    wrn::diag::takeTimings();
    testing::internal::CaptureStdout();
    GameTestAccess::enterLot(*game, 12);
    testing::internal::GetCapturedStdout();
    waitForTasks();
    // Taken after the wait, because the loads are timed on their own threads and an unfinished one
    // wouldn't be in the text yet.
    const std::string timings = wrn::diag::takeTimings();
    wrn::diag::setTimings(false);
    EXPECT_NE(timings.find("house: open assets"), std::string::npos) << timings;
}

TEST_F(EnterLotTest, enteringAgainWaitsForTheRunningLotTaskAndKeepsTheNewOne) {
    std::mutex noting;
    std::vector<std::string> order;
    const auto note = [&](const std::string& what) {
        const std::lock_guard<std::mutex> held(noting);
        order.push_back(what);
    };
    std::promise<void> latch;
    std::shared_future<void> released = latch.get_future().share();
    std::promise<void> firstStarted;
    std::promise<void> secondStarted;
    // Tells the two tasks apart by the package's file name. The first holds on until the latch
    // opens, so it is sure to be still running when lot 2 is entered.
    GameTestAccess::lotTask(*game) = [&](const LotTaskInputs& inputs, const LotTaskServices&) {
        LotBuilt built;
        if (inputs.lotPackage.filename() == "N001_Lot1.package") {
            note("first started");
            firstStarted.set_value();
            released.wait();
            note("first ended");
            built.lightingState = "first";
        } else {
            note("second started");
            secondStarted.set_value();
            built.lightingState = "second";
        }
        return built;
    };
    testing::internal::CaptureStdout();
    GameTestAccess::enterLot(*game, 1);
    firstStarted.get_future().wait();
    // The second enterLot keeps this thread busy until the first task ends, so another thread has
    // to open the latch. It does so once the second task runs, which means the new task must start
    // before the old one is waited for; the other way round the test would hang.
    std::thread releaser([&] {
        secondStarted.get_future().wait();
        note("releasing");
        latch.set_value();
    });
    GameTestAccess::enterLot(*game, 2);
    note("entered again");
    releaser.join();
    testing::internal::GetCapturedStdout();

    // The order is fixed and not a matter of timing: each note is written before the signal that
    // lets the next step go on, and enterLot returns only after the first task has ended.
    const std::vector<std::string> expected = {"first started", "second started", "releasing", "first ended",
                                               "entered again"};
    EXPECT_EQ(order, expected);
    ASSERT_TRUE(GameTestAccess::lotBuild(*game).valid());
    EXPECT_EQ(GameTestAccess::lotBuild(*game).get().lightingState, "second");
    waitForTasks();
}

TEST_F(EnterLotTest, aLotThatCantBeReadIsLoggedByTheLoopAndNothingIsShown) {
    // The real builder takes the place of the spy, so reading a package that isn't there throws
    // inside the task. The exception stays in the future until a frame takes it.
    GameTestAccess::lotTask(*game) = buildLotScene;
    GameTestAccess::built(*game).statistics.lotFootprints.clear();
    testing::internal::CaptureStdout();
    GameTestAccess::enterLot(*game, 4);
    const std::string entered = testing::internal::GetCapturedStdout();
    std::future<LotBuilt>& task = GameTestAccess::lotBuild(*game);
    ASSERT_TRUE(task.valid());
    task.wait();
    std::string expected;
    // Reads the same path directly to learn the reader's own message, so the test doesn't depend
    // on its wording. If nothing were thrown, the ASSERT below would stop the test.
    try {
        wrn::content::loadLot(hoodFolder() / "Lots" / "N001_Lot4.package");
    } catch (const std::exception& error) {
        expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    testing::internal::CaptureStderr();
    GameTestAccess::frame(*game);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(wrn::test::hasLogLine(errors, "error", "couldn't load the lot: " + expected)) << errors;
    EXPECT_EQ(errors.find("showing a lot"), std::string::npos) << errors;
    EXPECT_FALSE(task.valid()) << "taken and dropped";
    EXPECT_FALSE(GameTestAccess::lotShown(*game));
    waitForTasks();
}

TEST_F(EnterLotTest, aBuiltLotIsTakenOnceAndShown) {
    testing::internal::CaptureStdout();
    GameTestAccess::enterLot(*game, 12);
    testing::internal::GetCapturedStdout();
    waitForTasks();
    // The task has already ended, so the first frame is sure to find the lot ready. The second
    // frame is there to show that it isn't taken again, which would log the line twice.
    testing::internal::CaptureStdout();
    GameTestAccess::frame(*game);
    GameTestAccess::frame(*game);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string shown = "info: lot 12 shown after ";
    const std::size_t first = out.find(shown);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(shown, first + 1), std::string::npos) << "taken once: " << out;
    EXPECT_FALSE(GameTestAccess::lotBuild(*game).valid());
    EXPECT_TRUE(GameTestAccess::lotShown(*game));
}

} // namespace
} // namespace app::gametest
