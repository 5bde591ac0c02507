/*
 * Runs a program as a child process with its output sent to files, then offers helpers to pick
 * that output apart. runCaptured builds the argument and environment arrays, spawns the child,
 * lets waitForExit reap it, and only then reads the files back. Using files rather than pipes
 * means the child cannot block on a full pipe while the parent is merely waiting.
 */
#include "support/program_output.h"

#include "paths/whole_file.h"

#include "support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace wrn::test {

namespace {

std::vector<std::string> environmentWith(const std::vector<std::string>& unset, const std::vector<std::string>& set) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool dropped = false;
        for (const std::string& gone : unset)
            dropped = dropped || name == gone;
        // Inherited entries that `set` names are dropped as well, so PATH=/a in `set` replaces the
        // inherited PATH instead of joining it as a duplicate.
        for (const std::string& added : set)
            dropped = dropped || name == added.substr(0, added.find('='));
        if (!dropped) entries.push_back(text);
    }
    entries.insert(entries.end(), set.begin(), set.end());
    return entries;
}

// The pointers lead into the given strings, which must stay alive and unchanged while the array is
// used. The closing null is the end mark that argv and envp need.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string contents(const std::filesystem::path& path) {
    const std::optional<std::vector<std::uint8_t>> bytes = wrn::paths::wholeFile(path);
    // A file that cannot be read gives the same empty string as an empty one.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

} // namespace

int waitForExit(int pid, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    // With WNOHANG, 0 means the child is still running, so this polls every 5 ms until its state
    // changes or the deadline passes.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // The second, blocking wait collects the killed child so that it does not remain a
            // zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramOutput runCaptured(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingFolder, const std::vector<std::string>& unset,
                          const std::vector<std::string>& set, int timeoutMs) {
    const TempFolder streams;
    const std::string outPath = (streams / "out").string();
    const std::string errPath = (streams / "err").string();
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environmentWith(unset, set);
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envPointers = pointersTo(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in order, so the output files are opened before the folder changes. The
    // program is started after it, so a relative program path is resolved from the working folder.
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);

    ProgramOutput output;
    // posix_spawn returns an error number instead of setting errno; the answer then keeps its exit
    // code of -1 and empty texts.
    if (failed != 0) return output;
    output.exitCode = waitForExit(pid, timeoutMs);
    output.out = contents(outPath);
    output.err = contents(errPath);
    return output;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line end adds no empty line, but blank lines between others stay: "a\n\nb\n" gives
    // "a", "" and "b".
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool hasLogLine(const std::string& stream, const std::string& level, const std::string& text) {
    constexpr std::size_t kTimeOfDay = 12; // "HH:MM:SS.mmm"
    const std::string wanted = " " + level + ": " + text + "\n";
    // A match counts only if exactly 12 characters stand between it and the start of a line. At
    // the start of the stream that is a match at 12, giving lineStart 0; other matches are passed
    // over and the search resumes one character on.
    for (std::size_t at = stream.find(wanted); at != std::string::npos; at = stream.find(wanted, at + 1)) {
        const std::size_t lineStart = at < kTimeOfDay ? std::string::npos : at - kTimeOfDay;
        if (lineStart == 0 || (lineStart != std::string::npos && stream[lineStart - 1] == '\n')) return true;
    }
    return false;
}

} // namespace wrn::test
