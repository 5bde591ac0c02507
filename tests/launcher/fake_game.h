#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace wrn::test {

// A stand-in for the game program: the shell script "wrenhold" in a folder. Started, it writes its arguments (its
// own path first, each ended by a NUL byte) to "arguments" and its pid to "pid" beside the path it was started by,
// then, when "hang" is there, sleeps as that same process until killed; otherwise it exits with the number in
// "exit-code" (0 without one).
class FakeGame {
public:
    explicit FakeGame(const std::filesystem::path& folder);

    const std::filesystem::path& program() const { return program_; }
    // Files that steer runs started from `folder` (the script's own by default, or a folder holding a link to it).
    static void exitWith(const std::filesystem::path& folder, int code);
    static void hang(const std::filesystem::path& folder);
    // What the run started from `folder` wrote, once it has written it (waits within the test bound).
    static std::optional<std::vector<std::string>> arguments(const std::filesystem::path& folder);
    static pid_t pid(const std::filesystem::path& folder);

private:
    std::filesystem::path program_;
};

} // namespace wrn::test
