#pragma once

// Which quarter-tile triangle of a storey lies under a lot point.
namespace app {

// One quarter-tile triangle: the storey's grid index, the tile, and the quarter between the tile's centre and one
// edge: 0 the low-x edge, 1 the high-y edge, 2 the high-x edge, 3 the low-y edge.
struct FloorSpot {
    int level = 0;
    int x = 0;
    int y = 0;
    int quarter = 0;
    bool operator==(const FloorSpot&) const = default;
};

// The triangle of the edge nearest the lot point (tiles); ties go to the low-y, high-x, high-y edge in that order
// of preference over the low-x one.
FloorSpot floorSpotAt(float x, float y, int level);

} // namespace app
