#pragma once

#include "launcher/launcher_ui.h"

#include <SDL3/SDL_process.h>

#include <string>

// Starting the game program beside the launcher, and noticing when it ends.
namespace wrn::launcher {

// Starts "wrenhold" from the launcher's own folder with the command line of the choices; the process, or null with
// `message` set to the reason.
SDL_Process* startGame(const path& install, const path& saveFolder, bool addNeighborhoods, const std::string& renderer,
                       bool smoothFollow, bool smoothLotSkirts, bool softSkinLight, bool smoothZora, bool noGameTips,
                       std::string& message);

// Called once a frame: never waits; once the game has ended, releases it and reports a non-zero exit code.
void watchGame(LauncherState& state);

} // namespace wrn::launcher
