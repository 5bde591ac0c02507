#include "app/crash/diagnostic_options.h"

#include "command_line.h"
#include "fuzz_target.h"

#include <string_view>

// The input as a whole command line, one argument per zero-separated piece; the options go and the rest stays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wrn::fuzz::CommandLine line(data, size);
    std::vector<char*> argv;
    for (const char* argument : line.arguments())
        argv.push_back(const_cast<char*>(argument));
    const std::vector<char*> given = argv;
    argv.push_back(nullptr);
    int argc = static_cast<int>(given.size());
    const app::crash::DiagnosticOptions options = app::crash::takeDiagnosticOptions(argc, argv.data());
    wrn::fuzz::require(argc >= 1 && argc <= static_cast<int>(given.size()), "the count grew or lost the program");
    wrn::fuzz::require(argv[static_cast<std::size_t>(argc)] == nullptr, "no null after the arguments");
    wrn::fuzz::require(argv[0] == given[0], "the program's path moved");
    // What stays keeps its order: each kept argument is found after the one before it.
    std::size_t from = 1;
    for (int i = 1; i < argc; ++i) {
        while (from < given.size() && given[from] != argv[static_cast<std::size_t>(i)])
            ++from;
        wrn::fuzz::require(from < given.size(), "an argument left its order");
        ++from;
    }
    if (!options.sendReport) {
        for (int i = 1; i < argc; ++i) {
            const std::string_view kept = argv[static_cast<std::size_t>(i)];
            wrn::fuzz::require(kept != "--no-crash-dialog", "a switch stayed");
            wrn::fuzz::require(i + 1 == argc ||
                                   (kept != "--log-folder" && kept != "--crash-test" && kept != "--send-report"),
                               "an option with a value stayed");
        }
    }
    return 0;
}
