/*
 * Runs findUnexpectedExits over a folder of run markers and a fake dump database, then passes
 * reports to tell. A marker opens a window at its created time that lasts until the next marker's.
 * The oldest dump in an ended run's window becomes that run's report, further dumps there and
 * those older than every marker are reported alone, and a live run's dumps are left untouched. The
 * fixture writes markers and dumps with small made-up times, so each test can lay out its windows
 * by hand. Reports are checked as folders on disk, and the database's forgotten list shows which
 * dumps were taken over.
 */
#include "app/crash/unexpected_exit.h"

#include "app/crash/run_markers.h"
#include "diag/user_mask.h"
#include "support/captured_warnings.h"
#include "support/fake_crash_side.h"
#include "support/home_folder.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

namespace app::crash {
namespace {

std::string textOf(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = wrn::test::readFile(path);
    return {bytes.begin(), bytes.end()};
}

// The id of a process that has ended and been reaped.
pid_t endedPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    // An ended child that hasn't been waited for is a zombie and keeps its id, so a check such as
    // kill(pid, 0) would still find it.
    waitpid(child, &status, 0);
    return child;
}

// A set, because directory_iterator gives its entries in no fixed order.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Gives each test its own folder, home and dump database, and the user name "tester", so that
// masked text can be foretold. The destructor puts the real USER back.
class UnexpectedExits : public testing::Test {
protected:
    UnexpectedExits() : home(folder / "home" / "tester"), using_(database) { setenv("USER", "tester", 1); }
    ~UnexpectedExits() override {
        // No saved value means USER wasn't set at all, which differs from being set to an empty
        // text, so it is removed again.
        if (savedUser) {
            setenv("USER", savedUser->c_str(), 1);
        } else {
            unsetenv("USER");
        }
    }

    // Takes the text as it is, for markers that are malformed on purpose.
    void marker(const std::string& name, const std::string& text) const { wrn::test::writeFile(logs / name, text); }
    // Writes a well-formed marker. An empty started leaves out the whole line instead of writing
    // "started=", so the field is missing when it is read.
    void marker(pid_t pid, std::int64_t created, const std::string& started, const std::string& log = "") const {
        marker(fmt::format("running-{}.txt", pid),
               fmt::format("pid={}\ncreated={}\nversion=1.0+v\n{}log={}\n", pid, created,
                           started.empty() ? "" : "started=" + started + "\n", log));
    }
    // Both writes the dump's file and lists it in the database. The created time given here is
    // what is held against the markers' windows, not the file's own time.
    void dump(const std::string& id, std::int64_t created, const std::string& bytes = "MDMP dump") {
        const std::filesystem::path file = folder / "db" / (id + ".dmp");
        wrn::test::writeFile(file, bytes);
        database.dumps.push_back({id, file, created});
    }

    static std::optional<std::string> saved() {
        const char* user = std::getenv("USER");
        // Copied into a string, since a later setenv may invalidate the pointer that getenv
        // returned.
        return user ? std::optional<std::string>(user) : std::nullopt;
    }

    // The order of these members matters. The folder comes before the paths built from it,
    // savedUser reads USER before the constructor's body changes it, and the database exists
    // before using_ refers to it and outlives it.
    wrn::test::TempFolder folder;
    std::filesystem::path logs = folder / "logs";
    std::optional<std::string> savedUser = saved();
    wrn::test::HomeFolder home;
    wrn::test::FakeDumpDatabase database;
    UsingDumpDatabase using_;
};

TEST_F(UnexpectedExits, aLiveRunKeepsItsMarkerAndClaimsTheDumpsInItsWindow) {
    std::filesystem::create_directories(logs);
    const pid_t sleeping = fork();
    if (sleeping == 0) {
        // Keeps the child alive until the test kills it, so its marker belongs to a running
        // process during the search.
        pause();
        _exit(0);
    }
    marker(sleeping, 100, "2025-01-01 00:00:00");
    const pid_t ended = endedPid();
    marker(ended, 200, "2025-01-01 00:01:40");
    // The live run's window is 100 to 200 and holds a at 150 and c at 120. The ended run's starts
    // at 200 and holds b at 250, the only dump that may be reported.
    dump("a", 150);
    dump("b", 250);
    dump("c", 120);
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    // Killed and reaped before the first assertion, which could otherwise end the test and leave
    // the child behind.
    kill(sleeping, SIGKILL);
    int status = 0;
    waitpid(sleeping, &status, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].folder.filename().string(),
              fmt::format("crash-{}-unexpected-{}", localTimeName(localTime(250)), ended));
    EXPECT_TRUE(std::filesystem::exists(logs / fmt::format("running-{}.txt", sleeping))) << "a live run's marker stays";
    EXPECT_FALSE(std::filesystem::exists(logs / fmt::format("running-{}.txt", ended)));
    EXPECT_EQ(database.forgotten, std::vector<std::string>{"b"}) << "the live run's dumps aren't reported";
}

TEST_F(UnexpectedExits, anEndedRunWithoutADumpIsDeletedAndNotReported) {
    const pid_t ended = endedPid();
    marker(ended, 100, "2025-01-01 00:00:00");
    // The windows 100 to 300 and 300 onwards are both empty, so neither run is reported, yet both
    // markers have to go.
    marker(endedPid(), 300, "2025-01-01 00:05:00");
    dump("before", 50); // older than every marker: reported on its own
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    ASSERT_EQ(runs.size(), 1u);
    // Without a run there is no process id to name: the folder has the dump's time and a number,
    // and lacks the word "unexpected".
    EXPECT_EQ(runs[0].folder.filename().string(), fmt::format("crash-{}-0", localTimeName(localTime(50))));
    EXPECT_EQ(runs[0].exit.version, "unknown");
    // No marker tells when this run started, so the dump's time stands in for it.
    EXPECT_EQ(runs[0].exit.started, localTime(50));
    for (const std::string& name : namesIn(logs))
        EXPECT_FALSE(wrn::diag::isMarkerName(name)) << name;
}

TEST_F(UnexpectedExits, theOlderOfTwoDumpsInAWindowIsTheRunsTheNewerStandsAlone) {
    const pid_t ended = endedPid();
    marker(ended, 100, "2025-01-01 00:00:00");
    // Listed newest first, so the run gets the older dump only if the times are compared and not
    // the database's order.
    dump("newer", 1735787045);
    dump("older", 200);
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].folder, logs / fmt::format("crash-{}-unexpected-{}", localTimeName(localTime(200)), ended));
    EXPECT_EQ(runs[0].exit.version, "1.0+v");
    EXPECT_EQ(runs[0].exit.started, "2025-01-01 00:00:00");
    EXPECT_TRUE(runs[0].exit.crashed);
    const std::string stamp = localTimeName(localTime(1735787045));
    EXPECT_EQ(stamp.size(), 15u);
    EXPECT_EQ(runs[1].folder, logs / ("crash-" + stamp + "-1"));
    EXPECT_EQ(runs[1].exit.version, "unknown");
    EXPECT_TRUE(runs[1].exit.crashed);
    // The dumps are forgotten in the order of their times, again not in the order they were
    // listed.
    EXPECT_EQ(database.forgotten, (std::vector<std::string>{"older", "newer"}));
}

TEST_F(UnexpectedExits, runsComeOrderedByStartTimeWithAMarkerWithoutOneFirst) {
    const pid_t first = endedPid();
    const pid_t second = endedPid();
    const pid_t third = endedPid();
    // The created times rise while the started texts go March, none, February. Sorting by created
    // would keep that order; sorting by started gives none, February, March. Each dump lies
    // exactly on a marker's created time, which shows that a window includes its start and
    // excludes its end.
    marker(first, 100, "2025-03-01 00:00:00");
    marker(second, 200, "");
    marker(third, 300, "2025-02-01 00:00:00");
    dump("x", 100);
    dump("y", 200);
    dump("z", 300);
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].exit.started, "");
    EXPECT_EQ(runs[1].exit.started, "2025-02-01 00:00:00");
    EXPECT_EQ(runs[2].exit.started, "2025-03-01 00:00:00");
}

TEST_F(UnexpectedExits, unreadableMarkersAreEndedRunsFromTheStartOfTime) {
    // 5000 bytes is over the limit readFields accepts, so this marker has no fields, and "abc"
    // below is no number. Both count as process 0 created at time 0, so the dump at 5 falls after
    // them and is given to one of them only.
    marker("running-1.txt", std::string(5000, 'x'));
    marker("running-2.txt", "pid=abc\n");
    marker("running-3", "pid=1\n"); // not a marker's name
    dump("a", 5);
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].folder.filename().string(), fmt::format("crash-{}-unexpected-0", localTimeName(localTime(5))));
    // The two files with a marker's name are gone even though they couldn't be read; "running-3"
    // lacks the ending and is left alone.
    EXPECT_EQ(namesIn(logs), (std::set<std::string>{"running-3", runs[0].folder.filename().string()}));
}

// A marker with this process's own id is an earlier run's whose id came round again: this run has none yet.
TEST_F(UnexpectedExits, aMarkerWithThisProcesssIdIsAnEndedRun) {
    marker(getpid(), 100, "2025-01-01 00:00:00");
    dump("a", 100);
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(logs / fmt::format("running-{}.txt", getpid())));
}

TEST_F(UnexpectedExits, aReportHoldsTheMaskedTextTheLogsLastLinesAndTheMaskedDump) {
    const std::string logName = "wrenhold-20250101-000000.log";
    const std::filesystem::path homePath = folder / "home" / "tester";
    std::string log;
    // Each line holds the home path, and with it the user's name, so the report can only be free
    // of the name if the log's lines are masked too.
    for (int i = 0; i < 100; ++i)
        log += fmt::format("line {} in {}\n", i, (homePath / "f").string());
    wrn::test::writeFile(logs / logName, log);
    const pid_t ended = endedPid();
    marker(ended, 100, "2025-01-01 00:00:00", logName);
    dump("a", 100, "dump of /x/tester/y");

    std::vector<UnexpectedRun> runs;
    const std::string warnings = wrn::test::warned([&] { runs = findUnexpectedExits(logs); });
    ASSERT_EQ(runs.size(), 1u);
    std::vector<std::string> lines;
    for (int i = 36; i < 100; ++i)
        lines.push_back(fmt::format("line {} in {}", i, (homePath / "f").string()));
    const std::string expected =
        wrn::diag::withoutUser(wrn::diag::unexpectedExitText(runs[0].exit, lines), wrn::diag::thisUser());
    const std::string text = textOf(runs[0].folder / "crash.txt");
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.find("tester"), std::string::npos) << text;
    // In the text the whole home path is replaced, not just the name within it.
    EXPECT_NE(text.find("line 36 in %USERPROFILE%/f"), std::string::npos) << text;
    EXPECT_EQ(text.find("line 35 "), std::string::npos) << "only the last 64 lines";
    // In the dump the six letters of the name become six underscores. The length stays the same,
    // so nothing after the name moves to another offset.
    EXPECT_EQ(textOf(runs[0].folder / "wrenhold.dmp"), "dump of /x/______/y");
    EXPECT_EQ(database.forgotten, std::vector<std::string>{"a"});
    // The path in the warning is masked as well, as the folder lies below the test's own paths and
    // a warning may be passed on.
    EXPECT_NE(warnings.find("warning: the run started 2025-01-01 00:00:00 crashed; its report is in " +
                            wrn::diag::withoutUser(runs[0].folder.string(), wrn::diag::thisUser()) + "\n"),
              std::string::npos)
        << warnings;
}

TEST_F(UnexpectedExits, aLogNameThatIsNoLogsGivesNoLines) {
    wrn::test::writeFile(folder / "x", "secret line\n");
    const pid_t ended = endedPid();
    marker(ended, 100, "2025-01-01 00:00:00", "../../x");
    dump("a", 100);
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(textOf(runs[0].folder / "crash.txt"), wrn::diag::unexpectedExitText(runs[0].exit, {}));
}

TEST_F(UnexpectedExits, aLogWithoutLineEndsIsReadOnlyFromItsLastMebibyte) {
    const std::string logName = "wrenhold-20250101-000000.log";
    // Three mebibytes of a's are one line. The last mebibyte starts in the middle of it, and that
    // cut-off piece is dropped, so "last line" is the only line left for the report.
    wrn::test::writeFile(logs / logName, std::string(3 << 20, 'a') + "\nlast line\n");
    marker(endedPid(), 100, "2025-01-01 00:00:00", logName);
    dump("a", 100);
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(textOf(runs[0].folder / "crash.txt"), wrn::diag::unexpectedExitText(runs[0].exit, {"last line"}));
}

TEST_F(UnexpectedExits, aDumpThatCannotBeCopiedStaysInTheDatabase) {
    marker(endedPid(), 100, "2025-01-01 00:00:00");
    // Listed without going through dump(), so the database names a file that doesn't exist.
    database.dumps.push_back({"gone", folder / "db" / "gone.dmp", 100});
    const std::vector<UnexpectedRun> runs = findUnexpectedExits(logs);
    ASSERT_EQ(runs.size(), 1u);
    // A failed copy doesn't cost the run its report: the text is written, and the dump isn't
    // forgotten because no copy of it was made.
    EXPECT_TRUE(std::filesystem::exists(runs[0].folder / "crash.txt"));
    EXPECT_FALSE(std::filesystem::exists(runs[0].folder / "wrenhold.dmp"));
    EXPECT_TRUE(database.forgotten.empty());
}

TEST_F(UnexpectedExits, tellHandsTheDialogItsMessage) {
    wrn::test::FakeReportSide side;
    // Declared after side, so the replacement ends before the object it points to is gone.
    const UsingReportSide usingSide(side);
    UnexpectedRun run;
    run.folder = logs / "crash-20250101-000000-unexpected-7";
    run.exit.version = "1.0+v";
    run.exit.started = "2025-01-01 00:00:00";
    run.exit.crashed = true;
    tell(run);
    ASSERT_EQ(side.shown.size(), 1u);
    const Message& message = side.shown[0];
    EXPECT_EQ(message.title, "Wrenhold had to close last time");
    EXPECT_EQ(message.text, "Something went wrong inside Wrenhold.\nA report was saved on this computer.\n\nSending it "
                            "to us helps fix the problem.\nNothing is sent unless you choose to.");
    EXPECT_EQ(message.folder, run.folder);
    EXPECT_EQ(message.link, wrn::diag::issueLink(wrn::diag::crashOf(run.exit)));
    EXPECT_EQ(message.closeLabel, "Close and continue to the game");
}

// The crash reporter's own side shows the crash dialog, closed here with its close button.
TEST_F(UnexpectedExits, tellShowsTheCrashDialog) {
    wrn::test::ScriptedMessageBoxes boxes;
    boxes.answers = {102};
    const UsingMessageBoxes usingBoxes(boxes);
    UnexpectedRun run;
    run.folder = logs / "crash-20250101-000000";
    run.exit.crashed = true;
    tell(run);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Wrenhold had to close last time");
    // The dialog closes with the report's folder, so the player can find it without sending
    // anything.
    EXPECT_TRUE(boxes.shown[0].text.ends_with("The report was saved in:\n" + run.folder.string()));
    ASSERT_EQ(boxes.shown[0].buttons.size(), 3u);
    EXPECT_EQ(boxes.shown[0].buttons[2].label, "Close and continue to the game");
}

} // namespace
} // namespace app::crash
