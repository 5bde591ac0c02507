#pragma once

#include "app/options/graphics_options_panel.h"
#include "render/interface/renderer.h"

namespace app {

// What of the display options the renderer draws with: smooth edges, ambient occlusion (choices 0 to 3 as
// strengths 0, 0.6, 1.4 and 2.0), its half size and the terrain's tiling.
void drawDisplay(wrn::render::IRenderer& renderer, const GraphicsOptionsPanel::Display& display);

} // namespace app
