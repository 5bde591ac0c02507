#pragma once

#include "sim/core/sim_object.h"

#include <cmath>
#include <cstdint>

namespace wrn::test {

// An object at tile position (x, y) in 16.16, facing one of the eight directions.
inline sim::SimObject placedAt(float x, float y, int facing = 0, std::int16_t id = 5) {
    constexpr float kOne = 65536.0f;
    sim::SimObject object;
    object.id = id;
    object.x = static_cast<std::int32_t>(std::lround(x * kOne));
    object.y = static_cast<std::int32_t>(std::lround(y * kOne));
    object.objectData[1] = static_cast<std::int16_t>(facing);
    return object;
}

} // namespace wrn::test
