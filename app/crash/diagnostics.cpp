/*
 * Sets up logging and crash reports when the program starts. startDiagnostics takes the diagnostic
 * options out of argv, ends the process if it was only asked to send a report, and otherwise
 * settles the log folder and calls startRun. startRun opens the log, looks for earlier runs that
 * ended unexpectedly, marks this one and starts the catcher, then tells of the newest such run,
 * prunes old reports and does a crash test if asked. With an empty folder there is no log, marker
 * or catcher, and the run goes on.
 */
#include "app/crash/diagnostics.h"

#include "app/crash/catcher.h"
#include "app/crash/diagnostic_options.h"
#include "app/crash/report_side.h"
#include "app/crash/run_markers.h"
#include "app/crash/unexpected_exit.h"
#include "app/start/version.h"
#include "diag/crash_text.h"
#include "diag/log.h"
#include "platform/folders.h"
#include "platform/system_facts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace app {
namespace crash {
namespace {

constexpr std::uint64_t kLogByteLimit = 16777216;
constexpr std::size_t kReportsKept = 10;

// Finds out by really creating a file, which also fails on a read-only file system. The inner
// block closes the file before it is removed.
bool canWriteIn(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / ".write-test";
    bool opened = false;
    {
        std::ofstream out(probe, std::ios::out | std::ios::binary);
        opened = out.is_open();
    }
    std::error_code ignored;
    if (opened) std::filesystem::remove(probe, ignored);
    return opened;
}

// Returns only when no kind matched.
void runCrashTest(const std::string& kind) {
    test(kind);
    wrn::diag::error("unknown crash test: " + kind);
}

} // namespace

void install(const Settings& settings) {
    // Without a catcher or a log folder this does nothing, silently; a catcher that fails to start
    // costs only a warning.
    if (!hasCatcher() || settings.logFolder.empty()) return;
    if (!startCatcher(settings.logFolder / "crashpad", settings.version))
        wrn::diag::write(wrn::diag::Level::warning, "crash reports are off: the crash catcher couldn't start");
}

std::filesystem::path defaultLogFolder(const std::filesystem::path& programFolder,
                                       const std::function<std::filesystem::path()>& perUserFolder) {
    // An empty program folder is skipped, as "logs" alone would be a path in the current
    // directory. For the same reason an empty per-user folder is returned empty below.
    if (!programFolder.empty()) {
        const std::filesystem::path logs = programFolder / "logs";
        std::error_code ignored;
        std::filesystem::create_directories(logs, ignored);
        if (canWriteIn(logs)) return logs;
    }
    // Asked for only when the program's own folder is unknown or can't be written.
    const std::filesystem::path perUser = perUserFolder();
    return perUser.empty() ? perUser : perUser / "logs";
}

std::string logHeader(std::string_view version, std::span<const char* const> arguments) {
    const wrn::platform::SystemInfo system = wrn::platform::systemInfo();
    std::string header =
        fmt::format("Wrenhold {}\nsystem: {}, {} logical cores, {} MB of memory\ncommand line:", version,
                    system.platform, system.cores, system.memoryMb);
    // startDiagnostics passes argv after the diagnostic options were taken out, so those don't
    // appear here.
    for (const char* argument : arguments) {
        header += " \"";
        header += argument;
        header += '"';
    }
    return header;
}

void pruneReports(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> reports;
    std::error_code error;
    // Uses the calls that report errors instead of throwing: a folder that can't be read gives an
    // empty list, and an error on the way ends the loop with what was found so far.
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        // Only directories with a report folder's name are collected, so other things in the log
        // folder are never deleted.
        if (it->is_directory(ignored) && wrn::diag::isReportFolderName(it->path().filename().string()))
            reports.push_back(it->path());
    }
    if (reports.size() <= kReportsKept) return;
    // The names carry the time, so name order is age order.
    std::sort(reports.begin(), reports.end());
    // With 13 reports the indexes 0 to 2 go, the three oldest, and ten stay. One that can't be
    // removed doesn't stop the rest.
    for (std::size_t i = 0; i + kReportsKept < reports.size(); ++i) {
        std::error_code ignored;
        std::filesystem::remove_all(reports[i], ignored);
    }
}

void startRun(const std::filesystem::path& folder, const DiagnosticOptions& options,
              std::span<const char* const> arguments) {
    const std::string version = buildVersion();
    const std::string header = logHeader(version, arguments);
    // Called before open gets the header, whose command line can contain paths with the user's
    // name.
    wrn::diag::hideUser(wrn::diag::thisUser());
    const bool logging = !folder.empty() && wrn::diag::open(folder, header, kLogByteLimit);
    if (!logging) wrn::diag::write(wrn::diag::Level::warning, "no log file: its folder can't be written");

    std::vector<UnexpectedRun> runs;
    Settings settings;
    settings.version = version;
    settings.dialogAllowed = options.dialogAllowed;
    if (!folder.empty()) {
        // Has to come before markRunning, so that this run's own marker isn't there yet during the
        // search.
        runs = findUnexpectedExits(folder);
        settings.marker = markRunning(folder, version, wrn::diag::file());
        settings.logFolder = folder;
    }
    // Needs the marker and folder set above, and has to precede the crash test at the end, whose
    // crash the catcher is meant to catch.
    install(settings);
    wrn::diag::write(wrn::diag::Level::info,
                     "Wrenhold " + version + ", logging to " + wrn::diag::utf8(wrn::diag::file()));
    // The list is in start-time order, so the last run is the newest.
    if (settings.dialogAllowed && !runs.empty()) tell(runs.back());
    if (!folder.empty()) pruneReports(folder);
    if (options.crashTest) runCrashTest(*options.crashTest);
}

} // namespace crash

void startDiagnostics(int& argc, char**& argv) {
    const crash::DiagnosticOptions options = crash::takeDiagnosticOptions(argc, argv);
    // Leaves before a log, marker or catcher exists, so a run that only sends a report doesn't
    // count as a game run.
    if (options.sendReport) std::exit(crash::sendAndTell(*options.sendReport, buildVersion()));
    // A folder given as an option is used as it stands; only without one does defaultLogFolder
    // create and probe folders.
    const std::filesystem::path folder =
        options.logFolder
            ? *options.logFolder
            : crash::defaultLogFolder(wrn::platform::basePath(), [] { return wrn::platform::prefPath("Wrenhold"); });
    crash::startRun(folder, options, std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}

} // namespace app
