/*
 * Pins down the words that a crash turns into: names for exception codes, one line per stack
 * frame, the text of the report and the link for a new issue. Notes about a run go through
 * crashOf, which reads code, offset and module from them, and frames go through describe, whose
 * format returns in the report and the link. The last tests cover the names of report folders and
 * marker files. Whole texts are compared, so a change of wording in the program needs the same
 * change in the constants here.
 */
#include "diag/crash_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::diag {
namespace {

TEST(CrashText, exceptionNamesFollowTheTable) {
    // A code outside the table falls back to lower-case hexadecimal without leading zeros, so
    // 0xABCD reads 0xabcd and zero reads 0x0.
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0xC0000005, "access violation"},
        {0xC0000006, "in-page error (a file read failed)"},
        {0xC000001D, "illegal instruction"},
        {0xC000008C, "array bounds exceeded"},
        {0xC000008E, "float division by zero"},
        {0xC0000094, "integer division by zero"},
        {0xC0000095, "integer overflow"},
        {0xC0000096, "privileged instruction"},
        {0xC00000FD, "stack overflow"},
        {0xC0000374, "heap corruption"},
        {0xC0000409, "security check failed (stack buffer overrun or fail-fast)"},
        {0xE0000001, "std::terminate"},
        {0xE0000002, "abort"},
        {0xE0000003, "pure virtual call"},
        {0xE0000004, "invalid parameter to a C runtime function"},
        {0xE0000005, "closing took too long"},
        {0xE06D7363, "C++ exception not caught"},
        {0x80000003, "exception 0x80000003"},
        {0x0000ABCD, "exception 0xabcd"},
        {0, "exception 0x0"},
    };
    // The code in a failure message is printed in decimal: 3221225477 there is 0xC0000005.
    for (const auto& [code, name] : cases)
        EXPECT_EQ(exceptionName(code), name) << code;
}

TEST(CrashText, describeLeavesOutWhatIsEmpty) {
    // The offset is printed even when it is 0, and a missing module becomes a question mark.
    // Symbol and source each bring their own two leading spaces, so leaving one out leaves no gap.
    EXPECT_EQ(describe(Frame{}), "?+0x0");
    EXPECT_EQ(describe(Frame{"game.exe", 0x1A2B, "wrn::sim::tick()", "sim/tick.cpp:40"}),
              "game.exe+0x1a2b  wrn::sim::tick()  (sim/tick.cpp:40)");
    EXPECT_EQ(describe(Frame{"game.exe", 16, "main", ""}), "game.exe+0x10  main");
    EXPECT_EQ(describe(Frame{"", 16, "", "a.cpp:3"}), "?+0x10  (a.cpp:3)");
}

// One set of notes and what must be read from it. Zero in code or offset and an empty module stand
// for a note that was absent or could not be read.
struct CrashOfCase {
    const char* label;
    bool crashed;
    std::map<std::string, std::string> notes;
    std::string what;
    std::uint32_t code;
    std::uint64_t offset;
    std::string module;
};

TEST(CrashText, crashOfReadsTheNotes) {
    // Numbers are hexadecimal with or without 0x, may follow white space and end at the first
    // other character, so " \t0x1234abcZ" gives 0x1234ABC. An unreadable code also keeps the
    // offset from being read, but not the module; an empty code doesn't stop it. A code that is
    // too long keeps its low 32 bits, while an offset over 64 bits becomes 0.
    const CrashOfCase cases[] = {
        {"crashed, no notes", true, {}, "crash", 0, 0, ""},
        {"closed, no notes", false, {}, "closed unexpectedly", 0, 0, ""},
        {"offset no number, Windows module path",
         false,
         {{"ExceptionCode", "c0000409"},
          {"FaultingOffset", "none"},
          {"ModuleName", "C:\\Windows\\System32\\ntdll.dll"}},
         "security check failed (stack buffer overrun or fail-fast)",
         0xC0000409,
         0,
         "ntdll.dll"},
        {"prefix and white space",
         true,
         {{"ExceptionCode", "0xC0000005"}, {"FaultingOffset", " \t0x1234abcZ"}, {"ModuleName", "/usr/lib/libgame.so"}},
         "access violation",
         0xC0000005,
         0x1234ABC,
         "libgame.so"},
        {"code no number stops the offset",
         false,
         {{"ExceptionCode", "unknown"}, {"FaultingOffset", "10"}, {"ModuleName", "game.exe"}},
         "closed unexpectedly",
         0,
         0,
         "game.exe"},
        {"empty code is skipped",
         false,
         {{"ExceptionCode", ""}, {"FaultingOffset", "ff"}},
         "closed unexpectedly",
         0,
         0xFF,
         ""},
        {"code keeps its low 32 bits", false, {{"ExceptionCode", "1C0000005"}}, "access violation", 0xC0000005, 0, ""},
        {"offset over 64 bits", false, {{"FaultingOffset", "1ffffffffffffffff"}}, "closed unexpectedly", 0, 0, ""},
    };
    for (const CrashOfCase& c : cases) {
        // The crashed flag only decides the wording when no exception code could be read: "crash"
        // or "closed unexpectedly".
        Crash crash = crashOf(UnexpectedExit{"1.2.3", "2024-03-15 10:00:00", c.notes, c.crashed});
        EXPECT_EQ(crash.version, "1.2.3") << c.label;
        EXPECT_EQ(crash.started, "2024-03-15 10:00:00") << c.label;
        EXPECT_EQ(crash.what, c.what) << c.label;
        EXPECT_EQ(crash.code, c.code) << c.label;
        EXPECT_EQ(crash.where.offset, c.offset) << c.label;
        EXPECT_EQ(crash.where.module, c.module) << c.label;
        // The notes hold neither symbols nor a stack, so these parts must stay empty and not be
        // filled with guesses.
        EXPECT_TRUE(crash.where.symbol.empty() && crash.where.source.empty() && crash.stack.empty()) << c.label;
    }
}

// Shared by both kinds of report, which print each line indented by two spaces.
const std::vector<std::string> kLogLines = {"10:00:01.000 info: started", "10:00:02.500 error: lot: broken"};

TEST(CrashText, crashedRunText) {
    // The last member is true, which selects the wording for a run that saved its own dump. With
    // no notes given, the text has no part about what happened or where.
    UnexpectedExit exit{"1.2.3", "2024-03-15 10:00:00", {}, true};
    EXPECT_EQ(unexpectedExitText(exit, kLogLines),
              "Wrenhold had to close\n"
              "\n"
              "The run that started 2024-03-15 10:00:00 crashed. Its crash dump was saved, and this was\n"
              "found when Wrenhold started again.\n"
              "\n"
              "Version: 1.2.3\n"
              "\n"
              "Last lines of that run's log:\n"
              "  10:00:01.000 info: started\n"
              "  10:00:02.500 error: lot: broken\n"
              "\n"
              "What these files hold, for you to decide what to send:\n"
              "  crash.txt   this text. The log lines can name files and folders on your computer\n"
              "              (your home folder is written as %USERPROFILE%, so not your user name).\n"
              "  wrenhold.dmp  the crash dump: the program's threads, their stacks and some of its memory,\n"
              "              which can include such paths too (your user name in those paths is overwritten).\n"
              "Nothing is sent anywhere unless you choose to send it.\n");
}

// Beginning of the report on a run that ended without a crash being caught, shared by the two
// tests below. Only \n breaks a line in the text; the breaks between the literals mean nothing, so
// the line that ends in "(some" is one long line.
const std::string kClosedHead = "Wrenhold closed unexpectedly\n"
                                "\n"
                                "The run that started 2024-03-15 10:00:00 ended without a word: Windows ended it at "
                                "once (some\n"
                                "crashes can't be caught from inside), or it was closed from outside (Task Manager, "
                                "shutting\n"
                                "down), or the power went. This was found when Wrenhold started again.\n"
                                "\n"
                                "Version: 1.2.3\n";

// Starts with the empty line that parts it from the log, so it fits after the last log line as
// well as straight after the heading.
const std::string kClosedTail =
    "\n"
    "What these files hold, for you to decide what to send:\n"
    "  crash.txt   this text. The log lines can name files and folders on your computer\n"
    "              (your own user folder is written as %USERPROFILE%, so not your user name).\n"
    "  wrenhold.dmp  only when Windows made a crash dump for that run (if it is set to): the\n"
    "              program's threads and some of its memory, which can include such paths too.\n"
    "Nothing is sent anywhere by Wrenhold; attach them to a report only if you want to.\n";

TEST(CrashText, closedRunTextWithWindowsNotes) {
    UnexpectedExit exit{
        "1.2.3",
        "2024-03-15 10:00:00",
        {{"ModuleName", "C:\\Games\\wrenhold.exe"}, {"ExceptionCode", "c0000005"}, {"FaultingOffset", "2f40"}},
        false};
    EXPECT_EQ(unexpectedExitText(exit, kLogLines), kClosedHead +
                                                       "What (as Windows noted it): access violation\n"
                                                       "Where: wrenhold.exe+0x2f40\n"
                                                       "\n"
                                                       "Windows' note:\n"
                                                       "  ExceptionCode: c0000005\n"
                                                       "  FaultingOffset: 2f40\n"
                                                       "  ModuleName: C:\\Games\\wrenhold.exe\n"
                                                       "\n"
                                                       "Last lines of that run's log:\n"
                                                       "  10:00:01.000 info: started\n"
                                                       "  10:00:02.500 error: lot: broken\n" +
                                                       kClosedTail);
}

TEST(CrashText, closedRunTextWithoutNotesOrLogLines) {
    UnexpectedExit exit{"1.2.3", "2024-03-15 10:00:00", {}, false};
    // Without notes a single sentence takes the place of what, where and the list. The heading for
    // the log stays even when there are no lines to put under it.
    EXPECT_EQ(unexpectedExitText(exit, {}),
              kClosedHead + "Windows noted no crash for it (so it was most likely closed from outside).\n" +
                  "\nLast lines of that run's log:\n" + kClosedTail);
}

TEST(CrashText, linkEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(linkEncoded("azAZ09-._~"), "azAZ09-._~");
    // A space becomes %20 and not a plus sign, and the hexadecimal digits are upper case.
    EXPECT_EQ(linkEncoded("a b\n*`/?&=%"), "a%20b%0A%2A%60%2F%3F%26%3D%25");
    // Encoding goes byte by byte, so one character of two UTF-8 bytes gives two escapes.
    EXPECT_EQ(linkEncoded("\xc3\xa9"), "%C3%A9");
    // The length is given because a plain literal would end at its zero byte. The byte 0xFF must
    // come out as %FF even where char is signed and holds it as a negative number.
    EXPECT_EQ(linkEncoded(std::string_view("\0\xff", 2)), "%00%FF");
}

// Makes a std::string of the address, so the tests can add to it with + and don't repeat it.
std::string address() { return std::string(newIssueAddress()); }

// Closing part of the issue body, after the stack.
const std::string kLinkRequest = "\n**What I was doing:**\n\n\nPlease attach crash.txt and wrenhold.dmp from the crash "
                                 "folder that opened (or that the message named), after reading what they hold at "
                                 "the end of crash.txt.\n";

TEST(CrashText, issueLinkCarriesTitleAndBodyWithoutFolders) {
    Crash crash;
    crash.version = "1.2.3";
    crash.what = "access violation";
    crash.code = 0xC0000005;
    // Module and source carry full paths, with backslashes in one and slashes in the other. Both
    // must shrink to the file name, so that the link doesn't give away folders or a user name.
    crash.where =
        Frame{"C:\\Games\\Wrenhold\\wrenhold.exe", 0x2F40, "wrn::sim::tick()", "/home/dev/src/sim/tick.cpp:40"};
    crash.stack = {crash.where, Frame{"/usr/lib/libc.so.6", 0x10, "", ""}};

    const std::string title = "Crash: access violation at wrenhold.exe+0x2f40  wrn::sim::tick()  (tick.cpp:40) (1.2.3)";
    const std::string body = "**Version:** 1.2.3\n**What:** access violation (0xc0000005)\n\n**Stack:**\n```\n"
                             "wrenhold.exe+0x2f40  wrn::sim::tick()  (tick.cpp:40)\n"
                             "libc.so.6+0x10\n"
                             "```\n" +
                             kLinkRequest;
    // Title and body are encoded separately; the separators ?title= and &body= must stay plain or
    // the link would have no parameters.
    EXPECT_EQ(issueLink(crash), address() + "?title=" + linkEncoded(title) + "&body=" + linkEncoded(body));
}

// The offset equals the index and the symbol starts with it, so a frame can be recognised in a
// link. The symbol is then padded with x or cut to the length asked for: index 7 at length 4 gives
// f7_x, and index 10 gives f10_.
std::vector<Frame> framesNamed(std::size_t count, std::size_t symbolLength) {
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < count; ++i) {
        std::string symbol = "f" + std::to_string(i) + "_";
        symbol.resize(symbolLength, 'x');
        frames.push_back(Frame{"game.exe", i, symbol, ""});
    }
    return frames;
}

TEST(CrashText, issueLinkTakesAtMostEightFrames) {
    Crash crash{"1.0", "crash", 0, Frame{}, framesNamed(20, 4), ""};
    std::string link = issueLink(crash);
    EXPECT_LE(link.size(), 2000u);
    // Offset 0x7 belongs to the eighth frame, the last one allowed. The line break is part of the
    // search, so a longer symbol with the same beginning would not match.
    EXPECT_NE(link.find(linkEncoded("game.exe+0x7  f7_x\n")), std::string::npos);
    EXPECT_EQ(link.find(linkEncoded("game.exe+0x8  f8_x\n")), std::string::npos);
}

TEST(CrashText, issueLinkDropsFramesUntilItFits) {
    // One encoded frame line takes 323 characters: 20 for module, offset and spaces, 300 for the
    // symbol and 3 for the line break. Eight make 2584, so they can't all fit into 2000.
    Crash crash{"1.0", "crash", 0, Frame{}, framesNamed(8, 300), ""};
    std::string link = issueLink(crash);
    ASSERT_LE(link.size(), 2000u);
    std::size_t kept = 0;
    // Counts the frames from the top of the stack down to the first one that is absent, as frames
    // are dropped from the end.
    while (kept < 8 && link.find(linkEncoded(describe(crash.stack[kept]) + "\n")) != std::string::npos)
        ++kept;
    // Guards the index below: with all eight kept, stack[kept] would lie past the end.
    ASSERT_LT(kept, 8u);
    EXPECT_GT(kept, 0u);
    // One frame more would not have fitted.
    EXPECT_GT(link.size() + linkEncoded(describe(crash.stack[kept]) + "\n").size(), 2000u);
    EXPECT_NE(link.find("&body="), std::string::npos);
}

TEST(CrashText, issueLinkFallsBackToTheCutTitle) {
    // A version of 1500 characters stands in both title and body, so even a body without frames is
    // too long. What remains is the title alone, cut to 200 bytes before it is encoded: 23 bytes
    // of text and 177 of the version.
    Crash crash{std::string(1500, 'v'), "crash", 0, Frame{}, framesNamed(3, 4), ""};
    const std::string title = "Crash: crash at ?+0x0 (" + crash.version + ")";
    EXPECT_EQ(issueLink(crash), address() + "?title=" + linkEncoded(title.substr(0, 200)));
}

TEST(CrashText, issueLinkTitleCutKeepsWholeCharacters) {
    // "Crash: crash at ?+0x0 (" is 23 bytes, so the 200-byte cut falls inside a two-byte character.
    std::string version;
    for (int i = 0; i < 700; ++i)
        version += "\xc3\xa9";
    Crash crash{version, "crash", 0, Frame{}, {}, ""};
    const std::string title = "Crash: crash at ?+0x0 (" + version + ")";
    // 23 + 88 * 2 = 199; the next character would need bytes 200 and 201, so it is left out whole.
    EXPECT_EQ(issueLink(crash), address() + "?title=" + linkEncoded(title.substr(0, 199)));

    // Four-byte characters: cut before the one that crosses byte 200.
    std::string emoji;
    for (int i = 0; i < 400; ++i)
        emoji += "\xf0\x9f\x98\x80";
    crash.version = emoji;
    const std::string emojiTitle = "Crash: crash at ?+0x0 (" + emoji + ")";
    // 44 characters end at byte 199, and a 45th would reach 203.
    EXPECT_EQ(issueLink(crash), address() + "?title=" + linkEncoded(emojiTitle.substr(0, 23 + 44 * 4)));
}

TEST(CrashText, reportFolderNames) {
    // Only the number of digits is checked, not whether they form a date, so 99999999-999999
    // passes. The optional ending needs one to ten digits, and the whole name must match,
    // including the small c at its start.
    const std::pair<std::string, bool> cases[] = {
        {"crash-20240315-101500", true},
        {"crash-99999999-999999", true},
        {"crash-20240315-101500-unexpected-1", true},
        {"crash-20240315-101500-unexpected-1234567890", true},
        {"crash-20240315-101500-unexpected-12345678901", false},
        {"crash-20240315-101500-unexpected-", false},
        {"crash-20240315-101500-unexpected-12x", false},
        {"crash-20240315-101500x", false},
        {"crash-2024031-101500", false},
        {"Crash-20240315-101500", false},
    };
    for (const auto& [name, accepted] : cases)
        EXPECT_EQ(isReportFolderName(name), accepted) << name;
}

TEST(CrashText, markerNames) {
    // One to ten digits are allowed. Text before "running-" or after ".txt" is refused, so a
    // backup copy is not taken for a marker.
    const std::pair<std::string, bool> cases[] = {
        {"running-1.txt", true},   {"running-1234567890.txt", true}, {"running-12345678901.txt", false},
        {"running-.txt", false},   {"running-12.log", false},        {"running-12.txt.bak", false},
        {"running-1a.txt", false}, {"xrunning-1.txt", false},
    };
    for (const auto& [name, accepted] : cases)
        EXPECT_EQ(isMarkerName(name), accepted) << name;
}

} // namespace
} // namespace wrn::diag
