#pragma once

#include "sim/rooms/wall_queries.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace wrn::test {

// Walls for placement and goal making: a straight wall along x = `wallX` (crossed by any line that passes it,
// touched also by one that ends on it, its distance measured on the tiles it borders), plus wall bits set per tile.
// The levels asked about are noted in `levelsAsked`.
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
    bool crossesWall(int level, float fromX, float, float toX, float) const override {
        levelsAsked.push_back(level);
        return wallX && (fromX - *wallX) * (toX - *wallX) < 0.0f;
    }
    bool touchesWall(int level, float fromX, float, float toX, float) const override {
        levelsAsked.push_back(level);
        return wallX && (fromX - *wallX) * (toX - *wallX) <= 0.0f;
    }

    mutable std::vector<int> levelsAsked;
};

} // namespace wrn::test
