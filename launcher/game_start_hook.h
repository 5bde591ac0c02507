#pragma once

#include <optional>
#include <string>

// The game start's one test hook: while set, startGame looks for the game program in this folder (UTF-8, as SDL
// gives the launcher's own) instead of the folder the launcher was started from.
namespace wrn::launcher {

void useProgramFolder(std::optional<std::string> folder);

} // namespace wrn::launcher
