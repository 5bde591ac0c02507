#pragma once

#include "sim/routing/slot_goals.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace wrn::test {

// Walls for goal making: a straight wall along x = `wallX` (crossed by any line that passes it, its distance
// measured on the tiles it borders), plus wall bits set per tile.
class FakeWallQueries : public sim::WallQueries {
public:
    std::optional<float> wallX;
    std::map<std::pair<int, int>, std::uint32_t> bits;

    std::uint32_t tileWallBits(int, int tileX, int tileY) const override {
        const auto found = bits.find({tileX, tileY});
        return found == bits.end() ? 0 : found->second;
    }
    float wallDistance(int, float x, float) const override {
        if (!wallX || std::fabs(x - *wallX) >= 1.0f) return std::numeric_limits<float>::infinity();
        return std::fabs(x - *wallX);
    }
    bool crossesWall(int, float fromX, float, float toX, float) const override {
        return wallX && (fromX - *wallX) * (toX - *wallX) < 0.0f;
    }
};

} // namespace wrn::test
