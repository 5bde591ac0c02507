#pragma once

#include "app/start/menu_options.h"

#include <filesystem>

namespace app {

// The menu game itself, once the save folder is settled and the downloads are indexed: the window, the game and
// its loop. Returns the exit code, 0 after a normal end; whatever fails passes to the caller as an exception.
int runMenu(const std::filesystem::path& install, const std::filesystem::path& shaderFolder,
            const MenuOptions& options);

} // namespace app
