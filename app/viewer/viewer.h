#pragma once

#include <span>

namespace app {

// The one-lot viewer's run over the whole command line (program, install folder, package, options); returns the
// exit code. Lets exceptions of the standard family out once the platform layer is shut down again.
int runViewer(std::span<const char* const> arguments);

} // namespace app
