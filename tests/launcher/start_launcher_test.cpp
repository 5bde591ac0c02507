// scripts/start_launcher, which scripts/run --launcher ends with, on a folder laid out as the run build: the
// launcher copied into app/ beside a fake game, the sample install's writer linked into tests/support.
#include "launcher_program.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wrn::launcher::program {
namespace {

#if defined(WRN_SAMPLE_INSTALL_PROGRAM) && defined(WRN_SOURCE_DIR)
std::vector<std::string> settingsLines(const fs::path& file) { return test::linesOf(textOf(file)); }

bool lists(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(LauncherProgram, theStartScriptWritesTheSampleOnceAndOpensTheLauncherReadyToPlay) {
    ASSERT_EQ(test::displayProblem(), "");
    const fs::path build = temp.path() / "build";
    fs::create_directories(build / "app");
    fs::create_directories(build / "tests" / "support");
    fs::copy_file(WRN_LAUNCHER_PROGRAM, build / "app" / "launcher");
    const test::FakeGame game(build / "app");
    fs::create_symlink(WRN_SAMPLE_INSTALL_PROGRAM, build / "tests" / "support" / "wrn_sample_install");
    const std::vector<std::string> script = {"/bin/bash", std::string(WRN_SOURCE_DIR) + "/scripts/start_launcher",
                                             build.string()};
    const fs::path sample = build / "launcher-sample";
    const fs::path written = build / "launcher-data" / "Wrenhold" / "launcher-settings.txt";

    startCommand(script, temp.path() / "errors");
    const Geometry shown = window();
    EXPECT_GE(shown.w, 760);
    // Play is enabled only for a ready install ("Ready, 1 packs") with a save folder chosen.
    EXPECT_TRUE(test::waitUntil([&] { return playDrawnAt(shown); })) << textOf(temp.path() / "errors");
    const std::vector<std::string> lines = settingsLines(written);
    EXPECT_TRUE(lists(lines, "install=" + (sample / "Install").string())) << textOf(written);
    EXPECT_TRUE(lists(lines, "save-folder=" + (sample / "Save").string())) << textOf(written);
    EXPECT_TRUE(lists(lines, "added-install=" + (sample / "Install").string())) << textOf(written);
    EXPECT_TRUE(fs::is_directory(sample / "Save" / "Neighborhoods" / "N001"));
    kill(pid, SIGKILL);
    waitForEnd();
    ASSERT_TRUE(test::waitUntil([&] { return test::windowInfo("Wrenhold").empty(); }));

    // A later run keeps the sample and the settings as the launcher left them.
    std::ofstream(sample / "kept") << "a file of the player's";
    const std::string before = textOf(written);
    startCommand(script);
    EXPECT_TRUE(test::waitUntil([&] { return playDrawnAt(window()); }));
    EXPECT_TRUE(fs::exists(sample / "kept"));
    EXPECT_EQ(textOf(written), before);
}
#endif

} // namespace
} // namespace wrn::launcher::program
