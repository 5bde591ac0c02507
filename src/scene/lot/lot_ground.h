#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace wrn::scene {

// A lot's drawn ground, kept by its scenes for later height changes. The terrain grid has `subdivisions` points a
// tile side; point (i, j) is vertex i * pointsY + j, and the `between` vertices follow the grid points.
struct LotGround {
    // A vertex a curved pool corner adds inside a sub-cell: its values are the bilinear blend of the sub-cell's
    // four corners at (fractionX, fractionY).
    struct Between {
        unsigned cellX = 0;
        unsigned cellY = 0;
        float fractionX = 0; // 0 to 1
        float fractionY = 0; // 0 to 1
    };

    std::vector<int> meshes{}; // the terrain mesh, then the ground grid's when one was made
    unsigned subdivisions = 4;
    unsigned pointsX = 0;
    unsigned pointsY = 0;
    int level = 0;                   // the grid level whose heights the ground shows
    std::optional<float> seaLevel{}; // what the grid was smoothed toward, if anything
    std::vector<Between> between{};  // in vertex order

    // A copy naming mesh i as `meshes[i]`; meshes that are gone (-1 or out of the list) are left out.
    LotGround remapped(const std::vector<int>& moves) const {
        LotGround copy = *this;
        copy.meshes.clear();
        for (int mesh : meshes) {
            if (mesh < 0 || std::size_t(mesh) >= moves.size() || moves[std::size_t(mesh)] < 0) continue;
            copy.meshes.push_back(moves[std::size_t(mesh)]);
        }
        return copy;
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
