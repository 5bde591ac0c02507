#pragma once

#include <cstdint>
#include <vector>

namespace wrn::scene {

// The neighborhood's painted terrain, held optionally by a scene.
struct PaintedTerrain {
    std::uint32_t width = 0;      // vertices along x
    std::uint32_t height = 0;     // vertices along y
    float cellSize = 0;           // world units per cell
    std::vector<float> heights{}; // one a vertex, index = column + width * row
    std::vector<float> normals{}; // three a vertex, same order
    float waterLevel = 0;         // the sea level
};

} // namespace wrn::scene
