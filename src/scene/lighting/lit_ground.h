#pragma once

#include "scene/model/transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace wrn::scene {

// The lot's bounce-light record, shared read-only by scene copies and replaced whole. Cells are half tiles,
// level-major then row-major; a height of -10000 or less marks a cell without floor.
struct LitGround {
    // What lit objects throw in six directions (+x, -x, +y, -y, +z, -z) per coarse cell, relative to the floor's
    // own bounce there; each value packs channels as trunc(clamp(v / 4 + 0.5, 0, 1) * 255) and a cover byte.
    struct Grid {
        std::array<float, 3> origin{}; // lot-space corner of cell (0, 0, 0)
        float cellSize = 0.5f;
        int sizeX = 0;
        int sizeY = 0;
        int sizeZ = 0;
        int mipLevels = 0;                 // 1 to 5
        std::vector<std::uint32_t> values; // six a cell, x fastest, then y, then z, level 0 first
    };

    int columns = 0; // floor light-map width / 4, two cells a tile
    int rows = 0;
    int levels = 0;                               // grid level 0 is the lowest kept light-map level
    std::vector<std::array<float, 4>> direct{};   // colour x direct sun; floor height or -10000
    std::vector<std::array<float, 4>> indirect{}; // colour x the rest of the light; room number (0 outdoors)
    std::vector<std::array<float, 4>> average{};  // smoothed bounce colour; 1 indoors, 0 outdoors
    std::vector<std::array<float, 4>> walls{};    // three entries a wall slot, empty without wall data
    std::shared_ptr<const Grid> objects{};
    Transform transform{}; // world to lot tile coordinates
    float rendererFactor = 1.3f;
};

} // namespace wrn::scene
