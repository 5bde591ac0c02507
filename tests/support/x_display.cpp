#include "support/x_display.h"

#include "support/program_output.h"

#include <chrono>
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
constexpr int kWindowManagerStartMs = 10000;

// Starts a program with its output sent to /dev/null; -1 when it can't be started.
int spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

} // namespace

int runProgram(const std::vector<std::string>& arguments, int timeoutMs) {
    const int pid = spawn(arguments);
    return pid < 0 ? -1 : waitForExit(pid, timeoutMs);
}

std::string displayProblem() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display != ':') {
        return "DISPLAY names no local X server; run the tests through scripts/test, which starts Xvfb";
    }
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
    std::filesystem::remove(startedMark);
    // The root window names the manager early in its start, while windows mapped then can still go unmanaged;
    // the command it runs once started is the sign that it handles every window from now on.
    pid = spawn({"openbox", "--sm-disable", "--startup", "touch '" + startedMark.string() + "'"});
    if (pid < 0) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowManagerStartMs);
    while (!ready && std::chrono::steady_clock::now() < deadline) {
        ready = std::filesystem::exists(startedMark);
        if (!ready) {
            std::this_thread::sleep_for(kPollInterval);
        }
    }
}

WindowManager::~WindowManager() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        if (waitForExit(pid, 2000) < 0) {
            kill(pid, SIGKILL);
        }
        // openbox leaves its check window's property behind when it ends; the next manager replaces it.
    }
    std::filesystem::remove(startedMark);
}

} // namespace wrn::test
