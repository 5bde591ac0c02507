#pragma once

#include "app/viewer/viewer_options.h"
#include "render/interface/renderer.h"

#include <span>

namespace app {

// The options the renderer takes before anything is drawn: occlusion strength and size, and both bump switches.
void applyViewerSettings(wrn::render::IRenderer& renderer, const ViewerOptions& options);

// The one-lot viewer's run over the whole command line (program, install folder, package, options); returns the
// exit code. Lets exceptions of the standard family out once the platform layer is shut down again.
int runViewer(std::span<const char* const> arguments);

} // namespace app
