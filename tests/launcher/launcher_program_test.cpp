#include "fake_game.h"

#include "paths/save_folder_lock.h"

#include "support/forked_child.h"
#include "support/program_output.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace wrn::launcher {
namespace {

namespace fs = std::filesystem;

struct Geometry {
    long id = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool mapped = false;
};

int fieldOf(const std::string& info, const std::string& name) {
    std::smatch match;
    const std::regex pattern(name + ":\\s+(-?[0-9]+)");
    return std::regex_search(info, match, pattern) ? std::stoi(match[1]) : -1;
}

std::optional<Geometry> geometryOf(const std::string& info) {
    std::smatch match;
    if (!std::regex_search(info, match, std::regex("Window id: (0x[0-9a-f]+)"))) return std::nullopt;
    Geometry g;
    g.id = std::stol(match[1], nullptr, 16);
    g.x = fieldOf(info, "Absolute upper-left X");
    g.y = fieldOf(info, "Absolute upper-left Y");
    g.w = fieldOf(info, "Width");
    g.h = fieldOf(info, "Height");
    g.mapped = info.find("Map State: IsViewable") != std::string::npos;
    return g;
}

// What a window manager sends when the close button is pressed: WM_DELETE_WINDOW.
bool askToClose(long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent != 0;
}

// The Play button drawn at the window's fitted size: ImGui finds the hovered window from the last frame's
// rectangles, so a click sent before that frame would fall outside the page.
bool playDrawnAt(const Geometry& at) {
    const std::optional<tga::Pixels> shot = test::captureWindow("Wrenhold");
    if (!shot || static_cast<int>(shot->width) != at.w || static_cast<int>(shot->height) != at.h) return false;
    const size_t x = static_cast<size_t>(at.w - 24 - 72);
    const size_t y = static_cast<size_t>(at.h - 20 - 24);
    const std::uint8_t* pixel = shot->rgba.data() + (y * shot->width + x) * 4;
    // The button's blue, not the page's near-black background.
    return pixel[2] > 100;
}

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

    void SetUp() override {
        fs::create_directories(programs);
        fs::create_directories(home);
        fs::copy_file(WRN_LAUNCHER_PROGRAM, programs / "launcher");
        test::FakeGame game(programs);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            test::waitForExit(pid, 60000);
        }
    }
    void writeSettings(const std::string& extra = "") {
        sample.emplace(temp.path() / "sample");
        fs::create_directories(settings.parent_path());
        std::ofstream out(settings, std::ios::binary);
        out << "Wrenhold launcher settings 1\ninstall=" << sample->install().string()
            << "\nsave-folder=" << sample->save().string() << "\nadded-install=" << sample->install().string()
            << "\nadded-save-folder=" << sample->save().string()
            << "\nbackup-reminder=seen\nrenderer=sdlgpu\nsmooth-follow=on\nsmooth-lot-skirts=on\n"
               "soft-skin-light=on\nsmooth-zora=on\nno-game-tips=on\n"
            << extra;
    }
    void start(const fs::path& errors = "/dev/null") {
        pid = fork();
        if (pid == 0) {
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) dup2(err, STDERR_FILENO);
            // Nothing of the test's (a lock holder's pipe among them) may stay open in the launcher.
            closefrom(3);
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            const std::string program = (programs / "launcher").string();
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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
    int waitForEnd() {
        const int code = test::waitForExit(pid, 60000);
        pid = -1;
        return code;
    }
};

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
    const std::string before = [&] {
        std::ifstream in(settings, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    test::FakeGame::exitWith(programs, 3);
    start();
    const Geometry shown = window();
    EXPECT_GE(shown.w, 760);
    // No window manager here: no borders, so centred on the 1600 x 1200 screen is exact within a unit.
    EXPECT_NEAR(shown.x, (1600 - shown.w) / 2, 1);
    EXPECT_NEAR(shown.y, (1200 - shown.h) / 2, 1);
    clickPlay(shown);
    const std::optional<std::vector<std::string>> arguments = test::FakeGame::arguments(programs);
    ASSERT_TRUE(arguments.has_value());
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
    EXPECT_GT(after.h, shown.h);
    EXPECT_EQ(after.w, shown.w);
    std::ifstream in(settings, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
}

TEST_F(LauncherProgram, aSaveFolderAnotherGameHoldsStartsNothingAndAddsTheMessage) {
    ASSERT_EQ(test::displayProblem(), "");
    writeSettings();
    const fs::path save = sample->save();
    test::WaitingChild holder([&] {
        static std::optional<paths::SaveFolderLock> lock; // lives until the child exits
        lock.emplace(save);
        return lock->held ? 'h' : '-';
    });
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
    EXPECT_EQ(kill(game, 0), 0);
    kill(game, SIGKILL);
}

TEST_F(LauncherProgram, aSettingsPathThatIsAFolderShowsTheWarningAndWritesNothing) {
    ASSERT_EQ(test::displayProblem(), "");
    start();
    const Geometry plain = window();
    kill(pid, SIGKILL);
    waitForEnd();
    ASSERT_TRUE(test::waitUntil([&] { return test::windowInfo("Wrenhold").empty(); }));
    fs::create_directories(settings);
    start();
    const Geometry warned = window();
    EXPECT_GT(warned.h, plain.h);
    EXPECT_TRUE(fs::is_directory(settings));
    EXPECT_TRUE(fs::is_empty(settings));
}

// The X server's Xft.dpi set for one test, the resource database as it was afterwards.
class ServerDpi {
public:
    explicit ServerDpi(int dpi) {
        ok = test::runProgram({"sh", "-c",
                               "xrdb -query > \"$0\" && echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -merge",
                               saved.path() / "before"}) == 0;
    }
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
    start();
    const Geometry plain = window();
    kill(pid, SIGKILL);
    waitForEnd();
    ASSERT_TRUE(test::waitUntil([&] { return test::windowInfo("Wrenhold").empty(); }));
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
    ASSERT_LT(plain.w, 1520);
    const ServerDpi dpi(192);
    ASSERT_TRUE(dpi.set());
    const Geometry doubled = windowWhen([](const Geometry& now) { return now.w >= 1520; });
    EXPECT_GE(doubled.w, 1520);
    EXPECT_GT(doubled.h, plain.h);
    // Back to scale 1: fonts, style and window as they were at the start, once the page has laid itself out
    // again (its columns are measured in the frame before).
    ASSERT_EQ(test::runProgram({"sh", "-c", "echo 'Xft.dpi: 96' | xrdb -merge"}), 0);
    const Geometry back = windowWhen([&](const Geometry& now) { return now.w == plain.w && now.h == plain.h; });
    EXPECT_EQ(back.w, plain.w);
    EXPECT_EQ(back.h, plain.h);
}

} // namespace
} // namespace wrn::launcher
