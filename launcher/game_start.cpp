/*
 * Turns the launcher's choices into a command line and follows the game process from start to end.
 * playOrAsk either raises one of two questions or goes on to startPlaying, which checks the save
 * folder again and calls startGame; that settles the program folder and leaves the launch to
 * startGameFrom. The process is kept in state.game, which also marks the game as running, until
 * watchGame sees it end and sets it back to null. Failures come back as text in state.message.
 */
#include "launcher/game_start.h"

#include "launcher/game_start_hook.h"
#include "launcher/launcher_detail.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"
#include "paths/save_folder_lock.h"

#include <SDL3/SDL.h>

#include <system_error>
#include <vector>

namespace wrn::launcher {

namespace {

constexpr const char* kBusy = "Wrenhold is already playing with this save folder.";
constexpr const char* kUnreadableBase = "The launcher's own folder has a name the game can't be started from.";
constexpr const char* kUngivablePath =
    "A folder has a name the game can't be given. Rename it, or choose another folder.";

// Shared by the whole process. While empty, startGame asks SDL for the launcher's own folder.
std::optional<std::string> programFolderOverride;

// Arguments 1 to 5, then the switches in the game's order.
std::vector<std::string> gameArguments(std::string program, std::string install, std::string saveFolder,
                                       bool addNeighborhoods, const std::string& renderer, bool smoothFollow,
                                       bool smoothLotSkirts, bool softSkinLight, bool smoothZora, bool noGameTips) {
    // SDL runs the first entry as the program, so it has to stay in front, and the save folder has
    // to follow "--user" directly.
    std::vector<std::string> arguments = {std::move(program), std::move(install), "--menu", "--user",
                                          std::move(saveFolder)};
    if (addNeighborhoods) arguments.emplace_back("--add-neighborhoods");
    // An empty renderer and "gl2" both leave the option out. Another name becomes two separate
    // arguments, the option and then its value.
    if (!renderer.empty() && renderer != "gl2") {
        arguments.emplace_back("--renderer");
        arguments.push_back(renderer);
    }
    const std::pair<bool, const char*> switches[] = {{smoothFollow, "--smooth-follow"},
                                                     {smoothLotSkirts, "--smooth-lot-skirts"},
                                                     {softSkinLight, "--soft-skin-light"},
                                                     {smoothZora, "--smooth-zora"},
                                                     {noGameTips, "--no-game-tips"}};
    for (const auto& [on, option] : switches) {
        if (on) arguments.emplace_back(option);
    }
    return arguments;
}

} // namespace

namespace detail {

// A path that can't be converted makes u8string throw; that becomes an empty result here, so the
// caller can show a message instead of passing on an altered path.
std::optional<std::string> exactUtf8(const path& p) {
    try {
        const std::u8string text = p.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

SDL_Process* startGameFrom(std::string_view programFolder, const path& install, const path& saveFolder,
                           bool addNeighborhoods, const std::string& renderer, bool smoothFollow, bool smoothLotSkirts,
                           bool softSkinLight, bool smoothZora, bool noGameTips, std::string& message) {
    const std::optional<path> base = paths::pathFromUtf8(programFolder);
    if (!base) {
        message = kUnreadableBase;
        return nullptr;
    }
    const path program = *base / "wrenhold";
    std::error_code error;
    // The error_code overload doesn't throw. A missing program, a directory or a failed lookup all
    // end in this refusal, while a link to a regular file passes.
    if (!std::filesystem::is_regular_file(std::filesystem::status(program, error))) {
        message = "wrenhold isn't beside the launcher (" + paths::utf8Text(program) + ").";
        return nullptr;
    }
    std::optional<std::string> programText = exactUtf8(program);
    std::optional<std::string> installText = exactUtf8(install);
    std::optional<std::string> saveText = exactUtf8(saveFolder);
    if (!programText || !installText || !saveText) {
        message = kUngivablePath;
        return nullptr;
    }
    const std::vector<std::string> arguments =
        gameArguments(std::move(*programText), std::move(*installText), std::move(*saveText), addNeighborhoods,
                      renderer, smoothFollow, smoothLotSkirts, softSkinLight, smoothZora, noGameTips);
    // These pointers lead into the strings of arguments, which therefore must stay alive and
    // unchanged until SDL_CreateProcess returns. SDL finds the end of the list by the closing
    // null.
    std::vector<const char*> list;
    for (const std::string& argument : arguments)
        list.push_back(argument.c_str());
    list.push_back(nullptr);
    SDL_Process* game = SDL_CreateProcess(list.data(), false);
    if (game == nullptr) message = SDL_GetError();
    return game;
}

// Leads to at most one question or one start per call. The backup question comes first;
// confirmBackup then calls this again, so a filled folder without neighborhoods gets both
// questions, one after the other.
void playOrAsk(LauncherState& state) {
    const paths::GameInstall* install = chosenInstallOf(state);
    const path* folder = chosenSaveFolderOf(state);
    if (install == nullptr || folder == nullptr) return;
    const char* refusal = paths::saveFolderRefusal(*folder, install->folder);
    const paths::SaveFolderKind kind = paths::inspectSaveFolder(*folder);
    if (refusal != nullptr) {
        // startPlaying repeats the refusal check and shows its reason, so no question is asked
        // about a folder that can't be used.
        startPlaying(state, false);
        return;
    }
    if (!state.backupReminderSeen && (kind == paths::SaveFolderKind::Filled || kind == paths::SaveFolderKind::Link)) {
        state.askBackup = true;
        return;
    }
    if (paths::lacksNeighborhoods(*folder)) {
        state.askNeighborhoods = true;
        return;
    }
    startPlaying(state, false);
}

// Writes over state.game, so it must run only while no game is held; playEnabled tests for that.
// The folder checks are made here again because the folder may have changed while a question was
// open.
void startPlaying(LauncherState& state, bool addNeighborhoods) {
    const paths::GameInstall* install = chosenInstallOf(state);
    const path* folder = chosenSaveFolderOf(state);
    if (install == nullptr || folder == nullptr) return;
    state.message.clear();
    if (const char* refusal = paths::saveFolderRefusal(*folder, install->folder)) {
        state.message = refusal;
        return;
    }
    if (paths::saveFolderBusy(*folder)) {
        state.message = kBusy;
        return;
    }
    const std::string renderer = state.renderer == "gl2" ? std::string() : state.renderer;
    state.game =
        startGame(install->folder, *folder, addNeighborhoods, renderer, state.smoothFollow, state.smoothLotSkirts,
                  state.softSkinLight, state.smoothZora, state.noGameTips, state.message);
    // The notes describe what was in the folders before the start, so they are read afresh when
    // next shown.
    state.saveFolderNotes.clear();
}

} // namespace detail

SDL_Process* startGame(const path& install, const path& saveFolder, bool addNeighborhoods, const std::string& renderer,
                       bool smoothFollow, bool smoothLotSkirts, bool softSkinLight, bool smoothZora, bool noGameTips,
                       std::string& message) {
    const char* base = programFolderOverride ? programFolderOverride->c_str() : SDL_GetBasePath();
    if (base == nullptr) {
        message = SDL_GetError();
        return nullptr;
    }
    return detail::startGameFrom(base, install, saveFolder, addNeighborhoods, renderer, smoothFollow, smoothLotSkirts,
                                 softSkinLight, smoothZora, noGameTips, message);
}

void useProgramFolder(std::optional<std::string> folder) { programFolderOverride = std::move(folder); }

void watchGame(LauncherState& state) {
    if (state.game == nullptr) return;
    int exitCode = 0;
    // With false SDL only polls, so a game still running returns here and the frame goes on.
    if (!SDL_WaitProcess(state.game, false, &exitCode)) return;
    // This frees SDL's record of the ended process. The pointer is dead afterwards, and the null
    // set next lets Play work again.
    SDL_DestroyProcess(state.game);
    state.game = nullptr;
    state.saveFolderNotes.clear();
    if (exitCode != 0) state.message = "Wrenhold stopped with exit code " + std::to_string(exitCode) + ".";
}

} // namespace wrn::launcher
