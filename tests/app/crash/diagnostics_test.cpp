/*
 * Checks what happens when a run's diagnostics start: the choice of the log folder, the log's
 * header and the run's marker, the reports made of earlier crashes, and the pruning of old
 * reports. The choice of folder and the pruning are plain calls on a temp folder. Tests that start
 * a run do so through runChild, which keeps the changed environment, the opened log and the exit
 * away from the test process. The parent then judges by the child's exit code, its output and the
 * files it left.
 */
#include "app/crash/diagnostics.h"

#include "app/crash/diagnostic_options.h"
#include "app/crash/run_markers.h"
#include "app/start/version.h"
#include "child_run.h"
#include "diag/log.h"
#include "platform/system_facts.h"
#include "support/fake_crash_side.h"
#include "support/program_output.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>

namespace app::crash {
namespace {

std::string textOf(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = wrn::test::readFile(path);
    return {bytes.begin(), bytes.end()};
}

// A set makes comparisons independent of the order in which the directory gives its entries.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Gives an empty path when there is no log. With several logs it would give the last one met, in
// no fixed order, so it suits a folder that has seen one run.
std::filesystem::path onlyLogIn(const std::filesystem::path& folder) {
    std::filesystem::path log;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (wrn::diag::isLogName(entry.path().filename().string())) log = entry.path();
    return log;
}

TEST(LogFolder, isLogsBesideTheProgramWhenItCanBeWritten) {
    const wrn::test::TempFolder folder;
    // defaultLogFolder gets a function and not a path, so the per-user folder is asked for only
    // when it is needed; this flag records whether that happened.
    bool askedForPerUser = false;
    const auto perUser = [&] {
        askedForPerUser = true;
        return folder / "user";
    };
    // Nothing has made the program folder before this call. The function has to create
    // "program/logs" itself, or is_empty below would throw.
    EXPECT_EQ(defaultLogFolder(folder / "program", perUser), folder / "program" / "logs");
    EXPECT_TRUE(std::filesystem::is_empty(folder / "program" / "logs")) << "no .write-test left";
    EXPECT_FALSE(askedForPerUser) << "the per-user folder isn't made when it isn't used";
}

TEST(LogFolder, fallsBackToThePerUserFolderAndThenToNone) {
    const wrn::test::TempFolder folder;
    // A plain file in the place of the folder blocks it for every user, whereas a folder without
    // write permission would not stop a test run as root.
    wrn::test::writeFile(folder / "program" / "logs", "a plain file");
    const auto perUser = [&] { return folder / "user"; };
    const auto none = [] { return std::filesystem::path(); };
    EXPECT_EQ(defaultLogFolder(folder / "program", perUser), folder / "user" / "logs");
    // An empty program path has to be skipped as a candidate. Joined with "logs" it would become a
    // relative path and put the logs in the current directory.
    EXPECT_EQ(defaultLogFolder({}, perUser), folder / "user" / "logs");
    // The same holds for an empty per-user path: the answer is an empty path, not "logs". The
    // caller reads it as having no log folder.
    EXPECT_EQ(defaultLogFolder(folder / "program", none), std::filesystem::path());
    EXPECT_EQ(defaultLogFolder({}, none), std::filesystem::path());
}

// A child's own arguments, kept alive for startDiagnostics.
struct ChildArguments {
    // The pointers refer to the strings in texts, so the strings must be complete before the loop
    // runs and stay unchanged while the arguments are in use.
    explicit ChildArguments(std::vector<std::string> given) : texts(std::move(given)) {
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }
    // argc and argv are locals of this call, so a test that uses it can't see which arguments are
    // left and has to look at the log or the output.
    void start() {
        int argc = static_cast<int>(texts.size());
        char** argv = pointers.data();
        startDiagnostics(argc, argv);
    }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

TEST(StartDiagnostics, opensTheLogWithItsHeaderAndTheUserMasked) {
    const wrn::test::TempFolder folder;
    // The home folder ends in the user's name, so the program's path below contains exactly what
    // the header must not show. The log folder lies outside the home folder and is expected in the
    // log as it is.
    const std::filesystem::path home = folder / "home" / "tester";
    const std::filesystem::path logs = folder / "new" / "logs";
    const ChildEnd end = runChild([&] {
        setenv("HOME", home.c_str(), 1);
        setenv("USER", "tester", 1);
        ChildArguments arguments(
            {(home / "bin" / "wrenhold").string(), "I", "--menu", "--log-folder", logs.string(), "--no-crash-dialog"});
        arguments.start();
        // The marker lives while the run does.
        _exit(std::filesystem::exists(logs / fmt::format("running-{}.txt", getpid())) ? 0 : 3);
    });
    EXPECT_TRUE(end.exited) << end.output;
    EXPECT_EQ(end.code, 0) << "the run's marker was missing";
    const std::filesystem::path log = onlyLogIn(logs);
    ASSERT_FALSE(log.empty()) << "the log folder is made by the log";
    EXPECT_FALSE(std::filesystem::exists(logs / ".write-test"));
    const std::vector<std::string> lines = wrn::test::linesOf(textOf(log));
    ASSERT_GE(lines.size(), 4u);
    // The facts are read a second time here in the parent, which gives the same values because
    // both processes run on one machine.
    const wrn::platform::SystemInfo system = wrn::platform::systemInfo();
    EXPECT_EQ(lines[0], std::string("Wrenhold ") + buildVersion());
    EXPECT_EQ(lines[1], fmt::format("system: {}, {} logical cores, {} MB of memory", system.platform, system.cores,
                                    system.memoryMb));
    // The home part of the path is replaced, so "<home>/bin/wrenhold" becomes
    // "%USERPROFILE%/bin/wrenhold". The log folder option, its value and --no-crash-dialog were
    // taken out before this line was written.
    EXPECT_EQ(lines[2], "command line: \"%USERPROFILE%/bin/wrenhold\" \"I\" \"--menu\"");
    EXPECT_TRUE(wrn::test::hasLogLine(textOf(log), "info",
                                      std::string("Wrenhold ") + buildVersion() + ", logging to " + log.string()))
        << textOf(log);
}

TEST(StartDiagnostics, withoutALogFolderThereIsNoMarkerNoCatcherAndNoDialog) {
    const wrn::test::TempFolder folder;
    const ChildEnd end = runChild([&] {
        wrn::test::FakeDumpDatabase database;
        // A dump is waiting, so the test can tell that it was left alone from there being nothing
        // to do. Its file is never made, which lets the last check expect an empty folder.
        database.dumps.push_back({"a", folder / "a.dmp", 1});
        const UsingDumpDatabase usingDatabase(database);
        wrn::test::FakeReportSide side;
        const UsingReportSide usingSide(side);
        // startRun is called directly with an empty folder, the answer defaultLogFolder gives when
        // no place can be used.
        startRun({}, DiagnosticOptions{}, std::vector<const char*>{"wrenhold"});
        _exit(side.shown.empty() && database.forgotten.empty() ? 0 : 3);
    });
    EXPECT_TRUE(end.exited) << end.output;
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(wrn::test::hasLogLine(end.output, "warning", "no log file: its folder can't be written")) << end.output;
    EXPECT_TRUE(wrn::test::hasLogLine(end.output, "info", std::string("Wrenhold ") + buildVersion() + ", logging to "))
        << end.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A run that crashed before: its report is made and the newest one offered, unless the dialog is off.
TEST(StartDiagnostics, offersTheNewestReportUnlessTheDialogIsOff) {
    // Each pass gets its own folder, since the reports made in the first would be counted again in
    // the second.
    for (const bool dialog : {true, false}) {
        const wrn::test::TempFolder folder;
        const std::filesystem::path logs = folder / "logs";
        // The marker's run started at 1735689600, and the two dumps below were made 100 and 200
        // seconds later, so both fall after that start.
        wrn::test::writeFile(logs / "running-0.txt", "created=1735689600\nstarted=" + localTime(1735689600) + "\n");
        wrn::test::writeFile(folder / "old.dmp", "old");
        wrn::test::writeFile(folder / "new.dmp", "new");
        const ChildEnd end = runChild([&] {
            wrn::test::FakeDumpDatabase database;
            // The newer dump is listed first on purpose: its report must be found by its time, not
            // by its place in the list.
            database.dumps = {{"new", folder / "new.dmp", 1735689800}, {"old", folder / "old.dmp", 1735689700}};
            const UsingDumpDatabase usingDatabase(database);
            wrn::test::FakeReportSide side;
            const UsingReportSide usingSide(side);
            DiagnosticOptions options;
            options.dialogAllowed = dialog;
            startRun(logs, options, std::vector<const char*>{"wrenhold"});
            // _exit doesn't return, so the lines below run only with the dialog on, and shown[0]
            // is read only once the size is known to be 1.
            if (!dialog) _exit(side.shown.empty() ? 0 : 3);
            if (side.shown.size() != 1) _exit(4);
            // The ending "-1" is what tells the newer dump's report from the older one's.
            _exit(side.shown[0].folder.filename().string().ends_with("-1") ? 0 : 5);
        });
        EXPECT_TRUE(end.exited) << end.output;
        EXPECT_EQ(end.code, 0) << "dialog " << dialog << ": 3 shown while off, 4 not shown once, 5 not the newest";
        int reports = 0;
        for (const std::string& name : namesIn(logs))
            reports += name.starts_with("crash-") ? 1 : 0;
        EXPECT_EQ(reports, 2) << "the reports are made either way";
    }
}

TEST(StartDiagnostics, namesACrashTestOfNoKind) {
    // A kind has to match exactly: a capital letter or a trailing space makes it unknown. An empty
    // value still counts as given and gets its own message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Abort", "unknown crash test: Abort"},
        {"abort ", "unknown crash test: abort "},
        {"x", "unknown crash test: x"},
        {"", "unknown crash test: "},
    };
    for (const auto& [kind, line] : cases) {
        const wrn::test::TempFolder folder;
        const ChildEnd end = runChild([&] {
            ChildArguments arguments({"wrenhold", "--log-folder", folder.path().string(), "--crash-test", kind});
            // No _exit follows, so startDiagnostics is expected to return and the child to end
            // with 0: an unknown kind is logged but doesn't stop the run.
            arguments.start();
        });
        EXPECT_TRUE(end.exited) << kind;
        EXPECT_EQ(end.code, 0) << kind;
        EXPECT_TRUE(wrn::test::hasLogLine(end.output, "error", line)) << kind << ": " << end.output;
    }
}

TEST(PruneReports, keepsTheTenGreatestNamesOfReportFoldersOnly) {
    const wrn::test::TempFolder folder;
    const std::filesystem::path logs = folder / "logs";
    std::vector<std::string> reports;
    // Makes the days 01 to 11 of January, with the longer ending for odd i: i = 0 gives
    // "crash-20250101-000000" and i = 1 gives "crash-20250102-000000-unexpected-5". Both forms
    // must count as reports.
    for (int i = 0; i < 11; ++i)
        reports.push_back(fmt::format("crash-202501{:02}-000000{}", i + 1, i % 2 ? "-unexpected-5" : ""));
    // The inner folder keeps the reports from being empty, so a removal that isn't recursive would
    // fail.
    for (const std::string& name : reports)
        std::filesystem::create_directories(logs / name / "inner");
    // A link counts by its target; only the link goes.
    std::filesystem::create_directories(folder / "target" / "kept");
    std::filesystem::create_directory_symlink(folder / "target", logs / "crash-20241231-000000");
    wrn::test::writeFile(logs / "crash-20240101-000000", "a plain file named like a report");
    // The ending "-0" keeps this folder from counting as a report. It stays although its name
    // sorts below those of the reports that are removed.
    std::filesystem::create_directories(logs / "crash-20240101-000000-0");
    std::filesystem::create_directories(logs / "other");
    wrn::test::writeFile(logs / "running-1.txt", "pid=1\n");

    pruneReports(logs);
    // Twelve entries count: the eleven reports and the link. The ten greatest names are the days
    // 02 to 11, so the link and reports[0] go, and begin() + 1 leaves that first report out of the
    // expected names.
    std::set<std::string> expected(reports.begin() + 1, reports.end());
    expected.insert({"crash-20240101-000000", "crash-20240101-000000-0", "other", "running-1.txt"});
    EXPECT_EQ(namesIn(logs), expected);
    EXPECT_TRUE(std::filesystem::exists(folder / "target" / "kept")) << "the link's target stays";
    pruneReports(logs);
    EXPECT_EQ(namesIn(logs), expected) << "ten are kept";
}

} // namespace
} // namespace app::crash
