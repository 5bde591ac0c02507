/*
 * Checks the marker file a run leaves in its log folder: how it is written, when it goes away and
 * how its fields are read back. A marker carries the id of its process and its fate hangs on how
 * that process ends, so markRunning is called inside runChild's child. The child answers with an
 * exit code, and the parent then looks at the folder it left. Field reading and time names need no
 * child and run in the test process.
 */
#include "app/crash/run_markers.h"

#include "child_run.h"
#include "support/temp_folder.h"
#include "support/text_pattern.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <string>

namespace app::crash {
namespace {

std::string textOf(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = wrn::test::readFile(path);
    return {bytes.begin(), bytes.end()};
}

TEST(RunMarker, holdsItsFiveLinesWithOneTimeForBoth) {
    const wrn::test::TempFolder folder;
    const ChildEnd end = runChild([&] {
        const std::filesystem::path marker =
            markRunning(folder.path(), "1.2+abc", folder / "wrenhold-20250102-030405.log");
        const std::string expected = fmt::format("running-{}.txt", getpid());
        // The verdict has to leave the child as an exit code, so each kind of mismatch gets its
        // own number.
        if (marker != folder / expected) _exit(3);
        const std::string text = textOf(marker);
        const std::map<std::string, std::string> fields = readFields(marker);
        // The time can't be known beforehand, so it is taken from the marker itself. The started
        // line must then be the local form of that same number; two separate clock readings could
        // differ by a second.
        const std::time_t created = std::stoll(fields.at("created"));
        const std::string wanted =
            fmt::format("pid={}\ncreated={}\nversion=1.2+abc\nstarted={}\nlog={}\n", getpid(),
                        static_cast<long long>(created), localTime(created), "wrenhold-20250102-030405.log");
        _exit(text == wanted ? 0 : 4);
    });
    EXPECT_TRUE(end.exited) << end.output;
    EXPECT_EQ(end.code, 0) << "3: a wrong path, 4: a wrong text";
}

TEST(RunMarker, goesAtANormalExitAndStaysAfterAnAbort) {
    const wrn::test::TempFolder folder;
    const ChildEnd normal = runChild([&] {
        markRunning(folder.path(), "v", {});
        std::exit(0);
    });
    EXPECT_TRUE(normal.exited);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "exit removes the marker";

    const ChildEnd aborted = runChild([&] {
        markRunning(folder.path(), "v", {});
        std::abort();
    });
    EXPECT_EQ(aborted.signal, SIGABRT);
    // The first child left the folder empty, so whatever is counted here comes from the aborted
    // one.
    int markers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++markers;
        EXPECT_EQ(readFields(entry.path()).at("log"), "") << "no log file, no name";
    }
    EXPECT_EQ(markers, 1) << "an abort leaves the marker";
}

TEST(RunMarker, anUnwritableFolderGivesAnEmptyPath) {
    const wrn::test::TempFolder folder;
    wrn::test::writeFile(folder / "plain", "a file, not a folder");
    const ChildEnd end = runChild([&] { std::exit(markRunning(folder / "plain", "v", {}).empty() ? 0 : 3); });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(textOf(folder / "plain"), "a file, not a folder");
}

struct FieldsCase {
    std::string name;
    std::string text;
    std::map<std::string, std::string> fields;
};

TEST(RunMarker, readsFieldsOfSmallFilesOnly) {
    // The six bytes taken off are the length of "pid=1\n", which makes the files exactly 5000 and
    // 4096 bytes long. Above the limit nothing is read, not even the good first line; at the limit
    // the x's are a line without = and only pid remains.
    const std::vector<FieldsCase> cases = {
        {"five lines",
         "pid=12\ncreated=-3\nversion=v\nstarted=2025-01-02 03:04:05\nlog=\n",
         {{"pid", "12"}, {"created", "-3"}, {"version", "v"}, {"started", "2025-01-02 03:04:05"}, {"log", ""}}},
        {"a later key wins", "a=1\na=2", {{"a", "2"}}},
        {"lines without = and empty lines skipped", "\nnothing\n\nk=v=w\n=x\n", {{"k", "v=w"}, {"", "x"}}},
        {"over 4096 bytes", "pid=1\n" + std::string(5000 - 6, 'x'), {}},
        {"exactly 4096 bytes", "pid=1\n" + std::string(4096 - 6, 'x'), {{"pid", "1"}}},
        {"no bytes", "", {}},
    };
    const wrn::test::TempFolder folder;
    for (const FieldsCase& row : cases) {
        wrn::test::writeFile(folder / "marker.txt", row.text);
        EXPECT_EQ(readFields(folder / "marker.txt"), row.fields) << row.name;
    }
    EXPECT_TRUE(readFields(folder / "missing.txt").empty());
}

TEST(RunMarker, localTimeNameKeepsDigitsAndTurnsSpacesToDashes) {
    // Digits stay, a space becomes a dash and other characters are dropped. "no digits" therefore
    // leaves its one space as "-", while "x/y" leaves nothing and gets the same name as an empty
    // time.
    EXPECT_EQ(localTimeName("2025-01-02 03:04:05"), "20250102-030405");
    EXPECT_EQ(localTimeName(""), "unknown");
    EXPECT_EQ(localTimeName("no digits"), "-");
    EXPECT_EQ(localTimeName("x/y"), "unknown");
    EXPECT_TRUE(wrn::test::TextPattern(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)").matches(localTime(0))) << localTime(0);
    // Eight digits, a dash and six digits make 15 in whatever time zone the test runs.
    EXPECT_EQ(localTimeName(localTime(1735787045)).size(), 15u);
}

} // namespace
} // namespace app::crash
