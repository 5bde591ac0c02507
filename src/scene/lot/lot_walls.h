#pragma once

#include <vector>

namespace wrn::scene {

// A lot's drawn walls, kept by its scenes for rebuilds and lighting.
struct LotWalls {
    // A copy naming instance i as `instances[i]`; entries whose instance is gone (-1) are left out.
    LotWalls remapped(const std::vector<int>& instances) const {
        (void)instances; // nothing here names an instance yet
        return *this;
    }
};

} // namespace wrn::scene
