// The menu game's start-up in this process, on the X server, with a stand-in for the game's own run.

#include "app/start/menu_start.h"
#include "app/start/shader_folder.h"

#include "content/install/installed_packs.h"
#include "content/save/new_save_folder.h"
#include "diag/log.h"
#include "paths/save_folder.h"
#include "paths/save_folder_lock.h"
#include "support/fake_menu_run.h"
#include "support/home_folder.h"
#include "support/message_sink.h"
#include "support/program_output.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using wrn::platform::MessageKind;

// The exit code starts at -1, a value none of the tests expect, so a result that was not filled in
// can't pass for a start that ended with 0 or 1.
struct Streams {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the start-up on the install with the options after "--menu", its own home folder given, capturing the log.
Streams startMenu(const fs::path& install, const std::vector<std::string>& options, wrn::test::FakeMenuRun& run) {
    // The argument list holds bare pointers, so this string and the caller's options have to
    // outlive the call to runMenuGame. A temporary from install.string() put straight into the
    // list would leave a dangling pointer.
    const std::string installText = install.string();
    std::vector<const char*> arguments = {"wrenhold", installText.c_str(), "--menu"};
    for (const std::string& option : options)
        arguments.push_back(option.c_str());
    Streams streams;
    // The two streams are captured apart because the tests look for info lines in stdout and for
    // warnings and errors in stderr. Google Test allows one capture per stream at a time, so both
    // are ended here before a test may start its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    streams.exitCode = runMenuGame(arguments, run.runner());
    streams.out = testing::internal::GetCapturedStdout();
    streams.err = testing::internal::GetCapturedStderr();
    return streams;
}

// The twin keeps the same parent, so ".../Saves/Mine" gives ".../Saves/Mine-twin". It is a
// different folder with a lock of its own, and filling it leaves the folder under test as it was.
fs::path twinOf(const fs::path& folder) { return folder.parent_path() / (folder.filename().string() + "-twin"); }

// What a twin folder beside `folder` gets from the same fill, for the numbers and texts the start-up reports.
wrn::content::FillResult twinFill(const fs::path& install, const fs::path& folder, bool add) {
    fs::create_directories(folder.parent_path());
    // The fill takes the lock as its proof of the folder, and the local object keeps it until the
    // result has been returned. With `add` the shipped neighborhoods go into a folder that may be
    // in use, otherwise a new folder is filled.
    const wrn::paths::SaveFolderLock lock(twinOf(folder));
    return add ? wrn::content::addShippedNeighborhoods(install, lock) : wrn::content::fillNewSaveFolder(install, lock);
}

class MenuStart : public testing::Test {
protected:
    // The order of these members matters: `home` is built from a path inside `temp`, so `temp` has
    // to be constructed first and is destroyed after it. The recorder stands ready before a test
    // body starts the game, so no box of a start is missed.
    wrn::test::TempFolder temp;
    wrn::test::HomeFolder home{temp / "home"};
    wrn::test::MessageRecorder boxes;
    wrn::test::FakeMenuRun run;

    // One start with the save folder `folder`, silenced by "--shot" or not, recording only its own boxes and runs.
    Streams startAfresh(const fs::path& install, const fs::path& folder, bool shot) {
        // Tests call this twice with the same folder, first without and then with "--shot", which
        // takes a picture path as its value. Boxes and calls are cleared before the start, not
        // after it, so the caller can still inspect them and a count of one means one for this
        // start.
        std::vector<std::string> options = {"--user", folder.string()};
        if (shot) options.insert(options.end(), {"--shot", (temp / "p.png").string()});
        boxes.boxes.clear();
        run.calls.clear();
        return startMenu(install, options, run);
    }

    // The one warning box a start shows without a parent, or none when it ran with "--shot".
    void expectOneWarningUnlessShot(bool shot, const std::string& text) const {
        if (shot) {
            EXPECT_TRUE(boxes.boxes.empty());
            return;
        }
        // The size is asserted because the next lines index the first box. A failed assertion
        // leaves just this helper, so the calling test goes on with its next pass.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, MessageKind::Warning);
        EXPECT_EQ(boxes.boxes[0].text, text);
        EXPECT_EQ(boxes.boxes[0].parent, nullptr);
    }
};

TEST_F(MenuStart, aFailedRunIsLoggedAndClosedWithOneBoxOnceTheLockIsReleased) {
    wrn::test::SyntheticInstall install;
    install.addPack("The Zora 2");
    const fs::path folder = temp / "Saves" / "Mine";
    // The closing box names the log's folder when a log is open, so one is opened here to get the
    // longer text checked below.
    ASSERT_TRUE(wrn::diag::open(temp / "logs", "test log", 1 << 20));
    run.failure = "x";
    // The lock is probed at the moment a box is shown, since a check after the start couldn't tell
    // whether the release came before or after the box. One entry is added per box, so the
    // expected {false} means one box with the folder already free.
    std::vector<bool> busyWhileShown;
    boxes.whileShown = [&] { busyWhileShown.push_back(wrn::paths::saveFolderBusy(folder)); };

    const Streams streams = startMenu(install.install(), {"--user", folder.string()}, run);
    EXPECT_EQ(streams.exitCode, 1);
    EXPECT_TRUE(wrn::test::hasLogLine(streams.err, "error", "x")) << streams.err;
    ASSERT_EQ(run.calls.size(), 1u);
    EXPECT_TRUE(run.calls[0].lockHeld);
    EXPECT_TRUE(run.calls[0].folderBusy) << "the lock was held while the game ran";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, MessageKind::Error);
    EXPECT_EQ(boxes.boxes[0].text,
              "Wrenhold had to close.\n\nx\n\nMore details are in the log in " + (temp / "logs").string() + ".");
    EXPECT_EQ(boxes.boxes[0].parent, nullptr);
    EXPECT_EQ(busyWhileShown, std::vector<bool>{false}) << "the lock is released before the box";
    // SDL_WasInit returns the flags of the asked subsystems that are still running, so 0 means
    // that video has been shut down.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the platform was shut down";
}

TEST_F(MenuStart, theGameGetsTheInstallTheShaderFolderTheHeldLockAndTheDamagedFilesSource) {
    wrn::test::SyntheticInstall install;
    install.addPack("The Zora 2");
    const fs::path folder = temp / "Saves" / "Mine";
    run.exitCode = 0;
    const Streams streams = startMenu(install.install(), {"--user", folder.string(), "--lot", "3"}, run);
    EXPECT_EQ(streams.exitCode, 0);
    ASSERT_EQ(run.calls.size(), 1u);
    const wrn::test::FakeMenuRun::Call& call = run.calls[0];
    EXPECT_EQ(call.install, install.install());
    EXPECT_EQ(call.shaderFolder, shaderFolder());
    EXPECT_EQ(call.options.lotNumber, 3);
    EXPECT_EQ(call.options.saveFolder, folder);
    // The pointer is compared with null and not followed, because the lock has been released by
    // the time the start returns. Its state during the run comes from what the fake run noted in
    // lockHeld and folderBusy.
    ASSERT_NE(call.options.saveFolderLock, nullptr);
    EXPECT_TRUE(call.lockHeld);
    EXPECT_TRUE(call.folderBusy);
    // The message is handed over as something to call, not as finished text, so the game can ask
    // for it when the scan has its answer. It is tested before the call because an empty one
    // couldn't be called.
    ASSERT_TRUE(call.options.damagedFilesMessage);
    EXPECT_EQ(call.options.damagedFilesMessage(), "") << "every package of this install is sound";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(wrn::paths::saveFolderBusy(folder)) << "released at the end of the run";
    EXPECT_TRUE(fs::is_directory(folder)) << "a new folder is made by its fill";
}

TEST_F(MenuStart, anInstallThatCantBeListedOrCopiedFromIsLoggedAndTheRunGoesOn) {
    const fs::path install = temp / "install.txt";
    wrn::test::writeFile(install, "not a folder");
    std::string listing;
    // The expected text is taken from the exception itself, because the wording of a file system
    // error depends on the platform. If nothing is thrown, `listing` stays empty and the assertion
    // below stops the test.
    try {
        wrn::content::findProducts(install);
    } catch (const std::exception& error) {
        listing = error.what();
    }
    ASSERT_NE(listing, "") << "listing a plain file throws";
    const fs::path folder = temp / "Saves" / "New";
    // The same fill is tried on the twin to learn the error the start-up should report. This works
    // as long as the error doesn't name the save folder, since the twin's name differs.
    const wrn::content::FillResult twin = twinFill(install, folder, false);
    ASSERT_FALSE(twin.done);
    ASSERT_NE(twin.error, "");

    // Both passes use one folder. The first leaves it without neighborhoods, so the second meets
    // the same failure and has to log the same two lines, this time without a box.
    for (const bool shot : {false, true}) {
        const Streams streams = startAfresh(install, folder, shot);
        EXPECT_EQ(streams.exitCode, 0) << shot;
        EXPECT_EQ(run.calls.size(), 1u) << "the run goes on";
        EXPECT_TRUE(wrn::test::hasLogLine(streams.err, "warning", "the install's packs can't be listed: " + listing))
            << streams.err;
        EXPECT_TRUE(wrn::test::hasLogLine(streams.err, "error", "The new save folder wasn't filled: " + twin.error))
            << streams.err;
        expectOneWarningUnlessShot(shot, "This save folder has no neighborhoods yet, and Wrenhold couldn't add them: " +
                                             twin.error);
    }
}

TEST_F(MenuStart, anInstallStillDownloadingIsLoggedAndShowsOneWarningBoxUnlessShot) {
    wrn::test::SyntheticInstall install;
    install.addPack("The Zora 2");
    // One file of this name in a pack's folder is enough to count as an unfinished download. The
    // log names the marker file, while the box tells the player in plain words what to do.
    wrn::test::writeFile(install.install() / "The Zora 2" / "_DiP_Staged", "staged");
    const fs::path folder = temp / "Saves" / "Mine";
    for (const bool shot : {false, true}) {
        const Streams streams = startAfresh(install.install(), folder, shot);
        EXPECT_EQ(streams.exitCode, 0) << shot;
        EXPECT_EQ(run.calls.size(), 1u) << "the run goes on";
        EXPECT_TRUE(wrn::test::hasLogLine(
            streams.err, "warning",
            "some of the install's files are still downloading (_DiP_Staged), so their packs are missing"))
            << streams.err;
        expectOneWarningUnlessShot(shot, "Some of the game's files are still downloading. Let the download "
                                         "finish, then start Wrenhold again.");
    }
}

TEST_F(MenuStart, aRunOverAnInstallWithATruncatedPackageHandsTheGameTheDamagedFilesMessage) {
    wrn::test::SyntheticInstall install;
    install.addPack("The Zora 2");
    // The file holds just the four bytes of the package signature and ends before the rest of the
    // header, so it looks like a package but can't be read as one.
    wrn::test::writeFile(install.install() / "The Zora 2" / "TZData" / "Res" / "Sims" / "cut.package", "DBPF");
    const Streams streams = startMenu(install.install(), {"--user", (temp / "Saves" / "Mine").string()}, run);
    EXPECT_EQ(streams.exitCode, 0);
    EXPECT_TRUE(boxes.boxes.empty()) << "the game shows the message, not the start-up";
    ASSERT_EQ(run.calls.size(), 1u);
    ASSERT_TRUE(run.calls[0].options.damagedFilesMessage);
    // The scan's thread was joined when the run ended, so its answer is in.
    testing::internal::CaptureStderr();
    // Asking for the message also writes the list of damaged packages to the log. That happens
    // after startMenu ended its captures, so stderr is captured again around this call.
    const std::string message = run.calls[0].options.damagedFilesMessage();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "1 of the game's files are damaged or incomplete, for example:\n\nThe Zora 2/TZData/Res/Sims/"
                       "cut.package\n\nRepair or reinstall the game, then start Wrenhold again. Wrenhold goes on now, "
                       "but some of the game may be missing.");
    EXPECT_NE(logged.find("1 of the install's packages are damaged or incomplete:\nThe Zora 2/TZData/Res/Sims/"
                          "cut.package"),
              std::string::npos)
        << logged;
    // The first call uses the message up, so a game that asks again gets an empty text and shows
    // no second box.
    EXPECT_EQ(run.calls[0].options.damagedFilesMessage(), "") << "told once";
}

TEST_F(MenuStart, addingTheShippedNeighborhoodsReportsEachOfItsOutcomes) {
    struct Row {
        const char* name;
        bool shipped;       // the install ships a neighborhood
        bool hasOwn;        // the save folder already has one
        const char* logged; // the line's level, or null for none
    };
    const std::vector<Row> rows = {
        {"added", true, false, "info"},
        {"none shipped", false, false, "error"},
        {"already there", true, true, nullptr},
    };
    // Each row has its own install and a save folder under its own name, so no row sees files left
    // by another.
    for (const Row& row : rows) {
        wrn::test::SyntheticInstall install;
        install.addPack("The Zora 2");
        if (row.shipped) install.ship("The Zora 2", "Neighborhoods/N002/N002_Neighborhood.package", "shipped");
        // A folder in use has content, so the fill leaves it alone.
        const fs::path folder = temp / row.name / "Mine";
        // The folder and its twin get the same files, so the outcome and file count of the twin's
        // fill are what the start-up should report for the real folder.
        for (const fs::path& used : {folder, twinOf(folder)}) {
            wrn::test::writeFile(used / "Config" / "userProps.xml", "<props/>");
            if (row.hasOwn) wrn::test::writeFile(used / "Neighborhoods" / "N001" / "own.package", "own");
        }
        const wrn::content::FillResult twin = twinFill(install.install(), folder, true);
        // The recorder lives as long as the test, so boxes of the row before have to go before
        // this row's are counted. The recorded runs also pile up, but this test doesn't read them.
        boxes.boxes.clear();
        const Streams streams = startMenu(install.install(), {"--add-neighborhoods", "--user", folder.string()}, run);
        EXPECT_EQ(streams.exitCode, 0) << row.name;
        EXPECT_EQ(streams.out.find("Filled the new save folder"), std::string::npos) << row.name;
        // Null is handled first because the next branch builds a std::string from the level, which
        // must not be done with a null pointer. With a neighborhood already there, the start
        // reports neither success nor failure.
        if (row.logged == nullptr) {
            EXPECT_EQ(streams.out.find("Added the install's neighborhoods"), std::string::npos) << row.name;
            EXPECT_EQ(streams.err.find("The neighborhoods weren't added"), std::string::npos) << row.name;
            EXPECT_TRUE(boxes.boxes.empty()) << row.name;
        } else if (std::string(row.logged) == "info") {
            ASSERT_TRUE(twin.done) << twin.error;
            // The file count comes from the twin, while the size is fixed at 0 MB because the few
            // bytes written here come nowhere near a megabyte.
            EXPECT_TRUE(wrn::test::hasLogLine(streams.out, "info",
                                              "Added the install's neighborhoods to the save folder (" +
                                                  std::to_string(twin.files) + " files, 0 MB)"))
                << streams.out;
            EXPECT_TRUE(fs::exists(folder / "Neighborhoods" / "N002" / "N002_Neighborhood.package"));
            EXPECT_TRUE(boxes.boxes.empty()) << row.name;
        } else {
            EXPECT_EQ(twin.error, "your install ships no neighborhoods");
            EXPECT_TRUE(wrn::test::hasLogLine(streams.err, "error", "The neighborhoods weren't added: " + twin.error))
                << streams.err;
            ASSERT_EQ(boxes.boxes.size(), 1u) << row.name;
            EXPECT_EQ(boxes.boxes[0].kind, MessageKind::Warning);
            EXPECT_EQ(boxes.boxes[0].text,
                      "Wrenhold couldn't add the neighborhoods to this save folder: " + twin.error);
        }
    }
}

} // namespace
} // namespace app
