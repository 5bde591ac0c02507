#pragma once

#include <array>

namespace app {

// The cameras ease in fixed steps of 1/120 s.
inline constexpr float kCameraStepSeconds = 1.0f / 120;

// Moves `current` towards `goal` by factor x the difference, by at least `minChange` and never past the goal.
float easeTowards(float current, float goal, float factor, float minChange);
// The same for a point, by its length; at least `minChange` along the difference.
std::array<float, 3> easeTowards(const std::array<float, 3>& current, const std::array<float, 3>& goal, float factor,
                                 float minChange);

// The easing factor of one step of `milliseconds` over `steps`: the step in 1/50 s per step.
float easingFactor(unsigned milliseconds, float steps);

// Adds one fixed step's 8.333... ms to the carried remainder and hands out its whole milliseconds (8 or 9), so that
// 120 steps make 1000 ms.
unsigned takeStepMilliseconds(double& remainder);

} // namespace app
