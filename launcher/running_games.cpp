#include "launcher/launcher_ui.h"

namespace wrn::launcher {

// Nothing here finds the original game's program among the running ones, so "The Zora 2 is open" is never asked.
bool originalGameRunning() { return false; }

// No other launcher is looked for here, so starting a second one opens a second window.
bool otherLauncherOpen() { return false; }

} // namespace wrn::launcher
