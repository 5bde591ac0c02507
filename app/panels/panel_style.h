#pragma once

#include "ui/screen/screen.h"

// The font and text colours of the live-mode panels built in code.
namespace app {

inline constexpr const char* kFont = "0x2966548b";
inline constexpr wrn::ui::Rgba kTextNormal{178 / 255.0f, 193 / 255.0f, 1.0f, 1.0f};
inline constexpr wrn::ui::Rgba kTextDisabled{80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1.0f};
inline constexpr wrn::ui::Rgba kTextHighlighted{0.0f, 1.0f, 0.0f, 1.0f};

} // namespace app
