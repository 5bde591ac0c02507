/*
 * Starts crash_child in forked processes, lets each crash, hang or end, and then reads what it
 * left in its log folder: its output, its run marker and the minidumps written by the Crashpad
 * handler. startChild forks and waitForChild reaps, so files are read only after the child has
 * ended, except where a test waits for its "ready". The Catcher tests cover a missing, a silent
 * and an orphaned handler, and the Watchdog tests a closing that takes too long.
 */
#include "app/crash/catcher.h"

#include "app/crash/diagnostics.h"
#include "app/crash/dump_folder.h"
#include "app/start/version.h"
#include "child_run.h"
#include "diag/crash_text.h"
#include "support/built_paths.h"
#include "support/captured_warnings.h"
#include "support/minidump_reader.h"
#include "support/program_output.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace app::crash {
namespace {

// Must equal the value crash_child.cpp keeps in the frame that crashes; finding its bytes in a
// dump proves that frame's stack was saved.
constexpr std::uint64_t kCanary = 0x5752454E484F4C44;

// Empty while the file isn't there yet.
std::string textOf(const std::filesystem::path& path) {
    // A file that can't be opened leaves the stream failed, so both iterators are at the end at
    // once and the string is empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// crash_child started on the log folder; its standard streams go to "streams.txt" there, or standard error to
// `errorPipe` when one is given.
pid_t startChild(const std::filesystem::path& logs, const std::string& what, int errorPipe = -1,
                 const std::filesystem::path& program = wrn::test::crashChildProgram()) {
    // Made before the fork because the child opens streams.txt there before crash_child runs and
    // could make the folder itself.
    std::filesystem::create_directories(logs);
    const std::string streams = (logs / "streams.txt").string();
    // Output still buffered at the fork would be in both processes and could be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = ::open(streams.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(errorPipe >= 0 ? errorPipe : out, 2);
        // execl returns only when it fails. _exit then leaves without running the test program's
        // exit handlers in the copy, and 127 differs from crash_child's own codes 0, 2 and 3.
        execl(program.c_str(), program.c_str(), logs.c_str(), what.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

ChildEnd runChildProgram(const std::filesystem::path& logs, const std::string& what) {
    // Reaps the child before reading, so the output is complete.
    ChildEnd end = waitForChild(startChild(logs, what));
    end.output = textOf(logs / "streams.txt");
    return end;
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A folder that doesn't exist sets `error` instead of throwing and gives an empty list, so
    // callers can count files in folders that were never made.
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        files.push_back(it->path());
    return files;
}

int markersIn(const std::filesystem::path& folder) {
    int markers = 0;
    for (const std::filesystem::path& file : filesIn(folder))
        markers += wrn::diag::isMarkerName(file.filename().string()) ? 1 : 0;
    return markers;
}

bool holdsCanary(const std::vector<std::uint8_t>& stack) {
    std::uint8_t canary[8];
    // Copies the number in the machine's own byte order, which is how it lies on the stack, and
    // the search then finds it at any offset.
    std::memcpy(canary, &kCanary, sizeof canary);
    return std::search(stack.begin(), stack.end(), canary, canary + 8) != stack.end();
}

// The result points into `dump`, which must outlive it; null when the dump has no such thread.
const wrn::test::MinidumpThread* threadOf(const wrn::test::Minidump& dump, std::uint32_t id) {
    for (const wrn::test::MinidumpThread& thread : dump.threads)
        if (thread.id == id) return &thread;
    return nullptr;
}

struct KindCase {
    std::string kind;
    int signal;
};

TEST(CrashTest, eachKindEndsWithItsSignalAndLeavesItsMarkerAndOneDump) {
    // An uncaught exception ends in std::terminate, which calls abort by default, so "throw" and
    // "terminate" expect the same signal as "abort".
    const std::vector<KindCase> cases = {
        {"access", SIGSEGV}, {"thread", SIGSEGV}, {"abort", SIGABRT}, {"throw", SIGABRT}, {"terminate", SIGABRT},
    };
    for (const KindCase& row : cases) {
        // A new folder for each case, so that exactly one marker and one dump can be expected.
        const wrn::test::TempFolder folder;
        const std::filesystem::path logs = folder / "logs";
        const pid_t child = startChild(logs, row.kind);
        const ChildEnd end = waitForChild(child);
        const std::string output = textOf(logs / "streams.txt");
        EXPECT_EQ(end.signal, row.signal) << row.kind << ": " << output;
        EXPECT_TRUE(wrn::test::hasLogLine(output, "step", "crashing on purpose: " + row.kind)) << output;
        // The marker outlives a crash; after a normal exit none is left, as the watch1-exit test
        // shows.
        EXPECT_EQ(markersIn(logs), 1) << row.kind;
        const std::vector<CaughtDump> dumps = caughtDumps(logs / "crashpad");
        ASSERT_EQ(dumps.size(), 1u) << row.kind;
        // Crashpad moves a report from "new" to "pending" once it is fully written, so this and
        // the empty "new" folder show that the dump is complete.
        EXPECT_EQ(dumps[0].file.parent_path().filename(), "pending");
        EXPECT_TRUE(filesIn(logs / "crashpad" / "new").empty()) << row.kind;

        const wrn::test::Minidump dump = wrn::test::readMinidump(wrn::test::readFile(dumps[0].file));
        EXPECT_EQ(dump.signal, static_cast<std::uint32_t>(row.signal)) << row.kind;
        const wrn::test::MinidumpThread* crashed = threadOf(dump, dump.exceptionThread);
        ASSERT_NE(crashed, nullptr) << row.kind;
        EXPECT_FALSE(crashed->stack.empty()) << row.kind;
        // On Linux a process's main thread has the process id as its thread id, so the child's pid
        // names its main thread in the dump.
        if (row.kind == "thread")
            EXPECT_NE(dump.exceptionThread, static_cast<std::uint32_t>(child)) << "the crash is on another thread";
        else
            EXPECT_EQ(dump.exceptionThread, static_cast<std::uint32_t>(child));
        // For "thread" the canary's frame is the main thread's, which waits for the crashing one.
        const wrn::test::MinidumpThread* main = threadOf(dump, static_cast<std::uint32_t>(child));
        ASSERT_NE(main, nullptr) << row.kind << ": every thread is in the dump";
        EXPECT_TRUE(holdsCanary(main->stack)) << row.kind << ": the canary's frame is in it";
        const std::string self = std::filesystem::canonical(wrn::test::crashChildProgram()).string();
        EXPECT_NE(std::find(dump.modules.begin(), dump.modules.end(), self), dump.modules.end()) << row.kind;
        EXPECT_EQ(dump.annotations.at("product"), "Wrenhold");
        EXPECT_EQ(dump.annotations.at("version"), buildVersion());
        EXPECT_NE(dump.texts.at(0x47670009).find(self), std::string::npos) << "the maps text";
        EXPECT_NE(dump.texts.at(0x47670004).find("Pid:\t" + std::to_string(child)), std::string::npos);
        EXPECT_EQ(dump.texts.at(0x47670004).find("HOME="), std::string::npos) << "no environment";
    }
}

// The test program has no handler beside it.
TEST(Catcher, startsNotWithoutItsHandlerAndSaysSoOnce) {
    const wrn::test::TempFolder folder;
    // Checks the test's own premise first: the handler is looked for beside the running program,
    // and one found there would make startCatcher succeed.
    EXPECT_FALSE(std::filesystem::exists(ownExecutable().parent_path() / "crashpad_handler"));
    EXPECT_FALSE(startCatcher(folder / "crashpad", "v"));
    Settings settings;
    settings.logFolder = folder.path();
    settings.version = "v";
    // The startCatcher call above is outside this capture, so the one warning counted is the one
    // from install.
    const std::string warnings = wrn::test::warned([&] { install(settings); });
    EXPECT_EQ(wrn::test::occurrences(warnings, "warning: crash reports are off: the crash catcher couldn't start\n"),
              1u)
        << warnings;
    settings.logFolder.clear();
    EXPECT_EQ(wrn::test::warned([&] { install(settings); }), "") << "no log folder, no catcher";
}

TEST(Catcher, ownExecutableIsThisProgramsCanonicalPath) {
    EXPECT_EQ(ownExecutable(), std::filesystem::canonical("/proc/self/exe"));
    EXPECT_TRUE(ownExecutable().is_absolute());
}

// A handler that never says "ready" is ended after its 5 s.
TEST(Catcher, aHandlerThatIsNeverReadyIsEndedAndGivesFalse) {
    const std::filesystem::path beside = std::filesystem::path(wrn::test::crashChildProgram()).parent_path();
    const wrn::test::TempFolder folder;
    // A copy of the child beside a handler that only sleeps; hard-linked where the folder allows.
    const std::filesystem::path place = beside / ("never-ready-" + std::to_string(getpid()));
    std::filesystem::create_directories(place);
    std::error_code error;
    // A symbolic link wouldn't do: ownExecutable gives the canonical path, which would lead back
    // to the real program and its working handler.
    std::filesystem::create_hard_link(wrn::test::crashChildProgram(), place / "crash_child", error);
    if (error) std::filesystem::copy_file(wrn::test::crashChildProgram(), place / "crash_child");
    // With exec, sleep takes over the shell's process, so ending the handler's pid ends the sleep
    // too.
    wrn::test::writeFile(place / "crashpad_handler", "#!/bin/sh\nexec sleep 120\n");
    std::filesystem::permissions(place / "crashpad_handler", std::filesystem::perms::owner_all);
    const pid_t child = startChild(folder / "logs", "wait", -1, place / "crash_child");
    const ChildEnd end = waitForChild(child);
    const std::string output = textOf(folder / "logs" / "streams.txt");
    // This folder is beside the built program, not in the TempFolder, so nothing else would remove
    // it.
    std::filesystem::remove_all(place);
    EXPECT_TRUE(end.exited) << output;
    // 3 is crash_child's code for a startCatcher that gave false, so the child got past the wait
    // and wasn't killed by the test's own bound.
    EXPECT_EQ(end.code, 3) << output;
    EXPECT_EQ(output, "no catcher\n");
}

// A stat line reads "12 (name) S 1 ...". The name may itself hold a ")", so the last one is
// sought, and the state letter is two characters after it. No readable file means the process is
// gone; Z is one that has ended but isn't reaped yet.
bool processEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

pid_t handlerOf(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t close = line.rfind(')');
        // Linux cuts a process name to 15 characters, so "crashpad_handler", with 16, appears as
        // "crashpad_handle". The first two fields after the name are the state and the parent's
        // pid.
        if (close == std::string::npos || line.find("(crashpad_handle") == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
    }
    return 0;
}

TEST(Catcher, aKilledGameLeavesNoDumpAndItsHandlerEnds) {
    const wrn::test::TempFolder folder;
    const std::filesystem::path logs = folder / "logs";
    const pid_t child = startChild(logs, "wait");
    // crash_child prints "ready" only after the catcher runs and the marker is written; killing it
    // earlier could find neither.
    ASSERT_TRUE(wrn::test::waitUntil([&] { return textOf(logs / "streams.txt") == "ready\n"; }))
        << textOf(logs / "streams.txt");
    const pid_t handler = handlerOf(child);
    ASSERT_NE(handler, 0) << "no handler runs beside the child";
    // SIGKILL can't be caught, so the game gets no chance to ask for a dump.
    kill(child, SIGKILL);
    EXPECT_EQ(waitForChild(child).signal, SIGKILL);
    // The handler was the child's process, not this one's, so waitpid can't tell when it ends;
    // /proc is polled instead.
    EXPECT_TRUE(wrn::test::waitUntil([&] { return processEnded(handler); })) << "the handler still runs";
    EXPECT_TRUE(caughtDumps(logs / "crashpad").empty());
    EXPECT_EQ(markersIn(logs), 1);
}

// The dump of a stuck closing holds the stuck main thread's stack, not only the watchdog's.
TEST(Watchdog, ofZeroSecondsLogsAndAbortsWithADump) {
    const wrn::test::TempFolder folder;
    const std::filesystem::path logs = folder / "logs";
    const pid_t child = startChild(logs, "watch0");
    const ChildEnd end = waitForChild(child);
    const std::string output = textOf(logs / "streams.txt");
    EXPECT_EQ(end.signal, SIGABRT) << output;
    EXPECT_TRUE(wrn::test::hasLogLine(output, "error", "closing has taken more than 0 s: reported as stuck")) << output;
    const std::vector<CaughtDump> dumps = caughtDumps(logs / "crashpad");
    ASSERT_EQ(dumps.size(), 1u);
    const wrn::test::Minidump dump = wrn::test::readMinidump(wrn::test::readFile(dumps[0].file));
    EXPECT_EQ(dump.signal, static_cast<std::uint32_t>(SIGABRT));
    // The watchdog aborts from its own thread, so the stuck main thread must be looked up by the
    // child's pid.
    EXPECT_NE(dump.exceptionThread, static_cast<std::uint32_t>(child)) << "the watchdog's thread aborts";
    const wrn::test::MinidumpThread* main = threadOf(dump, static_cast<std::uint32_t>(child));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->stack.empty());
}

TEST(Watchdog, aProcessThatEndsInTimeEndsNormallyWithoutADump) {
    const wrn::test::TempFolder folder;
    const ChildEnd end = runChildProgram(folder / "logs", "watch1-exit");
    EXPECT_TRUE(end.exited) << end.output;
    // The child leaves after 0.2 s of the watchdog's 1 s, and its normal exit also takes the
    // marker away.
    EXPECT_EQ(end.code, 0) << end.output;
    EXPECT_TRUE(caughtDumps(folder / "logs" / "crashpad").empty());
    EXPECT_EQ(markersIn(folder / "logs"), 0);
}

// The main thread blocks in a log write into a full pipe nobody reads, holding the log's lock.
TEST(Watchdog, abortsEvenWhileTheLogIsStuck) {
    const wrn::test::TempFolder folder;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = startChild(folder / "logs", "watch1-stuck", ends[1]);
    // The child has its own copy of the write end as standard error. Nothing reads the other end,
    // so the pipe fills after some dozens of the child's 1000-character lines, and its next write
    // blocks.
    close(ends[1]);
    const ChildEnd end = waitForChild(child);
    close(ends[0]);
    EXPECT_EQ(end.signal, SIGABRT) << textOf(folder / "logs" / "streams.txt");
}

} // namespace
} // namespace app::crash
