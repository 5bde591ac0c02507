#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wrn::test {

// What a finished program wrote and how it ended.
struct ProgramOutput {
    int exitCode = -1; // -1 when it could not start, was killed by a signal or outlived the time limit
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs the program (a path) with the arguments in the working folder, with the environment of this process less the
// variables named in `unset` and with the `set` entries ("NAME=value") added; kills it after the time limit. The
// limit only catches a hung program: a whole run drawn by llvmpipe under the sanitizers has taken over two minutes on
// a busy two-core machine.
ProgramOutput runCaptured(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingFolder, const std::vector<std::string>& unset = {},
                          const std::vector<std::string>& set = {}, int timeoutMs = 300000);

// Waits for a child to end: its exit code, or -1 when a signal ended it or it still ran at the deadline (it is then
// killed).
int waitForExit(int pid, int timeoutMs);

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// Whether the stream holds a log line ("HH:MM:SS.mmm level: text") of the level whose whole text, lines after the
// first included, is the text.
bool hasLogLine(const std::string& stream, const std::string& level, const std::string& text);

} // namespace wrn::test
