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
struct DrawnGround {};

} // namespace wrn::scene
