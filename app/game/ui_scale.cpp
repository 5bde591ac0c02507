/*
 * Turns a scale in percent and a window size into a factor and the UI's logical size.
 */
#include "app/game/ui_scale.h"

#include "diag/log.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

// For 200% in a 1600 x 900 window the fit is min(2, 1.5), so the factor is 1.5, the cut is logged
// and the UI is 1066 x 600.
UiScale uiScaleFor(std::int32_t percent, std::int32_t width, std::int32_t height) {
    const float fit = std::min(static_cast<float>(width) / 800.0f, static_cast<float>(height) / 600.0f);
    UiScale scale;
    scale.factor = std::max(1.0f, std::min(fit, static_cast<float>(percent) / 100.0f));
    if (static_cast<float>(percent) > scale.factor * 100.0f)
        wrn::diag::write(wrn::diag::Level::info,
                         fmt::format("the UI is drawn at {:.0f}% to fit the window", scale.factor * 100.0f));
    scale.width = static_cast<std::int32_t>(static_cast<float>(width) / scale.factor);
    scale.height = static_cast<std::int32_t>(static_cast<float>(height) / scale.factor);
    return scale;
}

} // namespace app
