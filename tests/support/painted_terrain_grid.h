#pragma once

#include "scene/nhood/painted_terrain.h"

#include <cstdint>

namespace wrn::test {

// A painted terrain of `columns` x `rows` points at one height, every normal straight up, nothing else set.
inline scene::PaintedTerrain flatTerrainGrid(std::uint32_t columns, std::uint32_t rows, float height = 0) {
    scene::PaintedTerrain terrain;
    terrain.width = columns;
    terrain.height = rows;
    terrain.heights.assign(std::size_t{columns} * rows, height);
    for (std::size_t p = 0; p < terrain.heights.size(); ++p)
        terrain.normals.insert(terrain.normals.end(), {0, 0, 1});
    return terrain;
}

} // namespace wrn::test
