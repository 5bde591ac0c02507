/*
 * Checks the process-wide log by opening it in a temporary folder, writing to it and comparing the
 * file's text and the captured stdout and stderr with what is expected. Lines start with a time of
 * day that can't be foreseen, so withoutTime checks its shape and cuts it off before the rest is
 * compared exactly. The fixture clears the hidden user around each test but not the log's file, so
 * a test that reads file() calls open first. The later tests cover warnings given once per site
 * and the rules for log names.
 */
#include "diag/log.h"

#include "support/temp_folder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace wrn::diag {
namespace {

constexpr std::uint64_t kRoomy = 1 << 20;
constexpr std::string_view kFullLine = "(the log is full; later lines are only kept for crash reports)";

std::string readText(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes = test::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// A final newline adds no empty line, so a test that cares about the last newline compares the
// whole text instead.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::set<std::string> fileNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

std::string logNameAt(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char name[64];
    std::strftime(name, sizeof name, "wrenhold-%Y%m%d-%H%M%S.log", &parts);
    return name;
}

// Whether the text starts with a time of day "HH:MM:SS.mmm " as lines show it.
bool startsWithTime(std::string_view text) {
    // A 0 stands for any digit and the other characters for themselves. Ranges aren't checked, so
    // "99:99:99.999 " passes as well.
    constexpr std::string_view kShape = "00:00:00.000 ";
    if (text.size() < kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
    }
    return true;
}

// The line without its time of day, after checking that the time is there.
std::string withoutTime(const std::string& line) {
    EXPECT_TRUE(startsWithTime(line)) << line;
    // 13 is the length of "HH:MM:SS.mmm ". A shorter line comes back whole, because substr throws
    // when the start lies past the end.
    return line.size() < 13 ? line : line.substr(13);
}

struct Console {
    std::string out;
    std::string err;
};

// Runs the action with both streams redirected and gives back what reached each. GoogleTest allows
// one capture per stream at a time, so the action must not call consoleOf or start a capture
// itself.
Console consoleOf(auto&& action) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    action();
    Console console;
    console.err = testing::internal::GetCapturedStderr();
    console.out = testing::internal::GetCapturedStdout();
    return console;
}

class Log : public testing::Test {
protected:
    // An empty user has no home and no names to mask. Clearing before as well as after keeps a
    // test independent of what ran earlier in the process.
    void SetUp() override { hideUser(User{}); }
    void TearDown() override { hideUser(User{}); }
    test::TempFolder folder;
};

TEST_F(Log, opensOneFileNamedByTheStartTimeWithTheHeaderFirst) {
    // The log's own clock, read around the open: the name is one of the seconds between, however long it took.
    const auto now = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
    const std::time_t before = now();
    ASSERT_TRUE(open(folder.path(), "Wrenhold 0.1\nsecond header line", kRoomy));
    const std::time_t after = now();

    const std::filesystem::path path = file();
    EXPECT_EQ(path.parent_path(), folder.path());
    const std::string name = path.filename();
    std::set<std::string> names;
    for (std::time_t second = before; second <= after; ++second)
        names.insert(logNameAt(second));
    EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_TRUE(isLogName(name));
    // The header carries no time, and its inner newline stays; open adds the one at the end.
    EXPECT_EQ(readText(path), "Wrenhold 0.1\nsecond header line\n");
}

TEST_F(Log, keepsTheTenNewestLogsAndLeavesOtherFiles) {
    std::set<std::string> expected;
    for (int day = 1; day <= 12; ++day) {
        std::string name = fmt::format("wrenhold-200001{:02}-000000.log", day);
        test::writeFile(folder / name, "old");
        // Twelve old logs and the new one make thirteen. Ten stay, the new one among them, so days
        // 4 to 12 survive and days 1 to 3 go.
        if (day > 3) expected.insert(name);
    }
    // The first two nearly are log names: one has text after the extension, the other a date of
    // seven digits. Both sort before the logs from 2000, so they would go early if they counted.
    const std::vector<std::string> others = {"wrenhold-19990101-000000.log.old", "wrenhold-1999010-000000.log",
                                             "notes.txt"};
    for (const std::string& name : others) {
        test::writeFile(folder / name, "other");
        expected.insert(name);
    }

    ASSERT_TRUE(open(folder.path(), "header", kRoomy));
    expected.insert(file().filename());
    EXPECT_EQ(fileNames(folder.path()), expected);
}

TEST_F(Log, secondOpenInTheSameSecondContinuesTheFile) {
    // Retried until both opens fall within one second, each attempt in a folder of its own so that a file left
    // by an attempt that crossed a second can't be continued by the next.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::filesystem::path attemptFolder = folder.path() / std::to_string(attempt);
        std::time_t start = std::time(nullptr);
        ASSERT_TRUE(open(attemptFolder, "first", kRoomy));
        ASSERT_TRUE(open(attemptFolder, "second", kRoomy));
        // start was read before the first open, so an equal second here means that both opens lay
        // within it and chose the same name.
        if (std::time(nullptr) != start) continue;
        EXPECT_EQ(readText(file()), "first\nsecond\n");
        return;
    }
    FAIL() << "the clock moved on every attempt";
}

TEST_F(Log, linesShowTimeLevelAndTextMaskedOfTheUser) {
    hideUser(User{"/home/tester", {"tester"}});
    ASSERT_TRUE(open(folder.path(), "wrenhold --data /home/tester/game", kRoomy));
    Console console = consoleOf([] { write(Level::info, "reading /home/tester/game and /srv/tester/x"); });

    // The home folder is replaced as a whole before the name is looked for; the other order would
    // give /home/%USERNAME%/game. Under /srv just the name matches.
    const std::string masked = "info: reading %USERPROFILE%/game and /srv/%USERNAME%/x";
    ASSERT_EQ(linesOf(console.out).size(), 1u);
    EXPECT_EQ(withoutTime(linesOf(console.out)[0]), masked);
    EXPECT_EQ(console.err, "");

    std::vector<std::string> lines = linesOf(readText(file()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "wrenhold --data %USERPROFILE%/game");
    EXPECT_EQ(withoutTime(lines[1]), masked);
}

TEST_F(Log, levelsPickTheirNameAndStream) {
    struct LevelCase {
        Level level;
        std::string name;
        bool onErrorStream;
    };
    // Warnings and errors go to stderr, the rest to stdout. A value without a name still gives a
    // line, shown as "?".
    const LevelCase cases[] = {
        {Level::info, "info", false}, {Level::warning, "warning", true},   {Level::error, "error", true},
        {Level::step, "step", false}, {static_cast<Level>(7), "?", false},
    };
    for (const LevelCase& c : cases) {
        Console console = consoleOf([&] { write(c.level, "text"); });
        const std::string& shown = c.onErrorStream ? console.err : console.out;
        const std::string& silent = c.onErrorStream ? console.out : console.err;
        EXPECT_EQ(withoutTime(shown), c.name + ": text\n") << c.name;
        EXPECT_EQ(silent, "") << c.name;
    }
    Console console = consoleOf([] { error("bad"); });
    EXPECT_EQ(withoutTime(console.err), "error: bad\n");
}

TEST_F(Log, fullFileEndsWithTheFullLineAndConsoleGoesOn) {
    const std::string text = "just fits";
    const std::uint64_t lineLength = 13 + std::string_view("info: ").size() + text.size();
    ASSERT_TRUE(open(folder.path(), "H", 2 + lineLength + 1));

    Console console = consoleOf([&] {
        write(Level::info, text);
        // Nothing fits any more, so the file gets the full line in place of this one. That line
        // itself goes past the limit.
        write(Level::info, "meets the limit");
        write(Level::info, "x");
    });
    std::vector<std::string> shown = linesOf(console.out);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(withoutTime(shown[2]), "info: x");

    std::vector<std::string> lines = linesOf(readText(file()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "H");
    EXPECT_EQ(withoutTime(lines[1]), "info: " + text);
    EXPECT_EQ(lines[2], kFullLine);
    EXPECT_FALSE(file().empty());
}

TEST_F(Log, linesWithoutAFileReachOnlyTheConsole) {
    // A folder under a plain file can't be made, so the open fails and the log has no file.
    test::writeFile(folder / "plain", "x");
    EXPECT_FALSE(open(folder / "plain" / "logs", "header", kRoomy));
    // A failed open leaves the log without a file, even if an earlier test had one open.
    EXPECT_TRUE(file().empty());

    Console console = consoleOf([] { write(Level::info, "console only"); });
    EXPECT_EQ(withoutTime(console.out), "info: console only\n");
    EXPECT_EQ(fileNames(folder.path()), std::set<std::string>{"plain"});
}

TEST_F(Log, linesOfManyThreadsNeverInterleave) {
    ASSERT_TRUE(open(folder.path(), "header", kRoomy));
    constexpr int kThreads = 4;
    constexpr int kLines = 100;
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                write(Level::info, fmt::format("thread {} line {}", t, i));
        });
    for (std::thread& thread : threads)
        thread.join();
    testing::internal::GetCapturedStdout();

    std::vector<std::string> lines = linesOf(readText(file()));
    // The header and 4 * 100 lines. With this count, finding all 400 different texts below proves
    // that none is lost, doubled or mixed with another.
    ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
    std::set<std::string> texts;
    // Starts at 1 because the header has no time for withoutTime to find.
    for (std::size_t i = 1; i < lines.size(); ++i)
        texts.insert(withoutTime(lines[i]));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            EXPECT_TRUE(texts.count(fmt::format("info: thread {} line {}", t, i)));
}

TEST_F(Log, warnOnceLogsEachSiteOnceWithTheFileBaseName) {
    // Static, so that the lambda can use them without a capture and no later text takes over their
    // addresses, by which sites are told apart.
    static const char unixPath[] = "/src/game/lot_loader.cpp";
    static const char windowsPath[] = "C:\\src\\game\\skins.cpp";
    static const char plainName[] = "plain.cpp";
    Console console = consoleOf([] {
        warnOnce("lot: a record is left out", unixPath, 40);
        warnOnce("lot: a record is left out", unixPath, 40);
        warnOnce("lot: a record is left out", unixPath, 41);
        warnOnce("skins: left out", windowsPath, 12);
        warnOnce("plain", plainName, 3);
        warnOnce("no file", nullptr, 5);
        warnOnce("no file", nullptr, 5);
    });
    std::vector<std::string> lines = linesOf(console.err);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(withoutTime(lines[0]), "warning: lot: a record is left out (lot_loader.cpp:40)");
    EXPECT_EQ(withoutTime(lines[1]), "warning: lot: a record is left out (lot_loader.cpp:41)");
    EXPECT_EQ(withoutTime(lines[2]), "warning: skins: left out (skins.cpp:12)");
    EXPECT_EQ(withoutTime(lines[3]), "warning: plain (plain.cpp:3)");
    // A null file gives an empty name and still counts as a site, so its second call is silent.
    EXPECT_EQ(withoutTime(lines[4]), "warning: no file (:5)");
}

TEST_F(Log, warnOnceMacrosMakeTheirTextOnlyTheFirstTime) {
    int made = 0;
    const auto text = [&made] {
        ++made;
        return std::string("made warning");
    };
    // The macros run six times at two sites, yet text() is called twice: the argument is evaluated
    // only when its warning will be logged.
    Console console = consoleOf([&] {
        for (int i = 0; i < 3; ++i) {
            WRN_WARN_ONCE(text());
            WRN_WARN_ONCE_AT("key", text());
        }
    });
    EXPECT_EQ(made, 2);
    EXPECT_EQ(linesOf(console.err).size(), 2u);
}

TEST_F(Log, warnOnceMacroNamesItsOwnSite) {
    Console console = consoleOf([] {
        for (int i = 0; i < 3; ++i)
            WRN_WARN_ONCE("loop warning");
    });
    std::vector<std::string> lines = linesOf(console.err);
    ASSERT_EQ(lines.size(), 1u);
    // The line number after the colon is left out, so that edits further up don't break the test.
    EXPECT_TRUE(withoutTime(lines[0]).starts_with("warning: loop warning (log_test.cpp:")) << lines[0];
}

TEST(WarnOnceSites, sitesAreComparedByAddressAndLineUpToTheLimit) {
    WarnOnceSites sites;
    // Two arrays, because equal string literals may share one address.
    const char first[] = "same.cpp";
    const char second[] = "same.cpp";
    EXPECT_TRUE(sites.firstTime(first, 1));
    EXPECT_FALSE(sites.firstTime(first, 1));
    EXPECT_TRUE(sites.firstTime(second, 1));     // equal text, another address: another site
    EXPECT_TRUE(sites.firstTime(first, 1, "a")); // one line, keys of its own: sites of their own
    EXPECT_TRUE(sites.firstTime(first, 1, "b"));
    EXPECT_FALSE(sites.firstTime(first, 1, "a"));
    for (std::uint32_t line = 2; line < WarnOnceSites::kMaxSites - 2; ++line)
        EXPECT_TRUE(sites.firstTime(first, line));
    // The table is full now: a new site never counts, however often it comes.
    EXPECT_FALSE(sites.firstTime(first, 1000));
    EXPECT_FALSE(sites.firstTime(first, 1000));
    EXPECT_FALSE(sites.firstTime(first, 1));
}

TEST(LogNames, onlyNamesThatOpenMakesAreLogNames) {
    struct NameCase {
        std::string name;
        bool isLog;
    };
    const NameCase cases[] = {
        {"wrenhold-20240315-235959.log", true},
        {"wrenhold-99991399-999999.log", true}, // the digits are not checked as a date
        {"wrenhold-2024031-235959.log", false},
        {"wrenhold-20240315-235959.log.1", false},
        {"wrenhold-20240315_235959.log", false},
        {"wrenhold-20240315-23595x.log", false},
        {"Wrenhold-20240315-235959.log", false},
        {"wrenhold-20240315-235959.txt", false},
        {"wrenhold-", false},
        {"", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(isLogName(c.name), c.isLog) << c.name;
}

// The prefix has 6 characters, the date 8, the dash 1 and the time 6, which makes 21. Text may
// follow the stamp, unlike in isLogName; 0 means that no whole stamp follows the prefix.
TEST(LogNames, stampedGivesTheEndOfTheStamp) {
    EXPECT_EQ(stamped("crash-20240101-120000", "crash-"), 21u);
    EXPECT_EQ(stamped("crash-20240101-120000-unexpected-5", "crash-"), 21u);
    EXPECT_EQ(stamped("crash-20240101-12000", "crash-"), 0u);
    EXPECT_EQ(stamped("wrenhold-20240101-120000", "crash-"), 0u);
}

TEST(LogPaths, utf8KeepsTheNativeText) {
    EXPECT_EQ(utf8(std::filesystem::path("/home/J\xc3\xb6rg/a b.package")), "/home/J\xc3\xb6rg/a b.package");
}

} // namespace
} // namespace wrn::diag
