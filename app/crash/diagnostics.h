#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// The start of every run, before anything else reads the command line: takes the diagnostic options out of the
// arguments, opens the run's log, turns earlier crashed runs into reports, marks this run, starts the crash catcher,
// offers the newest report, keeps the ten newest and runs a requested crash test. With "--send-report" it only
// sends that report and ends the process.
void startDiagnostics(int& argc, char**& argv);

} // namespace app

namespace app::crash {

struct DiagnosticOptions;

// What the crash catcher is started with.
struct Settings {
    std::filesystem::path logFolder; // empty when there is none
    std::string version;
    bool dialogAllowed = true;
    std::filesystem::path marker; // empty when none was written
};

// Starts the crash catcher over the log folder's database; logs when it can't.
void install(const Settings& settings);

// The log folder when none was given: "logs" beside the program when it can be written, else "logs" in the
// per-user folder, asked for only then (the platform makes it); empty when neither is known.
std::filesystem::path defaultLogFolder(const std::filesystem::path& programFolder,
                                       const std::function<std::filesystem::path()>& perUserFolder);

// The log's three header lines: the version, the system, and the command line quoted argument by argument.
std::string logHeader(std::string_view version, std::span<const char* const> arguments);

// Everything startDiagnostics does once the options are taken out and the log folder (empty for none) is chosen.
void startRun(const std::filesystem::path& folder, const DiagnosticOptions& options,
              std::span<const char* const> arguments);

// Deletes all but the ten report folders with the greatest names.
void pruneReports(const std::filesystem::path& folder);

} // namespace app::crash
