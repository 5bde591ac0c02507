/*
 * Runs the built game as a process of its own and checks how the end of one run is seen by the
 * next. A normal end leaves a log and no marker, a kill leaves a marker without a dump, and a
 * crash leaves both a marker and a dump, which the next start turns into a report folder. The
 * tests with two runs give both the same log folder, since the files in it are what carries the
 * state from one to the other. The results are read from exit codes, error output and the names in
 * that folder.
 */
#include "app/start/version.h"
#include "app/viewer/viewer_options.h"
#include "child_run.h"
#include "diag/crash_text.h"
#include "diag/log.h"
#include "support/built_paths.h"
#include "support/minidump_reader.h"
#include "support/program_output.h"
#include "support/sound_install.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace app::crash {
namespace {

// X11 and Wayland programs find their display through these two variables; they are passed to
// runCaptured for the runs that must do without one.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY"};

// The order of the names is unspecified, and a missing folder makes directory_iterator throw, so
// the folder has to exist before the call.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Returns the lines of the first log met, which is only well defined while the folder holds a
// single log. Without a log the list is empty, so callers check its size before they index it.
std::vector<std::string> logLines(const std::filesystem::path& folder) {
    for (const std::string& name : namesIn(folder)) {
        if (!wrn::diag::isLogName(name)) continue;
        std::ifstream in(folder / name);
        return wrn::test::linesOf(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return {};
}

int markersIn(const std::filesystem::path& folder) {
    int markers = 0;
    for (const std::string& name : namesIn(folder))
        markers += wrn::diag::isMarkerName(name) ? 1 : 0;
    return markers;
}

// A new user's first try: no install, only a log folder. The usage text comes, and the log names the run.
TEST(DiagnosticsProgram, logsTheRunsHeaderAndPrintsTheUsageWithALogFolderAlone) {
    const wrn::test::TempFolder folder;
    const std::filesystem::path logs = folder / "L";
    const wrn::test::ProgramOutput output =
        wrn::test::runCaptured(wrn::test::gameProgram(), {"--log-folder", logs.string()}, folder.path(), kNoDisplay);
    EXPECT_EQ(output.exitCode, 1);
    EXPECT_EQ(output.err, kViewerUsage);
    const std::vector<std::string> lines = logLines(logs);
    ASSERT_GE(lines.size(), 4u) << "no log in " << logs;
    EXPECT_EQ(lines[0], std::string("Wrenhold ") + buildVersion());
    EXPECT_TRUE(lines[1].starts_with("system: ")) << lines[1];
    // The log folder option and its value are absent here, because they are taken out of the
    // arguments before the header is written.
    EXPECT_EQ(lines[2], std::string("command line: \"") + wrn::test::gameProgram() + "\"");
    // The text is searched for and not compared with the whole line, since other text stands
    // before it and the log's file name follows the folder.
    EXPECT_NE(lines[3].find(" info: Wrenhold " + std::string(buildVersion()) + ", logging to " + logs.string()),
              std::string::npos)
        << lines[3];
    EXPECT_EQ(markersIn(logs), 0) << "a normal end removes the marker";
}

// A run killed from outside leaves its marker; with no dump it is no crash, so the next start only deletes it.
TEST(DiagnosticsProgram, aKilledRunsMarkerIsDeletedByTheNextStartWithoutAReport) {
    wrn::test::SyntheticInstall install;
    // The sound has to outlast the wait for the marker, or the run would end normally and remove
    // the marker before the kill.
    wrn::test::addTracks(install, {{"long", wrn::test::xaSample(30.0, 11025)}});
    const wrn::test::TempFolder folder;
    const std::filesystem::path logs = folder / "L";
    // Buffered output is written out before the fork, so that the child doesn't inherit a copy of
    // it.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int none = ::open("/dev/null", O_WRONLY);
        dup2(none, 1);
        dup2(none, 2);
        // SDL's dummy driver plays without a sound device, so the test also works on a machine
        // that has none.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(wrn::test::gameProgram(), wrn::test::gameProgram(), install.install().c_str(), "--play-sound", "long",
              "--log-folder", logs.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers the child
        // inherited from the test process.
        _exit(127);
    }
    // The program makes the folder itself, so its existence is tested first; markersIn would throw
    // on a missing folder.
    const bool marked = wrn::test::waitUntil([&] { return std::filesystem::exists(logs) && markersIn(logs) == 1; });
    // The kill and the wait come before the ASSERT, so a marker that never showed up doesn't leave
    // the child running. SIGKILL can't be caught, which gives the program no chance to remove its
    // marker.
    kill(child, SIGKILL);
    const ChildEnd killed = waitForChild(child);
    ASSERT_TRUE(marked) << "the running sound test never showed its marker";
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(markersIn(logs), 1) << "a kill leaves the marker";

    const wrn::test::ProgramOutput next =
        wrn::test::runCaptured(wrn::test::gameProgram(), {"--log-folder", logs.string()}, folder.path(), kNoDisplay);
    EXPECT_EQ(next.exitCode, 1);
    EXPECT_EQ(next.err, kViewerUsage) << "no report, no dialog";
    EXPECT_EQ(markersIn(logs), 0);
    for (const std::string& name : namesIn(logs))
        EXPECT_FALSE(name.starts_with("crash-")) << name;
}

// A crash in one run is a report at the next start, before the platform starts: no display is needed for either.
TEST(DiagnosticsProgram, aCrashedRunIsReportedByTheNextStart) {
    const wrn::test::TempFolder folder;
    const std::filesystem::path logs = folder / "L";
    const std::vector<std::string> menu = {"Install",      "--menu",      "--user",    (folder / "Save").string(),
                                           "--log-folder", logs.string(), "--no-audio"};
    std::vector<std::string> crashing = menu;
    crashing.insert(crashing.end(), {"--crash-test", "access"});
    const wrn::test::ProgramOutput crashed =
        wrn::test::runCaptured(wrn::test::gameProgram(), crashing, folder.path(), kNoDisplay);
    EXPECT_EQ(crashed.exitCode, -1) << "ended by a signal: " << crashed.err;
    EXPECT_EQ(markersIn(logs), 1);
    // The dump stays in the pending folder until the next start takes it, so it is counted before
    // the second run.
    int dumps = 0;
    for (const std::string& name : namesIn(logs / "crashpad" / "pending"))
        dumps += name.ends_with(".dmp") ? 1 : 0;
    EXPECT_EQ(dumps, 1);

    std::vector<std::string> next = menu;
    next.insert(next.end(), {"--no-crash-dialog", "--shot", (folder / "x.png").string()});
    const wrn::test::ProgramOutput reported =
        wrn::test::runCaptured(wrn::test::gameProgram(), next, folder.path(), kNoDisplay);
    // The message gives the time of the crashed run between these words and " crashed", which the
    // test can't know, so the two parts are looked for separately.
    EXPECT_NE(reported.err.find(" warning: the run started "), std::string::npos) << reported.err;
    std::filesystem::path report;
    // If no folder matches, the path stays empty and the ASSERT below stops the test before files
    // are read from it.
    for (const std::string& name : namesIn(logs))
        if (name.starts_with("crash-") && name.find("-unexpected-") != std::string::npos) report = logs / name;
    ASSERT_FALSE(report.empty()) << reported.err;
    EXPECT_NE(reported.err.find(" crashed; its report is in " + report.string()), std::string::npos) << reported.err;
    const std::vector<std::uint8_t> text = wrn::test::readFile(report / "crash.txt");
    const std::string crashText(text.begin(), text.end());
    EXPECT_TRUE(crashText.starts_with("Wrenhold had to close")) << crashText;
    EXPECT_NE(crashText.find("Version: " + std::string(buildVersion())), std::string::npos) << crashText;
    // Signal 11 is SIGSEGV on Linux, which is what the "access" crash test is expected to raise.
    EXPECT_EQ(wrn::test::readMinidump(wrn::test::readFile(report / "wrenhold.dmp")).signal, 11u);
    EXPECT_TRUE(namesIn(logs / "crashpad" / "pending").empty()) << "the database is left empty";
}

} // namespace
} // namespace app::crash
