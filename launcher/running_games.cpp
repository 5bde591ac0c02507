#include "launcher/launcher_ui.h"

namespace wrn::launcher {

// Nothing here finds the original game's program among the running ones, so "The Zora 2 is open" is never asked.
bool originalGameRunning() { return false; }

} // namespace wrn::launcher
