#pragma once

#include <array>

namespace wrn::render {

// One view to draw. World z is up.
struct Camera {
    std::array<float, 3> eye{};
    std::array<float, 3> target{0, 1, 0};
    float fovY = 0.8f; // radians; used when fovX is not above 0
    float fovX = 0;    // radians; above 0 it wins and fovY follows from the target's aspect
    float far = 1000;
    float near = 0; // 0 or less: far / 10000
    std::array<float, 3> up{0, 0, 1};
    // The view is orthographic over this rectangle exactly when left < right.
    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;
};

} // namespace wrn::render
