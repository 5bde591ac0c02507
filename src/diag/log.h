#pragma once

#include "diag/user_mask.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace wrn::diag {

enum class Level : int {
    info = 0,    // standard output
    warning = 1, // standard error
    error = 2,   // standard error
    step = 3,    // standard output
};

// Starts this run's log file "wrenhold-YYYYMMDD-HHMMSS.log" in the folder, with the header (masked) first, and
// keeps the 10 newest log files there. Lines stop reaching the file once it holds byteLimit bytes.
// Returns false when the file can't be opened; lines then reach only the console.
bool open(const std::filesystem::path& folder, std::string_view header, std::uint64_t byteLimit);

// The current log file, empty when none was opened.
std::filesystem::path file();

// Every later line is masked of this user's name and home folder.
void hideUser(User user);

// One line "HH:MM:SS.mmm level: text" to the console and, while there is room, to the log file.
void write(Level level, std::string_view text);
void error(std::string_view text);

// Logs the text as a warning the first time this source site (the file text's address, the line and the key)
// calls it. The key, a string literal, tells apart warnings written on one line, such as one per caller.
void warnOnce(std::string_view text, const char* file, std::uint32_t line, std::string_view key = {});
// The two halves of warnOnce, so that the macros below make their text only when it is written.
bool firstWarning(const char* file, std::uint32_t line, std::string_view key = {});
void warnFrom(std::string_view text, const char* file, std::uint32_t line);

// Lets every source site warn once more, as in a new run; the test programs call it before each test.
void forgetWarnedSites();

// Whether the file name is one that open() makes.
bool isLogName(std::string_view name);

// The path as UTF-8 text, for messages.
std::string utf8(const std::filesystem::path& path);

// The length of the prefix plus 15 when the name starts with the prefix, eight digits, "-" and six digits;
// otherwise 0. The digits are not checked as a date.
std::size_t stamped(std::string_view name, std::string_view prefix);

// The source sites that have warned, at most kMaxSites of them; a site first met after that never warns.
class WarnOnceSites {
public:
    static constexpr std::size_t kMaxSites = 256;

    // True exactly once per site, and never for a site first met when the table is full. The key must outlive
    // the table (a string literal).
    bool firstTime(const char* file, std::uint32_t line, std::string_view key = {});
    void forget();

private:
    struct Site {
        const char* file;
        std::uint32_t line;
        std::string_view key;
    };
    std::mutex mutex;
    std::array<Site, kMaxSites> sites{};
    std::size_t used = 0;
};

} // namespace wrn::diag

// Warns once from the place where it is written; the text is made only that once, so a warning on a busy path costs
// no text on every later call.
#define WRN_WARN_ONCE(text)                                                                                            \
    (::wrn::diag::firstWarning(__FILE__, static_cast<std::uint32_t>(__LINE__))                                         \
         ? ::wrn::diag::warnFrom((text), __FILE__, static_cast<std::uint32_t>(__LINE__))                               \
         : void())

// Warns once from the place where it is written and the key (a string literal) given there, so that one line can
// keep several warnings apart.
#define WRN_WARN_ONCE_AT(key, text)                                                                                    \
    (::wrn::diag::firstWarning(__FILE__, static_cast<std::uint32_t>(__LINE__), (key))                                  \
         ? ::wrn::diag::warnFrom((text), __FILE__, static_cast<std::uint32_t>(__LINE__))                               \
         : void())
