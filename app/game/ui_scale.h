#pragma once

#include <cstdint>

namespace app {

// The UI is laid out in a logical size: the window size divided by a factor of at least 1.
struct UiScale {
    float factor = 1;
    std::int32_t width = 0; // the UI size, each side truncated toward zero
    std::int32_t height = 0;
};

// The factor for a UI scale in percent: at most what fits an 800 x 600 UI into the window, never below 1. Logs
// the factor when the window cuts the asked-for scale.
UiScale uiScaleFor(std::int32_t percent, std::int32_t width, std::int32_t height);

} // namespace app
