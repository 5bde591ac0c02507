/*
 * Filters argv in place: at reads, kept writes and never overtakes it, so taken options vanish and
 * the rest close up in order.
 */
#include "app/crash/diagnostic_options.h"

#include "app/start/modes.h"

#include <string_view>

namespace app::crash {

DiagnosticOptions takeDiagnosticOptions(int& argc, char** argv) {
    DiagnosticOptions options;
    int kept = argc > 0 ? 1 : 0;
    int at = kept;
    for (; at < argc; ++at) {
        const std::string_view argument = argv[at];
        // An option that needs a value but stands last isn't taken; it stays in argv like a
        // foreign argument.
        const bool hasValue = at + 1 < argc;
        if (argument == "--no-crash-dialog") {
            options.dialogAllowed = false;
        } else if (argument == "--send-report" && hasValue) {
            options.sendReport = utf8Path(argv[at + 1]);
            break;
        } else if (argument == "--log-folder" && hasValue) {
            options.logFolder = utf8Path(argv[++at]);
        } else if (argument == "--crash-test" && hasValue) {
            options.crashTest = argv[++at];
        } else {
            // From "game --crash-test abort x", x moves to index 1 and argc becomes 2.
            argv[kept++] = argv[at];
        }
    }
    // Arguments after a "--send-report" stay unread, but in place.
    for (; at < argc; ++at)
        argv[kept++] = argv[at];
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

} // namespace app::crash
