#include "launcher/game_start.h"
#include "launcher/game_start_hook.h"
#include "launcher/launcher_detail.h"
#include "launcher/launcher_ui.h"

#include "support/program_output.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace wrn::launcher {
namespace {

namespace fs = std::filesystem;

std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a new user does: the sample install and its save folder chosen, every switch on, Play, and the frames
// watching the game until it ends. The launcher's standard error goes to `errors`; the page's message line at the
// end to `message`. Runs in a child process of its own, so that the game inherits that standard error.
[[noreturn]] void playAsANewUser(const test::SampleInstall& sample, const fs::path& programs, const fs::path& errors,
                                 const fs::path& message) {
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (err < 0 || out < 0 || dup2(err, STDERR_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(2);
    // No display: the game then ends by itself, with its failure line and exit code.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    useProgramFolder(programs.string());

    settings::LauncherSettings saved;
    saved.addedInstalls = {sample.install()};
    saved.addedSaveFolders = {sample.save()};
    saved.install = sample.install();
    saved.saveFolder = sample.save();
    saved.backupReminderSeen = true;
    saved.smoothFollow = saved.smoothLotSkirts = saved.softSkinLight = saved.smoothZora = saved.noGameTips = true;
    LauncherState state;
    findInstalls(state, saved);
    detail::playOrAsk(state);
    std::string line = state.message;
    if (state.game == nullptr) {
        line = "not started: " + line;
    } else if (!test::waitUntil([&] {
                   watchGame(state);
                   return state.game == nullptr;
               })) {
        line = "still running";
    } else {
        line = state.message;
    }
    std::ofstream(message) << line;
    _exit(0);
}

TEST(RealGame, playStartsTheBuiltGameWhoseEndTheLauncherReports) {
    const test::TempFolder temp;
    const test::SampleInstall sample(temp / "sample");
    const fs::path programs = temp / "launcher";
    fs::create_directories(programs);
    fs::create_symlink(WRN_WRENHOLD_PROGRAM, programs / "wrenhold");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) playAsANewUser(sample, programs, temp / "errors", temp / "message");
    ASSERT_EQ(test::waitForExit(child, 2 * 60000), 0);

    EXPECT_EQ(textOf(temp / "message"), "Wrenhold stopped with exit code 1.");
    const std::string errors = textOf(temp / "errors");
    EXPECT_TRUE(test::hasLogLine(errors, "error", "SDL: x11 not available")) << errors;
}

} // namespace
} // namespace wrn::launcher
