#include "sim/routing/route_links.h"

#include <algorithm>

namespace wrn::sim {
namespace {

constexpr int kPlusX = 0;
constexpr int kPlusY = 1;
constexpr int kMinusX = 2;
constexpr int kMinusY = 3;

// The two children of a cell that face a neighbour lying on the given side of them: a neighbour across +x sees
// the low-x children, and so on.
constexpr std::array<std::array<int, 2>, 4> kFacing{{{0, 2}, {0, 1}, {1, 3}, {2, 3}}};

bool isLeaf(const RouteGrid& grid, int cell) { return grid.cells[static_cast<std::size_t>(cell)].isLeaf(); }

int childOf(const RouteGrid& grid, int cell, int k) {
    return grid.cells[static_cast<std::size_t>(cell)].children[static_cast<std::size_t>(k)];
}

// Across the parent's edge: the parent's neighbour when it is a leaf, else its child beside this one.
int across(const RouteGrid& grid, int neighbour, int facingChild) {
    if (neighbour < 0 || isLeaf(grid, neighbour)) return neighbour;
    return childOf(grid, neighbour, facingChild);
}

} // namespace

RouteLinks RouteLinks::build(const RouteGrid& grid) {
    RouteLinks links;
    links.rebuild(grid);
    return links;
}

void RouteLinks::rebuild(const RouteGrid& grid) {
    neighbours.assign(grid.cells.size(), {});
    if (grid.cells.empty()) return;
    visit(grid, 0, {-1, -1, -1, -1});
}

void RouteLinks::visit(const RouteGrid& grid, int cell, const Sides& sides) {
    if (isLeaf(grid, cell)) {
        for (int side = 0; side < 4; ++side) {
            if (sides[static_cast<std::size_t>(side)] >= 0) {
                linkAlong(grid, cell, sides[static_cast<std::size_t>(side)], side);
            }
        }
        return;
    }
    const auto& children = grid.cells[static_cast<std::size_t>(cell)].children;
    for (int k = 0; k < 4; ++k) {
        const bool highX = (k & 1) != 0;
        const bool highY = (k >> 1) != 0;
        Sides inner;
        inner[kPlusX] = highX ? across(grid, sides[kPlusX], k - 1) : children[static_cast<std::size_t>(k + 1)];
        inner[kPlusY] = highY ? across(grid, sides[kPlusY], k - 2) : children[static_cast<std::size_t>(k + 2)];
        inner[kMinusX] = highX ? children[static_cast<std::size_t>(k - 1)] : across(grid, sides[kMinusX], k + 1);
        inner[kMinusY] = highY ? children[static_cast<std::size_t>(k - 2)] : across(grid, sides[kMinusY], k + 2);
        visit(grid, children[static_cast<std::size_t>(k)], inner);
    }
}

// Links a leaf to the leaves of another cell's subtree that lie along their shared edge.
void RouteLinks::linkAlong(const RouteGrid& grid, int leaf, int other, int side) {
    if (isLeaf(grid, other)) {
        link(leaf, other);
        return;
    }
    for (int k : kFacing[static_cast<std::size_t>(side)])
        linkAlong(grid, leaf, childOf(grid, other, k), side);
}

void RouteLinks::link(int a, int b) {
    std::vector<int>& fromA = neighbours[static_cast<std::size_t>(a)];
    if (std::find(fromA.begin(), fromA.end(), b) == fromA.end()) fromA.push_back(b);
    std::vector<int>& fromB = neighbours[static_cast<std::size_t>(b)];
    if (std::find(fromB.begin(), fromB.end(), a) == fromB.end()) fromB.push_back(a);
}

} // namespace wrn::sim
