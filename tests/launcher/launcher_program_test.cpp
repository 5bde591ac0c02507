/*
 * Starts the launcher as its own process and judges it by its exit code, the size and place of its
 * window, the files it leaves and the arguments a fake game receives. Messages aren't read as
 * text: a taller window stands for an added line, so a test compares heights with an earlier
 * reading. What the launcher or the fake game is to find at its start is set up before start(),
 * and a test that needs the X server asserts displayProblem() first.
 */
#include "launcher_program.h"

#include "paths/save_folder_lock.h"

#include "support/forked_child.h"

#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>

namespace wrn::launcher::program {
namespace {

// Runs the program without start(), so `pid` stays -1 and TearDown has no process to end.
TEST_F(LauncherProgram, withNoDisplayItEndsWithOneAndWritesNothing) {
    const test::ProgramOutput run =
        test::runCaptured(programs / "launcher", {}, temp.path(), {"DISPLAY", "WAYLAND_DISPLAY"},
                          {"SDL_VIDEODRIVER=x11", "HOME=" + home.string(), "XDG_DATA_HOME=" + data.string()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_FALSE(fs::exists(settings));
}

TEST_F(LauncherProgram, aNewUserSeesTheWindowCentredAndPlayStartsTheGame) {
    ASSERT_EQ(test::displayProblem(), "");
    writeSettings();
    // The settings file's bytes before the launcher runs, compared at the end to show that
    // starting a game changes nothing in it.
    const std::string before = [&] {
        std::ifstream in(settings, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    test::FakeGame::exitWith(programs, 3);
    start();
    const Geometry shown = window();
    // For the least width, 760, the centred x is (1600 - 760) / 2 = 420, so 419 to 421 pass.
    EXPECT_GE(shown.w, 760);
    // No window manager here: no borders, so centred on the 1600 x 1200 screen is exact within a unit.
    EXPECT_NEAR(shown.x, (1600 - shown.w) / 2, 1);
    EXPECT_NEAR(shown.y, (1200 - shown.h) / 2, 1);
    clickPlay(shown);
    const std::optional<std::vector<std::string>> arguments = test::FakeGame::arguments(programs);
    ASSERT_TRUE(arguments.has_value());
    // Every switch that writeSettingsFor turns on must appear here, in this order; the backup
    // reminder is no game option and adds nothing.
    const std::vector<std::string> wanted = {(programs / "wrenhold").string(),
                                             sample->install().string(),
                                             "--menu",
                                             "--user",
                                             sample->save().string(),
                                             "--renderer",
                                             "sdlgpu",
                                             "--smooth-follow",
                                             "--smooth-lot-skirts",
                                             "--soft-skin-light",
                                             "--smooth-zora",
                                             "--no-game-tips"};
    EXPECT_EQ(*arguments, wanted);
    // The game's exit code 3 adds the message line.
    const Geometry after = windowWhen([&](const Geometry& now) { return now.h > shown.h; });
    // windowWhen also returns when its time runs out, with the last geometry seen, so the height
    // has to be checked again.
    EXPECT_GT(after.h, shown.h);
    EXPECT_EQ(after.w, shown.w);
    std::ifstream in(settings, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
}

TEST_F(LauncherProgram, aSaveFolderAnotherGameHoldsStartsNothingAndAddsTheMessage) {
    ASSERT_EQ(test::displayProblem(), "");
    writeSettings();
    const fs::path save = sample->save();
    // The lock is taken in a forked child, so that a process other than the launcher holds the
    // folder.
    test::WaitingChild holder([&] {
        static std::optional<paths::SaveFolderLock> lock; // lives until the child exits
        lock.emplace(save);
        return lock->held ? 'h' : '-';
    });
    // The launcher may start only once the child has reported 'h'; otherwise Play could be clicked
    // while the folder is still free.
    ASSERT_EQ(holder.status(), 'h');
    start();
    const Geometry shown = window();
    clickPlay(shown);
    const Geometry after = windowWhen([&](const Geometry& now) { return now.h > shown.h; });
    EXPECT_GT(after.h, shown.h);
    EXPECT_FALSE(fs::exists(programs / "arguments")) << "the fake game never ran";
}

TEST_F(LauncherProgram, closingTheWindowLeavesTheGameRunning) {
    ASSERT_EQ(test::displayProblem(), "");
    writeSettings();
    test::FakeGame::hang(programs);
    start(temp.path() / "errors");
    clickPlay(window());
    const pid_t game = test::FakeGame::pid(programs);
    ASSERT_GT(game, 0);
    ASSERT_TRUE(askToClose(window().id));
    EXPECT_EQ(waitForEnd(), 0) << std::ifstream(temp.path() / "errors").rdbuf();
    // Signal 0 is not delivered; it only asks whether the process still exists.
    EXPECT_EQ(kill(game, 0), 0);
    // waitForEnd has set `pid` to -1, so TearDown won't look for the game and the test must end it
    // here.
    kill(game, SIGKILL);
    // It read and wrote no ImGui ini file, even at its normal end.
    EXPECT_FALSE(fs::exists(temp.path() / "imgui.ini"));
}

TEST_F(LauncherProgram, aSettingsPathThatIsAFolderShowsTheWarningAndWritesNothing) {
    ASSERT_EQ(test::displayProblem(), "");
    // Measured before the folder is made at the settings path. Neither run has a settings file, so
    // the warning is what makes the heights differ.
    const Geometry plain = plainWindow();
    fs::create_directories(settings);
    start();
    const Geometry warned = window();
    EXPECT_GT(warned.h, plain.h);
    EXPECT_TRUE(fs::is_directory(settings));
    EXPECT_TRUE(fs::is_empty(settings));
}

TEST_F(LauncherProgram, withNoPerUserFolderItStartsQuietlyWithItsDefaultsAndWritesNoSettings) {
    ASSERT_EQ(test::displayProblem(), "");
    const Geometry plain = plainWindow();
    // Has to be set before start(), as the forked child reads it when it prepares its environment.
    withoutUserFolders = true;
    start(temp.path() / "errors");
    const Geometry started = window();
    EXPECT_EQ(started.h, plain.h) << "no warning line";
    ASSERT_TRUE(askToClose(started.id));
    EXPECT_EQ(waitForEnd(), 0) << textOf(temp.path() / "errors");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp.path()))
        EXPECT_NE(entry.path().filename(), "launcher-settings.txt") << entry.path();
}

// The X server's Xft.dpi set for one test, the resource database as it was afterwards.
class ServerDpi {
public:
    // The path after the script is its "$0". The && leaves `ok` false when the database can't be
    // saved, and then nothing is merged.
    explicit ServerDpi(int dpi) {
        ok = test::runProgram({"sh", "-c",
                               "xrdb -query > \"$0\" && echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -merge",
                               saved.path() / "before"}) == 0;
    }
    // -load replaces the whole database, where -merge would leave the test's value in it. The
    // saved copy still exists here because members are destroyed after this body.
    ~ServerDpi() { test::runProgram({"sh", "-c", "grep -v '^Xft.dpi:' \"$0\" | xrdb -load", saved.path() / "before"}); }
    ServerDpi(const ServerDpi&) = delete;
    ServerDpi& operator=(const ServerDpi&) = delete;
    bool set() const { return ok; }

private:
    test::TempFolder saved;
    bool ok = false;
};

TEST_F(LauncherProgram, onADisplayOfScaleTwoTheWindowIsAtLeastTwiceAsWide) {
    ASSERT_EQ(test::displayProblem(), "");
    writeSettings();
    const Geometry plain = plainWindow();
    // 192 is twice the usual 96 dpi, hence the bound of 2 x 760 = 1520. It is set after the plain
    // run, which needs scale 1.
    const ServerDpi dpi(192);
    ASSERT_TRUE(dpi.set());
    start();
    const Geometry scaled = window();
    EXPECT_GE(scaled.w, 1520);
    EXPECT_GT(scaled.h, plain.h);
}

TEST_F(LauncherProgram, aChangeOfXftDpiWhileItRunsRefitsTheWindowToTheNewScale) {
    ASSERT_EQ(test::displayProblem(), "");
    writeSettings();
    start();
    const Geometry plain = window();
    // Without this, a window already 1520 wide would meet the wait below with no refit at all.
    ASSERT_LT(plain.w, 1520);
    const ServerDpi dpi(192);
    ASSERT_TRUE(dpi.set());
    const Geometry doubled = windowWhen([](const Geometry& now) { return now.w >= 1520; });
    EXPECT_GE(doubled.w, 1520);
    EXPECT_GT(doubled.h, plain.h);
    // Back to scale 1: fonts, style and window as they were at the start, once the page has laid itself out
    // again (its columns are measured in the frame before).
    ASSERT_EQ(test::runProgram({"sh", "-c", "echo 'Xft.dpi: 96' | xrdb -merge"}), 0);
    // Width and height must both match in one reading, so a window caught halfway through its
    // refit doesn't end the wait.
    const Geometry back = windowWhen([&](const Geometry& now) { return now.w == plain.w && now.h == plain.h; });
    EXPECT_EQ(back.w, plain.w);
    EXPECT_EQ(back.h, plain.h);
}

} // namespace
} // namespace wrn::launcher::program
