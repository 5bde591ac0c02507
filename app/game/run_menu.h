#pragma once

#include "app/start/menu_options.h"
#include "platform/window.h"
#include "render/interface/renderer.h"

#include <filesystem>

namespace app {

// The menu game's window: "Wrenhold" at the options' size, made hidden, fitted to the display only for a player.
wrn::platform::WindowOptions menuWindowOptions(const MenuOptions& options);

// The options with the window size and UI scale saved in the save folder where the command line gave none, read
// before the window opens.
MenuOptions withSavedDisplay(const MenuOptions& options);

// The renderer set up for the menu game: its bump mappings, the log line of its device and window size, the
// timings switch and the clear colour.
void setUpMenuRenderer(wrn::render::IRenderer& renderer, const MenuOptions& options);

// The menu game itself, once the save folder is settled and the downloads are indexed: the window, the game and
// its loop. Returns the exit code, 0 after a normal end; whatever fails passes to the caller as an exception.
int runMenu(const std::filesystem::path& install, const std::filesystem::path& shaderFolder,
            const MenuOptions& options);

} // namespace app
