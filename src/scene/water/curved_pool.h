#pragma once

#include "content/lot/lot.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

// The curved corners of a lot's pools: each is a quarter of a circle of radius 2 whose centre lies diagonally off
// the corner point, and the floor and ground around it are cut along that circle.
namespace wrn::scene::curvedpool {

using Point = std::array<float, 2>;
using Polygon = std::vector<Point>;
using Corner = content::CurvedPoolCorner;

inline constexpr float kRadius = 2;
inline constexpr int kCircleEdges = 64;

// The corner's `direction` is its kind: 0, 2, 4 and 6 in practice.
Point centre(const Corner& corner);
// The turn of the corner's wall piece in radians.
float turn(const Corner& corner);
// The wall segment (x1, y1, x2, y2) the corner's pattern is taken from.
std::array<float, 4> patternWall(const Corner& corner);
// Whether the box comes nearer than the radius to the corner's circle centre.
bool touches(const Corner& corner, float minX, float minY, float maxX, float maxY);
// The corners that touch each tile, tiles ordered by x, then y.
std::map<std::pair<int, int>, std::vector<Corner>> byTile(const std::vector<Corner>& corners);
// The pieces of the polygon outside every corner's circle (taken as a 64-gon); a polygon no circle comes near
// stays whole.
std::vector<Polygon> outside(const Polygon& polygon, const std::vector<Corner>& corners);

} // namespace wrn::scene::curvedpool
