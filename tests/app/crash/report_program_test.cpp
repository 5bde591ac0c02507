#include "support/built_paths.h"
#include "support/program_output.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app::crash {
namespace {

// How the started program ended: its exit code, or nothing when it didn't end within the bound (it is killed then).
std::optional<int> exitOf(int pid) {
    int status = 0;
    if (!wrn::test::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::milliseconds(20))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return std::nullopt;
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// The id of the window of that title, when it shows within a second. SDL2 names its boxes with a UTF-8 WM_NAME,
// which xdotool's search doesn't read: xwininfo finds them.
std::string windowOf(const std::string& title) {
    const std::string info = wrn::test::awaitWindow(title, 1000);
    const std::size_t id = info.find("Window id: ");
    if (id == std::string::npos) return {};
    return info.substr(id + 11, info.find(' ', id + 11) - id - 11);
}

// Presses the key in the box of that title, again while the box stays (one just made may not take keys yet), until
// the program ends; its exit code, nothing when it didn't exit within the bound.
std::optional<int> answerBox(int pid, const std::string& title, const std::string& key) {
    int status = 0;
    bool pressed = false;
    const bool ended = wrn::test::waitUntil(
        [&] {
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
            const std::string window = windowOf(title);
            if (!window.empty()) {
                pressed = wrn::test::runProgram({"xdotool", "key", "--window", window, key}) == 0 || pressed;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            return false;
        },
        std::chrono::milliseconds(20));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(pressed) << "no box titled " << title;
    return ended && WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// The sending process of a report folder, tried as a new user would: the box it opens, answered by a key.
struct SendCase {
    std::string name;
    bool sent;
    bool dump;
    std::string title;
    std::string key;
    int code;
};

TEST(ReportProgram, theSendingProcessAsksInABoxAndEndsWithItsCode) {
    ASSERT_EQ(wrn::test::displayProblem(), "");
    const std::vector<SendCase> cases = {
        {"already sent", true, true, "This report was already sent", "Return", 0},
        {"no dump", false, false, "This report can't be sent from here", "Escape", 1},
    };
    for (const SendCase& row : cases) {
        SCOPED_TRACE(row.name);
        const wrn::test::TempFolder folder;
        const std::filesystem::path report = folder / "crash-20250101-000000";
        std::filesystem::create_directories(report);
        if (row.sent) wrn::test::writeFile(report / "sent.txt", "crashId=5\n");
        if (row.dump) wrn::test::writeFile(report / "wrenhold.dmp", "MDMP");
        const std::filesystem::path logs = folder / "L";
        const int pid = wrn::test::startProgram(
            {wrn::test::gameProgram(), "--log-folder", logs.string(), "--send-report", report.string()},
            folder / "out.txt", folder / "err.txt");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(answerBox(pid, row.title, row.key), row.code);
        EXPECT_FALSE(std::filesystem::exists(logs)) << "no log and no marker";
    }
}

// After a crash test, the next start offers the report in the crash dialog; Escape closes it and the game starts.
TEST(ReportProgram, theNextStartsCrashDialogClosesWithEscapeAndTheGameStarts) {
    ASSERT_EQ(wrn::test::displayProblem(), "");
    const wrn::test::TempFolder temp;
    const wrn::test::ProgramOutput written =
        wrn::test::runCaptured(wrn::test::sampleInstallWriter(), {(temp / "sample").string()}, temp.path());
    ASSERT_EQ(written.exitCode, 0) << written.err;
    std::filesystem::create_directories(temp / "home");
    const std::string home = "HOME=" + (temp / "home").string();
    const std::vector<std::string> menu = {"env",
                                           home,
                                           wrn::test::gameProgram(),
                                           (temp / "sample" / "Install").string(),
                                           "--menu",
                                           "--user",
                                           (temp / "Save").string(),
                                           "--log-folder",
                                           (temp / "L").string(),
                                           "--no-audio"};
    std::vector<std::string> crashing = menu;
    crashing.insert(crashing.end(), {"--crash-test", "access"});
    const int crashed = wrn::test::startProgram(crashing, temp / "crash-out.txt", temp / "crash-err.txt");
    ASSERT_GT(crashed, 0);
    EXPECT_EQ(exitOf(crashed), std::nullopt) << "ended by its signal";

    std::vector<std::string> next = menu;
    next.insert(next.end(), {"--shot", (temp / "x.png").string()});
    const int pid = wrn::test::startProgram(next, temp / "out.txt", temp / "err.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(answerBox(pid, "Wrenhold had to close last time", "Escape"), 0);
    EXPECT_TRUE(std::filesystem::exists(temp / "x.png")) << "the game started and took its picture";
}

} // namespace
} // namespace app::crash
