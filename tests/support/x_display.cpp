/*
 * Runs the outside programs that tests lean on and checks that the X display is there. runProgram
 * and WindowManager both start through startProgram, which returns a process id without waiting
 * for the program to end, and then hand that id to waitForExit. awaitWindow polls windowInfo and
 * WindowManager polls for a marker file, each until a steady-clock deadline.
 */
#include "support/x_display.h"

#include "support/program_output.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wrn::test {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr int kWindowManagerStartMs = 60000;

} // namespace

int startProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                 const std::filesystem::path& errors) {
    // The pointers borrow from `arguments`, which outlives the spawn call. The list needs at least
    // the program name, as argv[0] is what gets looked up.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, so nonzero means that there
    // is no process and `pid` has no meaning.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

std::string windowInfo(const std::string& title) {
    // Quoted for the shell, a quote in the title too ("can't").
    std::string quoted;
    // A quote closes the quoted string, adds an escaped quote and opens it again: can't becomes
    // can'\''t.
    for (const char c : title)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string command = "xwininfo -name '" + quoted + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
            text.append(buffer, got);
        }
        pclose(pipe);
    }
    return text;
}

std::string awaitWindow(const std::string& title, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Looked up once before the deadline counts, so a timeout of 0 still finds a window that is
    // already there.
    std::string info = windowInfo(title);
    while (info.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        info = windowInfo(title);
    }
    return info;
}

int runProgram(const std::vector<std::string>& arguments, int timeoutMs) {
    const int pid = startProgram(arguments);
    return pid < 0 ? -1 : waitForExit(pid, timeoutMs);
}

std::string displayProblem() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display != ':') {
        return "DISPLAY names no local X server; run the tests through scripts/test, which starts Xvfb";
    }
    // The screen part is cut off: ":99.0" gives "99" and so the socket X99, while ":1" has no dot
    // and is kept whole.
    const std::string number = std::string(display + 1).substr(0, std::string(display + 1).find('.'));
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + number)) {
        return "the X server of DISPLAY " + std::string(display) + " is not running";
    }
    return {};
}

WindowManager::WindowManager() {
    static int started = 0;
    startedMark = std::filesystem::temp_directory_path() /
                  ("wrn-window-manager-" + std::to_string(getpid()) + "-" + std::to_string(++started));
    // A mark left by an earlier process with the same id would make the manager look ready at
    // once.
    std::filesystem::remove(startedMark);
    // The root window names the manager early in its start, while windows mapped then can still go unmanaged;
    // the command it runs once started is the sign that it handles every window from now on.
    pid = startProgram({"openbox", "--sm-disable", "--startup", "touch '" + startedMark.string() + "'"});
    if (pid < 0) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowManagerStartMs);
    // When time runs out `ready` stays false but `pid` is kept, so the destructor still stops the
    // process.
    while (!ready && std::chrono::steady_clock::now() < deadline) {
        ready = std::filesystem::exists(startedMark);
        if (!ready) {
            std::this_thread::sleep_for(kPollInterval);
        }
    }
}

WindowManager::~WindowManager() {
    // The guard matters: after a failed start `pid` is -1, and kill with -1 signals every process
    // the user may signal.
    if (pid > 0) {
        kill(pid, SIGTERM);
        if (waitForExit(pid, 60000) < 0) {
            kill(pid, SIGKILL);
        }
        // openbox leaves its check window's property behind when it ends; the next manager replaces it.
    }
    std::filesystem::remove(startedMark);
}

} // namespace wrn::test
