#include "app/game/run_menu.h"

#include <stdexcept>

namespace app {

// The game's window and loop aren't built yet: the run ends through the start-up's failure path, with its closing
// box and exit code 1.
int runMenu(const std::filesystem::path&, const std::filesystem::path&, const MenuOptions&) {
    throw std::runtime_error("the menu game's window isn't part of this version yet");
}

} // namespace app
