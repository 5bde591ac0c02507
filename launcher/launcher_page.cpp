/*
 * Holds the page's logic apart from its drawing: each action edits LauncherState, and the texts
 * are worked out from it. A folder dialog hands its result over through folderPick under a mutex,
 * and takePickedFolder applies it at the start of a frame. Choices are kept as indexes into the
 * lists of installs and save folders, so whatever changes a list must also put the indexes right.
 * saveOnChange compares the outcome with the last saved choices at the end of the frame.
 */
#include "launcher/launcher_detail.h"
#include "launcher/launcher_page_detail.h"
#include "paths/new_save_folder.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace wrn::launcher::detail {

namespace {

constexpr const char* kUnreadableName = "That folder's name can't be read.";
constexpr const char* kSaveFailed = "The launcher couldn't save your choices, so it won't remember them next time.";

// Picking a folder that is already listed just chooses it, since addInstall returns the existing
// index. An install that isn't ready is still listed and chosen, with the reason as message;
// isPlayable then keeps Play off.
void takeInstall(LauncherState& state, const path& folder) {
    state.chosenInstall = addInstall(state, folder);
    const paths::GameInstall& install = state.installs[static_cast<std::size_t>(state.chosenInstall)];
    if (!isReady(install.check)) {
        state.message = paths::utf8Text(folder) + ": " + std::string(statusText(install.check)) + ".";
    }
    state.chosenSaveFolder = install.saveFolders.empty() ? -1 : 0;
    // A note depends on the chosen install through saveFolderRefusal, but the cache is keyed by
    // save folder alone, so a change of install has to empty it.
    state.saveFolderNotes.clear();
}

void takeSaveFolder(LauncherState& state, const path& folder) {
    const paths::GameInstall* install = chosenInstallOf(state);
    if (install == nullptr) return;
    // Refusing comes before listing, so a refused folder reaches neither the lists nor the saved
    // choices.
    if (const char* refusal = paths::saveFolderRefusal(folder, install->folder)) {
        state.message = paths::utf8Text(folder) + ": " + refusal;
        return;
    }
    state.chosenSaveFolder = listSaveFolder(state, folder);
    const bool added = std::any_of(state.addedSaveFolders.begin(), state.addedSaveFolders.end(),
                                   [&](const path& entry) { return sameFolder(entry, folder); });
    if (!added) state.addedSaveFolders.push_back(folder);
}

// Something exists at the path, links followed.
bool somethingAt(const path& folder) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(folder, error).type();
    // A failed lookup gives none. Since status follows links, a link whose target is gone gives
    // not_found and counts as nothing there.
    return type != std::filesystem::file_type::none && type != std::filesystem::file_type::not_found;
}

// The folder must not be an entry of this same list, because remove_if moves entries while still
// comparing with it.
void eraseMatching(std::vector<path>& list, const path& folder) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const path& entry) { return sameFolder(entry, folder); }),
               list.end());
}

} // namespace

// Ends the pending pick when there is no folder, which is how SDL reports both a failed and a
// cancelled dialog. With a folder, kind stays set so that takePickedFolder knows what was picked.
// SDL may call this from another thread, hence the lock, and the FolderPick must outlive the
// dialog.
void folderPicked(void* userdata, const char* const* fileList, int /*filter*/) {
    auto* pick = static_cast<FolderPick*>(userdata);
    const std::lock_guard lock(pick->mutex);
    if (fileList == nullptr || fileList[0] == nullptr) {
        pick->kind = 0;
        return;
    }
    try {
        // Running out of memory is caught here because an exception must not travel out through
        // SDL's C code.
        pick->text = std::string(fileList[0]);
    } catch (const std::bad_alloc&) {
        pick->kind = 0;
    }
}

int pendingPick(LauncherState& state) {
    const std::lock_guard lock(state.folderPick.mutex);
    return state.folderPick.kind;
}

void startPick(LauncherState& state, int kind) {
    const std::lock_guard lock(state.folderPick.mutex);
    state.folderPick.kind = kind;
    state.folderPick.text.reset();
}

// Copies the result out and resets the hand-over under the lock, then works without it, so the
// folder checks don't hold up the dialog's callback.
void takePickedFolder(LauncherState& state) {
    int kind = 0;
    std::string text;
    {
        const std::lock_guard lock(state.folderPick.mutex);
        if (!state.folderPick.text) return;
        kind = state.folderPick.kind;
        text = std::move(*state.folderPick.text);
        state.folderPick.text.reset();
        state.folderPick.kind = 0;
    }
    const std::optional<path> folder = paths::pathFromUtf8(text);
    if (!folder) {
        state.message = kUnreadableName;
        return;
    }
    // Cleared before the folder is taken, so that a message from takeInstall or takeSaveFolder
    // stays visible.
    state.message.clear();
    if (kind == kPickInstall) {
        takeInstall(state, *folder);
    } else if (kind == kPickSaveFolder) {
        takeSaveFolder(state, *folder);
    }
}

// The order decides which text wins: with the objects package present and a download running, it
// says "Still downloading". "Ready" comes out exactly when isReady is true, so a change to one
// needs the same change in the other.
std::string_view statusText(const paths::InstallCheck& check) {
    if (check.tooManyFiles) return "Not a game folder (too many files)";
    if (check.downloading) return "Still downloading";
    if (check.hasObjectsPackage) return "Ready";
    if (check.objectsPackageBrokenLink) return "Base/TZData/Res/Objects/objects.package is a broken link";
    if (check.partUnreadable) return "Part of this folder can't be read";
    return "Base/TZData/Res/Objects/objects.package is missing";
}

std::string detailLine(const paths::InstallCheck& check) {
    return std::string(statusText(check)) + ", " + std::to_string(check.packCount) + " packs";
}

std::string saveFolderNote(const path& folder, const path& install) {
    if (const char* refusal = paths::saveFolderRefusal(folder, install)) return refusal;
    switch (paths::inspectSaveFolder(folder)) {
    case paths::SaveFolderKind::Unusable:
        return "Not a folder Wrenhold can use.";
    case paths::SaveFolderKind::Link:
        return "Leads to another folder. Wrenhold plays with it as it is and adds nothing to it.";
    case paths::SaveFolderKind::Filled:
        return paths::lacksNeighborhoods(folder)
                   ? "Has no neighborhoods. Wrenhold asks before adding the ones your install ships."
                   : "";
    case paths::SaveFolderKind::MissingOrEmpty:
        break;
    }
    // Reached for a missing or empty folder only. The original game's own folder is to be set up
    // by that game, so it gets other advice than a folder Wrenhold fills itself.
    if (!paths::isOriginalGamesFolder(folder)) {
        return "Empty. Wrenhold adds what your install ships for a new save on its first start.";
    }
    return somethingAt(folder)
               ? "Empty. Start the original game once to set it up, or choose another folder."
               : "Doesn't exist yet. Start the original game once to make it, or choose another folder.";
}

// Reads the disk only the first time a folder is asked for. The returned reference ends when
// saveFolderNotes is next cleared, so it shouldn't be kept across state changes.
const std::string& cachedNote(LauncherState& state, const path& folder) {
    auto found = state.saveFolderNotes.find(folder);
    if (found == state.saveFolderNotes.end()) {
        const paths::GameInstall* install = chosenInstallOf(state);
        found = state.saveFolderNotes.emplace(folder, saveFolderNote(folder, install ? install->folder : path())).first;
    }
    return found->second;
}

bool isAdded(const std::vector<path>& list, const path& folder) {
    // Both directions are needed: a folder and its subfolder lie within each other one way only,
    // and so don't match.
    return std::any_of(list.begin(), list.end(), [&](const path& entry) {
        return paths::spelledWithin(entry, folder) && paths::spelledWithin(folder, entry);
    });
}

bool isPlayable(const LauncherState& state) {
    const paths::GameInstall* install = chosenInstallOf(state);
    return install != nullptr && isReady(install->check) && chosenSaveFolderOf(state) != nullptr;
}

bool playEnabled(const LauncherState& state) { return state.game == nullptr && isPlayable(state); }

void chooseInstall(LauncherState& state, int index) {
    state.chosenInstall = index;
    const paths::GameInstall* install = chosenInstallOf(state);
    // Must follow the new chosenInstall, because chosenInstallOf reads it. An index out of range
    // gives null here and leaves no save folder chosen.
    state.chosenSaveFolder = install != nullptr && !install->saveFolders.empty() ? 0 : -1;
    state.saveFolderNotes.clear();
    state.message.clear();
}

void removeInstall(LauncherState& state, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= state.installs.size()) return;
    const path folder = state.installs[static_cast<std::size_t>(index)].folder;
    eraseMatching(state.addedInstalls, folder);
    state.installs.erase(state.installs.begin() + index);
    // Removing an entry shifts the later ones down: with install 2 chosen, removing 0 makes it 1,
    // still the same install with its own save folder index. Removing the chosen one moves on to
    // the first ready install, or to -1.
    if (index == state.chosenInstall) {
        state.chosenInstall = firstReadyInstall(state);
        const paths::GameInstall* install = chosenInstallOf(state);
        state.chosenSaveFolder = install != nullptr && !install->saveFolders.empty() ? 0 : -1;
    } else if (state.chosenInstall > index) {
        --state.chosenInstall;
    }
    state.saveFolderNotes.clear();
}

void chooseSaveFolder(LauncherState& state, int index) {
    // Clicking the folder already chosen keeps the current message on show.
    if (index == state.chosenSaveFolder) return;
    state.chosenSaveFolder = index;
    state.message.clear();
}

void removeSaveFolder(LauncherState& state, const path& folder) {
    std::optional<path> chosen;
    // The path is copied because erasing moves the entries that current points into. The choice is
    // then found again by path: in A, B, C with C chosen, removing A turns index 2 into 1. If the
    // chosen folder itself went, the first entry or -1 stands.
    if (const path* current = chosenSaveFolderOf(state)) chosen = *current;
    eraseMatching(state.addedSaveFolders, folder);
    for (paths::GameInstall& install : state.installs)
        eraseMatching(install.saveFolders, folder);
    const paths::GameInstall* install = chosenInstallOf(state);
    state.chosenSaveFolder = install != nullptr && !install->saveFolders.empty() ? 0 : -1;
    if (install == nullptr || !chosen) return;
    for (std::size_t i = 0; i < install->saveFolders.size(); ++i) {
        if (install->saveFolders[i] == *chosen) state.chosenSaveFolder = static_cast<std::int32_t>(i);
    }
}

void openNewSaveFolder(LauncherState& state) {
    state.newFolderName.fill('\0');
    state.newFolderError.clear();
}

bool createNewSaveFolder(LauncherState& state) {
    // strnlen stops at the array's size, so a name that fills the whole buffer isn't read past its
    // end.
    const std::string name(state.newFolderName.data(), strnlen(state.newFolderName.data(), state.newFolderName.size()));
    const paths::NewSaveFolder made = paths::makeNewSaveFolder(state.newFolderParent, name);
    state.newFolderError = made.refusal;
    if (made.folder.empty()) return false;
    for (paths::GameInstall& install : state.installs)
        install.saveFolders.push_back(made.folder);
    if (const paths::GameInstall* install = chosenInstallOf(state)) {
        // The folder was just added at the end of every list, so with three entries before, its
        // index is 3.
        state.chosenSaveFolder = static_cast<std::int32_t>(install->saveFolders.size()) - 1;
    }
    return true;
}

void confirmBackup(LauncherState& state) {
    // Must be set before playOrAsk, which would otherwise ask the same question again.
    state.backupReminderSeen = true;
    playOrAsk(state);
}

void saveOnChange(LauncherState& state) {
    settings::LauncherSettings chosen = chosenSettings(state);
    if (chosen == state.saved || state.settingsPath.empty()) return;
    // The save has to stay the first operand, or a message already showing would skip it. A failed
    // save doesn't replace such a message.
    if (!settings::saveLauncherSettings(state.settingsPath, chosen) && state.message.empty()) {
        state.message = kSaveFailed;
    }
    // Kept even after a failure, so a failing save is tried again only after the next change.
    state.saved = std::move(chosen);
}

std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes in UTF-8 have the top bits 10 and start no character. The bytes 61 C3
        // A9 62 hold three characters and give 0, 1 and 3.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    return starts;
}

// With "abcdefghij" and k = 7, head is 2 and tail is 5, giving "ab...fghij". The end gets the
// larger share. Cutting at offsets from starts keeps multi-byte characters whole.
std::string fitted(std::string_view text, const std::vector<std::size_t>& starts, std::size_t k) {
    const std::size_t n = starts.size();
    k = std::min(k, n);
    const std::size_t head = k / 3;
    const std::size_t tail = k - head;
    // The fallback to the text's size serves a text without character starts, where starts[0]
    // would be out of range.
    std::string shown(text.substr(0, head < n ? starts[head] : text.size()));
    shown += "...";
    if (tail > 0) shown += text.substr(starts[n - tail]);
    return shown;
}

// Binary search for the largest k that fits, which relies on the width growing with k. The search
// ends at n - 1, since the whole text has already proved too wide.
std::string fittedToWidth(std::string_view text, float width, const std::function<float(std::string_view)>& widthOf) {
    if (widthOf(text) <= width) return std::string(text);
    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t n = starts.size();
    if (n < 2) return fitted(text, starts, 0);
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (lo < hi) {
        // Rounding up guarantees progress: with lo = 3 and hi = 4, mid is 4, and either branch
        // ends the loop. Rounded down, mid would be 3 and lo could stay there forever.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (widthOf(fitted(text, starts, mid)) > width) {
            hi = mid - 1;
        } else {
            lo = mid;
        }
    }
    return fitted(text, starts, lo);
}

} // namespace wrn::launcher::detail
