#pragma once

#include "launcher/launcher_ui.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The page's state changes and texts, which the drawing calls and the tests call without ImGui.
namespace wrn::launcher::detail {

inline constexpr int kPickInstall = 1;
inline constexpr int kPickSaveFolder = 2;

// The folder dialog's callback; `userdata` is the state's FolderPick. Keeps only the first folder.
void folderPicked(void* userdata, const char* const* fileList, int filter);
// The pending dialog's kind (0: none), read under the hand-over's mutex.
int pendingPick(LauncherState& state);
// Marks a dialog of that kind pending, with no folder yet.
void startPick(LauncherState& state, int kind);
// The frame's first step: a picked install added and chosen, or a picked save folder listed and chosen.
void takePickedFolder(LauncherState& state);

// The first status line of the check that applies, and the install's detail line ("Ready, 9 packs").
std::string_view statusText(const paths::InstallCheck& check);
std::string detailLine(const paths::InstallCheck& check);
// The note under a listed save folder (empty: none), and the same read from the state's cache.
std::string saveFolderNote(const path& folder, const path& install);
const std::string& cachedNote(LauncherState& state, const path& folder);
// Whether the folder is in the list by its folded spelling (each within the other).
bool isAdded(const std::vector<path>& list, const path& folder);
// An install is chosen and ready, and a save folder is chosen.
bool isPlayable(const LauncherState& state);
// The Play button takes clicks.
bool playEnabled(const LauncherState& state);

void chooseInstall(LauncherState& state, int index);
void removeInstall(LauncherState& state, int index);
void chooseSaveFolder(LauncherState& state, int index);
void removeSaveFolder(LauncherState& state, const path& folder);
// "New save folder...": the question opens empty.
void openNewSaveFolder(LauncherState& state);
// "Create": true when the folder was made and listed, and the question closes.
bool createNewSaveFolder(LauncherState& state);
// "Play" in "Back up your saves".
void confirmBackup(LauncherState& state);
// The frame's last step: the choices saved when they differ from the last saved ones.
void saveOnChange(LauncherState& state);

// Byte offsets at which the UTF-8 text's characters start.
std::vector<std::size_t> characterStarts(std::string_view text);
// The first k / 3 characters, "...", then the last k - k / 3 characters.
std::string fitted(std::string_view text, const std::vector<std::size_t>& starts, std::size_t k);
// The text whole when it fits the width, else the longest fitted text that does (at least "...").
std::string fittedToWidth(std::string_view text, float width, const std::function<float(std::string_view)>& widthOf);

} // namespace wrn::launcher::detail
