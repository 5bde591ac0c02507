#pragma once

#include "support/scene_resources.h"

#include <array>
#include <cstdint>

namespace wrn::test {

// The closed box between two corners as a mesh's bounding hull, what the game picks a model by: its eight corners,
// each numbered by which of the high coordinates it takes (bit 0 x, bit 1 y, bit 2 z), two triangles a side.
inline ModelHull boxHull(const std::array<float, 3>& low, const std::array<float, 3>& high) {
    ModelHull hull;
    for (int corner = 0; corner < 8; ++corner) {
        hull.points.push_back((corner & 1) ? high[0] : low[0]);
        hull.points.push_back((corner & 2) ? high[1] : low[1]);
        hull.points.push_back((corner & 4) ? high[2] : low[2]);
    }
    constexpr std::uint16_t kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& side : kSides)
        hull.corners.insert(hull.corners.end(), {side[0], side[1], side[2], side[0], side[2], side[3]});
    return hull;
}

} // namespace wrn::test
