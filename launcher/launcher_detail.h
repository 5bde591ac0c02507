#pragma once

#include "launcher/launcher_ui.h"

#include <optional>
#include <string>
#include <string_view>

// The launcher's own helpers, declared here for its tests; only the launcher's sources call them.
namespace wrn::launcher::detail {

// Equal as paths, or else the same file-system object; an error counts as another folder.
bool sameFolder(const path& a, const path& b);
// Objects package present, no download running, not given up as too large.
bool isReady(const paths::InstallCheck& check);
// The first ready install, or -1.
std::int32_t firstReadyInstall(const LauncherState& state);

// The chosen install and save folder, or null when the index is negative or out of range.
const paths::GameInstall* chosenInstallOf(const LauncherState& state);
const path* chosenSaveFolderOf(const LauncherState& state);

// The index of the install with that folder, added (with a copy of the first install's save folders) when new.
int addInstall(LauncherState& state, const path& folder);
// Lists the folder under every install that lacks it; its index in the chosen install's list, or -1.
int listSaveFolder(LauncherState& state, const path& folder);
// The choices as they would be saved.
settings::LauncherSettings chosenSettings(const LauncherState& state);

// Play: asks the backup or neighborhoods question first when the chosen folder needs it, else starts the game.
void playOrAsk(LauncherState& state);
// Refuses with a message, or starts the game and keeps its process in `game`.
void startPlaying(LauncherState& state, bool addNeighborhoods);

// The path's UTF-8 text; none when the path can't be expressed in UTF-8.
std::optional<std::string> exactUtf8(const path& p);
// startGame's work once the program folder (UTF-8, as SDL gives it) is known.
SDL_Process* startGameFrom(std::string_view programFolder, const path& install, const path& saveFolder,
                           bool addNeighborhoods, const std::string& renderer, bool smoothFollow, bool smoothLotSkirts,
                           bool softSkinLight, bool smoothZora, bool noGameTips, std::string& message);

} // namespace wrn::launcher::detail
