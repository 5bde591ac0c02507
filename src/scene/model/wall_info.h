#pragma once

#include <array>

namespace wrn::scene {

// One wall record for cut-away views.
struct WallInfo {
    std::array<float, 2> start{}; // x, y
    std::array<float, 2> end{};   // x, y
    int level = 0;
    bool cutFromFront = false;
    bool cutFromBack = false;
    bool cuttable = false;
    bool notAStorey = false;
};

} // namespace wrn::scene
