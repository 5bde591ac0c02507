#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::diag {

// One place in the program's code.
struct Frame {
    std::string module;       // name or path; empty when none was found
    std::uint64_t offset = 0; // into the module
    std::string symbol;       // may be empty
    std::string source;       // file and place; may be empty
};

struct Crash {
    std::string version;
    std::string what;       // "crash", "closed unexpectedly" or an exception's name
    std::uint32_t code = 0; // exception code; 0 when none
    Frame where;
    std::vector<Frame> stack; // most recent frame first
    std::string started;
};

// A past run that ended without closing normally.
struct UnexpectedExit {
    std::string version;
    std::string started;
    std::map<std::string, std::string> notes; // what the system recorded about the run's end; may be empty
    bool crashed = false;                     // the crash catcher saved a dump of that run
};

std::string exceptionName(std::uint32_t code);

// "module+0xoffset  symbol  (source)", leaving out what is empty.
std::string describe(const Frame& frame);

Crash crashOf(const UnexpectedExit& exit);

// The text of the report's "crash.txt", not yet masked of the user.
std::string unexpectedExitText(const UnexpectedExit& exit, const std::vector<std::string>& lastLogLines);

// The issue tracker's new-issue page that the build was configured with.
std::string_view newIssueAddress();

// A link that opens a prefilled new issue, at most 2000 characters unless even the title alone is longer.
std::string issueLink(const Crash& crash);

// Percent-encoded: everything but ASCII letters, digits and "-._~" becomes "%XX".
std::string linkEncoded(std::string_view text);

bool isReportFolderName(std::string_view name);
bool isMarkerName(std::string_view name);

} // namespace wrn::diag
