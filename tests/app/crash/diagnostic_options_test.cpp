/*
 * Checks how the diagnostic options are taken out of a program's argument array, and what
 * startDiagnostics does when one of them asks for a report to be sent. The table test calls
 * takeDiagnosticOptions directly on an array shaped like main's, then compares both the shortened
 * array and the returned options. The tests of sending go through runChild, because
 * startDiagnostics is expected to end the process there. Fakes are put in place inside the child
 * before the call, and the parent judges by the exit code, the output and the log folder.
 */
#include "app/crash/diagnostic_options.h"

#include "app/crash/diagnostics.h"
#include "app/crash/report_side.h"
#include "child_run.h"
#include "support/fake_crash_side.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace app::crash {
namespace {

// An argument array as main gets it, with the null entry after the last argument.
struct Arguments {
    // The pointers refer to the strings in texts, so texts has to be complete before the loop and
    // must not change afterwards. A copy of this struct would still point into the first one's
    // strings.
    explicit Arguments(std::vector<std::string> given) : texts(std::move(given)) {
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        argc = static_cast<int>(texts.size());
    }
    // Reads through pointers and argc rather than texts, because those two are what the taking
    // changes; texts keeps its full length.
    std::vector<std::string> left() const {
        std::vector<std::string> kept;
        for (int i = 0; i < argc; ++i)
            kept.emplace_back(pointers[static_cast<std::size_t>(i)]);
        return kept;
    }

    std::vector<std::string> texts;
    std::vector<char*> pointers;
    int argc = 0;
};

struct TakingCase {
    std::vector<std::string> given;
    std::vector<std::string> left;
    bool dialogAllowed;
    // In these three fields nullopt means the option wasn't taken. An empty string is a value that
    // was given, as the last row of the table shows.
    std::optional<std::string> logFolder;
    std::optional<std::string> crashTest;
    std::optional<std::string> sendReport;
};

TEST(DiagnosticOptions, takesTheOptionsOutAndKeepsTheRestInOrder) {
    // In the second row two pairs are taken out, so argc falls from 6 to 2, "x" moves from index 3
    // to index 1, and the later folder "B" wins over "A". An option that needs a value but comes
    // last stays in the array and sets nothing.
    const std::vector<TakingCase> cases = {
        {{"prog", "I", "--menu", "--no-crash-dialog", "--log-folder", "L", "--crash-test", "abort", "--user", "U"},
         {"prog", "I", "--menu", "--user", "U"},
         false,
         "L",
         "abort",
         std::nullopt},
        {{"prog", "--log-folder", "A", "x", "--log-folder", "B"}, {"prog", "x"}, true, "B", std::nullopt, std::nullopt},
        {{"prog", "--crash-test", "abort", "--crash-test", "thread"},
         {"prog"},
         true,
         std::nullopt,
         "thread",
         std::nullopt},
        {{"prog", "I", "--log-folder"}, {"prog", "I", "--log-folder"}, true, std::nullopt, std::nullopt, std::nullopt},
        {{"prog", "I", "--send-report"},
         {"prog", "I", "--send-report"},
         true,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {{"prog", "--crash-test"}, {"prog", "--crash-test"}, true, std::nullopt, std::nullopt, std::nullopt},
        // Sending ends the run, so what follows is never read.
        {{"prog", "--crash-test", "abort", "--send-report", "F", "--no-crash-dialog"},
         {"prog", "--send-report", "F", "--no-crash-dialog"},
         true,
         std::nullopt,
         "abort",
         "F"},
        // The program's own path is never an option, and only whole arguments count.
        {{"--no-crash-dialog", "--No-Crash-Dialog", "--log-folder=L"},
         {"--no-crash-dialog", "--No-Crash-Dialog", "--log-folder=L"},
         true,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {{"prog", "--crash-test", ""}, {"prog"}, true, std::nullopt, "", std::nullopt},
    };
    for (const TakingCase& row : cases) {
        Arguments arguments(row.given);
        const DiagnosticOptions options = takeDiagnosticOptions(arguments.argc, arguments.pointers.data());
        // The last given argument differs from row to row, so it tells which row failed.
        const std::string line = row.given.back();
        EXPECT_EQ(arguments.left(), row.left) << line;
        EXPECT_EQ(arguments.argc, static_cast<int>(row.left.size())) << line;
        // The null entry has to move down with the arguments: in the second row it is expected at
        // index 2.
        EXPECT_EQ(arguments.pointers[static_cast<std::size_t>(arguments.argc)], nullptr) << line;
        EXPECT_EQ(options.dialogAllowed, row.dialogAllowed) << line;
        // The row holds text and the option a path, so the value is converted by hand; an absent
        // value must stay nullopt and not become an empty path.
        EXPECT_EQ(options.logFolder, row.logFolder ? std::optional<std::filesystem::path>(*row.logFolder)
                                                   : std::optional<std::filesystem::path>())
            << line;
        EXPECT_EQ(options.crashTest, row.crashTest) << line;
        EXPECT_EQ(options.sendReport, row.sendReport ? std::optional<std::filesystem::path>(*row.sendReport)
                                                     : std::optional<std::filesystem::path>())
            << line;
    }
}

TEST(DiagnosticOptions, anEmptyArgumentListStaysEmpty) {
    // With argc 0 there isn't even a program path at index 0 to step over, just the null entry.
    char* none[] = {nullptr};
    int argc = 0;
    const DiagnosticOptions options = takeDiagnosticOptions(argc, none);
    EXPECT_EQ(argc, 0);
    EXPECT_EQ(none[0], nullptr);
    EXPECT_TRUE(options.dialogAllowed);
}

// Sending ends the process with the sender's code before a log, a marker or the crash test.
TEST(DiagnosticOptions, sendReportEndsTheRunWithTheSendersCodeBeforeAnythingElse) {
    const wrn::test::TempFolder logs;
    const ChildEnd end = runChild([&] {
        wrn::test::FakeReportSide side;
        side.sendCode = 7;
        // This has to be a named object: a temporary would be destroyed before startDiagnostics
        // runs.
        const UsingReportSide using_(side);
        Arguments arguments({"prog", "--log-folder", logs.path().string(), "--crash-test", "abort", "--send-report",
                             (logs / "crash-20250101-000000").string()});
        char** argv = arguments.pointers.data();
        startDiagnostics(arguments.argc, argv);
        _exit(99); // never reached
    });
    EXPECT_TRUE(end.exited) << end.output;
    EXPECT_EQ(end.code, 7) << end.output;
    EXPECT_TRUE(std::filesystem::is_empty(logs.path())) << "no log and no marker were made";
    // The crash test option and the report folder's name both contain this word, so its absence
    // shows that neither was written to the output.
    EXPECT_EQ(end.output.find("crash"), std::string::npos) << end.output;
}

// A folder without a dump can't be sent: the box says so, and closing it ends the process with 1.
TEST(DiagnosticOptions, sendReportOfAFolderWithoutADumpEndsWithOne) {
    const ChildEnd end = runChild([] {
        wrn::test::ScriptedMessageBoxes boxes;
        boxes.answers = {-1};
        const UsingMessageBoxes usingBoxes(boxes);
        Arguments arguments({"prog", "--send-report", "R"});
        char** argv = arguments.pointers.data();
        startDiagnostics(arguments.argc, argv);
        // A return from startDiagnostics gives 99, which can't be mistaken for the expected 1.
        _exit(99);
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 1);
    EXPECT_EQ(end.output, "");
}

} // namespace
} // namespace app::crash
