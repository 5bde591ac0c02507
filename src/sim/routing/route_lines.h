#pragma once

#include "sim/routing/route_grid.h"

#include <cfloat>
#include <functional>
#include <utility>

namespace wrn::sim {

// What a leaf allows a route leg: whether it may be crossed, and its cost per tile walked (above 1.7014117e38
// it may not be crossed at any price).
struct LeafPassage {
    bool open = true;
    double cost = 1.0;
};

// The questions smoothing asks of one level's grid about a leg or a point. None of them allocates: the walk over
// the tree keeps a fixed stack of 16 cells and gives up, with each question's cautious answer, past it.
struct RouteLines {
    static constexpr double kPriceless = 0x1p127; // 1.7014117e38: costs above it can't be paid
    static constexpr double kUnpayable = FLT_MAX; // the cost of a leg through such a leaf

    const RouteGrid& grid;
    std::function<LeafPassage(int)> passage; // by leaf cell index

    // Whether the leg touches a leaf that is not open, the leaves grown by `margin`.
    bool blocked(float x0, float y0, float x1, float y1, float margin) const;
    // Whether every leaf the leg touches is open, payable and as dear as the first within 0.001.
    bool evenCost(float x0, float y0, float x1, float y1, float margin) const;
    // The sum of each crossed leaf's cost times the length of the leg inside it.
    double cost(float x0, float y0, float x1, float y1) const;
    // The point moved out of every closed leaf grown by `clearance`.
    std::pair<float, float> pushClear(float x, float y, float clearance) const;
};

} // namespace wrn::sim
