/*
 * Turns the launcher's choices into lines of text and back, and moves that text to and from disk.
 * Loading runs the file's bytes through the parser, which insists on the header and then hands
 * each later line to a reader that ignores what it can't use. Saving formats the whole text first,
 * writes it to a work file, flushes and closes that, and only then renames it over the real one.
 * Parser and formatter share one table of switches and the same limits on paths, lists and total
 * size.
 */
#include "launcher/settings/launcher_settings.h"

#include "launcher/settings/settings_sync_hook.h"
#include "paths/path_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <fstream>

namespace wrn::settings {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kUnreadWarning = "The launcher's settings couldn't be read, so it started with its defaults.";
constexpr std::string_view kSeen = "seen";
constexpr std::string_view kOn = "on";

// Atomic, so the hook may be set from a thread other than the one that saves.
std::atomic<bool> syncsFail{false};

struct Switch {
    std::string_view key;
    bool LauncherSettings::*field;
};

// In the order the file writes them.
constexpr Switch kSwitches[] = {
    {"smooth-follow", &LauncherSettings::smoothFollow},    {"smooth-lot-skirts", &LauncherSettings::smoothLotSkirts},
    {"soft-skin-light", &LauncherSettings::softSkinLight}, {"smooth-zora", &LauncherSettings::smoothZora},
    {"no-game-tips", &LauncherSettings::noGameTips},
};

bool knownRenderer(std::string_view name) { return name == "sdlgpu" || name == "gl2"; }

// An absolute path of 1 to kMaxPathBytes bytes of UTF-8, or nothing.
std::optional<path> pathValue(std::string_view value) {
    // The limit counts UTF-8 bytes before conversion, the same measure appendPath uses when
    // writing.
    if (value.empty() || value.size() > kMaxPathBytes) return std::nullopt;
    std::optional<path> read = paths::pathFromUtf8(value);
    if (!read || !read->has_root_directory()) return std::nullopt;
    return read;
}

// A repeated entry keeps its first place in the list, and entries past kMaxListEntries are
// dropped. The scan is linear, which the cap keeps to 64 comparisons at most.
void addOnce(std::vector<path>& list, const path& entry) {
    if (list.size() >= kMaxListEntries) return;
    for (const path& kept : list) {
        if (kept == entry) return;
    }
    list.push_back(entry);
}

// Splits at the first equals sign, so "install=/a=b" gives the path "/a=b". A line without one, or
// with an unknown key, changes nothing. When a single-valued key repeats, the later line wins, but
// a bad path or renderer leaves the earlier value in place.
void readLine(std::string_view line, LauncherSettings& settings) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "install" || key == "save-folder") {
        if (std::optional<path> read = pathValue(value))
            (key == "install" ? settings.install : settings.saveFolder) = *read;
    } else if (key == "added-install" || key == "added-save-folder") {
        if (std::optional<path> read = pathValue(value))
            addOnce(key == "added-install" ? settings.addedInstalls : settings.addedSaveFolders, *read);
    } else if (key == "backup-reminder") {
        // Any other value sets this to false, even after an earlier line had set it; the switches
        // below behave the same way with "on".
        settings.backupReminderSeen = value == kSeen;
    } else if (key == "renderer") {
        if (knownRenderer(value)) settings.renderer = value;
    } else {
        for (const Switch& each : kSwitches) {
            if (key == each.key) settings.*each.field = value == kOn;
        }
    }
}

// Appends "key=value" and its line end unless the path can't be written so that it reads back: empty, not
// convertible, too long, past the file's size, or holding a line feed, which would split its line and could
// forge another key. A value that ends with a carriage return gets one more before the line feed, since the
// reader drops one.
void appendPath(std::string& text, std::string_view key, const path& value) {
    if (value.empty()) return;
    std::string utf8;
    try {
        std::u8string converted = value.u8string();
        utf8.assign(converted.begin(), converted.end());
    } catch (const std::exception&) {
        return;
    }
    if (utf8.size() > kMaxPathBytes || utf8.find('\n') != std::string::npos) return;
    // The path "/a\r" is written as "/a\r\r\n"; the parser cuts at the line feed, drops one
    // carriage return and gets "/a\r" back.
    const std::string_view end = utf8.ends_with('\r') ? "\r\n" : "\n";
    // The 1 is the equals sign. A path that would pass the limit is skipped alone, so a shorter
    // one after it may still fit.
    if (text.size() + key.size() + 1 + utf8.size() + end.size() > kMaxSettingsBytes) return;
    text.append(key).append("=").append(utf8).append(end);
}

void appendPaths(std::string& text, std::string_view key, const std::vector<path>& values) {
    for (std::size_t i = 0; i < values.size() && i < kMaxListEntries; ++i)
        appendPath(text, key, values[i]);
}

// Every failure gives an empty string, which the parser then refuses for lack of a header, so the
// loader needs no separate error path.
std::string fileText(const path& file) {
    std::error_code error;
    // symlink_status doesn't follow links, so a symbolic link is refused here even when it leads
    // to a regular file.
    if (fs::symlink_status(file, error).type() != fs::file_type::regular || error) return {};
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxSettingsBytes) return {};
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A file that shrank after its size was taken fails this read, so a partial text is never
    // passed on.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) return {};
    return text;
}

// write may take only part of the text, so the loop drops what was taken and goes on with the
// rest. An interrupted call is retried; any other error, or a write of nothing, ends it with
// false.
bool writeAll(int file, std::string_view text) {
    while (!text.empty()) {
        ssize_t wrote = ::write(file, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

bool syncToDisk(int file) { return !syncsFail.load() && ::fsync(file) == 0; }

} // namespace

void failSettingsSyncs(bool fail) { syncsFail.store(fail); }

// The header must be the first line and match exactly, apart from a byte order mark before it and
// a carriage return after it. Every later line is optional.
std::optional<LauncherSettings> parseLauncherSettings(std::string_view text) {
    if (text.size() > kMaxSettingsBytes) return std::nullopt;
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
        if (text.empty()) return std::nullopt;
    }
    LauncherSettings settings;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed is still read: find gives npos, substr takes the whole
        // rest and the text becomes empty, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (first) {
            if (line != kSettingsHeader) return std::nullopt;
            first = false;
        } else if (!line.empty()) {
            readLine(line, settings);
        }
    }
    if (first) return std::nullopt; // no header line at all
    return settings;
}

// The single choices come before the lists. Two lists of 64 long paths could far exceed
// kMaxSettingsBytes, so when room runs out it is list entries that get left out.
std::string formatLauncherSettings(const LauncherSettings& settings) {
    std::string text(kSettingsHeader);
    text += '\n';
    appendPath(text, "install", settings.install);
    appendPath(text, "save-folder", settings.saveFolder);
    if (settings.backupReminderSeen) text += "backup-reminder=seen\n";
    if (knownRenderer(settings.renderer)) text.append("renderer=").append(settings.renderer).append("\n");
    for (const Switch& each : kSwitches) {
        if (settings.*each.field) text.append(each.key).append("=on\n");
    }
    appendPaths(text, "added-install", settings.addedInstalls);
    appendPaths(text, "added-save-folder", settings.addedSaveFolders);
    return text;
}

LoadedSettings loadLauncherSettings(const path& file) {
    LoadedSettings loaded;
    std::error_code error;
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found) return loaded; // the first run
    try {
        if (std::optional<LauncherSettings> read = parseLauncherSettings(fileText(file))) {
            loaded.settings = std::move(*read);
            return loaded;
        }
    } catch (const std::exception&) {
        // Drops anything set before the exception, so the warning always goes with plain defaults.
        loaded.settings = {};
    }
    loaded.warning = kUnreadWarning;
    return loaded;
}

bool saveLauncherSettings(const path& file, const LauncherSettings& settings) {
    try {
        std::error_code ignored; // a folder that can't be made shows as a failed open
        fs::create_directories(file.parent_path(), ignored);
        // The work file sits in the same folder, which keeps the rename within one file system,
        // where it replaces the old file in one step.
        const path work = path(file.native() + ".new");
        const std::string text = formatLauncherSettings(settings);
        int out = ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out < 0) return false;
        if (!writeAll(out, text)) {
            ::close(out); // left behind; the next save overwrites it
            return false;
        }
        // On disk before the rename, so that a power loss leaves the old file or the whole new one.
        const bool synced = syncToDisk(out);
        // Closed on its own line so that a failed flush still releases the descriptor; close can
        // also report a late write error.
        const bool closed = ::close(out) == 0;
        std::error_code error;
        if (synced && closed) fs::rename(work, file, error);
        if (!synced || !closed || error) {
            fs::remove(work, ignored);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace wrn::settings
