#pragma once

#include "app/start/menu_options.h"
#include "content/install/installed_packs.h"
#include "paths/save_folder_lock.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace app {

// What runs the menu game once the start-up is done: runMenu, or a test's stand-in for it.
using MenuRunner = std::function<int(const std::filesystem::path& install, const std::filesystem::path& shaderFolder,
                                     const MenuOptions& options)>;

// The menu game from its command line (program, install folder, "--menu", options): the options parsed, the
// platform started, the packs listed, the damage scan started, the save folder settled, locked, filled and its
// downloads indexed, then `run` (runMenu when not given). Every failure from the save folder on is logged, shown
// in a box unless "--shot" was given, and ends with 1 once the lock is released and the platform shut down.
int runMenuGame(std::span<const char* const> arguments);
int runMenuGame(std::span<const char* const> arguments, const MenuRunner& run);

// The info line that lists the install's packs, their folders below the install and the installed-packs mask.
std::string packLine(const std::filesystem::path& install, const std::vector<wrn::content::Product>& packs);

// The save folder in the documents folder when no "--user" is given; empty when the documents folder is unknown.
std::filesystem::path defaultSaveFolder(const std::filesystem::path& documents);

// The messages that end the run over a save folder, for the folder as shown to the player.
std::string busySaveFolderMessage(const std::string& shownFolder);
std::string unusableSaveFolderMessage(const std::string& shownFolder, const std::string& reason);

// Puts right a save that a crash stopped part way, before anything reads the save folder: the lot and neighborhood
// packages it swapped would otherwise be read half old and half new, or the lot not at all, until the next save.
void recoverSaveFolder(const wrn::paths::SaveFolderLock& lock);

// The closing box after a failed run; it names the log's folder only when a log file is open.
std::string closingMessage(const std::string& failure, const std::filesystem::path& logFile);

// The downloads' index file in the per-user folder for the locked save folder; empty when there is no per-user
// folder, so that no index is read or written.
std::filesystem::path downloadIndexFile(const std::filesystem::path& perUserFolder,
                                        const std::filesystem::path& saveFolder);

// What a player is told when a download of the game's files still runs.
inline constexpr char kStillDownloadingMessage[] =
    "Some of the game's files are still downloading. Let the download finish, then start Wrenhold again.";

} // namespace app
