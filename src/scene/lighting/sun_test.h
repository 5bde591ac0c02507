#pragma once

#include <cstdint>

namespace wrn::scene {

// How an instance's share of sunlight is tested.
enum class SunTest : std::uint8_t {
    middle = 0,   // one point: the middle of its bounding box
    eachPart = 1, // one point per part: the part's own test point
    top = 2,      // one point: the middle of its box, 0.1 above its top
    none = 3,     // no test, drawn in full sun
    shaded = 4,   // no test, every part's share is 0
};

} // namespace wrn::scene
