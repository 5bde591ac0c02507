#pragma once

#include "ui/screen/screen.h"

#include <algorithm>
#include <cmath>

namespace app {

// A window-pixel coordinate on the UI: divided by the UI scale, clamped to +-1000000 and truncated. NaN counts as
// 0, since neither the clamp nor the truncation is defined for it.
inline int uiCoordinate(double windowPixels, float scale) {
    double value = windowPixels / static_cast<double>(scale);
    if (std::isnan(value)) value = 0;
    return static_cast<int>(std::clamp(value, -1000000.0, 1000000.0));
}

inline wrn::ui::Point uiPoint(double x, double y, float scale) {
    return {uiCoordinate(x, scale), uiCoordinate(y, scale)};
}

} // namespace app
