#pragma once

#include <array>
#include <vector>

namespace wrn::effects {

using Vec3 = std::array<float, 3>; // x, y, z as stored

// A value that varies over a normalised time: samples spread evenly over [0, 1], or a sine.
struct Curve {
    std::vector<float> values; // the samples, or amplitude, frequency, phase and offset of a sine
    bool sine = false;

    // Linear between samples and 0 outside [0, 1]; a sine is evaluated for any x.
    float at(float x) const;

    bool operator==(const Curve&) const = default;
};

} // namespace wrn::effects
