#pragma once

#include "sim/rooms/outside_pools.h"

#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace wrn::test {

// An outside grid of the given size whose pool quarters are listed; it answers only for quarters inside it, and
// nothing about the sky.
class FakeOutsidePools : public sim::OutsidePools {
public:
    using Quarter = std::tuple<int, int, int, int>; // level, x, y, quarter

    FakeOutsidePools(int width, int depth, std::set<Quarter> pools)
        : width_(width), depth_(depth), pools_(std::move(pools)) {}

    int width() const override { return width_; }
    int depth() const override { return depth_; }
    bool pool(int level, int x, int y, int quarter) const override {
        if (x < 0 || y < 0 || x >= width_ || y >= depth_) return false;
        return pools_.count({level, x, y, quarter}) != 0;
    }
    std::optional<bool> open(int, float, float) const override { return std::nullopt; }

private:
    int width_;
    int depth_;
    std::set<Quarter> pools_;
};

} // namespace wrn::test
