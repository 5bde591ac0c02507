#pragma once

#include "scene/lighting/floor_light.h"

#include <array>
#include <cstdint>

// Floor-light grids laid by hand for the light-map tests: every tile floored, every half 0 present.
namespace wrn::scene::test {

inline floorlight::Grid floorGrid(int width, int height, int level, std::array<float, 3> color = {0.25f, 0.5f, 0.75f},
                                  bool outdoor = true, std::int16_t room = 0) {
    floorlight::Grid grid;
    grid.level = level;
    grid.width = width;
    grid.height = height;
    grid.tiles.assign(std::size_t(width) * std::size_t(height), floorlight::Tile{1, 0});
    floorlight::Half half;
    half.color = color;
    half.present = 1;
    half.outdoor = outdoor;
    half.room = room;
    grid.cells.assign(4 * std::size_t(width) * std::size_t(height), floorlight::Cell{{half, floorlight::Half{}}});
    return grid;
}

inline floorlight::Half& halfOf(floorlight::Grid& grid, int cx, int cy, int side = 0) {
    return grid.at(cx, cy)->halves[std::size_t(side)];
}

// Every half of the tile's four cells.
template <class Change> void eachHalfOfTile(floorlight::Grid& grid, int tx, int ty, int side, Change change) {
    for (int i = 0; i < 4; ++i)
        change(halfOf(grid, 2 * tx + (i & 1), 2 * ty + (i >> 1), side));
}

} // namespace wrn::scene::test
