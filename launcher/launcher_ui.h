#pragma once

#include "launcher/settings/launcher_settings.h"
#include "paths/game_folders.h"

#include <SDL3/SDL_process.h>
#include <SDL3/SDL_video.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct ImFont;

// Everything the launcher knows while it runs, the lists it fills from the saved choices, and its one page.
namespace wrn::launcher {

using std::filesystem::path;

// What the folder dialog hands over. The dialog may answer on a thread of its own; its mutex is the launcher's
// only lock.
struct FolderPick {
    std::mutex mutex;
    std::int32_t kind = 0;           // 0 nothing pending, 1 an install, 2 a save folder
    std::optional<std::string> text; // the picked folder (UTF-8) until the page takes it
};

// Owned by main for the whole run and never copied.
struct LauncherState {
    std::vector<paths::GameInstall> installs;
    std::int32_t chosenInstall = -1;    // index into installs, -1 for none
    std::int32_t chosenSaveFolder = -1; // index into the chosen install's saveFolders, -1 for none
    std::string message;                // the page's message line
    SDL_Process* game = nullptr;        // the running game
    bool askNeighborhoods = false;      // open "No neighborhoods" in this frame
    bool askBackup = false;             // open "Back up your saves" in this frame
    bool backupReminderSeen = false;
    std::string renderer; // empty: the game's automatic choice
    bool smoothFollow = false;
    bool smoothLotSkirts = false;
    bool softSkinLight = false;
    bool smoothZora = false;
    bool noGameTips = false;
    std::array<char, 128> newFolderName{}; // typed in "New save folder", zero-terminated
    std::string newFolderError;
    FolderPick folderPick;
    std::map<path, std::string> saveFolderNotes; // computed once per folder, emptied when they may have changed
    std::vector<path> addedInstalls;
    std::vector<path> addedSaveFolders;
    path settingsPath;                // empty: never save
    settings::LauncherSettings saved; // the choices as last loaded or saved
    path newFolderParent;             // where new save folders are made
    float contentWidth = 0;           // the page's measures, in ImGui units
    float footerWidth = 0;
    float sectionsHeight = 0;
    float footerHeight = 0;
    float totalHeight = 0;
    float leftColumnWidth = 0;
    float rightColumnWidth = 0;
    float maxWidth = 0;
    float leftColumnRight = 0;

    LauncherState() = default;
    LauncherState(const LauncherState&) = delete;
    LauncherState& operator=(const LauncherState&) = delete;
};

// The page's two fonts, owned by ImGui's font atlas.
struct LauncherFonts {
    ImFont* regular = nullptr;  // all ordinary text
    ImFont* semibold = nullptr; // section headings and the Play button
};

// Fills the lists and the choices from the loaded settings; called once at start-up. Rewrites nothing.
void findInstalls(LauncherState& state, const settings::LauncherSettings& settings);

// Draws the page into the current ImGui window, once a frame: takes over a picked folder, lays out the sections and
// the footer, leaves its measures in the state and saves the choices in the frame they change. `window` is the
// folder dialog's parent (may be null).
void drawLauncher(LauncherState& state, SDL_Window* window, const LauncherFonts& fonts);
// Both groups of the sections area; true when they stand in two columns.
bool drawSections(LauncherState& state, SDL_Window* window, const LauncherFonts& fonts);
// The right-hand group: the renderer and the five switches.
void drawRenderer(LauncherState& state, const LauncherFonts& fonts);
void drawChanges(LauncherState& state, const LauncherFonts& fonts);
// Twice the current font size.
float columnGap();

// Whether The Zora 2's own program is running; this platform never tells, so it answers false.
bool originalGameRunning();
// Whether another launcher is already open; never on this platform.
bool otherLauncherOpen();

} // namespace wrn::launcher
