#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The launcher's saved choices and their file, "launcher-settings.txt": a header line, then one key=value line
// per choice. Only the launcher reads or writes it.
namespace wrn::settings {

using std::filesystem::path;

struct LauncherSettings {
    path install;                       // the chosen install's folder
    path saveFolder;                    // the chosen save folder
    std::vector<path> addedInstalls;    // added by hand, in the order added; at most kMaxListEntries
    std::vector<path> addedSaveFolders; // likewise
    bool backupReminderSeen = false;    // the backup reminder was confirmed once
    std::string renderer;               // "sdlgpu" or "gl2"; empty: the game's automatic choice
    bool smoothFollow = false;          // the game's switches of those names
    bool smoothLotSkirts = false;
    bool softSkinLight = false;
    bool smoothZora = false;
    bool noGameTips = false;

    bool operator==(const LauncherSettings&) const = default;
};

struct LoadedSettings {
    LauncherSettings settings; // the file's, or the defaults
    std::string warning;       // empty, or the sentence for the page's message line
};

inline constexpr std::string_view kSettingsHeader = "Wrenhold launcher settings 1";
inline constexpr std::size_t kMaxSettingsBytes = 65536;
inline constexpr std::size_t kMaxPathBytes = 4096;
inline constexpr std::size_t kMaxListEntries = 64;

// Nothing when the text is not a settings file; single bad lines are skipped.
std::optional<LauncherSettings> parseLauncherSettings(std::string_view text);

// The file's text; values the reader would not take back are left out.
std::string formatLauncherSettings(const LauncherSettings& settings);

// A missing file gives the defaults quietly; an unreadable or malformed one the defaults and a warning.
LoadedSettings loadLauncherSettings(const path& file);

// Replaces the file in one step (through a flushed work file beside it); true when it was replaced.
bool saveLauncherSettings(const path& file, const LauncherSettings& settings);

} // namespace wrn::settings
