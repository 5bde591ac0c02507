#pragma once

#include <vector>

namespace wrn::scene {

// A lot's drawn ground, kept by its scenes for later height changes.
struct LotGround {
    // A copy naming mesh i as `meshes[i]`; meshes that are gone (-1) are left out.
    LotGround remapped(const std::vector<int>& meshes) const {
        (void)meshes; // nothing here names a mesh yet
        return *this;
    }
};

// The drawn ground heights a lot scene keeps for the land around it (Scene::DrawnGround).
struct DrawnGround {
    unsigned subdivisions = 0;    // samples per tile
    unsigned pointsX = 0;         // sample columns along x
    unsigned pointsY = 0;         // sample rows along y
    std::vector<float> heights{}; // pointsX x pointsY, x major: sample (x, y) at x * pointsY + y
    float seaLevel = 0;
};

} // namespace wrn::scene
