#pragma once

#include "formats/picture/pixels.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

// Runs a program (found on PATH) with arguments and returns its exit code; -1 when it could not be started or
// did not end within the time limit, in which case it is killed.
int runProgram(const std::vector<std::string>& arguments, int timeoutMs = 60000);

// Starts a program (found on PATH) with its standard output and error written to the files; its process id, or -1
// when it can't be started.
int startProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output = "/dev/null",
                 const std::filesystem::path& errors = "/dev/null");

// What xwininfo says of the window of that title; empty when there is none.
std::string windowInfo(const std::string& title);
// The same, once the window is there or the time is up.
std::string awaitWindow(const std::string& title, int timeoutMs);

// What the top-level window of that title shows now, read back with XGetImage as RGBA; none without the window.
std::optional<wrn::tga::Pixels> captureWindow(const std::string& title);

// The X display the test runs on, or a message saying why there is none, for a clear failure instead of a hang.
std::string displayProblem();

// A window manager (openbox) for the tests that need window frames; started on construction and stopped, by its
// own process id, on destruction. running() tells whether it started in time.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return ready; }

private:
    int pid = -1;
    bool ready = false;
    std::filesystem::path startedMark; // made by the manager once it has started
};

} // namespace wrn::test
