/*
 * Builds the launcher's state from the installs and save folders found on disk plus the stored
 * settings, and supplies the lookups and list changes used on it later. Each install carries its
 * own list of save folders, and the choice is a pair of indexes, the second counting within the
 * chosen install's list. chosenInstallOf and chosenSaveFolderOf turn these into pointers, with
 * null for no valid choice. chosenSettings goes the other way, from state back to what is saved.
 */
#include "launcher/launcher_detail.h"
#include "launcher/launcher_ui.h"
#include "paths/new_save_folder.h"

#include <system_error>

namespace wrn::launcher {

namespace detail {

// Comparing the spelling first lets a folder that doesn't exist match itself. Otherwise the file
// system decides, so a link and its target count as one, while two spellings of a missing folder
// don't.
bool sameFolder(const path& a, const path& b) {
    if (a.compare(b) == 0) return true;
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    return !error && same;
}

bool isReady(const paths::InstallCheck& check) {
    return check.hasObjectsPackage && !check.downloading && !check.tooManyFiles;
}

std::int32_t firstReadyInstall(const LauncherState& state) {
    for (std::size_t i = 0; i < state.installs.size(); ++i) {
        if (isReady(state.installs[i].check)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

// The pointer leads into state.installs and goes stale once an install is added or removed.
const paths::GameInstall* chosenInstallOf(const LauncherState& state) {
    if (state.chosenInstall < 0 || static_cast<std::size_t>(state.chosenInstall) >= state.installs.size()) {
        return nullptr;
    }
    return &state.installs[static_cast<std::size_t>(state.chosenInstall)];
}

const path* chosenSaveFolderOf(const LauncherState& state) {
    const paths::GameInstall* install = chosenInstallOf(state);
    if (install == nullptr || state.chosenSaveFolder < 0 ||
        static_cast<std::size_t>(state.chosenSaveFolder) >= install->saveFolders.size()) {
        return nullptr;
    }
    return &install->saveFolders[static_cast<std::size_t>(state.chosenSaveFolder)];
}

// A folder already listed returns its index and changes nothing, so it doesn't enter addedInstalls
// either. That list therefore gets only folders which weren't in installs before.
int addInstall(LauncherState& state, const path& folder) {
    for (std::size_t i = 0; i < state.installs.size(); ++i) {
        if (sameFolder(state.installs[i].folder, folder)) return static_cast<int>(i);
    }
    paths::GameInstall install;
    install.edition = paths::Edition::Generic;
    install.folder = folder;
    // Save folders belong to no install: a new one lists what the others list.
    if (!state.installs.empty()) install.saveFolders = state.installs.front().saveFolders;
    install.check = paths::checkInstall(folder);
    state.installs.push_back(std::move(install));
    state.addedInstalls.push_back(folder);
    return static_cast<int>(state.installs.size() - 1);
}

// Nothing is stored when there are no installs, as the entries live in their lists.
int listSaveFolder(LauncherState& state, const path& folder) {
    for (paths::GameInstall& install : state.installs) {
        bool listed = false;
        for (const path& entry : install.saveFolders) {
            if (sameFolder(entry, folder)) {
                listed = true;
                break;
            }
        }
        if (!listed) install.saveFolders.push_back(folder);
    }
    const paths::GameInstall* chosen = chosenInstallOf(state);
    if (chosen == nullptr) return -1;
    // The lists can differ in order, so the position is looked up in the chosen install's own list
    // rather than taken from the loop above.
    for (std::size_t i = 0; i < chosen->saveFolders.size(); ++i) {
        if (sameFolder(chosen->saveFolders[i], folder)) return static_cast<int>(i);
    }
    return -1;
}

// saveOnChange compares this with state.saved, so a choice left out here is neither noticed nor
// saved. A new one also has to be read back in findInstalls. With no install or folder chosen,
// that path stays empty.
settings::LauncherSettings chosenSettings(const LauncherState& state) {
    settings::LauncherSettings chosen;
    if (const paths::GameInstall* install = chosenInstallOf(state)) chosen.install = install->folder;
    if (const path* folder = chosenSaveFolderOf(state)) chosen.saveFolder = *folder;
    chosen.addedInstalls = state.addedInstalls;
    chosen.addedSaveFolders = state.addedSaveFolders;
    chosen.backupReminderSeen = state.backupReminderSeen;
    chosen.renderer = state.renderer;
    chosen.smoothFollow = state.smoothFollow;
    chosen.smoothLotSkirts = state.smoothLotSkirts;
    chosen.softSkinLight = state.softSkinLight;
    chosen.smoothZora = state.smoothZora;
    chosen.noGameTips = state.noGameTips;
    return chosen;
}

} // namespace detail

namespace {

// The last install that is the stored one, else the first ready install.
std::int32_t storedInstall(const LauncherState& state, const path& stored) {
    std::int32_t chosen = -1;
    if (!stored.empty()) {
        for (std::size_t i = 0; i < state.installs.size(); ++i) {
            // A stored install is kept even when it isn't ready; readiness counts only for the
            // fallback.
            if (detail::sameFolder(state.installs[i].folder, stored)) chosen = static_cast<std::int32_t>(i);
        }
    }
    return chosen >= 0 ? chosen : detail::firstReadyInstall(state);
}

// The last entry of the chosen install's list that is the stored folder, else the first entry, or -1.
std::int32_t storedSaveFolder(const LauncherState& state, const path& stored) {
    const paths::GameInstall* install = detail::chosenInstallOf(state);
    if (install == nullptr) return -1;
    std::int32_t chosen = install->saveFolders.empty() ? -1 : 0;
    if (!stored.empty()) {
        for (std::size_t j = 0; j < install->saveFolders.size(); ++j) {
            if (detail::sameFolder(install->saveFolders[j], stored)) chosen = static_cast<std::int32_t>(j);
        }
    }
    return chosen;
}

} // namespace

// Expects a state whose lists of added folders are empty, because it appends to both.
void findInstalls(LauncherState& state, const settings::LauncherSettings& settings) {
    state.installs = paths::findInstalls();
    // Installs come before save folders, since listSaveFolder can only add to installs that
    // already exist.
    for (const path& folder : settings.addedInstalls)
        detail::addInstall(state, folder);
    state.newFolderParent = paths::eaGamesFolder();
    for (const path& folder : paths::zelSaveFolders(state.newFolderParent))
        detail::listSaveFolder(state, folder);
    for (const path& folder : settings.addedSaveFolders) {
        detail::listSaveFolder(state, folder);
        state.addedSaveFolders.push_back(folder);
    }
    state.chosenInstall = -1;
    state.chosenSaveFolder = -1;
    // The install has to be settled first, because storedSaveFolder searches the chosen install's
    // list.
    state.chosenInstall = storedInstall(state, settings.install);
    state.chosenSaveFolder = storedSaveFolder(state, settings.saveFolder);
    state.backupReminderSeen = settings.backupReminderSeen;
    state.smoothFollow = settings.smoothFollow;
    state.smoothLotSkirts = settings.smoothLotSkirts;
    state.softSkinLight = settings.softSkinLight;
    state.smoothZora = settings.smoothZora;
    state.noGameTips = settings.noGameTips;
    // "gl2" is no choice the page offers; it stays in the file until another choice changes.
    state.renderer = settings.renderer == "gl2" ? std::string() : settings.renderer;
    // Taken from the state rather than from the settings, so that a stored folder which is no
    // longer listed doesn't count as a change and cause a save on the first frame.
    state.saved = detail::chosenSettings(state);
}

} // namespace wrn::launcher
