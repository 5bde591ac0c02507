#pragma once

#include <cstdint>

namespace wrn::sim {

// What placement and goal making ask of the lot's walls, per level counted from 0, in the objects' axes.
class WallQueries {
public:
    virtual ~WallQueries() = default;
    // The wall bits of a tile (1, 4 and 8 tell the walls along its sides).
    virtual std::uint32_t tileWallBits(int level, int tileX, int tileY) const = 0;
    // How far the point is from the nearest wall on its own tile; infinity when it has none.
    virtual float wallDistance(int level, float x, float y) const = 0;
    // Whether the segment crosses a wall.
    virtual bool crossesWall(int level, float fromX, float fromY, float toX, float toY) const = 0;
    // Whether the segment meets a wall at all: crosses it, ends on it or runs along it.
    virtual bool touchesWall(int level, float fromX, float fromY, float toX, float toY) const = 0;
};

} // namespace wrn::sim
