#pragma once

// The built launcher run as a new user would: a copy of it beside a fake game (or a link to the real one), with
// its per-user folders in the test's, and what X shows of its window.

#include "fake_game.h"

#include "support/program_output.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wrn::launcher::program {

namespace fs = std::filesystem;

struct Geometry {
    long id = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool mapped = false;
};

// From what xwininfo says of a window; none without its id.
std::optional<Geometry> geometryOf(const std::string& info);
std::optional<Geometry> geometryOfWindow(long id);
// The real game's shown window: titled as the launcher's, told apart by its class (the program's name, where the
// launcher's is "launcher"); 0 when there is none.
long gameWindow();
std::string textOf(const fs::path& file);
// What X shows of the window, R, G, B, A rows from the top (the test server is 24-bit true colour); none when it
// can't be read (not all on the screen).
std::optional<std::vector<std::uint8_t>> shotOf(const Geometry& at);
// Whether the running note's white text is drawn on Play's line, left of Play (at scale 1); none when the window
// can't be read.
std::optional<bool> runningNoteShown(const Geometry& at);
// Every process below `parent`, read from /proc while they still have their parents.
std::vector<pid_t> startedBy(pid_t parent);
// What a window manager sends when the close button is pressed: WM_DELETE_WINDOW.
bool askToClose(long window);
// The Play button drawn at the window's fitted size: ImGui finds the hovered window from the last frame's
// rectangles, so a click sent before that frame would fall outside the page.
bool playDrawnAt(const Geometry& at);

// The launcher copied (not linked: its base folder would follow the link) beside a fake game, with its per-user
// folders in the test's, and the settings a new user would have once the sample install was chosen.
class LauncherProgram : public testing::Test {
protected:
    test::TempFolder temp;
    fs::path programs = temp.path() / "programs";
    fs::path home = temp.path() / "home";
    fs::path data = temp.path() / "data";
    fs::path settings = data / "Wrenhold" / "launcher-settings.txt";
    std::optional<test::SampleInstall> sample;
    int pid = -1;
    bool withoutUserFolders = false; // started with neither HOME nor XDG_DATA_HOME, so SDL has no per-user folder

    void SetUp() override {
        fs::create_directories(programs);
        fs::create_directories(home);
        fs::copy_file(WRN_LAUNCHER_PROGRAM, programs / "launcher");
        test::FakeGame game(programs);
    }
    void TearDown() override {
        if (pid > 0) {
            // A game it started outlives it by design: ended here with what it started in turn.
            for (const pid_t started : startedBy(pid))
                kill(started, SIGKILL);
            kill(pid, SIGKILL);
            test::waitForExit(pid, 60000);
        }
    }
    void writeSettings(const std::string& extra = "") {
        sample.emplace(temp.path() / "sample");
        writeSettingsFor(sample->install(), sample->save(), extra);
    }
    void writeSettingsFor(const fs::path& install, const fs::path& save, const std::string& extra = "") {
        fs::create_directories(settings.parent_path());
        std::ofstream out(settings, std::ios::binary);
        out << "Wrenhold launcher settings 1\ninstall=" << install.string() << "\nsave-folder=" << save.string()
            << "\nadded-install=" << install.string() << "\nadded-save-folder=" << save.string()
            << "\nbackup-reminder=seen\nrenderer=sdlgpu\nsmooth-follow=on\nsmooth-lot-skirts=on\n"
               "soft-skin-light=on\nsmooth-zora=on\nno-game-tips=on\n"
            << extra;
    }
    void start(const fs::path& errors = "/dev/null", const fs::path& output = "/dev/null") {
        startCommand({(programs / "launcher").string()}, errors, output);
    }
    // A command that ends by running the launcher as its own process (exec).
    void startCommand(const std::vector<std::string>& command, const fs::path& errors = "/dev/null",
                      const fs::path& output = "/dev/null") {
        pid = fork();
        if (pid == 0) {
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) dup2(err, STDERR_FILENO);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) dup2(out, STDOUT_FILENO);
            // Nothing of the test's (a lock holder's pipe among them) may stay open in the launcher.
            closefrom(3);
            // In the test's folder, where an ImGui ini file would be written.
            if (chdir(temp.path().c_str()) != 0) _exit(126);
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            if (withoutUserFolders) {
                unsetenv("HOME");
                unsetenv("XDG_DATA_HOME");
            }
            std::vector<char*> arguments;
            for (const std::string& argument : command)
                arguments.push_back(const_cast<char*>(argument.c_str()));
            arguments.push_back(nullptr);
            execv(arguments[0], arguments.data());
            _exit(127);
        }
        ASSERT_GT(pid, 0);
    }
    // The window once it is shown: it is made hidden and shown already fitted, in its fourth frame.
    Geometry window() {
        const Geometry shown = windowWhen([](const Geometry& now) { return now.mapped; });
        EXPECT_TRUE(shown.mapped);
        return shown;
    }
    // The window's geometry once `done` holds for it, or the last one seen at the test bound.
    Geometry windowWhen(const std::function<bool(const Geometry&)>& done) {
        Geometry last;
        test::waitUntil([&] {
            const std::optional<Geometry> now = geometryOf(test::windowInfo("Wrenhold"));
            if (now) last = *now;
            return now && done(*now);
        });
        return last;
    }
    void clickPlay(const Geometry& at) {
        ASSERT_TRUE(test::waitUntil([&] { return playDrawnAt(at); }));
        const int x = at.w - 24 - 72;
        const int y = at.h - 20 - 24;
        EXPECT_EQ(test::runProgram({"xdotool", "mousemove", "--window", std::to_string(at.id), std::to_string(x),
                                    std::to_string(y), "click", "1"}),
                  0);
    }
    // The window of a plain start, after which the launcher is ended and its window gone.
    Geometry plainWindow() {
        start();
        const Geometry plain = window();
        kill(pid, SIGKILL);
        waitForEnd();
        EXPECT_TRUE(test::waitUntil([] { return test::windowInfo("Wrenhold").empty(); }));
        return plain;
    }
    int waitForEnd() {
        const int code = test::waitForExit(pid, 60000);
        pid = -1;
        return code;
    }
};

} // namespace wrn::launcher::program
