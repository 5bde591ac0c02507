/*
 * Works out which past runs crashed by matching the markers they left behind with the dumps in the
 * "crashpad" folder, by time. Each marker covers the span from its own creation to the next
 * marker's, and a dump within the span of an ended run is taken as that run's crash. Every crash
 * found becomes a folder with a masked text and a copy of the dump, after which the original dump
 * is forgotten. It has to run before this run's own marker is written, because a marker with this
 * process's id is read as an older run's.
 */
#include "app/crash/unexpected_exit.h"

#include "app/crash/catcher.h"
#include "app/crash/report_side.h"
#include "app/crash/run_markers.h"
#include "diag/log.h"
#include "diag/user_mask.h"

#include <fmt/format.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <deque>
#include <fstream>
#include <limits>
#include <optional>

namespace app::crash {
namespace {

constexpr std::size_t kLogLinesKept = 64;
// A log with no line ends would otherwise read as one line of any size.
constexpr std::streamoff kLogTailBytes = 1 << 20;
constexpr std::uint64_t kDumpMaskLimit = 268435456;

struct Marker {
    std::filesystem::path path;
    std::int64_t created = 0;
};

// What one report is made of.
struct Report {
    std::string name;
    std::string version;
    std::string started;
    std::string logName; // empty for a dump no marker claims
    const CaughtDump* dump = nullptr;
};

// Gives 0 for a missing key and for text that isn't a number from end to end or doesn't fit the
// type: "4242" reads as 4242, "42x" as 0. Callers therefore can't tell a written 0 from a bad
// field.
template <typename Number> Number numberField(const std::map<std::string, std::string>& fields, const char* key) {
    const auto found = fields.find(key);
    if (found == fields.end()) return 0;
    const std::string& text = found->second;
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string textField(const std::map<std::string, std::string>& fields, const char* key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

std::vector<Marker> markersIn(const std::filesystem::path& folder) {
    std::vector<Marker> markers;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (!wrn::diag::isMarkerName(it->path().filename().string())) continue;
        markers.push_back({it->path(), numberField<std::int64_t>(readFields(it->path()), "created")});
    }
    // findUnexpectedExits takes the next marker's time as the end of a run, so the order matters;
    // the path settles equal times, which keeps the result the same whatever order the folder
    // lists its files in.
    std::sort(markers.begin(), markers.end(), [](const Marker& a, const Marker& b) {
        return a.created != b.created ? a.created < b.created : a.path < b.path;
    });
    return markers;
}

// A marker of this very process belongs to an earlier run that was given the same id: this run's own marker isn't
// written yet.
bool stillRunning(std::uint64_t pid) {
    // Neither value may reach kill: 0 would address this whole process group, and a number over
    // INT_MAX could turn negative in the cast and name a group as well.
    if (pid == 0 || pid > static_cast<std::uint64_t>(INT_MAX)) return false;
    if (static_cast<pid_t>(pid) == getpid()) return false;
    // Signal 0 only tests for the process. EPERM means that it exists but belongs to someone else,
    // so it counts as running.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::vector<std::string> lastLogLines(const std::filesystem::path& log) {
    std::ifstream in(log, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    // Only the last 1 MiB is read: for a log of 3 MiB reading starts at 2 MiB, most likely in the
    // middle of a line.
    const bool cut = size > kLogTailBytes;
    in.seekg(cut ? size - kLogTailBytes : 0);
    std::deque<std::string> lines;
    std::string line;
    if (cut) std::getline(in, line); // the first line read is only the end of one
    while (std::getline(in, line)) {
        lines.push_back(std::move(line));
        // Dropping the oldest line at once keeps at most 64 in memory, however many short lines
        // the tail holds.
        if (lines.size() > kLogLinesKept) lines.pop_front();
    }
    return {lines.begin(), lines.end()};
}

std::string stampOf(const CaughtDump& dump) { return localTimeName(localTime(static_cast<std::time_t>(dump.created))); }

// Makes the report folder and fills it. `what.dump` points into the caller's list of dumps, which
// must stay unchanged until this returns.
UnexpectedRun report(const std::filesystem::path& folder, const Report& what, const wrn::diag::User& user) {
    UnexpectedRun run;
    run.folder = folder / what.name;
    run.exit.version = what.version;
    run.exit.started = what.started;
    run.exit.crashed = true;
    std::error_code error;
    std::filesystem::create_directories(run.folder, error);

    std::vector<std::string> lines;
    // The log's name was read from a marker file, so it is joined to the folder only when
    // isLogName accepts it; otherwise the report carries no log lines.
    if (wrn::diag::isLogName(what.logName)) lines = lastLogLines(folder / what.logName);
    {
        std::ofstream text(run.folder / "crash.txt", std::ios::out | std::ios::trunc | std::ios::binary);
        text << wrn::diag::withoutUser(wrn::diag::unexpectedExitText(run.exit, lines), user);
    }

    const std::filesystem::path copy = run.folder / "wrenhold.dmp";
    error.clear();
    std::filesystem::copy_file(what.dump->file, copy, std::filesystem::copy_options::overwrite_existing, error);
    // The dump is forgotten only after its copy was made. If copying fails, the original stays in
    // the catcher's folder and the report has just its text.
    if (!error) {
        wrn::diag::maskUserInFile(copy, user, kDumpMaskLimit);
        forgetDump(folder / "crashpad", what.dump->id);
    }
    wrn::diag::write(wrn::diag::Level::warning,
                     "the run started " + what.started + " crashed; its report is in " + wrn::diag::utf8(run.folder));
    return run;
}

} // namespace

std::vector<UnexpectedRun> findUnexpectedExits(const std::filesystem::path& folder) {
    std::vector<CaughtDump> dumps = caughtDumps(folder / "crashpad");
    // Oldest first, so that a run with several dumps in its time is given the earliest.
    std::stable_sort(dumps.begin(), dumps.end(),
                     [](const CaughtDump& a, const CaughtDump& b) { return a.created < b.created; });
    std::vector<bool> claimed(dumps.size(), false);
    const wrn::diag::User user = wrn::diag::thisUser();
    const std::vector<Marker> markers = markersIn(folder);

    std::vector<UnexpectedRun> runs;
    for (std::size_t m = 0; m < markers.size(); ++m) {
        const std::int64_t from = markers[m].created;
        const std::int64_t to =
            m + 1 < markers.size() ? markers[m + 1].created : std::numeric_limits<std::int64_t>::max();
        // The start belongs to the window and the end doesn't: with markers made at 100 and 200, a
        // dump from 150 goes to the first and one from 200 to the second. The last marker's window
        // has no end. A dump older than every marker falls into none.
        const auto inWindow = [&](const CaughtDump& dump) {
            return dump.created >= from && (m + 1 == markers.size() || dump.created < to);
        };
        const std::map<std::string, std::string> fields = readFields(markers[m].path);
        const std::uint64_t pid = numberField<std::uint64_t>(fields, "pid");
        // A copy of the game that is still running keeps its marker. The dumps in its window are
        // claimed without a report, or the last loop would report them as belonging to nobody.
        if (stillRunning(pid)) {
            for (std::size_t d = 0; d < dumps.size(); ++d)
                if (inWindow(dumps[d])) claimed[d] = true;
            continue;
        }
        std::error_code ignored;
        // Removed whether or not a dump turns up, so an ended run is judged once and its marker no
        // longer cuts the time into windows at the next start.
        std::filesystem::remove(markers[m].path, ignored);
        for (std::size_t d = 0; d < dumps.size(); ++d) {
            if (claimed[d] || !inWindow(dumps[d])) continue;
            claimed[d] = true;
            const Report what{fmt::format("crash-{}-unexpected-{}", stampOf(dumps[d]), pid),
                              textField(fields, "version"), textField(fields, "started"), textField(fields, "log"),
                              &dumps[d]};
            runs.push_back(report(folder, what, user));
            // One dump for each run; others in the same window stay unclaimed and get reports of
            // their own below, with the version "unknown".
            break;
        }
    }
    for (std::size_t d = 0; d < dumps.size(); ++d) {
        if (claimed[d]) continue;
        // The index keeps the folders of two dumps from the same second apart, as the time stamp
        // alone would be equal.
        const Report what{fmt::format("crash-{}-{}", stampOf(dumps[d]), d), "unknown",
                          localTime(static_cast<std::time_t>(dumps[d].created)), "", &dumps[d]};
        runs.push_back(report(folder, what, user));
    }
    // Start times are compared as text, which follows the calendar because they run from year to
    // second with leading zeros. A run whose marker had no start time sorts first.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const UnexpectedRun& a, const UnexpectedRun& b) { return a.exit.started < b.exit.started; });
    return runs;
}

// Only fills in the dialog, with the report's folder and an issue link made from the run's
// details; nothing is sent from here.
void tell(const UnexpectedRun& run) {
    Message message;
    message.title = "Wrenhold had to close last time";
    message.text = "Something went wrong inside Wrenhold.\nA report was saved on this computer.\n\nSending it to us "
                   "helps fix the problem.\nNothing is sent unless you choose to.";
    message.folder = run.folder;
    message.link = wrn::diag::issueLink(wrn::diag::crashOf(run.exit));
    message.closeLabel = "Close and continue to the game";
    show(message);
}

} // namespace app::crash
