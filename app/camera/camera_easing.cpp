/*
 * Eases numbers and points towards a goal by a share of what is left, with a least step so that
 * they arrive. The step's whole milliseconds from takeStepMilliseconds are what easingFactor takes
 * to make such a share.
 */
#include "app/camera/camera_easing.h"

#include <cmath>

namespace app {

float easeTowards(float current, float goal, float factor, float minChange) {
    const float d = goal - current;
    const float s = factor * d;
    // Squares compare sizes whatever the sign. From 0 to 10 by 0.2 moves 2; a factor of 1.5 would
    // overshoot, so it gives the goal.
    if (s * s >= minChange * minChange) return d * d < s * s ? goal : current + s;
    if (minChange * minChange >= d * d) return goal;
    return current + (d < 0 ? -minChange : minChange);
}

std::array<float, 3> easeTowards(const std::array<float, 3>& current, const std::array<float, 3>& goal, float factor,
                                 float minChange) {
    const std::array<float, 3> d = {goal[0] - current[0], goal[1] - current[1], goal[2] - current[2]};
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float ss = factor * factor * dd;
    const float mm = minChange * minChange;
    float along = factor; // the part of the difference taken
    if (ss >= mm) {
        if (dd < ss) return goal;
    } else {
        if (mm >= dd) return goal;
        // dd is above mm here, so the root isn't zero and the step stays short of the goal.
        along = minChange / std::sqrt(dd);
    }
    return {current[0] + d[0] * along, current[1] + d[1] * along, current[2] + d[2] * along};
}

// For example, 8 ms over 4 steps give 8 * 0.02 / 4 = 0.04.
float easingFactor(unsigned milliseconds, float steps) { return static_cast<float>(milliseconds) * 0.02f / steps; }

unsigned takeStepMilliseconds(double& remainder) {
    // The caller keeps the remainder between calls: 0.5 carried makes 8.83, which hands out 8 and
    // keeps 0.83; the next call makes 9.17 and hands out 9.
    remainder += 8.333333333333334;
    const double whole = std::floor(remainder);
    remainder -= whole;
    return static_cast<unsigned>(whole);
}

} // namespace app
