#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app::crash {

// What the diagnostic options of a command line asked for.
struct DiagnosticOptions {
    bool dialogAllowed = true;                       // false after "--no-crash-dialog"
    std::optional<std::filesystem::path> logFolder;  // "--log-folder", taken without the write test
    std::optional<std::string> crashTest;            // "--crash-test"
    std::optional<std::filesystem::path> sendReport; // "--send-report": the run does nothing but send it
};

// Takes the diagnostic options and their values out of argv in place, after the program's own path, keeping the
// other arguments in their order; argc becomes the new count and argv[argc] null. Reading stops at
// "--send-report" with a value, which leaves the arguments after it unread and in place.
DiagnosticOptions takeDiagnosticOptions(int& argc, char** argv);

} // namespace app::crash
