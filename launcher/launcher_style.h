#pragma once

#include "launcher/launcher_ui.h"

#include <imgui.h>

namespace wrn::launcher {

// The characters both faces load, pairs of first and last, ending in zero: Latin, Greek, Cyrillic, general
// punctuation and the trade-mark sign.
const ImWchar* launcherGlyphRanges();

// Adds both faces to the current font atlas at sizes for `scale` (clamped to 1..4) and sets the page's style. The
// caller clears the atlas and resets ImGui's style first; the separator sizes of `compatStyle()` are reset here.
LauncherFonts applyStyle(float scale);

} // namespace wrn::launcher
