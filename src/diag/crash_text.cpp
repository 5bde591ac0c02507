/*
 * Puts crashes and unexpected ends of a run into words: a report text, a prefilled issue link, and
 * names for exception codes. For a run that ended without its own crash dump, unexpectedExitText
 * has crashOf build a Crash from Windows' notes. describe words a stack frame for both report and
 * link, but the link gets frames stripped of folders first. issueLink gives up stack frames until
 * the encoded link fits its limit. The last two functions recognise the names of report folders
 * and run markers.
 */
#include "diag/crash_text.h"

#include "diag/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#ifndef WRN_NEW_ISSUE_ADDRESS
#error "the build names the issue tracker's new-issue page in WRN_NEW_ISSUE_ADDRESS"
#endif

namespace wrn::diag {
namespace {

// Counted on the finished link, after encoding, where one byte can take three characters.
constexpr std::size_t kLinkLimit = 2000;
constexpr std::size_t kMostLinkFrames = 8;
// Used for the link without a body. Encoding at most triples it, so the title adds no more than
// 600 characters.
constexpr std::size_t kShortTitleBytes = 200;

// Tells users what they would be sending, so it has to change together with the contents of the
// files it names.
constexpr std::string_view kCrashedFiles =
    "\nWhat these files hold, for you to decide what to send:\n"
    "  crash.txt   this text. The log lines can name files and folders on your computer\n"
    "              (your home folder is written as %USERPROFILE%, so not your user name).\n"
    "  wrenhold.dmp  the crash dump: the program's threads, their stacks and some of its memory,\n"
    "              which can include such paths too (your user name in those paths is overwritten).\n"
    "Nothing is sent anywhere unless you choose to send it.\n";

// Unlike the text above, this one can't promise a dump, since none was saved by the program itself
// for such a run.
constexpr std::string_view kClosedFiles =
    "\nWhat these files hold, for you to decide what to send:\n"
    "  crash.txt   this text. The log lines can name files and folders on your computer\n"
    "              (your own user folder is written as %USERPROFILE%, so not your user name).\n"
    "  wrenhold.dmp  only when Windows made a crash dump for that run (if it is set to): the\n"
    "              program's threads and some of its memory, which can include such paths too.\n"
    "Nothing is sent anywhere by Wrenhold; attach them to a report only if you want to.\n";

// Part of every link that has a body, so a longer text here leaves less room for stack frames.
constexpr std::string_view kLinkRequest =
    "\n**What I was doing:**\n\n\nPlease attach crash.txt and wrenhold.dmp from the crash folder that opened (or "
    "that the message named), after reading what they hold at the end of crash.txt.\n";

// Cuts after the last slash of either kind and returns a view into the argument, which must
// outlive it. A path without slashes comes back whole.
std::string_view baseName(std::string_view path) {
    if (auto last = path.find_last_of("/\\"); last != std::string_view::npos) path.remove_prefix(last + 1);
    return path;
}

// The frame as the tracker may see it: no folder of the user's computer.
std::string describeForLink(const Frame& frame) {
    // Works on a copy, so the crash itself keeps its full paths.
    Frame bare = frame;
    bare.module = baseName(frame.module);
    bare.source = baseName(frame.source);
    return describe(bare);
}

// A number by strtoull's rules in base 16; none when the text doesn't start with one or it needs over 64 bits.
std::optional<std::uint64_t> hexNumber(const std::string& text) {
    // strtoull sets errno on overflow but never clears it, so an old ERANGE would make a good
    // number look too large.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 16);
    // An end still at the start means there were no digits. Text after the digits is accepted: "1f
    // rest" gives 0x1f.
    if (end == text.c_str() || errno == ERANGE) return std::nullopt;
    return value;
}

// A missing note and an empty one both give null. The pointer leads into the exit's notes and is
// valid as long as they are.
const std::string* noteOf(const UnexpectedExit& exit, const std::string& name) {
    auto found = exit.notes.find(name);
    return found == exit.notes.end() || found->second.empty() ? nullptr : &found->second;
}

// Lines go in as given; the %USERPROFILE% that the closing texts speak of is not put in here.
void appendLogLines(std::string& text, const std::vector<std::string>& lines) {
    text += "\nLast lines of that run's log:\n";
    for (const std::string& line : lines)
        text += "  " + line + "\n";
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts one to ten digits and checks no value, so leading zeros pass.
bool isShortNumber(std::string_view text) {
    return !text.empty() && text.size() <= 10 && std::all_of(text.begin(), text.end(), isDigit);
}

// At most the given bytes of UTF-8 text, never splitting a character.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // The byte at the cut is the first one left out. If it continues a character, the cut moves
    // back to that character's start: two bytes of "aé" would split the é, so "a" remains.
    std::size_t cut = bytes;
    auto isContinuation = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    // A character is at most 4 bytes; further continuation bytes are no valid UTF-8 and are cut where they fall.
    while (cut > 0 && bytes - cut < 3 && isContinuation(cut))
        --cut;
    return text.substr(0, isContinuation(cut) ? bytes : cut);
}

// The title arrives encoded, the body is encoded here. The frame count must not exceed the stack's
// size, as it isn't checked again.
std::string linkWithFrames(const Crash& crash, std::string_view encodedTitle, std::size_t frames) {
    std::string body = fmt::format("**Version:** {}\n**What:** {} (0x{:x})\n\n**Stack:**\n```\n", crash.version,
                                   crash.what, crash.code);
    for (std::size_t i = 0; i < frames; ++i)
        body += describeForLink(crash.stack[i]) + "\n";
    body += "```\n";
    body += kLinkRequest;
    return fmt::format("{}?title={}&body={}", newIssueAddress(), encodedTitle, linkEncoded(body));
}

} // namespace

std::string exceptionName(std::uint32_t code) {
    switch (code) {
    case 0xC0000005:
        return "access violation";
    case 0xC0000006:
        return "in-page error (a file read failed)";
    case 0xC000001D:
        return "illegal instruction";
    case 0xC000008C:
        return "array bounds exceeded";
    case 0xC000008E:
        return "float division by zero";
    case 0xC0000094:
        return "integer division by zero";
    case 0xC0000095:
        return "integer overflow";
    case 0xC0000096:
        return "privileged instruction";
    case 0xC00000FD:
        return "stack overflow";
    case 0xC0000374:
        return "heap corruption";
    case 0xC0000409:
        return "security check failed (stack buffer overrun or fail-fast)";
    // Windows leaves codes with bit 29 set to applications, so 0xE0000001 to 0xE0000005 are not
    // system statuses.
    case 0xE0000001:
        return "std::terminate";
    case 0xE0000002:
        return "abort";
    case 0xE0000003:
        return "pure virtual call";
    case 0xE0000004:
        return "invalid parameter to a C runtime function";
    case 0xE0000005:
        return "closing took too long";
    case 0xE06D7363:
        return "C++ exception not caught";
    }
    // An unlisted code still gets a usable text: 0xC0000025 gives "exception 0xc0000025".
    return fmt::format("exception 0x{:x}", code);
}

std::string describe(const Frame& frame) {
    // An unknown module shows as "?". The offset is always there, while symbol and source are
    // added when known: "game.exe+0x1a2b" is a frame with neither.
    std::string text = fmt::format("{}+0x{:x}", frame.module.empty() ? "?" : frame.module, frame.offset);
    if (!frame.symbol.empty()) text += "  " + frame.symbol;
    if (!frame.source.empty()) text += "  (" + frame.source + ")";
    return text;
}

Crash crashOf(const UnexpectedExit& exit) {
    Crash crash;
    crash.version = exit.version;
    crash.started = exit.started;
    // Stays as the description when there is no readable exception code.
    crash.what = exit.crashed ? "crash" : "closed unexpectedly";
    // A note that is no number stops the reading of the notes after it.
    bool readOn = true;
    if (const std::string* note = noteOf(exit, "ExceptionCode")) {
        if (auto code = hexNumber(*note)) {
            crash.code = static_cast<std::uint32_t>(*code);
            crash.what = exceptionName(crash.code);
        } else {
            readOn = false;
        }
    }
    if (const std::string* note = noteOf(exit, "FaultingOffset"); readOn && note) {
        if (auto offset = hexNumber(*note)) crash.where.offset = *offset;
    }
    // Read even after an unreadable code, since it is text and not a number. The folder is dropped
    // here already, so the report names the bare module too.
    if (auto module = exit.notes.find("ModuleName"); module != exit.notes.end())
        crash.where.module = baseName(module->second);
    return crash;
}

std::string unexpectedExitText(const UnexpectedExit& exit, const std::vector<std::string>& lastLogLines) {
    std::string text;
    // This branch returns early and leaves Windows' notes out, even if there are some.
    if (exit.crashed) {
        text += "Wrenhold had to close\n\n";
        text += "The run that started " + exit.started +
                " crashed. Its crash dump was saved, and this was\nfound when Wrenhold started again.\n\n";
        text += "Version: " + exit.version + "\n";
        appendLogLines(text, lastLogLines);
        text += kCrashedFiles;
        return text;
    }
    text += "Wrenhold closed unexpectedly\n\n";
    text += "The run that started " + exit.started +
            " ended without a word: Windows ended it at once (some\ncrashes can't be caught from inside), or it was "
            "closed from outside (Task Manager, shutting\ndown), or the power went. This was found when Wrenhold "
            "started again.\n\n";
    text += "Version: " + exit.version + "\n";
    // Without notes there is nothing to build a Crash from, so the What and Where lines are left
    // out as well.
    if (exit.notes.empty()) {
        text += "Windows noted no crash for it (so it was most likely closed from outside).\n";
    } else {
        Crash crash = crashOf(exit);
        text +=
            "What (as Windows noted it): " + crash.what + "\nWhere: " + describe(crash.where) + "\n\nWindows' note:\n";
        for (const auto& [name, value] : exit.notes)
            text += "  " + name + ": " + value + "\n";
    }
    appendLogLines(text, lastLogLines);
    text += kClosedFiles;
    return text;
}

// Must come without a query of its own, because the links append "?title=" to it.
std::string_view newIssueAddress() { return WRN_NEW_ISSUE_ADDRESS; }

std::string issueLink(const Crash& crash) {
    std::string title = fmt::format("Crash: {} at {} ({})", crash.what, describeForLink(crash.where), crash.version);
    std::string encodedTitle = linkEncoded(title);
    // Tries the most frames first: a stack of three is tried with 3, 2, 1 and 0. The loop has no
    // condition because the count is unsigned; the check for 0 inside ends it before the decrement
    // could wrap.
    for (std::size_t frames = std::min(kMostLinkFrames, crash.stack.size());; --frames) {
        std::string link = linkWithFrames(crash, encodedTitle, frames);
        if (link.size() <= kLinkLimit) return link;
        if (frames == 0) break;
    }
    // Cuts the plain title and then encodes it; cutting the encoded one could split a percent
    // escape.
    return fmt::format("{}?title={}", newIssueAddress(), linkEncoded(utf8Prefix(title, kShortTitleBytes)));
}

// Percent-encodes every byte outside the unreserved URL characters: a space becomes %20, and é in
// UTF-8 becomes %C3%A9.
std::string linkEncoded(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '-' || c == '.' ||
                          c == '_' || c == '~';
        // The cast to unsigned char keeps bytes from 0x80 up from being formatted as negative
        // numbers.
        if (unreserved)
            encoded += c;
        else
            fmt::format_to(std::back_inserter(encoded), "%{:02X}", static_cast<unsigned char>(c));
    }
    return encoded;
}

bool isReportFolderName(std::string_view name) {
    std::size_t stampEnd = stamped(name, "crash-");
    // A result of 0 means that the name has no valid stamp; otherwise it is where the rest of the
    // name begins.
    if (stampEnd == 0) return false;
    std::string_view rest = name.substr(stampEnd);
    constexpr std::string_view kUnexpected = "-unexpected-";
    // Either nothing follows the stamp, or "-unexpected-" and a number do. The suffix without
    // digits is refused, as isShortNumber rejects empty text.
    return rest.empty() || (rest.starts_with(kUnexpected) && isShortNumber(rest.substr(kUnexpected.size())));
}

bool isMarkerName(std::string_view name) {
    constexpr std::string_view kPrefix = "running-";
    constexpr std::string_view kSuffix = ".txt";
    // The length is tested first so that the subtraction below can't wrap. "running-1234.txt" has
    // 16 characters, which leaves 4 for the number; "running-.txt" is too short.
    return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) && name.ends_with(kSuffix) &&
           isShortNumber(name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()));
}

} // namespace wrn::diag
