/*
 * Writes timestamped lines to the console and to a log file, and remembers which source places
 * have already warned. open() picks the file and removes old ones; write() builds a line, masks
 * the user and sends it out under one mutex, so that lines from several threads don't mix. The
 * warn-once path first claims its place in a separate table with its own mutex and then goes
 * through write() like other lines. hideUser() has to run before open() for the header to be
 * masked too.
 */
#include "diag/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

namespace wrn::diag {
namespace {

constexpr std::string_view kFullLine = "(the log is full; later lines are only kept for crash reports)";
constexpr std::string_view kLogPrefix = "wrenhold-";
constexpr std::string_view kLogSuffix = ".log";
constexpr std::size_t kLogsKept = 10;

// The mutex guards all the other members. Whoever holds it must not call write() or file(), which
// lock it again, because one thread can't lock a std::mutex twice.
struct LogState {
    std::mutex mutex;
    std::ofstream out;
    std::filesystem::path path;
    User user;
    std::uint64_t bytesWritten = 0;
    std::uint64_t byteLimit = 0;
};

// Made on first use, so that code running before main can log too.
LogState& logState() {
    static LogState state;
    return state;
}

WarnOnceSites& warnOnceSites() {
    static WarnOnceSites sites;
    return sites;
}

std::tm localTime(std::time_t seconds) {
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

std::string_view levelName(Level level) {
    switch (level) {
    case Level::info:
        return "info";
    case Level::warning:
        return "warning";
    case Level::error:
        return "error";
    case Level::step:
        return "step";
    }
    return "?";
}

bool toErrorStream(Level level) { return level == Level::warning || level == Level::error; }

std::string timeOfDay() {
    auto now = std::chrono::system_clock::now();
    auto sinceEpoch = now.time_since_epoch();
    auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    std::tm parts = localTime(static_cast<std::time_t>(seconds.count()));
    return fmt::format("{:02}:{:02}:{:02}.{:03}", parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
}

std::string logName(std::time_t seconds) {
    std::tm parts = localTime(seconds);
    // Must keep the shape that isLogName accepts, or keepNewestLogs would not find these files to
    // delete. A std::tm counts years from 1900 and months from 0.
    return fmt::format("wrenhold-{:04}{:02}{:02}-{:02}{:02}{:02}.log", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

void keepNewestLogs(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> logs;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (isLogName(it->path().filename().string())) logs.push_back(it->path());
    }
    if (logs.size() <= kLogsKept) return;
    // The names carry the start time, so name order is age order.
    std::sort(logs.begin(), logs.end());
    // Deletes from the oldest end until kLogsKept remain: with 12 logs, only i = 0 and i = 1 pass
    // the test.
    for (std::size_t i = 0; i + kLogsKept < logs.size(); ++i)
        std::filesystem::remove(logs[i], error);
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view baseName(const char* file) {
    if (!file) return {};
    std::string_view name = file;
    if (auto last = name.find_last_of("/\\"); last != std::string_view::npos) name.remove_prefix(last + 1);
    return name;
}

} // namespace

bool open(const std::filesystem::path& folder, std::string_view header, std::uint64_t byteLimit) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string name = logName(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    {
        LogState& state = logState();
        std::lock_guard lock(state.mutex);
        if (state.out.is_open()) state.out.close();
        state.out.clear();
        state.path = folder / name;
        // Append, so that a second start within the same second continues the same file.
        state.out.open(state.path, std::ios::out | std::ios::app | std::ios::binary);
        if (!state.out) {
            state.path.clear();
            return false;
        }
        std::string masked = withoutUser(header, state.user);
        state.out << masked << '\n';
        state.out.flush();
        state.bytesWritten = masked.size() + 1;
        state.byteLimit = byteLimit;
    }
    // Runs after the new file exists, so that it counts among the logs kept, and outside the lock,
    // so that other threads can log while the folder is read.
    keepNewestLogs(folder);
    return true;
}

std::filesystem::path file() {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    return state.path;
}

void hideUser(User user) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    state.user = std::move(user);
}

void write(Level level, std::string_view text) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    std::string line = timeOfDay();
    line += ' ';
    line += levelName(level);
    line += ": ";
    line += text;
    // Masked once the line is complete and before it goes anywhere, so the console gets the same
    // masked text as the file.
    line = withoutUser(line, state.user);

    std::FILE* console = toErrorStream(level) ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), console);
    std::fputc('\n', console);
    std::fflush(console);

    if (!state.out.is_open() || !state.out.good()) return;
    // The line break counts too: with a limit of 100 and 90 bytes written, a line of 9 bytes still
    // fits and one of 10 closes the file. The closing notice isn't checked against the limit. Once
    // closed, is_open() is false and later lines reach only the console.
    if (state.bytesWritten + line.size() + 1 > state.byteLimit) {
        state.out << kFullLine << '\n';
        state.out.close();
        return;
    }
    state.out << line << '\n';
    // Handed to the system after each line, so that a crash of the program doesn't take buffered
    // lines with it.
    state.out.flush();
    state.bytesWritten += line.size() + 1;
}

void error(std::string_view text) { write(Level::error, text); }

bool WarnOnceSites::firstTime(const char* file, std::uint32_t line, std::string_view key) {
    // Search and insertion happen under one lock, so of two threads arriving together from the
    // same site only one gets true.
    std::lock_guard lock(mutex);
    auto known = std::find_if(sites.begin(), sites.begin() + used, [&](const Site& site) {
        return site.file == file && site.line == line && site.key == key;
    });
    if (known != sites.begin() + used || used == kMaxSites) return false;
    sites[used++] = Site{file, line, key};
    return true;
}

void WarnOnceSites::forget() {
    std::lock_guard lock(mutex);
    used = 0;
}

void forgetWarnedSites() { warnOnceSites().forget(); }

void warnOnce(std::string_view text, const char* file, std::uint32_t line, std::string_view key) {
    if (firstWarning(file, line, key)) warnFrom(text, file, line);
}

bool firstWarning(const char* file, std::uint32_t line, std::string_view key) {
    return warnOnceSites().firstTime(file, line, key);
}

void warnFrom(std::string_view text, const char* file, std::uint32_t line) {
    write(Level::warning, fmt::format("{} ({}:{})", text, baseName(file), line));
}

bool isLogName(std::string_view name) {
    // A real end is at least 15, so 0 can stand for "no match". The rest must equal the suffix
    // exactly, so a name with more text after ".log" is refused.
    std::size_t stampEnd = stamped(name, kLogPrefix);
    return stampEnd != 0 && name.substr(stampEnd) == kLogSuffix;
}

std::string utf8(const std::filesystem::path& path) {
    // Paths here are UTF-8 already.
    return path.native();
}

std::size_t stamped(std::string_view name, std::string_view prefix) {
    constexpr std::size_t kStampLength = 15; // YYYYMMDD-HHMMSS
    // The prefix test comes first because it proves that the name is at least as long as the
    // prefix; otherwise the unsigned subtraction could wrap.
    if (!name.starts_with(prefix) || name.size() - prefix.size() < kStampLength) return 0;
    std::string_view stamp = name.substr(prefix.size(), kStampLength);
    if (!allDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !allDigits(stamp.substr(9))) return 0;
    return prefix.size() + kStampLength;
}

} // namespace wrn::diag
