#pragma once

#include "sim/routing/route_grid.h"

#include <array>
#include <vector>

namespace wrn::sim {

// The adjacency of a grid's leaves: for each cell (by index), the leaves that share a stretch of edge with it,
// each once; inner cells have none. It must be rebuilt whenever the grid's cells change.
struct RouteLinks {
    std::vector<std::vector<int>> neighbours;

    static RouteLinks build(const RouteGrid& grid);
    void rebuild(const RouteGrid& grid);

private:
    // The cells across sides 0 (+x), 1 (+y), 2 (-x) and 3 (-y), each no smaller than the cell, or -1.
    using Sides = std::array<int, 4>;
    void visit(const RouteGrid& grid, int cell, const Sides& sides);
    void linkAlong(const RouteGrid& grid, int leaf, int other, int side);
    void link(int a, int b);
};

} // namespace wrn::sim
