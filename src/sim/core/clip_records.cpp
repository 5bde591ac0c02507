#include "sim/core/clip_records.h"

#include <algorithm>

namespace wrn::sim {

std::pair<float, float> animateFades(float lengthMs, bool fadeIn, bool fadeOut) {
    constexpr float kFitSlack = 0.000001f;
    constexpr float kFitShare = 0.9999f; // leaves the clip a moment between its fades
    constexpr float kShortestFade = 1.0f;
    float length = lengthMs > 0.0f ? lengthMs : 0.0f; // negative and NaN lengths count as 0
    float in = fadeIn ? kOverlayBlendMs : 0.0f;
    float out = fadeOut ? kOverlayBlendMs : 0.0f;
    if (in + out > length + kFitSlack) {
        float scale = length / (in + out) * kFitShare;
        in *= scale;
        out *= scale;
    }
    if (in <= kShortestFade) in = 0.0f;
    if (out <= kShortestFade) out = 0.0f;
    return {in, out};
}

} // namespace wrn::sim
