#pragma once

#include "sim/routing/route_grid.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::sim {

// The adjacency of a grid's leaves: for each cell (by index), the leaves that share a stretch of edge with it,
// each once; inner cells have none. Built whole, it must be rebuilt whenever the grid's cells change. Made lazy
// over a grid, a cell's list is worked out when first asked for, in the order a whole build gives, and a change
// of the grid only needs `invalidate`: a search then pays for the cells it reaches, not for the level.
struct RouteLinks {
    // Filled for every cell by a whole build; by `of` for a cell at a time when lazy.
    mutable std::vector<std::vector<int>> neighbours;

    static RouteLinks build(const RouteGrid& grid);
    void rebuild(const RouteGrid& grid);
    // Forgets every worked-out list; from now on lists are worked out from `grid`, which must outlive them.
    void invalidate(const RouteGrid& grid);
    const std::vector<int>& of(int cell) const {
        const auto at = static_cast<std::size_t>(cell);
        if (lazyGrid_ && stamps_[at] != version_) workOut(cell);
        return neighbours[at];
    }

private:
    // The cells across sides 0 (+x), 1 (+y), 2 (-x) and 3 (-y), each no smaller than the cell, or -1.
    using Sides = std::array<int, 4>;
    void visit(const RouteGrid& grid, int cell, const Sides& sides);
    void linkAlong(const RouteGrid& grid, int leaf, int other, int side);
    void link(int a, int b);
    void workOut(int cell) const;

    const RouteGrid* lazyGrid_ = nullptr;
    mutable std::vector<std::uint32_t> stamps_;
    std::uint32_t version_ = 0;
};

} // namespace wrn::sim
